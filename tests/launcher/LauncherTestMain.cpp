// The main of the launcher test binaries: every folder the toolkit, SDL or
// fontconfig might write to (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME) lies in one private temporary folder that goes with the
// process, so no test touches the real home. SDL runs on its dummy drivers
// unless a test binary is told otherwise, and, as in the launcher, installs no
// signal handlers of its own; the toolkit's options are the launcher's, so
// no test has the toolkit read or rewrite its option stores (as root,
// /etc/fltk).
#include "ToolkitOptions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    std::string root = (std::filesystem::temp_directory_path() / "orvex-launcher-test-XXXXXX").string();
    if (!mkdtemp(root.data())) return 2;
    const std::filesystem::path home = std::filesystem::path(root) / "home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setToolkitOptions();

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
