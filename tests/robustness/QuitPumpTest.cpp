// SDL's quit request twice in one pump, through the layer's pump and the
// toolkit's wait as the main loop runs them: the window goes once, nothing
// is stored, nothing crashes.
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "EventLoop.h"
#include "Startup.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

int quitsSeen = 0;

bool countingFilter(const SDL_Event& event) {
    if (event.type == SDL_QUIT) ++quitsSeen;
    return event_handler(event);
}

TEST(QuitRequests, TwoInOnePumpCloseTheWindowOnce) {
    vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    PlayerChoices choices = defaultChoices();
    ASSERT_NE(build_ui(choices, launchFromWindow), nullptr);
    installEventLoop(PadTargets{myWindow, launch_button});
    addDisplayModeItems(vrel::g_displayModes);
    finalize_ui();
    myWindow->show();
    Fl::check();
    ASSERT_EQ(Fl::first_window(), myWindow);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    vrel::SDLPumpEvents(countingFilter);
    EXPECT_EQ(quitsSeen, 2) << "both requests reach the launcher's filter";

    Fl::wait(0.05);  // the loop's wait, which runs the queued deletion
    EXPECT_EQ(Fl::first_window(), nullptr);
    myWindow = nullptr;  // destroyed by the toolkit

    // The loop's test now ends it; one more turn must still be harmless.
    vrel::SDLPumpEvents(event_handler);
    Fl::wait(0.01);
    EXPECT_EQ(Fl::first_window(), nullptr);

    const char* prefPath = vrel::SDLGetPrefPath();
    ASSERT_NE(prefPath, nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(prefPath) / "launcher.prefs")) << "nothing stored";
    EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
    removeEventLoop();
    vrel::SDLShutdown();
}

}  // namespace
