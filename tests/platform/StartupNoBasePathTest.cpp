// Start-up when SDL cannot tell the base directory.
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Runs start-up from the temp directory and checks that, with no base directory to move to, the
// process stays there while the preference path and the single display mode are still set up.
TEST(StartupNoBasePathTest, KeepsTheWorkingDirectory) {
    const fs::path startDirectory = fs::current_path();
    const fs::path elsewhere = fs::temp_directory_path();
    fs::current_path(elsewhere);

    vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO);

    EXPECT_TRUE(fs::equivalent(fs::current_path(), elsewhere)) << fs::current_path();
    EXPECT_NE(vrel::SDLGetPrefPath(), nullptr) << "the rest of start-up still runs";
    EXPECT_EQ(vrel::g_displayModes.size(), 1u);

    vrel::SDLShutdown();
    fs::current_path(startDirectory);
}

}  // namespace
