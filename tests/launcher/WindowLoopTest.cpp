// The waiting loop of the open window: a quit signal ends it whatever moment
// it arrives at, also when the loop would otherwise sleep for an hour; the
// signals go back to SDL afterwards; controller hot-plug is followed while a
// menu runs its own loop; thousands of button presses leave the layer's
// queue at its reserved size.
#include "InputQueue.h"
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "WindowEvents.h"
#include "WindowLoop.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace launchertest {
namespace {

// Long enough that a missed wake-up shows as the watchdog, never as a late end.
constexpr LoopTiming kSleepsForAnHour{3600.0, 3600.0};
// Ten seconds lies far above the 30 ms a sender thread waits at most and far below the hour the
// loop may sleep, so a slow run is not mistaken for a lost wake-up.
constexpr double kWatchdogSeconds = 10.0;

// Turns a loop that never ends into a failure: it hides the window itself and
// keeps firing, so the toolkit's wait returns.
class Watchdog {
public:
    Watchdog() { Fl::add_timeout(kWatchdogSeconds, fire, this); }
    ~Watchdog() { Fl::remove_timeout(fire, this); }
    // The toolkit holds this object's address as the timer's data, and the destructor removes the
    // timer by that same address, so a copy would have no timer of its own.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    bool fired() const { return fired_; }

private:
    static void fire(void* data) {
        static_cast<Watchdog*>(data)->fired_ = true;
        // Hiding takes a window off the toolkit's list, so the first one is asked for again each
        // time instead of walking a list that changes underneath.
        for (Fl_Window* w = Fl::first_window(); w; w = Fl::first_window()) w->hide();
        Fl::repeat_timeout(0.1, fire, data);
    }
    bool fired_ = false;
};

class WindowLoopTest : public testing::Test {
protected:
    // SDL has to be up before the path is asked for. Removing the file of an earlier run makes
    // nothingStored() speak about the current test alone.
    void SetUp() override {
        savedResolution_ = menu_resolution[0];
        vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);
        prefsFile_ = std::filesystem::path(vrel::SDLGetPrefPath()) / "launcher.prefs";
        std::filesystem::remove(prefsFile_);
    }

    // The window goes while SDL is still up, the reverse of the order in which the two were
    // started.
    void TearDown() override {
        closeWindow();
        vrel::SDLShutdown();
    }

    void openWindow() {
        ASSERT_NE(build_ui(), nullptr);
        finalize_ui();
        myWindow->show();
        Fl::check();
        ASSERT_EQ(Fl::first_window(), myWindow);
    }

    // The toolkit deletes a window closed by the launcher at its next wait.
    void closeWindow() {
        // Only a window still on the toolkit's list is deleted here. One that the launcher closed
        // is left to the check below, because deleting it here as well would free it twice. The
        // null afterwards makes a second call, such as TearDown's after a signal round, harmless.
        if (myWindow && Fl::first_window() == myWindow) delete myWindow;
        Fl::check();
        myWindow = nullptr;
    }

    bool nothingStored() const { return !std::filesystem::exists(prefsFile_); }

private:
    Fl_Menu_Item savedResolution_;
    std::filesystem::path prefsFile_;
};

// kill() addresses the process, so the system may hand the signal to whichever thread does not
// block it; raise() below stays on the calling thread.
void sendToProcess(int signalNumber) {
    kill(getpid(), signalNumber);
}

// Sent from the toolkit itself, after the last pass and just before it sleeps.
int signalBeforeSleep = 0;
// Toolkit checks run just before it waits. This one removes itself first, so it acts once per
// add_check, and raise() returns after the handler has run, which puts the signal exactly between
// the last pass and the sleep.
void raiseBeforeSleep(void*) {
    Fl::remove_check(raiseBeforeSleep);
    if (signalBeforeSleep) raise(signalBeforeSleep);
}

TEST_F(WindowLoopTest, AQuitSignalEndsTheWindowAtAnyMoment) {
    enum class When { BeforeTheLoop, JustBeforeTheToolkitSleeps, FromAnotherThreadAfter };
    struct Row {
        const char* name;
        When when;
        std::vector<int> signals;
        int rounds;
    };
    // Fixed moments need few rounds. The random ones get more, because each round tries just one
    // delay between 0 and 30 ms.
    const Row rows[] = {
        {"SIGTERM before the loop starts", When::BeforeTheLoop, {SIGTERM}, 1},
        {"SIGTERM between the last pass and the wait", When::JustBeforeTheToolkitSleeps, {SIGTERM}, 3},
        {"SIGINT between the last pass and the wait", When::JustBeforeTheToolkitSleeps, {SIGINT}, 3},
        {"SIGTERM from another thread at random moments", When::FromAnotherThreadAfter, {SIGTERM}, 30},
        {"SIGINT from another thread at random moments", When::FromAnotherThreadAfter, {SIGINT}, 10},
        {"SIGTERM and SIGINT together at random moments", When::FromAnotherThreadAfter, {SIGTERM, SIGINT}, 10},
    };
    // The fixed seed gives the same delays on each run with the same library, though thread
    // scheduling still varies.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> microseconds(0, 30000);
    struct sigaction sdlTerm {}, sdlInt {};
    // A null new action only reads the current one. Both are read before the first loop runs, as
    // the reference for the comparison at the end.
    sigaction(SIGTERM, nullptr, &sdlTerm);
    sigaction(SIGINT, nullptr, &sdlInt);
    ASSERT_NE(sdlTerm.sa_handler, SIG_DFL) << "SDL turns the signal into its quit request";

    for (const Row& row : rows) {
        for (int round = 0; round < row.rounds; ++round) {
            SCOPED_TRACE(testing::Message() << row.name << ", round " << round);
            openWindow();
            std::thread sender;
            signalBeforeSleep = 0;
            switch (row.when) {
                case When::BeforeTheLoop:
                    for (int s : row.signals) sendToProcess(s);
                    break;
                case When::JustBeforeTheToolkitSleeps:
                    signalBeforeSleep = row.signals.front();
                    // Added after openWindow(), whose own Fl::check() would otherwise use up the
                    // check before the loop starts.
                    Fl::add_check(raiseBeforeSleep);
                    break;
                case When::FromAnotherThreadAfter:
                    // The delay is drawn on the test's thread, so the generator is not shared. The
                    // row is captured by reference, which holds because the thread is joined
                    // within the same round.
                    sender = std::thread([delay = microseconds(random), &row] {
                        std::this_thread::sleep_for(std::chrono::microseconds(delay));
                        for (int s : row.signals) sendToProcess(s);
                    });
                    break;
            }
            const Watchdog watchdog;
            runWindowLoop(kSleepsForAnHour);
            // With two signals the loop can end on the first while the sender is still busy with
            // the second. Destroying a thread that was not joined would also terminate the
            // process.
            if (sender.joinable()) sender.join();

            EXPECT_FALSE(watchdog.fired()) << "the signal's wake-up was lost";
            EXPECT_EQ(Fl::first_window(), nullptr);
            EXPECT_TRUE(nothingStored());
            EXPECT_EQ(window_exit_status(), EXIT_SUCCESS);
            closeWindow();
            // Later rounds would start from a disturbed state, so the first failing round ends the
            // test; its trace names the row and the round.
            if (HasFailure()) return;
        }
    }

    struct sigaction term {}, interrupt {};
    sigaction(SIGTERM, nullptr, &term);
    sigaction(SIGINT, nullptr, &interrupt);
    EXPECT_EQ(term.sa_handler, sdlTerm.sa_handler) << "SIGTERM goes back to SDL's handler";
    EXPECT_EQ(interrupt.sa_handler, sdlInt.sa_handler) << "SIGINT goes back to SDL's handler";
}

// Presses and releases of a virtual controller's A button, one pass of the
// loop after each.
class ButtonPresses {
public:
    // An event watch sees an event as it enters SDL's queue, so the count does not depend on who
    // takes it out afterwards.
    ButtonPresses() { SDL_AddEventWatch(countPresses, this); }
    ~ButtonPresses() { SDL_DelEventWatch(countPresses, this); }
    ButtonPresses(const ButtonPresses&) = delete;
    ButtonPresses& operator=(const ButtonPresses&) = delete;
    int seen() const { return seen_; }

private:
    static int countPresses(void* data, SDL_Event* event) {
        if (event->type == SDL_CONTROLLERBUTTONDOWN) ++static_cast<ButtonPresses*>(data)->seen_;
        return 0;
    }
    // SDL may call a watch from another thread than the one reading the count.
    std::atomic<int> seen_{0};
};

TEST_F(WindowLoopTest, ThousandsOfButtonPressesLeaveTheQueueAtItsReservedSize) {
    constexpr int kPresses = 3000;
    openWindow();
    const int deviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, vrel::kControllerAxes,
                                                      vrel::kControllerButtons, 0);
    ASSERT_GE(deviceIndex, 0) << SDL_GetError();
    // The attached device is opened by a pass of the loop, so the lookup of its joystick below has
    // to come after one.
    windowLoopPass();
    ASSERT_TRUE(vrel::SDLControllerIsConnected(deviceIndex)) << "the window's loop opened the controller";
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(vrel::g_sdlJoystickIDs[deviceIndex]);
    ASSERT_NE(joystick, nullptr);

    const ButtonPresses presses;
    for (int i = 0; i < kPresses; ++i) {
        // The virtual device holds a state, not a list of changes. Pressing and releasing before
        // the same pass would leave nothing for SDL to report.
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
        windowLoopPass();
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
        windowLoopPass();
    }
    EXPECT_EQ(presses.seen(), kPresses) << "every press became an event";
    EXPECT_TRUE(vrel::g_sdlInputEvents.empty());
    // 3000 presses and 3000 releases have gone by; a queue that had piled them up past its reserve
    // would show a larger capacity even when empty.
    EXPECT_EQ(vrel::g_sdlInputEvents.capacity(), vrel::kInputQueueReserve);
    SDL_JoystickDetachVirtual(deviceIndex);
    windowLoopPass();
}

// What the test saw from inside the menu's own loop.
struct MenuVisit {
    // The case visitMenu runs next. It goes up from 0 to 3 and tells, when the watchdog fires,
    // which step was still waiting.
    int step = 0;
    int deviceIndex = -1;
    // Kept because the unplug message is looked up by instance id, while the plug-in message
    // carries the device index.
    SDL_JoystickID instanceId = -1;
    bool openedInMenu = false;
    bool releasedInMenu = false;
    bool menuClosed = false;
};

void pressKey(KeySym key) {
    // The key goes through the X server like a real one, so it reaches whoever holds the grab.
    // Xlib buffers requests, hence the flush.
    const KeyCode code = XKeysymToKeycode(fl_display, key);
    XTestFakeKeyEvent(fl_display, code, True, CurrentTime);
    XTestFakeKeyEvent(fl_display, code, False, CurrentTime);
    XFlush(fl_display);
}

// Runs every 50 ms; it never pumps SDL itself, only the loop does.
void visitMenu(void* data) {
    auto& visit = *static_cast<MenuVisit*>(data);
    const bool menuOpen = Fl::grab() != nullptr;
    // Re-armed before the switch, so a step whose condition does not hold yet can simply return
    // and is tried again 50 ms later. The last step takes the timer away again.
    Fl::repeat_timeout(0.05, visitMenu, data);
    switch (visit.step) {
        case 0:  // the menu's loop runs inside the choice's push
            if (!menuOpen) return;
            visit.deviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, vrel::kControllerAxes,
                                                          vrel::kControllerButtons, 0);
            ++visit.step;
            return;
        case 1:
            if (!vrel::SDLControllerIsConnected(visit.deviceIndex)) return;
            visit.openedInMenu = menuOpen;
            // Read before the detach, while the slot still belongs to this device.
            visit.instanceId = vrel::g_sdlJoystickIDs[visit.deviceIndex];
            SDL_JoystickDetachVirtual(visit.deviceIndex);
            ++visit.step;
            return;
        case 2:
            if (vrel::g_sdlControllers[visit.deviceIndex]) return;
            visit.releasedInMenu = menuOpen;
            pressKey(XK_Escape);
            ++visit.step;
            return;
        case 3:
            if (menuOpen) return;
            visit.menuClosed = true;
            Fl::remove_timeout(visitMenu, data);
            myWindow->hide();
            return;
    }
}

// The push returns once the menu has closed. It therefore has a timer of its own, and visitMenu
// gets its turns from the loop inside.
void openResolutionMenu(void*) {
    resolution->handle(FL_PUSH);
}

TEST_F(WindowLoopTest, ControllersArePluggedInAndOutWhileAMenuIsOpen) {
    orvextest::LogCapture log;
    openWindow();
    MenuVisit visit;
    // Both timers are due together. If visitMenu comes first it finds no menu, stays at step 0 and
    // looks again.
    Fl::add_timeout(0.05, openResolutionMenu);
    Fl::add_timeout(0.05, visitMenu, &visit);
    const Watchdog watchdog;
    runWindowLoop();
    // After a watchdog end the timer may still be armed, and it points at a local variable.
    Fl::remove_timeout(visitMenu, &visit);

    EXPECT_FALSE(watchdog.fired()) << "stopped at step " << visit.step;
    EXPECT_TRUE(visit.openedInMenu) << "the controller was opened while the menu was open";
    EXPECT_TRUE(visit.releasedInMenu) << "the controller was released while the menu was open";
    EXPECT_TRUE(visit.menuClosed);
    EXPECT_TRUE(log.contains("Input created joystick device"));
    EXPECT_EQ(log.count("Device Plugged In [0]"), 1);
    EXPECT_EQ(log.count("Device Unplugged [" + std::to_string(visit.instanceId) + "]"), 1);
}

}  // namespace
}  // namespace launchertest
