// The launcher's event filter: SDL's quit request closes the window, every
// other event goes on to the layer.
#include "LauncherTestSupport.h"
#include "WindowEvents.h"

#include <FL/Fl.H>

namespace launchertest {
namespace {

// Each test starts with the window shown and first in the toolkit's list, so a null
// Fl::first_window() afterwards means the handler closed it.
class EventFilter : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        myWindow->show();
        Fl::check();
        ASSERT_EQ(Fl::first_window(), myWindow);
    }

    // After the toolkit has run its deletions.
    bool windowGone() {
        Fl::check();
        if (Fl::first_window()) return false;
        // The pointer would dangle from here on.
        myWindow = nullptr;  // destroyed by the toolkit
        return true;
    }
};

SDL_Event eventOf(Uint32 type) {
    // Zeroed, so the fields a test leaves unset hold no stray values.
    SDL_Event event{};
    event.type = type;
    return event;
}

TEST_F(EventFilter, QuitClosesTheWindowAndIsTaken) {
    EXPECT_TRUE(event_handler(eventOf(SDL_QUIT)));
    EXPECT_TRUE(windowGone());
}

TEST_F(EventFilter, TwoQuitsInOnePumpAreHarmless) {
    EXPECT_TRUE(event_handler(eventOf(SDL_QUIT)));
    // No Fl::check runs between the two calls, so the second quit arrives before the toolkit has
    // run the deletions due after the first.
    EXPECT_TRUE(event_handler(eventOf(SDL_QUIT)));
    EXPECT_TRUE(windowGone());
}

TEST_F(EventFilter, EveryOtherTypeIsPassedOn) {
    // Takes in both ends of SDL's range and the value directly after SDL_QUIT.
    const Uint32 types[] = {SDL_FIRSTEVENT,           SDL_APP_TERMINATING,      SDL_WINDOWEVENT,
                            SDL_SYSWMEVENT,           SDL_KEYDOWN,              SDL_MOUSEBUTTONDOWN,
                            SDL_JOYDEVICEADDED,       SDL_JOYDEVICEREMOVED,     SDL_CONTROLLERBUTTONDOWN,
                            SDL_CONTROLLERDEVICEADDED, SDL_FINGERDOWN,          SDL_DROPFILE,
                            SDL_USEREVENT,            SDL_LASTEVENT,            SDL_QUIT + 1};
    for (Uint32 type : types) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << type);
        EXPECT_FALSE(event_handler(eventOf(type)));
    }
    // One look after the loop is enough: windowGone lets the toolkit finish a close that any of
    // the types had begun.
    EXPECT_FALSE(windowGone()) << "no other event closes the window";
}

}  // namespace
}  // namespace launchertest
