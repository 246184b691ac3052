// The settings store: stored values into the widgets, the widgets into the
// store, Reset, and a store that cannot be written or has no directory.
// Also the rule between the stored Resolution entries and the item a start
// shows, over display-mode lists that differ as a 1080p and a 900p display do.
#include "EventLoop.h"
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "Settings.h"

#include <FL/Fl.H>

#include <climits>
#include <cstdlib>

namespace launchertest {
namespace {

using orvextest::LogCapture;

struct Choices {
    int fps;
    int resolution;
    bool windowed, vsync, postProcess, launcherEnabled;
};

constexpr Choices kDefaults{0, 0, false, true, true, true};

Choices choicesOfWidgets() {
    return Choices{fps->value(),           resolution->value(),       windowed->value() != 0,
                   vsync->value() != 0,    post_process->value() != 0, launcher_enabled->value() != 0};
}

void setWidgets(const Choices& c) {
    fps->value(c.fps);
    resolution->value(c.resolution);
    windowed->value(c.windowed);
    vsync->value(c.vsync);
    post_process->value(c.postProcess);
    launcher_enabled->value(c.launcherEnabled);
}

void expectChoices(const Choices& actual, const Choices& expected) {
    EXPECT_EQ(actual.fps, expected.fps) << "FPS";
    EXPECT_EQ(actual.resolution, expected.resolution) << "Resolution";
    EXPECT_EQ(actual.windowed, expected.windowed) << "Windowed";
    EXPECT_EQ(actual.vsync, expected.vsync) << "VSync";
    EXPECT_EQ(actual.postProcess, expected.postProcess) << "Post Process";
    EXPECT_EQ(actual.launcherEnabled, expected.launcherEnabled) << "Show Launcher on Startup";
}

// Rebuilt as main does: the window, one Resolution item per display mode,
// then the store.
void rebuildWindow() {
    delete myWindow;
    build_ui();
    addDisplayModeItems(vrel::g_displayModes);
}

class SettingsStore : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        rebuildWindow();
    }

    fs::path prefsPath() const { return dir_.path() / "launcher.prefs"; }

    ScratchDir dir_;
    PrefPathOverride prefPath_{(dir_.path().string() + "/").c_str()};
    // Resolution holds Auto and 3 items, size() 5.
    DisplayModesOverride modes_{{mode(1920, 1080), mode(1280, 720), mode(800, 600)}};
};

TEST_F(SettingsStore, ReadTable) {
    struct Row {
        const char* name;
        bool file;
        std::vector<std::string> entries;
        Choices expected;
        const char* notice = nullptr;  // the one log line reading gives, if any
    };
    const Row rows[] = {
        {"no file", false, {}, kDefaults},
        {"no keys", true, {}, kDefaults},
        {"all keys", true, {"FPS:2", "Resolution:3", "LaunchFlags:1", "RunLauncher:1"}, {2, 3, true, false, false, true}},
        {"FPS -1: no item", true, {"FPS:-1"}, {-1, 0, false, true, true, true}},
        {"FPS 4, the last item", true, {"FPS:4"}, {4, 0, false, true, true, true}},
        {"FPS 5, one past", true, {"FPS:5"}, kDefaults},
        {"FPS 9", true, {"FPS:9"}, kDefaults},
        {"FPS -2", true, {"FPS:-2"}, kDefaults},
        {"Resolution -1: no item", true, {"Resolution:-1"}, {0, -1, false, true, true, true}},
        {"Resolution 3, the last item", true, {"Resolution:3"}, {0, 3, false, true, true, true}},
        {"Resolution 4, the item count", true, {"Resolution:4"}, kDefaults},
        {"Resolution 5, the menu size", true, {"Resolution:5"}, kDefaults},
        {"Resolution -7", true, {"Resolution:-7"}, kDefaults},
        {"LaunchFlags 0", true, {"LaunchFlags:0"}, {0, 0, false, false, false, true}},
        {"LaunchFlags 7", true, {"LaunchFlags:7"}, {0, 0, true, true, true, true}},
        {"LaunchFlags 8", true, {"LaunchFlags:8"}, {0, 0, false, false, false, true}},
        {"LaunchFlags 13", true, {"LaunchFlags:13"}, {0, 0, true, false, true, true}},
        {"RunLauncher 0", true, {"RunLauncher:0"}, {0, 0, false, true, true, false}},
        {"RunLauncher 2", true, {"RunLauncher:2"}, {0, 0, false, true, true, false}},
        {"RunLauncher -1", true, {"RunLauncher:-1"}, {0, 0, false, true, true, false}},
        {"text that is not a number reads 0",
         true,
         {"FPS:abc", "Resolution:x", "LaunchFlags:seven", "RunLauncher:yes"},
         {0, 0, false, false, false, false}},
        {"empty values read 0", true, {"FPS:", "LaunchFlags:", "RunLauncher:"}, {0, 0, false, false, false, false}},
        {"a number followed by text reads the number",
         true,
         {"FPS:2fps", "Resolution:1x720", "LaunchFlags:5 flags", "RunLauncher:1;"},
         {2, 1, true, false, true, true}},
        {"a stored size picks its item, whatever the index",
         true,
         {"Resolution:1", "ResolutionWidth:800", "ResolutionHeight:600"},
         {0, 3, false, true, true, true}},
        {"a stored size this list lacks: Auto, never another size",
         true,
         {"Resolution:2", "ResolutionWidth:1600", "ResolutionHeight:900"},
         kDefaults,
         "The stored resolution [1600x900] is not offered by this display; Auto is shown"},
        {"a width that is offered with another height: Auto",
         true,
         {"Resolution:1", "ResolutionWidth:1920", "ResolutionHeight:720"},
         kDefaults,
         "The stored resolution [1920x720] is not offered by this display; Auto is shown"},
        {"Auto stored with its zero size", true, {"Resolution:0", "ResolutionWidth:0", "ResolutionHeight:0"}, kDefaults},
        {"only the width: the index", true, {"Resolution:3", "ResolutionWidth:1280"}, {0, 3, false, true, true, true}},
        {"only the height: the index", true, {"Resolution:2", "ResolutionHeight:600"}, {0, 2, false, true, true, true}},
        {"a negative width: the index",
         true,
         {"Resolution:2", "ResolutionWidth:-800", "ResolutionHeight:600"},
         {0, 2, false, true, true, true}},
        {"sizes that are not numbers: the index",
         true,
         {"Resolution:3", "ResolutionWidth:wide", "ResolutionHeight:tall"},
         {0, 3, false, true, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(prefsPath());
        if (row.file) writeText(prefsPath(), prefsFile(row.entries));
        const std::string before = readText(prefsPath());
        rebuildWindow();
        LogCapture log;

        finalize_ui();

        expectChoices(choicesOfWidgets(), row.expected);
        EXPECT_EQ(log.lines(), row.notice ? std::vector<orvextest::LogLine>{orvextest::info(row.notice)}
                                          : std::vector<orvextest::LogLine>{});
        EXPECT_EQ(fs::exists(prefsPath()), row.file) << "reading never creates the file";
        EXPECT_EQ(readText(prefsPath()), before) << "reading never writes";
    }
}

TEST_F(SettingsStore, WriteThenReadBack) {
    struct Row {
        const char* name;
        Choices choices;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {"defaults",
         kDefaults,
         {"FPS:0", "Resolution:0", "ResolutionWidth:0", "ResolutionHeight:0", "LaunchFlags:6", "RunLauncher:1"}},
        {"everything changed",
         {4, 3, true, false, false, false},
         {"FPS:4", "Resolution:3", "ResolutionWidth:800", "ResolutionHeight:600", "LaunchFlags:1", "RunLauncher:0"}},
        {"no items selected",
         {-1, -1, true, true, true, true},
         {"FPS:-1", "Resolution:-1", "ResolutionWidth:0", "ResolutionHeight:0", "LaunchFlags:7", "RunLauncher:1"}},
        {"buttons all off",
         {1, 1, false, false, false, true},
         {"FPS:1", "Resolution:1", "ResolutionWidth:1920", "ResolutionHeight:1080", "LaunchFlags:0", "RunLauncher:1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(prefsPath());
        rebuildWindow();
        setWidgets(row.choices);
        LogCapture log;

        EXPECT_TRUE(writePrefs(choicesFromWidgets()));

        EXPECT_TRUE(log.lines().empty()) << "a writable store logs nothing";
        const std::string text = readText(prefsPath());
        for (const std::string& entry : row.entries) EXPECT_NE(text.find("\n" + entry + "\n"), std::string::npos) << entry;
        rebuildWindow();
        finalize_ui();
        expectChoices(choicesOfWidgets(), row.choices);
    }
}

TEST_F(SettingsStore, ResetThenLaunchStoresTheDefaults) {
    writeText(prefsPath(), prefsFile({"FPS:3", "Resolution:2", "LaunchFlags:1", "RunLauncher:0"}));
    finalize_ui();
    expectChoices(choicesOfWidgets(), {3, 2, true, false, false, false});

    resetPrefs(nullptr, nullptr);
    expectChoices(choicesOfWidgets(), kDefaults);
    writePrefs(choicesFromWidgets());

    rebuildWindow();
    finalize_ui();
    expectChoices(choicesOfWidgets(), kDefaults);
    const std::string text = readText(prefsPath());
    for (const char* entry : {"FPS:0", "Resolution:0", "ResolutionWidth:0", "ResolutionHeight:0", "LaunchFlags:6", "RunLauncher:1"})
        EXPECT_NE(text.find(std::string("\n") + entry + "\n"), std::string::npos) << entry;
}

TEST_F(SettingsStore, ResetThenCloseLeavesTheStore) {
    const std::string stored = prefsFile({"FPS:3", "Resolution:2", "LaunchFlags:1", "RunLauncher:0"});
    writeText(prefsPath(), stored);
    finalize_ui();
    myWindow->show();
    Fl::check();

    resetPrefs(nullptr, nullptr);
    closeWindowCB(nullptr, nullptr);
    Fl::check();

    EXPECT_EQ(Fl::first_window(), nullptr) << "the window is gone";
    myWindow = nullptr;  // destroyed by the toolkit
    EXPECT_EQ(readText(prefsPath()), stored);
}

// The store's folder comes with a trailing slash; the notice names the file
// as the user would type it.
TEST_F(SettingsStore, DamagedFileIsNamedOnceWithOneSlash) {
    writeText(prefsPath(), prefsFile({"FPS:2", "[other]", "FPS:4"}));  // a group the toolkit's reader trips on
    LogCapture log;

    finalize_ui();

    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info(
                               "The launcher settings file [" + prefsPath().string() + "] is damaged; the defaults are shown")});
    expectChoices(choicesOfWidgets(), kDefaults);
}

// A preference directory of a few hundred characters, as a deep
// XDG_DATA_HOME gives: the file the toolkit would read is the one checked,
// read past and replaced by Launch.
TEST_F(SettingsStore, DamagedFileUnderALongPathIsCaughtToo) {
    const fs::path deep = dir_.path() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
    fs::create_directories(deep);
    PrefPathOverride longPrefPath((deep.string() + "/").c_str());
    const fs::path file = deep / "launcher.prefs";
    writeText(file, prefsFile({"FPS:2", "[other]", "FPS:4"}));  // a group the toolkit's reader trips on
    LogCapture log;

    finalize_ui();

    expectChoices(choicesOfWidgets(), kDefaults);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0].rfind("The launcher settings file [", 0), 0u) << log.texts()[0];
    EXPECT_NE(log.texts()[0].find("] is damaged; the defaults are shown"), std::string::npos) << log.texts()[0];

    fps->value(3);
    EXPECT_TRUE(writePrefs(choicesFromWidgets()));
    EXPECT_EQ(readText(file).find("[other]"), std::string::npos) << "Launch writes a whole new file";
    rebuildWindow();
    finalize_ui();
    EXPECT_EQ(fps->value(), 3);
}

// The player moves to a display whose list has the chosen size elsewhere:
// the same size shows, and Launch stores its index in the new list.
TEST_F(SettingsStore, TheChosenSizeFollowsTheDisplay) {
    resolution->value(2);  // 1280x720 of 1920x1080, 1280x720, 800x600
    writePrefs(choicesFromWidgets());

    DisplayModesOverride otherDisplay({mode(2560, 1440), mode(1920, 1080), mode(1600, 900), mode(1280, 720)});
    rebuildWindow();
    finalize_ui();
    ASSERT_EQ(resolution->value(), 4);
    EXPECT_STREQ(resolution->text(), "1280x720");

    writePrefs(choicesFromWidgets());
    const std::string text = readText(prefsPath());
    for (const char* entry : {"Resolution:4", "ResolutionWidth:1280", "ResolutionHeight:720"})
        EXPECT_NE(text.find(std::string("\n") + entry + "\n"), std::string::npos) << entry << " in " << text;
}

// A folder below a plain file can never be made, not even by root.
TEST_F(SettingsStore, StoreThatCannotBeWrittenIsLogged) {
    writeText(dir_.path() / "plain-file", "not a folder");
    const std::string blocked = (dir_.path() / "plain-file" / "Orvex" / "launcher").string();
    PrefPathOverride unwritable((blocked + "/").c_str());  // SDL's form, with the slash
    LogCapture log;

    EXPECT_FALSE(writePrefs(choicesFromWidgets()));

    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{
                               orvextest::error("Could not store the launcher settings in [" + blocked + "]")});
}

// Without a preference directory the toolkit's own per-user store serves.
class SettingsWithoutPrefPath : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedHome_ = std::getenv("HOME");
        setenv("HOME", home_.path().c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", savedHome_.c_str(), 1);
        WindowTest::TearDown();
    }

    ScratchDir home_;
    PrefPathOverride noPrefPath_{nullptr};
    std::string savedHome_;
};

const orvextest::LogLine kFallbackNotice =
    orvextest::info("No preference directory; the launcher settings live in the toolkit's user store");

TEST_F(SettingsWithoutPrefPath, ToolkitUserStoreKeepsTheSettings) {
    LogCapture log;
    finalize_ui();
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{kFallbackNotice});
    expectChoices(choicesOfWidgets(), kDefaults);

    setWidgets({2, 0, true, true, false, false});
    log.clear();
    EXPECT_TRUE(writePrefs(choicesFromWidgets()));
    EXPECT_TRUE(log.lines().empty()) << "the notice came once, at start-up; no error";
    EXPECT_TRUE(fs::exists(home_.path() / ".fltk" / "Wendleford" / "launcher.prefs"));

    delete myWindow;
    build_ui();
    finalize_ui();
    expectChoices(choicesOfWidgets(), {2, 0, true, true, false, false});
}

TEST_F(SettingsWithoutPrefPath, UnwritableUserStoreIsLogged) {
    writeText(home_.path() / "plain-file", "not a folder");
    setenv("HOME", (home_.path() / "plain-file").c_str(), 1);
    LogCapture log;

    EXPECT_FALSE(writePrefs(choicesFromWidgets()));

    EXPECT_EQ(log.lines(),
              (std::vector<orvextest::LogLine>{
                  orvextest::error("Could not store the launcher settings in [toolkit user store Wendleford/launcher]")}));
}

TEST(SettingsRules, ResolutionIndexAndFlags) {
    struct IndexRow {
        int stored, menuSize, shown;
    };
    const IndexRow indexRows[] = {{0, 2, 0}, {1, 2, 0}, {1, 5, 1}, {3, 5, 3}, {4, 5, 0}, {5, 5, 0}, {9, 5, 0}, {-1, 5, -1}, {-3, 5, -3}};
    for (const IndexRow& row : indexRows)
        EXPECT_EQ(resolutionIndexToShow(row.stored, row.menuSize), row.shown) << row.stored << " of size " << row.menuSize;

    for (int bits = 0; bits < 8; ++bits)
        EXPECT_EQ(launchFlagsOf(bits & 1, bits & 2, bits & 4), bits) << bits;
    EXPECT_EQ(launchFlagsOf(false, true, true), kDefaultLaunchFlags);
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

const std::vector<SDL_DisplayMode> kFullHd = {mode(1920, 1080), mode(1600, 900), mode(1280, 720), mode(1000, 600)};
const std::vector<SDL_DisplayMode> kHdPlus = {mode(1600, 900), mode(1280, 720), mode(1000, 600)};
const std::vector<SDL_DisplayMode> kNoModes = {};

TEST(StoredResolution, ItemShownTable) {
    struct Row {
        const char* name;
        StoredResolution stored;
        const std::vector<SDL_DisplayMode>& modes;
        int item;
        bool gone;
    };
    const Row rows[] = {
        // Files of the old form: the index, as before.
        {"old form: Auto", {0, 0, 0}, kFullHd, 0, false},
        {"old form: an item", {3, 0, 0}, kFullHd, 3, false},
        {"old form: the last item", {4, 0, 0}, kFullHd, 4, false},
        {"old form: past the menu's size", {6, 0, 0}, kFullHd, 0, false},
        {"old form: no item", {-1, 0, 0}, kFullHd, -1, false},
        {"old form: the index means another size on another list", {3, 0, 0}, kHdPlus, 3, false},
        // A stored size wins over the index.
        {"size at its own index", {3, 1280, 720}, kFullHd, 3, false},
        {"size moved up the list", {3, 1280, 720}, kHdPlus, 2, false},
        {"size moved down the list", {2, 1280, 720}, kFullHd, 3, false},
        {"size with a stale index past the list", {9, 1000, 600}, kHdPlus, 3, false},
        {"size with no item stored", {-1, 1600, 900}, kHdPlus, 1, false},
        {"the first item", {1, 1920, 1080}, kFullHd, 1, false},
        // A size the list lacks: Auto, never the item at the stored index.
        {"size gone, its index names another size", {1, 1920, 1080}, kHdPlus, 0, true},
        {"size gone, the index past the list", {4, 1920, 1080}, kHdPlus, 0, true},
        {"the width offered with another height", {1, 1600, 720}, kFullHd, 0, true},
        {"the height offered with another width", {1, 1280, 900}, kFullHd, 0, true},
        {"width and height swapped", {3, 720, 1280}, kFullHd, 0, true},
        {"no modes at all", {1, 1280, 720}, kNoModes, 0, true},
        {"huge size", {2, INT_MAX, INT_MAX}, kFullHd, 0, true},
        // Either size entry not positive: the index rule.
        {"width only", {2, 1920, 0}, kHdPlus, 2, false},
        {"height only", {2, 0, 1080}, kHdPlus, 2, false},
        {"negative width", {2, -1920, 1080}, kHdPlus, 2, false},
        {"negative height", {2, 1920, -1}, kHdPlus, 2, false},
        {"both negative", {2, -1, -1}, kHdPlus, 2, false},
        {"both the lowest int", {1, INT_MIN, INT_MIN}, kHdPlus, 1, false},
    };
    for (const Row& row : rows) {
        const ResolutionShown shown = resolutionToShow(row.stored, row.modes);
        EXPECT_EQ(shown.item, row.item) << row.name;
        EXPECT_EQ(shown.storedSizeGone, row.gone) << row.name;
    }
}

TEST(StoredResolution, WhatLaunchStores) {
    struct Row {
        const char* name;
        int item;
        const std::vector<SDL_DisplayMode>& modes;
        StoredResolution stored;
    };
    const Row rows[] = {
        {"Auto", 0, kFullHd, {0, 0, 0}},
        {"no item", -1, kFullHd, {-1, 0, 0}},
        {"the first item", 1, kFullHd, {1, 1920, 1080}},
        {"the last item", 4, kFullHd, {4, 1000, 600}},
        {"the same size elsewhere in another list", 2, kHdPlus, {2, 1280, 720}},
        {"past the list", 5, kFullHd, {5, 0, 0}},
        {"Auto without modes", 0, kNoModes, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        const StoredResolution stored = storedResolutionOf(row.item, row.modes);
        EXPECT_EQ(stored.index, row.stored.index) << row.name;
        EXPECT_EQ(stored.width, row.stored.width) << row.name;
        EXPECT_EQ(stored.height, row.stored.height) << row.name;
    }
}

// Every item chosen on one display, stored and read on the other, shows the
// same size there, or Auto when that display lacks it.
TEST(StoredResolution, EveryItemCrossesBetweenTheDisplays) {
    const std::vector<SDL_DisplayMode>* lists[] = {&kFullHd, &kHdPlus};
    for (const auto* from : lists) {
        for (const auto* to : lists) {
            for (int item = 0; item <= static_cast<int>(from->size()); ++item) {
                const ResolutionShown shown = resolutionToShow(storedResolutionOf(item, *from), *to);
                if (item == 0) {
                    EXPECT_EQ(shown.item, 0);
                    continue;
                }
                const SDL_DisplayMode& chosen = (*from)[item - 1];
                SCOPED_TRACE(std::to_string(chosen.w) + "x" + std::to_string(chosen.h));
                if (shown.item == 0) {
                    EXPECT_TRUE(shown.storedSizeGone);
                    for (const SDL_DisplayMode& offered : *to)
                        EXPECT_FALSE(offered.w == chosen.w && offered.h == chosen.h) << "offered, yet Auto shown";
                } else {
                    ASSERT_GT(shown.item, 0);
                    ASSERT_LE(shown.item, static_cast<int>(to->size()));
                    EXPECT_EQ((*to)[shown.item - 1].w, chosen.w);
                    EXPECT_EQ((*to)[shown.item - 1].h, chosen.h);
                }
            }
        }
    }
}

}  // namespace
}  // namespace launchertest
