// Damaged settings stores, in process with the real widgets on an X server:
// the launcher starts as main does, shows what the store's rules give, and
// Launch stores the widgets or logs that it could not.
#include "GameLaunch.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "Messages.h"
#include "PrefsFixtures.h"
#include "SDLBoilerplate.h"
#include "Settings.h"
#include "EventLoop.h"

#include <FL/Fl.H>
#include <FL/Fl_Preferences.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace robustness {

// Found by gtest through the argument's namespace.
void PrintTo(const PrefsFixture& fixture, std::ostream* out) {
    *out << fixture.id;
}

namespace {

using orvextest::LogCapture;

constexpr char kNotStoredFormat[] = "Could not store the launcher settings in [%s]";
constexpr char kFallbackLocation[] = "toolkit user store Wendleford/launcher";
constexpr std::size_t kShownPathBytes = 260;  // a longer path in a message loses its middle
constexpr char kDamagedStart[] = "The launcher settings file [";
constexpr char kDamagedEnd[] = "] is damaged; the defaults are shown";

std::string contentsOf(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return "(no regular file)";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> entriesIn(const fs::path& file) {
    // The toolkit's own reader: after Launch the file is the launcher's.
    Fl_Preferences store(file.parent_path().c_str(), "Wendleford", "launcher");
    std::vector<std::string> found;
    for (const char* key : {"FPS", "Resolution", "ResolutionWidth", "ResolutionHeight", "LaunchFlags", "RunLauncher"}) {
        int value = 0;
        found.push_back(std::string(key) + ":" + (store.get(key, value, 0) ? std::to_string(value) : "missing"));
    }
    return found;
}

WidgetStates widgetStates() {
    return WidgetStates{fps->value(),           resolution->value(),        windowed->value() != 0,
                        vsync->value() != 0,    post_process->value() != 0, launcher_enabled->value() != 0};
}

// Permission rows leave folders their owner cannot list; put that right
// before removing them.
void removeAll(const fs::path& root) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

class DamagedPrefs : public testing::TestWithParam<PrefsFixture> {
protected:
    void SetUp() override {
        const std::string reason = skipReason(GetParam());
        if (!reason.empty()) GTEST_SKIP() << reason;

        // A folder of this process's own: two runs at once (a plain and a
        // sanitizer build, say) must not meet in one row's files, where a
        // named pipe blocks whoever opens it.
        std::string root = (fs::temp_directory_path() / (std::string("orvex-damaged-") + GetParam().id + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(root.data()), nullptr) << root;
        root_ = root;
        place_ = placeFor(GetParam(), root_ / "data", root_ / "home");
        savedHome_ = std::getenv("HOME");
        if (const char* dataHome = std::getenv("XDG_DATA_HOME")) savedDataHome_ = dataHome;
        setenv("XDG_DATA_HOME", place_.dataHome.c_str(), 1);
        setenv("HOME", place_.home.c_str(), 1);
        GetParam().make(place_);
        fileBefore_ = contentsOf(place_.file());

        // main's start-up, up to showing the window.
        vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO);
        LogCapture log;
        const ChoicesToShow read = readPrefs(settingsPlace(), connectedDisplays());
        readLines_ = log.lines();
        choices_ = read.choices;
        ASSERT_NE(build_ui(choices_, nullptr), nullptr);
        addDisplayModeItems(read.modes);
        finalize_ui();
    }

    void TearDown() override {
        if (myWindow) {
            delete myWindow;
            myWindow = nullptr;
            Fl::check();
        }
        vrel::SDLShutdown();
        if (savedHome_.empty()) return;
        setenv("HOME", savedHome_.c_str(), 1);
        if (savedDataHome_.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
        removeAll(root_);
    }

    // The folder as the user reads it: no doubled or trailing slash.
    std::string notStoredLine() const {
        const char* prefPath = vrel::SDLGetPrefPath();
        std::string shown = prefPath ? fs::path(prefPath).lexically_normal().string() : kFallbackLocation;
        if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
        if (shown.size() >= kShownPathBytes) {  // its middle left out, as messages show a long path
            char tidied[kPathTextBytes];
            tidyPath(shown.c_str(), tidied);
            shown = tidied;
        }
        char line[512];
        SDL_snprintf(line, sizeof line, kNotStoredFormat, shown.c_str());
        return line;
    }

    fs::path root_;
    PrefsPlace place_;
    std::string savedHome_;
    std::string savedDataHome_;
    std::string fileBefore_;
    std::vector<orvextest::LogLine> readLines_;  // logged while the store was read
    PlayerChoices choices_;
};

constexpr char kResolutionNoticeStart[] = "The stored resolution [";

int damagedNotices(const std::vector<orvextest::LogLine>& lines) {
    const std::string end = kDamagedEnd;
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const orvextest::LogLine& line) {
        return line.text.rfind(kDamagedStart, 0) == 0 && line.text.size() >= end.size() &&
               line.text.compare(line.text.size() - end.size(), end.size(), end) == 0;
    }));
}

std::vector<std::string> resolutionNotices(const std::vector<orvextest::LogLine>& lines) {
    std::vector<std::string> notices;
    for (const orvextest::LogLine& line : lines)
        if (line.text.rfind(kResolutionNoticeStart, 0) == 0) notices.push_back(line.text);
    return notices;
}

TEST_P(DamagedPrefs, StartsShowsTheRulesAndLaunches) {
    const PrefsFixture& row = GetParam();
    SCOPED_TRACE(row.description);
    ASSERT_EQ(vrel::g_displayModes.size(), 1u) << "every row assumes SDL's one dummy mode";
    ASSERT_EQ(vrel::g_displayModes[0].w, 1024);
    ASSERT_EQ(vrel::g_displayModes[0].h, 768);

    myWindow->show();
    Fl::check();  // drawn with whatever the store gave, a choice without selection included
    ASSERT_TRUE(myWindow->shown());

    const WidgetStates shown = widgetStates();
    EXPECT_EQ(shown.fps, row.widgets.fps) << "FPS";
    EXPECT_EQ(shown.resolution, row.widgets.resolution) << "Resolution";
    EXPECT_EQ(shown.windowed, row.widgets.windowed) << "Windowed";
    EXPECT_EQ(shown.vsync, row.widgets.vsync) << "VSync";
    EXPECT_EQ(shown.postProcess, row.widgets.postProcess) << "Post Process";
    EXPECT_EQ(shown.launcherShown, row.widgets.launcherShown) << "Show Launcher on Startup";
    EXPECT_EQ(resolutionNotices(readLines_), row.notice ? std::vector<std::string>{row.notice} : std::vector<std::string>{});
    EXPECT_EQ(damagedNotices(readLines_), row.damaged ? 1 : 0) << "the damaged-file line";
    for (Fl_Check_Button* button : {windowed, vsync, post_process, launcher_enabled})
        EXPECT_TRUE(button->value() == 0 || button->value() == 1) << button->label();

    std::string words;
    for (const std::string& word : gameArguments(choices_)) words += (words.empty() ? "" : " ") + word;
    EXPECT_EQ(words, std::string("../MacOS/Orvex ") + row.gameArguments);

    LogCapture log;
    // What Launch stores; the direct launch stores nothing.
    const bool stored = row.widgets.launcherShown ? writePrefs(settingsPlace(), choices_) : false;

    const std::vector<orvextest::LogLine> lines = log.lines();
    switch (row.store) {
        case StoreOutcome::Stored:
            EXPECT_TRUE(stored);
            EXPECT_EQ(entriesIn(place_.file()), storedEntries(row.widgets));
            EXPECT_FALSE(log.contains(notStoredLine()));
            break;
        case StoreOutcome::StoredInFallback:
            EXPECT_TRUE(stored);
            EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
            EXPECT_EQ(entriesIn(place_.fallbackFile()), storedEntries(row.widgets));
            EXPECT_FALSE(log.contains(notStoredLine()));
            break;
        case StoreOutcome::NotStored:
            EXPECT_FALSE(stored);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), orvextest::error(notStoredLine())), 1)
                << "the error line, exactly once, at error priority";
            break;
        case StoreOutcome::Untouched:
            EXPECT_EQ(contentsOf(place_.file()), fileBefore_);
            break;
    }
}

std::string rowName(const testing::TestParamInfo<PrefsFixture>& info) {
    return info.param.id;
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedPrefs, testing::ValuesIn(prefsFixtures()), rowName);

}  // namespace
}  // namespace robustness
