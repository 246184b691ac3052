// Start-up and shutdown on real SDL with the dummy drivers (one display, one
// 1024x768 mode).
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Drives start-up and shutdown in one process and reads the results back from SDL, the working
// directory, the log and the layer's globals. The fixture moves to the temp directory, a test
// calls SDLInit and checks what it left behind, and TearDown shuts SDL down if something is still
// running. The working directory, the preference path, the mode list and the window are shared by
// the whole process, so a test must not count on finding them untouched.
constexpr Uint32 kLauncherFlags = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

// Starts every test away from the base directory, so moving into it shows.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        startDirectory_ = fs::current_path();
        fs::current_path(fs::temp_directory_path());
    }
    void TearDown() override {
        // With 0, SDL_WasInit returns the mask of all running subsystems, so a test that has
        // already shut down is not shut down again.
        if (SDL_WasInit(0)) vrel::SDLShutdown();
        // SDLInit moves the process to the base directory, so the saved path is put back for the
        // next test.
        fs::current_path(startDirectory_);
    }

    // SDL_GetHint gives null for an unset hint, and a std::string must not be built from null. The
    // marker also keeps unset apart from a hint set to an empty string.
    static std::string hint(const char* name) {
        const char* value = SDL_GetHint(name);
        return value ? value : "<unset>";
    }

    orvextest::LogCapture log_;

private:
    fs::path startDirectory_;
};

TEST_F(StartupTest, SetsTheGameHintsForOneDisplay) {
    vrel::SDLInit("Orvex", "launcher", kLauncherFlags);

    EXPECT_EQ(hint("SDL_VIDEO_MAC_FULLSCREEN_SPACES"), "0");
    EXPECT_EQ(hint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"), "1");
    EXPECT_EQ(hint("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS"), "<unset>") << "set only with two or more displays";
    // SDL brings up events with video and joysticks with game controllers, so the extra bits are
    // masked off before comparing.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING) & kLauncherFlags, kLauncherFlags);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StartupTest, MovesIntoTheBaseDirectory) {
    char* basePath = SDL_GetBasePath();
    ASSERT_NE(basePath, nullptr);
    const fs::path base = basePath;
    SDL_free(basePath);
    // If the temp directory were the base directory, the final check would pass without any move.
    ASSERT_FALSE(fs::equivalent(fs::current_path(), base));

    vrel::SDLInit("Orvex", "launcher", kLauncherFlags);

    EXPECT_TRUE(fs::equivalent(fs::current_path(), base)) << fs::current_path() << " vs " << base;
}

TEST_F(StartupTest, PreferenceDirectoryLiesUnderTheUserDataFolder) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);

    vrel::SDLInit("Orvex", "launcher", kLauncherFlags);

    const char* prefPath = vrel::SDLGetPrefPath();
    ASSERT_NE(prefPath, nullptr);
    // Both sides are char pointers, so this compares addresses; the next check wraps them in
    // std::string to compare the text.
    EXPECT_EQ(prefPath, vrel::g_prefPath) << "handed out without copying";
    EXPECT_EQ(std::string(prefPath), std::string(dataHome) + "/Orvex/launcher/");
    EXPECT_TRUE(fs::is_directory(prefPath));
}

// Names of their own, so a folder made by SDL would show.
TEST_F(StartupTest, WithoutBothNamesNoPreferenceDirectoryIsAsked) {
    struct Row {
        const char* organisation;
        const char* application;
    };
    // One missing name is enough to leave the path null, so each half is tried alone and then both
    // together.
    const Row rows[] = {{nullptr, "NoPrefApp"}, {"NoPrefOrg", nullptr}, {nullptr, nullptr}};
    const fs::path dataHome = std::getenv("XDG_DATA_HOME");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.organisation ? row.organisation : "null") + " / " +
                     (row.application ? row.application : "null"));
        vrel::SDLInit(row.organisation, row.application, kLauncherFlags);
        EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
        vrel::SDLShutdown();
        EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
        EXPECT_FALSE(fs::exists(dataHome / "NoPrefOrg")) << "SDL was asked anyway";
    }
}

// The second start-up's names replace the first's path, which is released
// (the sanitizer build's leak checker watches too); without both names it
// keeps the first.
TEST_F(StartupTest, StartupAfterStartupReleasesWhatTheFirstHeld) {
    vrel::SDLInit("Orvex", "first", kLauncherFlags);
    ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);
    // SDL counts live allocations, not bytes, so the longer name "second" does not change the
    // number. Had the first path been kept beside the second, the count would be higher by one.
    const int heldAfterFirst = SDL_GetNumAllocations();

    vrel::SDLInit("Orvex", "second", kLauncherFlags);

    ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);
    // The path ends in a slash, so its own filename is empty: parent_path turns
    // ".../Orvex/second/" into ".../Orvex/second", whose filename is "second".
    EXPECT_EQ(fs::path(vrel::SDLGetPrefPath()).parent_path().filename(), "second");
    EXPECT_EQ(SDL_GetNumAllocations(), heldAfterFirst) << "the first path is still held";

    vrel::SDLInit(nullptr, nullptr, kLauncherFlags);
    ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);
    EXPECT_EQ(fs::path(vrel::SDLGetPrefPath()).parent_path().filename(), "second");
    EXPECT_EQ(SDL_GetNumAllocations(), heldAfterFirst);
}

TEST_F(StartupTest, ShutdownReleasesThePreferenceDirectoryAndQuitsSdl) {
    vrel::SDLInit("Orvex", "launcher", kLauncherFlags);
    ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);

    vrel::SDLShutdown();

    EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
    EXPECT_EQ(vrel::g_prefPath, nullptr);
    // Asks about all subsystems, so one left running beyond the two requested would show here too.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST_F(StartupTest, ShutdownDestroysTheGameWindow) {
    vrel::SDLInit(nullptr, nullptr, kLauncherFlags);
    vrel::SDLCreateWindow(640, 480, "Orvex", 0);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);

    vrel::SDLShutdown();

    EXPECT_EQ(vrel::g_sdlWindow, nullptr);
}

// The dummy driver's single mode is the whole list; it outlives shutdown.
TEST_F(StartupTest, BuildsTheDisplayListOfDisplayZeroAndKeepsItAfterShutdown) {
    // The list outlives shutdown, so a mode left by an earlier test could pass for one that this
    // start-up found.
    vrel::g_displayModes.clear();
    vrel::SDLInit(nullptr, nullptr, kLauncherFlags);
    ASSERT_EQ(vrel::g_displayModes.size(), 1u);
    EXPECT_EQ(vrel::g_displayModes[0].w, 1024);
    EXPECT_EQ(vrel::g_displayModes[0].h, 768);

    vrel::SDLShutdown();

    ASSERT_EQ(vrel::g_displayModes.size(), 1u);
    EXPECT_EQ(vrel::g_displayModes[0].w, 1024);
    EXPECT_EQ(vrel::g_displayModes[0].h, 768);
}

TEST_F(StartupTest, ActiveModeIndexFollowsTheGameWindowSize) {
    vrel::SDLInit(nullptr, nullptr, kLauncherFlags);
    ASSERT_EQ(vrel::g_displayModes.size(), 1u);
    EXPECT_EQ(vrel::SDLGetActiveDisplayModeIndex(), -1) << "no game window";

    // The window's size equals entry 0 of the list, 1024x768, so the index is 0.
    vrel::SDLCreateWindow(1024, 768, "Orvex", 0);
    EXPECT_EQ(vrel::SDLGetActiveDisplayModeIndex(), 0);

    // 800x600 matches no entry, so the answer goes back to -1 although a window is open.
    vrel::SDLCreateWindow(800, 600, "Orvex", 0);
    EXPECT_EQ(vrel::SDLGetActiveDisplayModeIndex(), -1) << "the display's mode is listed, the window's size is not";
}

}  // namespace

// Without an X server SDL falls back to its offscreen driver on its own; that
// is only a fault when nobody asked for it.
TEST_F(StartupTest, ReportsAVideoDriverThatShowsNothingOnlyWhenNotAskedFor) {
    struct Row {
        const char* name;
        const char* videoDriver;  // nullptr: unset
        const char* display;      // nullptr: unset
        bool missing;
    };
    // The first three rows ask for no driver, an empty string counting as no request. The others
    // name one that shows nothing, so its use is expected; letter case and a place later in a
    // comma-separated list make no difference.
    const Row rows[] = {
        {"no driver asked, DISPLAY unset", nullptr, nullptr, true},
        {"no driver asked, DISPLAY names no server", nullptr, ":99999", true},
        {"empty request, DISPLAY unset", "", nullptr, true},
        {"dummy asked", "dummy", nullptr, false},
        {"offscreen asked", "offscreen", nullptr, false},
        {"offscreen asked in capitals", "OFFSCREEN", nullptr, false},
        {"offscreen asked after x11", "x11,offscreen", nullptr, false},
    };
    const orvextest::ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both variables are set before SDLInit, as SDL picks its driver while video starts, and
        // these objects live for one row.
        const orvextest::ScopedEnv driver("SDL_VIDEODRIVER", row.videoDriver);
        const orvextest::ScopedEnv display("DISPLAY", row.display);
        // The capture belongs to the fixture and spans all rows, so lines from the previous row
        // would spoil the counts.
        log_.clear();

        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO);
        const char* current = SDL_GetCurrentVideoDriver();
        // Copied while video is up, because the driver name is needed for the messages after
        // shutdown as well.
        const std::string used = current ? current : "<none>";
        // Rows that expect a missing display depend on SDL finding no usable driver. Where it
        // finds a real one, their premise does not hold and the test is skipped.
        if (row.missing && used != "offscreen" && used != "dummy") {
            vrel::SDLShutdown();
            GTEST_SKIP() << "SDL found the video driver [" << used << "] without an X server";
        }
        const std::string report = "No display answered: SDL runs on its [" + used + "] video driver, which shows nothing";

        EXPECT_EQ(vrel::SDLDisplayMissing(), row.missing) << "driver " << used;
        EXPECT_EQ(log_.count(report), row.missing ? 1 : 0) << "driver " << used;
        // Together with the count above, this rules out other log lines: one line in all for a
        // missing display, none otherwise.
        EXPECT_EQ(log_.lines().size(), row.missing ? 1u : 0u);
        vrel::SDLShutdown();
        EXPECT_FALSE(vrel::SDLDisplayMissing()) << "SDL's video is down";
    }
}
