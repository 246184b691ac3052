// Start-up when SDL_Init fails: the failure is logged and start-up goes on.
#include "FakeSdlInitFails.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs start-up against a fake SDL_Init that reports failure, from the temp directory and with a
// leftover entry in the mode list. The fake must have been called once with the caller's flags,
// and one error line logged. The steps after SDL_Init must still show their effects: the working
// directory moves, the preference path exists and the mode list ends up empty.
TEST(StartupInitFailsTest, LogsTheFailureAndCompletesStartup) {
    const fs::path startDirectory = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    vrel::g_displayModes.push_back(SDL_DisplayMode{});  // stale content must go
    orvextest::LogCapture log;

    vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);

    EXPECT_EQ(fakesdlinit::calls(), 1);
    EXPECT_EQ(fakesdlinit::lastFlags(), static_cast<Uint32>(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER));
    EXPECT_EQ(log.lines(), (std::vector<orvextest::LogLine>{
                               orvextest::error(std::string("SDL failed to Init due to: ") + fakesdlinit::kError)}));
    // SDL hands over this string, so it is released with SDL_free once compared.
    char* basePath = SDL_GetBasePath();
    ASSERT_NE(basePath, nullptr);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), basePath));
    SDL_free(basePath);
    EXPECT_NE(vrel::SDLGetPrefPath(), nullptr) << "the preference directory is still asked for";
    EXPECT_TRUE(vrel::g_displayModes.empty()) << "no video: the list is rebuilt empty";

    vrel::SDLShutdown();
    EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
    fs::current_path(startDirectory);
}

}  // namespace
