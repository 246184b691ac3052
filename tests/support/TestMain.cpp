// The main of the SDL test binaries: dummy video and audio, so no display or
// sound card is needed, and a private XDG_DATA_HOME, so SDL's preference
// directory never lands in the real home. The folder goes with the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string dataHome = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
    if (!mkdtemp(dataHome.data())) return 2;
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
    return result;
}
