// The launcher's loop: its wake path (every SIGINT, SIGTERM, SIGHUP and
// SIGQUIT, not only the first, leaves a byte in the pipe and is a quit
// request, through the launcher's handler alone: SDL installs none; a signal
// the launcher was started ignoring stays ignored; a child's end wakes it too; one per process
// however often it is installed), its event filter (SDL's quit request closes
// the window, every other event goes on to the layer), and the waiting loop
// of the open window (a quit signal ends it whatever moment it arrives at,
// also when the loop would otherwise sleep for an hour; the signals go back
// to their defaults afterwards; controller hot-plug is followed while a menu
// runs its own loop; thousands of button presses leave the layer's queue at
// its reserved size).
#include "EventLoop.h"
#include "InputQueue.h"
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "Startup.h"
#include "VirtualController.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace {

bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
}

// The signal itself cuts the wait short; its byte is there by then.
bool readableWithin(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (entry.revents & POLLIN);
}

int takeQuitRequests() {
    SDL_PumpEvents();
    SDL_Event events[8];
    return SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
}

class WakePath : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        removeEventLoop();
        SDL_Quit();
    }
    static void install() { installEventLoop(PadTargets{nullptr, nullptr}); }
};

bool isDefault(int signalNumber) {
    struct sigaction action {};
    sigaction(signalNumber, nullptr, &action);
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

TEST_F(WakePath, EverySignalWakesAndBecomesAQuitRequest) {
    struct Row {
        const char* name;
        std::vector<int> signals;
    };
    const Row rows[] = {
        {"one SIGTERM", {SIGTERM}},
        {"SIGTERM three times", {SIGTERM, SIGTERM, SIGTERM}},
        {"SIGINT, SIGTERM, SIGINT", {SIGINT, SIGTERM, SIGINT}},
        {"SIGHUP, then SIGQUIT", {SIGHUP, SIGQUIT}},
    };
    EXPECT_FALSE(quit_requested());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        install();
        ASSERT_GE(wakeReadEnd(), 0);
        drainWakeUps();  // the wake-up for a request that came before the loop
        EXPECT_FALSE(readable(wakeReadEnd())) << "an empty pipe at the start";
        for (std::size_t i = 0; i < row.signals.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "signal " << i + 1);
            raise(row.signals[i]);
            EXPECT_TRUE(readable(wakeReadEnd())) << "the signal left a byte";
            EXPECT_TRUE(quit_requested()) << "a quit request from the signal's arrival on";
            drainWakeUps();
            EXPECT_FALSE(readable(wakeReadEnd())) << "drained";
            EXPECT_EQ(takeQuitRequests(), 0) << "SDL's own handler ran too";
        }
        removeEventLoop();
    }
}

// SDL installs a handler for a quit signal left at its default when it
// starts; once the launcher has taken the signals, it must not, even where
// the launcher's handlers are gone again.
TEST(QuitSignals, SdlStartedAfterTheLauncherTookThemInstallsNoHandler) {
    SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);  // the test binaries' main sets it as the launcher does
    ASSERT_TRUE(isDefault(SIGTERM) && isDefault(SIGINT));
    takeQuitSignals();
    EXPECT_FALSE(isDefault(SIGTERM) || isDefault(SIGINT)) << "taken before SDL starts";
    removeEventLoop();
    EXPECT_TRUE(isDefault(SIGTERM) && isDefault(SIGINT)) << "given back";
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_TRUE(isDefault(SIGTERM)) << "SDL installed a SIGTERM handler";
    EXPECT_TRUE(isDefault(SIGINT)) << "SDL installed a SIGINT handler";
    SDL_Quit();
}

TEST_F(WakePath, PokeWakesLikeASignalWithoutAQuitRequest) {
    install();
    ASSERT_GE(wakeReadEnd(), 0);
    drainWakeUps();
    wakeLoop();
    wakeLoop();
    EXPECT_TRUE(readable(wakeReadEnd()));
    drainWakeUps();
    EXPECT_FALSE(readable(wakeReadEnd())) << "one drain answers every wake-up";
    EXPECT_EQ(takeQuitRequests(), 0);
    windowLoopPass();
    EXPECT_FALSE(quit_requested());
}

// As under nohup, or from a shell that starts it in the background.
TEST_F(WakePath, AQuitSignalStartedIgnoredStaysIgnored) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        struct sigaction ignore {}, before {}, during {}, after {};
        ignore.sa_handler = SIG_IGN;
        sigaction(signalNumber, &ignore, &before);
        install();
        drainWakeUps();
        sigaction(signalNumber, nullptr, &during);
        EXPECT_EQ(during.sa_handler, SIG_IGN);
        raise(signalNumber);
        EXPECT_FALSE(readable(wakeReadEnd())) << "an ignored signal wakes nothing";
        EXPECT_FALSE(quit_requested());
        removeEventLoop();
        sigaction(signalNumber, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_IGN);
        sigaction(signalNumber, &before, nullptr);
    }
}

// Two installs are still one pipe and one handler, and the first removal
// gives the signal its default back.
TEST_F(WakePath, IsOnePerProcessHoweverOftenItIsInstalled) {
    ASSERT_TRUE(isDefault(SIGTERM)) << "SDL installed a handler of its own";
    install();
    const int readEnd = wakeReadEnd();
    install();
    EXPECT_EQ(wakeReadEnd(), readEnd) << "the same pipe";
    drainWakeUps();
    raise(SIGTERM);
    EXPECT_TRUE(readable(wakeReadEnd()));
    EXPECT_TRUE(quit_requested());
    removeEventLoop();
    EXPECT_EQ(wakeReadEnd(), -1);
    EXPECT_TRUE(isDefault(SIGTERM)) << "SIGTERM goes back to its default";
    removeEventLoop();  // a second removal finds nothing to undo
    EXPECT_TRUE(isDefault(SIGTERM));
}

// A launcher started with SIGCHLD ignored would have its children reaped by
// the system, their ends unknown; installed, the loop sees and can reap them.
TEST_F(WakePath, AChildsEndWakesWhateverSigchldWasBefore) {
    struct Row {
        const char* name;
        void (*disposition)(int);
    };
    const Row rows[] = {{"default", SIG_DFL}, {"ignored", SIG_IGN}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        struct sigaction given {}, before {}, after {};
        given.sa_handler = row.disposition;
        sigaction(SIGCHLD, &given, &before);
        install();
        drainWakeUps();
        const pid_t child = fork();
        if (child == 0) _exit(3);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(readableWithin(wakeReadEnd(), 5000)) << "the child's end left a byte";
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child) << "the child is there to be reaped";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        removeEventLoop();
        sigaction(SIGCHLD, nullptr, &after);
        EXPECT_EQ(after.sa_handler, row.disposition) << "SIGCHLD goes back as it was";
        sigaction(SIGCHLD, &before, nullptr);
    }
}

}  // namespace

namespace launchertest {
namespace {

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
        myWindow = nullptr;  // destroyed by the toolkit
        return true;
    }
};

SDL_Event eventOf(Uint32 type) {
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
    EXPECT_TRUE(event_handler(eventOf(SDL_QUIT)));
    EXPECT_TRUE(windowGone());
}

// The close box, then a quit request before the loop has seen the window go:
// the toolkit has deleted it, and its handle must not be used.
TEST_F(EventFilter, AQuitAfterTheWindowIsGoneTouchesNothing) {
    Fl::delete_widget(myWindow);
    EXPECT_TRUE(windowGone());
    EXPECT_TRUE(event_handler(eventOf(SDL_QUIT)));
    Fl::check();
    EXPECT_EQ(Fl::first_window(), nullptr);
}

TEST_F(EventFilter, EveryOtherTypeIsPassedOn) {
    const Uint32 types[] = {SDL_FIRSTEVENT,           SDL_APP_TERMINATING,      SDL_WINDOWEVENT,
                            SDL_SYSWMEVENT,           SDL_KEYDOWN,              SDL_MOUSEBUTTONDOWN,
                            SDL_JOYDEVICEADDED,       SDL_JOYDEVICEREMOVED,     SDL_CONTROLLERBUTTONDOWN,
                            SDL_CONTROLLERDEVICEADDED, SDL_FINGERDOWN,          SDL_DROPFILE,
                            SDL_USEREVENT,            SDL_LASTEVENT,            SDL_QUIT + 1};
    for (Uint32 type : types) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << type);
        EXPECT_FALSE(event_handler(eventOf(type)));
    }
    EXPECT_FALSE(windowGone()) << "no other event closes the window";
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

// Long enough that a missed wake-up shows as the watchdog, never as a late end.
constexpr LoopTiming kSleepsForAnHour{3600.0, 3600.0};
constexpr double kWatchdogSeconds = 10.0;

// Turns a loop that never ends into a failure: it hides the window itself and
// keeps firing, so the toolkit's wait returns.
class Watchdog {
public:
    Watchdog() { Fl::add_timeout(kWatchdogSeconds, fire, this); }
    ~Watchdog() { Fl::remove_timeout(fire, this); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    bool fired() const { return fired_; }

private:
    static void fire(void* data) {
        static_cast<Watchdog*>(data)->fired_ = true;
        for (Fl_Window* w = Fl::first_window(); w; w = Fl::first_window()) w->hide();
        Fl::repeat_timeout(0.1, fire, data);
    }
    bool fired_ = false;
};

class WindowLoopTest : public testing::Test {
protected:
    void SetUp() override {
        savedResolution_ = menu_resolution[0];
        vrel::SDLInit("Orvex", "launcher", SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        ASSERT_NE(vrel::SDLGetPrefPath(), nullptr);
        prefsFile_ = std::filesystem::path(vrel::SDLGetPrefPath()) / "launcher.prefs";
        std::filesystem::remove(prefsFile_);
    }

    void TearDown() override {
        closeWindow();
        vrel::SDLShutdown();
    }

    void openWindow(const LoopTiming& timing = kWindowLoopTiming) {
        choices_ = defaultChoices();
        ASSERT_NE(build_ui(choices_, launchFromWindow), nullptr);
        installEventLoop(PadTargets{myWindow, launch_button}, timing);
        finalize_ui();
        myWindow->show();
        Fl::check();
        ASSERT_EQ(Fl::first_window(), myWindow);
    }

    // The toolkit deletes a window closed by the launcher at its next wait.
    void closeWindow() {
        removeEventLoop();
        if (myWindow && Fl::first_window() == myWindow) delete myWindow;
        Fl::check();
        myWindow = nullptr;
    }

    bool nothingStored() const { return !std::filesystem::exists(prefsFile_); }

private:
    Fl_Menu_Item savedResolution_;
    std::filesystem::path prefsFile_;
    PlayerChoices choices_;
};

void sendToProcess(int signalNumber) {
    kill(getpid(), signalNumber);
}

// Sent from the toolkit itself, after the last pass and just before it sleeps.
int signalBeforeSleep = 0;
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
    const Row rows[] = {
        {"SIGTERM before the loop starts", When::BeforeTheLoop, {SIGTERM}, 1},
        {"SIGTERM between the last pass and the wait", When::JustBeforeTheToolkitSleeps, {SIGTERM}, 3},
        {"SIGINT between the last pass and the wait", When::JustBeforeTheToolkitSleeps, {SIGINT}, 3},
        {"SIGTERM from another thread at random moments", When::FromAnotherThreadAfter, {SIGTERM}, 30},
        {"SIGINT from another thread at random moments", When::FromAnotherThreadAfter, {SIGINT}, 10},
        {"SIGTERM and SIGINT together at random moments", When::FromAnotherThreadAfter, {SIGTERM, SIGINT}, 10},
        {"SIGHUP between the last pass and the wait", When::JustBeforeTheToolkitSleeps, {SIGHUP}, 3},
        {"SIGQUIT from another thread at random moments", When::FromAnotherThreadAfter, {SIGQUIT}, 10},
    };
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> microseconds(0, 30000);
    const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    for (int signalNumber : quitSignals) ASSERT_TRUE(isDefault(signalNumber)) << strsignal(signalNumber);

    for (const Row& row : rows) {
        for (int round = 0; round < row.rounds; ++round) {
            SCOPED_TRACE(testing::Message() << row.name << ", round " << round);
            openWindow(kSleepsForAnHour);
            std::thread sender;
            signalBeforeSleep = 0;
            switch (row.when) {
                case When::BeforeTheLoop:
                    for (int s : row.signals) sendToProcess(s);
                    break;
                case When::JustBeforeTheToolkitSleeps:
                    signalBeforeSleep = row.signals.front();
                    Fl::add_check(raiseBeforeSleep);
                    break;
                case When::FromAnotherThreadAfter:
                    sender = std::thread([delay = microseconds(random), &row] {
                        std::this_thread::sleep_for(std::chrono::microseconds(delay));
                        for (int s : row.signals) sendToProcess(s);
                    });
                    break;
            }
            const Watchdog watchdog;
            runWindowLoop();
            if (sender.joinable()) sender.join();

            EXPECT_FALSE(watchdog.fired()) << "the signal's wake-up was lost";
            EXPECT_EQ(Fl::first_window(), nullptr);
            EXPECT_TRUE(nothingStored());
            EXPECT_EQ(launcherExitStatus(), EXIT_SUCCESS);
            closeWindow();
            if (HasFailure()) return;
        }
    }

    for (int signalNumber : quitSignals)
        EXPECT_TRUE(isDefault(signalNumber)) << strsignal(signalNumber) << " goes back to its default";
}

// Presses and releases of a virtual controller's A button, one pass of the
// loop after each.
class ButtonPresses {
public:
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
    std::atomic<int> seen_{0};
};

TEST_F(WindowLoopTest, ThousandsOfButtonPressesLeaveTheQueueAtItsReservedSize) {
    constexpr int kPresses = 3000;
    openWindow();
    const int deviceIndex = orvextest::attachVirtualController();
    ASSERT_GE(deviceIndex, 0) << SDL_GetError();
    windowLoopPass();
    ASSERT_TRUE(vrel::SDLControllerIsConnected(deviceIndex)) << "the window's loop opened the controller";
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(vrel::g_sdlJoystickIDs[deviceIndex]);
    ASSERT_NE(joystick, nullptr);

    const ButtonPresses presses;
    for (int i = 0; i < kPresses; ++i) {
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
        windowLoopPass();
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
        windowLoopPass();
    }
    EXPECT_EQ(presses.seen(), kPresses) << "every press became an event";
    EXPECT_TRUE(vrel::g_sdlInputEvents.empty());
    EXPECT_EQ(vrel::g_sdlInputEvents.capacity(), vrel::kInputQueueReserve);
    orvextest::detachVirtualController(SDL_JoystickInstanceID(joystick));
    windowLoopPass();
}

// SDL holds at most 65,535 events and refuses more, its quit request among
// them. Events nobody in the launcher reads (controller devices remapped,
// touchpads, sensors, key maps) must not pile up towards that.
TEST_F(WindowLoopTest, EventsNothingReadsNeverFillTheQueueAndAQuitStillArrives) {
    constexpr int kPushes = 70000;  // more than the queue holds
    constexpr int kPushesBetweenPasses = 1000;
    const Uint32 unread[] = {SDL_CONTROLLERDEVICEREMAPPED, SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERSENSORUPDATE,
                             SDL_KEYMAPCHANGED, SDL_KEYDOWN, SDL_MOUSEMOTION, SDL_TEXTINPUT};
    openWindow(kSleepsForAnHour);
    int refused = 0;
    for (int i = 0; i < kPushes; ++i) {
        SDL_Event event{};
        event.type = unread[i % (sizeof unread / sizeof unread[0])];
        if (SDL_PushEvent(&event) != 1) ++refused;
        if (i % kPushesBetweenPasses == kPushesBetweenPasses - 1) windowLoopPass();
    }
    EXPECT_EQ(refused, 0) << "SDL's queue filled up";
    sendToProcess(SIGTERM);
    const Watchdog watchdog;
    runWindowLoop();
    EXPECT_FALSE(watchdog.fired()) << "the quit request was lost";
    EXPECT_TRUE(quit_requested());
    EXPECT_EQ(Fl::first_window(), nullptr);
}

// What the test saw from inside the menu's own loop.
struct MenuVisit {
    int step = 0;
    int deviceIndex = -1;
    SDL_JoystickID instanceId = -1;
    bool openedInMenu = false;
    bool releasedInMenu = false;
    bool menuClosed = false;
};

void pressKey(KeySym key) {
    const KeyCode code = XKeysymToKeycode(fl_display, key);
    XTestFakeKeyEvent(fl_display, code, True, CurrentTime);
    XTestFakeKeyEvent(fl_display, code, False, CurrentTime);
    XFlush(fl_display);
}

// Runs every 50 ms; it never pumps SDL itself, only the loop does.
void visitMenu(void* data) {
    auto& visit = *static_cast<MenuVisit*>(data);
    const bool menuOpen = Fl::grab() != nullptr;
    Fl::repeat_timeout(0.05, visitMenu, data);
    switch (visit.step) {
        case 0:  // the menu's loop runs inside the choice's push
            if (!menuOpen) return;
            visit.deviceIndex = orvextest::attachVirtualController();
            ++visit.step;
            return;
        case 1:
            if (!vrel::SDLControllerIsConnected(visit.deviceIndex)) return;
            visit.openedInMenu = menuOpen;
            visit.instanceId = vrel::g_sdlJoystickIDs[visit.deviceIndex];
            orvextest::detachVirtualController(visit.instanceId);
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

void openResolutionMenu(void*) {
    resolution->handle(FL_PUSH);
}

TEST_F(WindowLoopTest, ControllersArePluggedInAndOutWhileAMenuIsOpen) {
    orvextest::LogCapture log;
    openWindow();
    MenuVisit visit;
    Fl::add_timeout(0.05, openResolutionMenu);
    Fl::add_timeout(0.05, visitMenu, &visit);
    const Watchdog watchdog;
    runWindowLoop();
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
