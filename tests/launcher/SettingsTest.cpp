// The settings store by its table: what a file holds, read as the choices a
// start shows; the choices written and read back; the defaults; the stored
// display, size and refresh rate judged against the displays connected now;
// a store that cannot be written or has no directory. Runs without a
// display: the store and its rules need no window.
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "Settings.h"
#include "SettingsFile.h"

#include <FL/filename.H>

#include <climits>
#include <cstdlib>
#include <functional>

namespace launchertest {
namespace {

using orvextest::LogCapture;

// The six choices a table row names, in the window's order.
struct Choices {
    // Both are positions in their menus, where 0 is the first item and -1 means that no item is
    // selected.
    int fps;
    int resolution;
    bool windowed, vsync, postProcess, launcherEnabled;
};

// What an absent file or a missing entry reads as. In the file the three buttons are one number,
// and these defaults are 6: VSync's 2 and Post Process's 4, without Windowed's 1.
constexpr Choices kDefaults{0, 0, false, true, true, true};

// Narrows the full choices to the six that the rows compare. The display, the stored size and the
// refresh rate are left out and need checks of their own.
Choices shortOf(const PlayerChoices& c) {
    return Choices{c.fpsItem, c.resolutionItem, c.windowed, c.vsync, c.postProcess, c.showLauncher};
}

// Goes the other way, starting from the defaults for whatever the six do not name. The resolution
// is set through chooseResolution() so that width and height match the item in `modes`; setting
// the item alone would leave a size of another item behind.
PlayerChoices fullOf(const Choices& c, const std::vector<SDL_DisplayMode>& modes) {
    PlayerChoices choices = defaultChoices();
    choices.fpsItem = c.fps;
    chooseResolution(choices, c.resolution, modes);
    choices.windowed = c.windowed;
    choices.vsync = c.vsync;
    choices.postProcess = c.postProcess;
    choices.showLauncher = c.launcherEnabled;
    return choices;
}

// Compares field by field, so that a failure names the choice that differs.
void expectChoices(const Choices& actual, const Choices& expected) {
    EXPECT_EQ(actual.fps, expected.fps) << "FPS";
    EXPECT_EQ(actual.resolution, expected.resolution) << "Resolution";
    EXPECT_EQ(actual.windowed, expected.windowed) << "Windowed";
    EXPECT_EQ(actual.vsync, expected.vsync) << "VSync";
    EXPECT_EQ(actual.postProcess, expected.postProcess) << "Post Process";
    EXPECT_EQ(actual.launcherEnabled, expected.launcherEnabled) << "Show Launcher on Startup";
}

// Matches a whole line, so "FPS:4" is not found in "FPS:40". The entry needs a line before it,
// since the search starts with a newline.
bool holdsEntry(const std::string& text, const std::string& entry) {
    return text.find("\n" + entry + "\n") != std::string::npos;
}

// The menu puts Auto at 0, so these are items 1, 2 and 3: item 3 is 800x600.
const std::vector<SDL_DisplayMode> kThreeModes = {mode(1920, 1080), mode(1280, 720), mode(800, 600)};

// Each test has its own folder, and place() and read() work out everything from it, so no test
// sees the file of another. A test may replace displays_ to play a start with other monitors; the
// next read() or readPrefs() then judges the same file against them.
class SettingsStore : public testing::Test {
protected:
    fs::path prefsPath() const { return dir_.path() / "launcher.prefs"; }
    // As SDL gives the preference directory, with its slash.
    SettingsPlace place() const { return settingsPlaceFor((dir_.path().string() + "/").c_str(), ""); }
    // Reads the file anew on every call, against the displays held at that moment, and drops the
    // list of sizes that comes along.
    PlayerChoices read() const { return readPrefs(place(), displays_).choices; }

    ScratchDir dir_;
    // Resolution holds Auto and 3 items.
    std::vector<ConnectedDisplay> displays_ = {{"DUMMY0", kThreeModes}};
};

TEST_F(SettingsStore, ReadTable) {
    struct Row {
        const char* name;
        bool file;
        std::vector<std::string> entries;
        Choices expected;
        const char* notice = nullptr;  // the one log line reading gives, if any
    };
    // Item numbers from -1 to the last item are taken, and others fall back to 0. LaunchFlags adds
    // 1 for Windowed, 2 for VSync and 4 for Post Process, and higher bits are ignored: 13 is 8 + 4
    // + 1, so Windowed and Post Process are on and VSync is off. RunLauncher is on only for 1. A
    // missing entry gives its default, but text that is no number gives 0, so a bad LaunchFlags
    // turns all three buttons off. A stored size counts only if both its numbers are positive.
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
        // Takes away the previous row's file, which the row without a file depends on.
        fs::remove(prefsPath());
        if (row.file) writeText(prefsPath(), prefsFile(row.entries));
        const std::string before = readText(prefsPath());
        // Made after the file is written and once for each row, so it holds only what this row's
        // reading logs.
        LogCapture log;

        const PlayerChoices choices = read();

        expectChoices(shortOf(choices), row.expected);
        // The size always goes with the item, so the game gets what is shown.
        const StoredResolution size = storedResolutionOf(choices.resolutionItem, kThreeModes);
        // kThreeModes is the same list that displays_ holds, so the size belonging to the shown
        // item can be worked out here without asking the store.
        EXPECT_EQ(choices.resolutionWidth, size.width);
        EXPECT_EQ(choices.resolutionHeight, size.height);
        // The whole log is compared, so a row without a notice also fails on a line it did not
        // expect.
        EXPECT_EQ(log.lines(), row.notice ? std::vector<orvextest::LogLine>{orvextest::info(row.notice)}
                                          : std::vector<orvextest::LogLine>{});
        EXPECT_EQ(fs::exists(prefsPath()), row.file) << "reading never creates the file";
        EXPECT_EQ(readText(prefsPath()), before) << "reading never writes";
    }
}

// A new file holds every entry in the table's order, in the toolkit's form.
TEST_F(SettingsStore, TheDefaultsMakeThisFile) {
    EXPECT_TRUE(writePrefs(place(), defaultChoices()));
    // Compares the complete text, so an added, missing or reordered entry fails. LaunchFlags is 6
    // because VSync (2) and Post Process (4) are on by default.
    EXPECT_EQ(readText(prefsPath()), prefsFile({"FPS:0", "Resolution:0", "ResolutionWidth:0", "ResolutionHeight:0",
                                                "RefreshRate:0", "LaunchFlags:6", "RunLauncher:1"}));

    PlayerChoices chosen = defaultChoices();
    // This flag is what makes the two display entries appear; the name and index alone do not.
    chosen.displayChosen = true;
    chosen.displayIndex = 1;
    chosen.displayName = "DUMMY1";
    // Saving keeps entries that are already in a file, so the old one is removed to show what a
    // new file holds.
    fs::remove(prefsPath());
    EXPECT_TRUE(writePrefs(place(), chosen));
    EXPECT_EQ(readText(prefsPath()), prefsFile({"FPS:0", "Resolution:0", "ResolutionWidth:0", "ResolutionHeight:0",
                                                "RefreshRate:0", "LaunchFlags:6", "RunLauncher:1",
                                                "DisplayName:DUMMY1", "DisplayIndex:1"}));
}

TEST_F(SettingsStore, WriteThenReadBack) {
    struct Row {
        const char* name;
        Choices choices;
        std::vector<std::string> entries;
    };
    // Item 3 is stored together with 800x600, the third size of the list. With no item the size is
    // 0x0, so on reading the index decides and -1 comes back. LaunchFlags 7 is all three buttons
    // on, 1 + 2 + 4.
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
        LogCapture log;

        EXPECT_TRUE(writePrefs(place(), fullOf(row.choices, kThreeModes)));

        EXPECT_TRUE(log.lines().empty()) << "a writable store logs nothing";
        const std::string text = readText(prefsPath());
        for (const std::string& entry : row.entries) EXPECT_TRUE(holdsEntry(text, entry)) << entry;
        EXPECT_EQ(text.find("Display"), std::string::npos) << "no display entries without a Display choice";
        // Reads against the same three sizes the choices were made from; with another list the
        // item could rightly come back with a different number.
        expectChoices(shortOf(read()), row.choices);
    }
}

// Reset and a missing entry read the same table.
TEST_F(SettingsStore, TheDefaultsAreAnEmptyStore) {
    writeText(prefsPath(), prefsFile({}));
    // This call takes no displays, so the values compared are those of the store before they are
    // judged against a monitor.
    const PlayerChoices empty = storedChoices(place());
    const PlayerChoices defaults = defaultChoices();
    expectChoices(shortOf(defaults), kDefaults);
    expectChoices(shortOf(empty), shortOf(defaults));
    EXPECT_EQ(defaults.resolutionWidth, 0);
    EXPECT_EQ(defaults.resolutionHeight, 0);
    EXPECT_EQ(defaults.displayIndex, 0);
    EXPECT_EQ(defaults.displayName, "");
    EXPECT_FALSE(defaults.displayChosen);

    // Every value here differs from its default. Writing the defaults therefore has to overwrite
    // the entries; leaving out values that equal a default would let the old ones show again.
    writeText(prefsPath(), prefsFile({"FPS:3", "Resolution:2", "LaunchFlags:1", "RunLauncher:0"}));
    EXPECT_TRUE(writePrefs(place(), defaultChoices()));
    expectChoices(shortOf(read()), kDefaults);
}

// The store's folder comes with a trailing slash; the notice names the file
// as the user would type it.
TEST_F(SettingsStore, DamagedFileIsNamedOnceWithOneSlash) {
    writeText(prefsPath(), prefsFile({"FPS:2", "[other]", "FPS:4"}));  // a group the toolkit's reader trips on
    LogCapture log;

    const PlayerChoices choices = read();

    // The place was made from a folder ending in a slash, so simply adding "/launcher.prefs" would
    // give two and fail this comparison.
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info(
                               "The launcher settings file [" + prefsPath().string() + "] is damaged; the defaults are shown")});
    // FPS:2 stands before the damage, yet it is not used: a damaged file is passed over as a
    // whole.
    expectChoices(shortOf(choices), kDefaults);
}

// A preference directory of a few hundred characters, as a deep
// XDG_DATA_HOME gives: the file the toolkit would read is the one checked,
// read past and replaced by Launch.
TEST_F(SettingsStore, DamagedFileUnderALongPathIsCaughtToo) {
    // Each folder name has 100 characters, within the usual limit for a single name, so it is the
    // length of the whole path that is put to the test.
    const fs::path deep = dir_.path() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
    fs::create_directories(deep);
    const SettingsPlace longPlace = settingsPlaceFor((deep.string() + "/").c_str(), "");
    const fs::path file = deep / "launcher.prefs";
    writeText(file, prefsFile({"FPS:2", "[other]", "FPS:4"}));  // a group the toolkit's reader trips on
    LogCapture log;

    PlayerChoices choices = readPrefs(longPlace, displays_).choices;

    expectChoices(shortOf(choices), kDefaults);
    // The line is judged by its beginning and its end, and the path between them is not compared.
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0].rfind("The launcher settings file [", 0), 0u) << log.texts()[0];
    EXPECT_NE(log.texts()[0].find("] is damaged; the defaults are shown"), std::string::npos) << log.texts()[0];

    // The damaged file holds 2 and 4, so a 3 read back at the end can only come from the new file.
    choices.fpsItem = 3;
    EXPECT_TRUE(writePrefs(longPlace, choices));
    EXPECT_EQ(readText(file).find("[other]"), std::string::npos) << "Launch writes a whole new file";
    EXPECT_EQ(readPrefs(longPlace, displays_).choices.fpsItem, 3);
}

// The player moves to a display whose list has the chosen size elsewhere:
// the same size shows, and Launch stores its index in the new list.
TEST_F(SettingsStore, TheChosenSizeFollowsTheDisplay) {
    PlayerChoices choices = defaultChoices();
    chooseResolution(choices, 2, kThreeModes);  // 1280x720 of 1920x1080, 1280x720, 800x600
    writePrefs(place(), choices);

    // In this list index 2 would be 1920x1080, while the stored 1280x720 is now item 4. An answer
    // of 4 shows that the size was followed and not the index.
    displays_ = {{"DUMMY0", {mode(2560, 1440), mode(1920, 1080), mode(1600, 900), mode(1280, 720)}}};
    const ChoicesToShow shown = readPrefs(place(), displays_);
    ASSERT_EQ(shown.choices.resolutionItem, 4);
    EXPECT_EQ(shown.modes.size(), 4u) << "the display's list is the one to show";

    // Saving what is shown renews the index and leaves the size as it was, so the file agrees with
    // the new display's list.
    writePrefs(place(), shown.choices);
    const std::string text = readText(prefsPath());
    for (const char* entry : {"Resolution:4", "ResolutionWidth:1280", "ResolutionHeight:720"})
        EXPECT_TRUE(holdsEntry(text, entry)) << entry << " in " << text;
}

// What Launch leaves where the store's file lies, for what was there before.
TEST_F(SettingsStore, SaveTable) {
    // The target of the link lies in a folder of its own, so whatever a save leaves beside the
    // target can be told from what it leaves beside the link.
    const fs::path elsewhere = dir_.path() / "dotfiles" / "launcher.prefs";
    const fs::path leftSave = dir_.path() / ".launcher.prefs-Ab12Cd";
    struct Row {
        const char* name;
        // Both steps are run by the loop below and not while the table is built. `before` sets the
        // scene and `check` looks at the result of the one save between them.
        std::function<void()> before;
        std::function<void()> check;
    };
    // The device is /dev/zero, which never comes to an end: reading it like a settings file would
    // not finish. That link is therefore replaced, while a link to a proper file is followed and
    // kept.
    const Row rows[] = {
        {"an entry of another program is kept",
         [&] { writeText(prefsPath(), prefsFile({"FPS:2", "Other:kept"})); },
         [&] { EXPECT_TRUE(holdsEntry(readText(prefsPath()), "Other:kept")) << readText(prefsPath()); }},
        {"the file's mode is kept",
         [&] {
             writeText(prefsPath(), prefsFile({"FPS:2"}));
             // Owner read and write alone is narrower than what a new file usually gets, so a save
             // that made a new file without copying the mode would show.
             fs::permissions(prefsPath(), fs::perms::owner_read | fs::perms::owner_write);
         },
         [&] {
             EXPECT_EQ(fs::status(prefsPath()).permissions() & fs::perms::all,
                       fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"a link to a sound file stays a link; its target is saved",
         [&] {
             writeText(elsewhere, prefsFile({"FPS:2"}));
             fs::create_symlink(elsewhere, prefsPath());
         },
         [&] {
             EXPECT_TRUE(fs::is_symlink(prefsPath()));
             EXPECT_TRUE(holdsEntry(readText(elsewhere), "FPS:4")) << readText(elsewhere);
             // Counts everything in the target's folder; 1 means the settings file alone, with no
             // leftover of the save.
             EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.parent_path()), fs::directory_iterator()), 1)
                 << "nothing left beside the target";
         }},
        {"a link to a device is replaced by a file",
         [&] { fs::create_symlink("/dev/zero", prefsPath()); },
         [&] { EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefsPath()))); }},
        {"a save cut short left its folder: cleared",
         [&] {
             writeText(leftSave / "launcher.prefs", prefsFile({"FPS:1"}));
             writeText(prefsPath(), prefsFile({"FPS:2"}));
         },
         [&] { EXPECT_FALSE(fs::exists(leftSave)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row left in all three places. remove_all() deletes a link
        // itself and not what it points to, so the target's folder is removed separately.
        for (const fs::path& entry : {prefsPath(), elsewhere.parent_path(), leftSave}) fs::remove_all(entry);
        row.before();

        // No row starts with FPS 4, so finding it afterwards proves that this save was the one
        // that wrote it.
        EXPECT_TRUE(writePrefs(place(), fullOf({4, 0, false, true, true, true}, kThreeModes)));

        row.check();
        // Applies to every row: beyond the store's file and the link's target folder nothing may
        // remain, neither a temporary folder of this save nor one of an earlier save.
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            EXPECT_TRUE(entry.path() == prefsPath() || entry.path().filename() == "dotfiles")
                << entry.path() << " left beside the file";
        EXPECT_EQ(read().fpsItem, 4) << "the next start reads what Launch stored";
    }
}

TEST(SettingsRules, StorePlace) {
    // The longest name the toolkit is handed is the file's inside a save's
    // folder: 38 characters past the store's folder, within FL_PATH_MAX bytes.
    const std::string longest = "/" + std::string(FL_PATH_MAX - 40, 'e');  // 2,009 characters
    // One character more. With the 38 that follow, `longest` comes to 2,047 and leaves room for
    // the closing zero in 2,048 bytes; this one does not.
    const std::string deep = longest + "e";
    struct Row {
        const char* name;
        // Null stands for SDL having no preference directory. The two long rows point into `deep`
        // and `longest`, so those strings have to outlive the table.
        const char* prefPath;
        std::string home;
        std::string file;
        bool fallback;
    };
    // An empty file means there is no store. `fallback` tells only that there was no preference
    // directory, so it is true even when the home yields no store either. A preference directory
    // that is too long does not fall back to the home. The 17 taken off in the last rows is the
    // length of "/.fltk/Wendleford", which the fallback adds to the home: the longest home has
    // 1,992 characters, and one of 1,993 is too long.
    const Row rows[] = {
        {"the preference directory, as SDL gives it", "/d/Orvex/launcher/", "/home/ann", "/d/Orvex/launcher/launcher.prefs",
         false},
        {"without its slash", "/d/Orvex/launcher", "", "/d/Orvex/launcher/launcher.prefs", false},
        {"none: the toolkit's user store under the home", nullptr, "/home/ann",
         "/home/ann/.fltk/Wendleford/launcher.prefs", true},
        {"a home with a trailing slash", nullptr, "/home/ann/", "/home/ann/.fltk/Wendleford/launcher.prefs", true},
        {"the root as home", nullptr, "/", "/.fltk/Wendleford/launcher.prefs", true},
        {"no home: no store, never the system-wide one", nullptr, "", "", true},
        {"a preference directory too long for the toolkit", deep.c_str(), "/home/ann", "", false},
        {"the longest preference directory the toolkit reaches", longest.c_str(), "", longest + "/launcher.prefs",
         false},
        {"a home too long for the toolkit", nullptr, deep.substr(0, deep.size() - 17), "", true},
        {"the longest home", nullptr, longest.substr(0, longest.size() - 17),
         longest.substr(0, longest.size() - 17) + "/.fltk/Wendleford/launcher.prefs", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SettingsPlace place = settingsPlaceFor(row.prefPath, row.home);
        EXPECT_EQ(place.file, row.file);
        EXPECT_EQ(place.fallback, row.fallback);
    }
}

// The display entries: written only where a Display choice was made, read
// back against the displays connected then.
TEST_F(SettingsStore, TheDisplayIsStoredByNameOnlyWhereItWasChosen) {
    const std::vector<SDL_DisplayMode> otherModes = {mode(1600, 900), mode(1280, 720)};
    const std::vector<ConnectedDisplay> twoDisplays = {{"DUMMY0", kThreeModes}, {"DUMMY1", otherModes}};
    // A row is two starts in one: `before`, `chosen` and `display` describe the launch that saves,
    // `connected` and `shown` the one that reads. `shown` is a position in `connected`, not the
    // stored index.
    struct Row {
        const char* name;
        std::vector<std::string> before;  // the file's entries before Launch; none: no file
        bool chosen;
        StoredDisplay display;
        std::vector<ConnectedDisplay> connected;  // at the next start
        std::vector<std::string> after;           // entries the file holds afterwards
        std::vector<std::string> absent;
        int shown;       // the display the next start shows
        bool gone;       // with the log line
    };
    // The name decides and not the index: DUMMY1 stored with index 1 is shown as display 0 once it
    // is the only one connected. A display that is gone leads to display 0, but its entries stay
    // in the file. One row has a name with a colon in it, the character that also parts key from
    // value, and it must come back whole. Without a choice, the DUMMY1 already in the file stays
    // although the choices name DUMMY0.
    const Row rows[] = {
        {"chosen: its name and index", {}, true, {"DUMMY1", 1}, twoDisplays,
         {"DisplayName:DUMMY1", "DisplayIndex:1"}, {}, 1, false},
        {"the first display chosen", {}, true, {"DUMMY0", 0}, twoDisplays, {"DisplayName:DUMMY0", "DisplayIndex:0"},
         {}, 0, false},
        {"found by its name where SDL lists it now", {}, true, {"DUMMY1", 1}, {{"DUMMY1", otherModes}},
         {"DisplayName:DUMMY1", "DisplayIndex:1"}, {}, 0, false},
        {"gone: display 0", {}, true, {"DUMMY1", 1}, {{"DUMMY0", kThreeModes}},
         {"DisplayName:DUMMY1", "DisplayIndex:1"}, {}, 0, true},
        {"a name the toolkit must keep whole", {}, true, {"AT&T 24: (DP-2)", 2}, twoDisplays,
         {"DisplayName:AT&T 24: (DP-2)", "DisplayIndex:2"}, {}, 0, true},
        {"no choice, no file: no entries", {}, false, {"DUMMY0", 0}, twoDisplays, {},
         {"DisplayName", "DisplayIndex"}, 0, false},
        {"no choice: the stored display stays", {"DisplayName:DUMMY1", "DisplayIndex:1"}, false, {"DUMMY0", 0},
         twoDisplays, {"DisplayName:DUMMY1", "DisplayIndex:1"}, {}, 1, false},
        {"no displays at all (SDL's video is down)", {}, true, {"DUMMY1", 1}, {},
         {"DisplayName:DUMMY1", "DisplayIndex:1"}, {}, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(prefsPath());
        if (!row.before.empty()) writeText(prefsPath(), prefsFile(row.before));
        // The fields are set directly, as the window's own handling of a Display choice is not
        // part of this test.
        PlayerChoices choices = defaultChoices();
        choices.displayName = row.display.name;
        choices.displayIndex = row.display.index;
        choices.displayChosen = row.chosen;

        EXPECT_TRUE(writePrefs(place(), choices));

        const std::string text = readText(prefsPath());
        for (const std::string& entry : row.after) EXPECT_TRUE(holdsEntry(text, entry)) << entry;
        for (const std::string& key : row.absent) EXPECT_EQ(text.find("\n" + key + ":"), std::string::npos) << key;
        // Made after the save, so only lines of the reading are counted.
        LogCapture log;
        const ChoicesToShow shown = readPrefs(place(), row.connected);
        EXPECT_EQ(shown.choices.displayIndex, row.shown);
        EXPECT_FALSE(shown.choices.displayChosen) << "only the window offers the choice";
        // False only for the row without displays: `shown` is 0 there, but there is no entry 0 to
        // take a name or sizes from.
        const bool connected = static_cast<std::size_t>(row.shown) < row.connected.size();
        EXPECT_EQ(shown.choices.displayName, connected ? row.connected[row.shown].name : "");
        EXPECT_EQ(shown.modes.size(), connected ? row.connected[row.shown].modes.size() : 0u) << "that display's sizes";
        // Gets the name for the log line from the row's first expected entry, so DisplayName has
        // to stay first in `after`.
        const std::string stored = row.after.empty() ? "" : row.after[0].substr(std::string("DisplayName:").size());
        EXPECT_EQ(log.count("The stored display [" + stored + "] is not connected; display 0 is shown"),
                  row.gone ? 1 : 0);
    }
}

// A stored size is judged on the stored display's list, not the first's.
TEST_F(SettingsStore, TheStoredSizeIsJudgedOnTheStoredDisplay) {
    const std::vector<ConnectedDisplay> twoDisplays = {{"DUMMY0", kThreeModes},
                                                       {"DUMMY1", {mode(1600, 900), mode(1280, 720)}}};
    // 1600x900 is offered by DUMMY1 alone. Judged on the first display's list it would turn into
    // Auto with a log line, and the checks below would fail.
    writeText(prefsPath(), prefsFile({"Resolution:1", "ResolutionWidth:1600", "ResolutionHeight:900",
                                      "DisplayName:DUMMY1", "DisplayIndex:1"}));
    LogCapture log;
    const ChoicesToShow shown = readPrefs(place(), twoDisplays);
    EXPECT_EQ(shown.choices.resolutionItem, 1);
    EXPECT_EQ(shown.choices.resolutionWidth, 1600);
    EXPECT_EQ(shown.choices.resolutionHeight, 900);
    EXPECT_TRUE(log.lines().empty());
}

// Builds a mode for the list in which one size may stand several times, once for each rate.
SDL_DisplayMode rated(int w, int h, int rate) {
    SDL_DisplayMode m = mode(w, h);
    m.refresh_rate = rate;
    return m;
}

// A stored refresh rate stays where the size shown offers it on the display
// shown (Auto standing for the desktop's size), else Auto with one log line.
TEST(SettingsRules, TheStoredRateIsKeptWhereTheSizeShownOffersIt) {
    // Each display has its name, its sizes listed once, its modes with their rates, and the width
    // and height of its desktop. Auto is judged by that last pair.
    const std::vector<ConnectedDisplay> displays = {
        {"DUMMY0", {mode(1920, 1080), mode(1280, 720)},
         {rated(1920, 1080, 144), rated(1920, 1080, 60), rated(1280, 720, 60)}, 1920, 1080},
        {"DUMMY1", {mode(1600, 900)}, {rated(1600, 900, 75), rated(1600, 900, 60)}, 1600, 900},
    };
    constexpr char kDropped[] = "The refresh rate [%d Hz] is not offered at the chosen size; Auto is shown";
    struct Row {
        const char* name;
        int display;
        int width, height;  // stored; 0 for Auto
        int rate;
        int shown;
        bool dropped;
    };
    // The size is settled first and the rate after it. On the second display Auto means 1600x900
    // with 75 and 60 Hz, so a stored 144 is lost. The stored 1920x1080 is not offered there either
    // and becomes Auto, after which 60 Hz is found among the desktop's rates and kept.
    const Row rows[] = {
        {"offered at that size", 0, 1920, 1080, 144, 144, false},
        {"another rate of that size", 0, 1920, 1080, 60, 60, false},
        {"Auto resolution: the desktop's size offers it", 0, 0, 0, 144, 144, false},
        {"a size that lacks it", 0, 1280, 720, 144, 0, true},
        {"a rate no mode has", 0, 1920, 1080, 120, 0, true},
        {"Auto stays Auto", 0, 1920, 1080, 0, 0, false},
        {"on the second display, its own rate", 1, 1600, 900, 75, 75, false},
        {"on the second display, the first's rate", 1, 0, 0, 144, 0, true},
        {"a size the stored display lacks: Auto, and its desktop's rates", 1, 1920, 1080, 60, 60, false},
        {"a nonsense rate", 0, 1920, 1080, -144, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerChoices stored = defaultChoices();
        stored.displayName = displays[row.display].name;
        stored.displayIndex = row.display;
        // The index is 1 for any stored size, even for 1280x720, which is item 2. This does no
        // harm to the rows, because a stored size wins over the index.
        stored.resolutionItem = row.width ? 1 : 0;
        stored.resolutionWidth = row.width;
        stored.resolutionHeight = row.height;
        stored.refreshRate = row.rate;
        LogCapture log;

        const ChoicesToShow shown = settleChoices(stored, displays);

        EXPECT_EQ(shown.choices.refreshRate, row.shown);
        char dropped[128];
        SDL_snprintf(dropped, sizeof dropped, kDropped, row.rate);
        // Counts this one line and not the whole log, since a stored size that is not offered has
        // a notice of its own.
        EXPECT_EQ(log.count(dropped), row.dropped ? 1 : 0);
    }
    // With no display there is no list to find a rate in, so even an ordinary 60 turns into Auto.
    PlayerChoices stored = defaultChoices();
    stored.refreshRate = 60;
    EXPECT_EQ(settleChoices(stored, {}).choices.refreshRate, 0) << "no display, no rate";
}

// A folder below a plain file can never be made, not even by root.
TEST_F(SettingsStore, StoreThatCannotBeWrittenIsLogged) {
    writeText(dir_.path() / "plain-file", "not a folder");
    // The path leads through plain-file as if it were a folder. Withheld permissions would not do
    // instead, as they do not stop root.
    const std::string blocked = (dir_.path() / "plain-file" / "Orvex" / "launcher").string();
    LogCapture log;

    EXPECT_FALSE(writePrefs(settingsPlaceFor((blocked + "/").c_str(), ""), defaultChoices()));  // SDL's form

    // The folder is passed with a slash at its end but named without it.
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{
                               orvextest::error("Could not store the launcher settings in [" + blocked + "]")});
}

const orvextest::LogLine kFallbackNotice =
    orvextest::info("No preference directory; the launcher settings live in the toolkit's user store");

// Without a preference directory the toolkit's own per-user store serves.
TEST(SettingsWithoutPrefPath, ToolkitUserStoreKeepsTheSettings) {
    // Stands in for the user's home, so the test neither reads nor changes the settings of whoever
    // runs it.
    ScratchDir home;
    const SettingsPlace place = settingsPlaceFor(nullptr, home.path().string());
    LogCapture log;
    expectChoices(shortOf(storedChoices(place)), kDefaults);
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{kFallbackNotice});

    // Takes the reading notice away, so that the check after the save sees only what saving logs.
    log.clear();
    // An empty list of sizes will do here, as resolution item 0 is Auto and needs no size.
    EXPECT_TRUE(writePrefs(place, fullOf({2, 0, true, true, false, false}, {})));
    EXPECT_TRUE(log.lines().empty()) << "the notice comes with reading, once a start; no error";
    EXPECT_TRUE(fs::exists(home.path() / ".fltk" / "Wendleford" / "launcher.prefs"));
    expectChoices(shortOf(storedChoices(place)), {2, 0, true, true, false, false});
}

TEST(SettingsWithoutPrefPath, UnwritableUserStoreIsLogged) {
    ScratchDir home;
    writeText(home.path() / "plain-file", "not a folder");
    LogCapture log;

    // The home itself is a plain file, so no folder can be made below it.
    EXPECT_FALSE(writePrefs(settingsPlaceFor(nullptr, (home.path() / "plain-file").string()), defaultChoices()));

    // For the fallback the message names the store in words and gives no path, unlike the message
    // for a preference directory.
    EXPECT_EQ(log.lines(),
              (std::vector<orvextest::LogLine>{
                  orvextest::error("Could not store the launcher settings in [toolkit user store Wendleford/launcher]")}));
}

TEST(SettingsRules, ItemsAndRates) {
    struct ItemRow {
        int item, count, shown;
    };
    // Items from -1 to count - 1 stay as they are, and anything else becomes 0. With 4 items, 3 is
    // the last one kept and 4 is already past the end; with a single item, 1 is.
    const ItemRow itemRows[] = {{0, 1, 0}, {1, 1, 0}, {1, 4, 1}, {3, 4, 3}, {4, 4, 0},
                                {9, 4, 0}, {-1, 4, -1}, {-3, 4, 0}, {INT_MIN, 4, 0}};
    for (const ItemRow& row : itemRows)
        EXPECT_EQ(shownItem(row.item, row.count), row.shown) << row.item << " of " << row.count;

    // In the order of the FPS items, where 0 means no limit was chosen. The loop below indexes
    // this by item up to kFpsItemCount, so a new FPS item needs its rate added here.
    const int rates[] = {0, 60, 30, 20, 15};
    for (int item = 0; item < kFpsItemCount; ++item) EXPECT_EQ(fpsRateOf(item), rates[item]) << item;
    // No item and an item past the list both give 0, the same as the first item, so a bad number
    // never yields a rate.
    for (int item : {-1, -2, kFpsItemCount, INT_MAX}) EXPECT_EQ(fpsRateOf(item), 0) << item;
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

const std::vector<SDL_DisplayMode> kFullHd = {mode(1920, 1080), mode(1600, 900), mode(1280, 720), mode(1000, 600)};
// The list above without its first size, so each size they share lies one item earlier here:
// 1280x720 is item 3 there and item 2 here.
const std::vector<SDL_DisplayMode> kHdPlus = {mode(1600, 900), mode(1280, 720), mode(1000, 600)};
const std::vector<SDL_DisplayMode> kNoModes = {};

TEST(StoredResolution, ItemShownTable) {
    struct Row {
        const char* name;
        // Written as index, width, height. A file of the old form has no size, which the rows give
        // as two zeros.
        StoredResolution stored;
        const std::vector<SDL_DisplayMode>& modes;
        int item;
        bool gone;
    };
    // If width and height are both positive, only the size counts: {9, 1000, 600} finds item 3
    // although index 9 does not exist. Otherwise only the index counts, so {3, 0, 0} stays 3 on
    // either list even though it means another size on each. The flag is raised only for a size
    // that was looked for and not found; an index past the list also gives Auto, but without the
    // flag.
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
    // The size comes from the list entry before the item's number, as Auto takes item 0. Where
    // there is no such entry, for -1, 0 or 5 of 4, the size is 0x0 and the index is stored as it
    // is.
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
    // Makes four pairs, each list also with itself, where every size has to come back to its own
    // item.
    const std::vector<SDL_DisplayMode>* lists[] = {&kFullHd, &kHdPlus};
    for (const auto* from : lists) {
        for (const auto* to : lists) {
            for (int item = 0; item <= static_cast<int>(from->size()); ++item) {
                // One whole trip: the item becomes the index and size that Launch would store, and
                // the other display turns these back into an item.
                const ResolutionShown shown = resolutionToShow(storedResolutionOf(item, *from), *to);
                // Auto has no size to compare and no entry in the list, so it is settled here,
                // before item - 1 is used as an index.
                if (item == 0) {
                    EXPECT_EQ(shown.item, 0);
                    continue;
                }
                const SDL_DisplayMode& chosen = (*from)[item - 1];
                SCOPED_TRACE(std::to_string(chosen.w) + "x" + std::to_string(chosen.h));
                // Auto is a right answer only if the other list truly lacks the size. With these
                // lists that happens once, for 1920x1080 going from kFullHd to kHdPlus; the loop
                // makes sure that no offered size was overlooked.
                if (shown.item == 0) {
                    EXPECT_TRUE(shown.storedSizeGone);
                    for (const SDL_DisplayMode& offered : *to)
                        EXPECT_FALSE(offered.w == chosen.w && offered.h == chosen.h) << "offered, yet Auto shown";
                } else {
                    // Both bounds are checked with ASSERT, which ends the test, because the lines
                    // after them use the item to index the list.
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
