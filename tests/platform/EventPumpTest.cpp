// The event pump on real SDL: events are pushed into SDL's queue and the pump
// routes them. Joystick device events carry indexes and ids no device has, so
// only the log shows that they reached the controller slots.
#include "InputQueue.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using orvextest::info;
using orvextest::LogLine;

// The filter is a plain function pointer, so its state lives here.
struct FilterSpy {
    std::vector<SDL_Event> seen;
    std::function<bool(const SDL_Event&)> reaction = [](const SDL_Event&) { return false; };
};
FilterSpy* g_spy = nullptr;

bool spyFilter(const SDL_Event& event) {
    g_spy->seen.push_back(event);
    return g_spy->reaction(event);
}

SDL_Event eventOf(Uint32 type) {
    SDL_Event event = {};
    event.type = type;
    return event;
}

SDL_Event joyDevice(Uint32 type, Sint32 which) {
    SDL_Event event = eventOf(type);
    event.jdevice.which = which;
    return event;
}

SDL_Event controllerButton(Uint32 type, SDL_JoystickID which, Uint8 button) {
    SDL_Event event = eventOf(type);
    event.cbutton.which = which;
    event.cbutton.button = button;
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event userEvent(Sint32 code) {
    SDL_Event event = eventOf(SDL_USEREVENT);
    event.user.code = code;
    return event;
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << "type 0x" << std::hex << event.type << ": " << SDL_GetError();
}

std::vector<Uint32> typesOf(const std::vector<SDL_Event>& events) {
    std::vector<Uint32> types;
    for (const SDL_Event& event : events) types.push_back(event.type);
    return types;
}

int pendingOfType(Uint32 type) {
    SDL_Event ignored[8];
    return SDL_PeepEvents(ignored, 8, SDL_PEEKEVENT, type, type);
}

// Ends the process when the guarded scope outlives its limit, so a hang fails
// the run instead of stalling it. The limit is far beyond any honest run; it
// measures nothing.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!doneChanged_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: still running after %lld s, a hang\n",
                               static_cast<long long>(limit.count()));
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        doneChanged_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::thread thread_;  // last, so it starts once the rest is built
};

class EventPumpTest : public testing::Test {
protected:
    void SetUp() override {
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        vrel::g_sdlInputEvents.clear();
        g_spy = &spy_;
        log_.clear();
    }
    void TearDown() override {
        g_spy = nullptr;
        vrel::g_sdlInputEvents.clear();
        vrel::SDLShutdown();
    }

    FilterSpy spy_;
    orvextest::LogCapture log_;
};

// Meaningful in a process of its own (CTest runs every test so); clear()
// elsewhere keeps the capacity, so it never shrinks below the reserve.
TEST(InputQueueTest, HasRoomForThirtyTwoEventsFromTheStart) {
    EXPECT_GE(vrel::g_sdlInputEvents.capacity(), vrel::kInputQueueReserve);
    EXPECT_EQ(vrel::kInputQueueReserve, 32u);
}

TEST_F(EventPumpTest, RoutesRangeByRangeNotInArrivalOrder) {
    push(joyDevice(SDL_JOYDEVICEADDED, 7));
    push(controllerButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A));
    push(eventOf(SDL_FINGERDOWN));
    push(userEvent(0));
    push(eventOf(SDL_QUIT));

    vrel::SDLPumpEvents(spyFilter);

    EXPECT_EQ(typesOf(spy_.seen), (std::vector<Uint32>{SDL_QUIT, SDL_FINGERDOWN, SDL_USEREVENT, SDL_JOYDEVICEADDED,
                                                       SDL_CONTROLLERBUTTONDOWN}));
}

// Which types the pump takes and which it leaves for other readers; the
// boundaries of the three ranges are the interesting rows.
TEST_F(EventPumpTest, TakesOnlyItsThreeRanges) {
    struct Row {
        Uint32 type;
        bool taken;
    };
    const Row rows[] = {
        {SDL_QUIT, true},
        {SDL_APP_LOWMEMORY, true},
        {SDL_WINDOWEVENT, true},
        {SDL_KEYDOWN, false},
        {SDL_TEXTEDITING, false},
        {SDL_MOUSEMOTION, false},
        {SDL_MOUSEWHEEL, false},
        {0x5FF, false},
        {SDL_JOYAXISMOTION, true},
        {SDL_JOYDEVICEREMOVED, true},
        {SDL_CONTROLLERAXISMOTION, true},
        {SDL_CONTROLLERBUTTONUP, true},
        {SDL_CONTROLLERDEVICEADDED, false},
        {SDL_CONTROLLERDEVICEREMOVED, false},
        {SDL_CONTROLLERDEVICEREMAPPED, false},
        {0x6FF, false},
        {SDL_FINGERDOWN, true},
        {SDL_CLIPBOARDUPDATE, true},
        {SDL_DROPFILE, true},
        {SDL_USEREVENT, true},
        {SDL_LASTEVENT - 1, true},
    };
    for (const Row& row : rows) {
        SDL_Event event = eventOf(row.type);
        if (row.type == SDL_JOYDEVICEREMOVED) event.jdevice.which = 4242;
        if (row.type == SDL_DROPFILE) event.drop.file = nullptr;
        push(event);
    }
    spy_.reaction = [](const SDL_Event&) { return true; };

    vrel::SDLPumpEvents(spyFilter);

    const std::vector<Uint32> seen = typesOf(spy_.seen);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << row.type);
        const bool wasSeen = std::find(seen.begin(), seen.end(), row.type) != seen.end();
        EXPECT_EQ(wasSeen, row.taken);
        // SDL adds a controller removal of its own for every joystick removal.
        if (row.taken)
            EXPECT_EQ(pendingOfType(row.type), 0);
        else
            EXPECT_GE(pendingOfType(row.type), 1);
    }
}

TEST_F(EventPumpTest, TakesMoreThanOneBatchOfARangeInOneCall) {
    constexpr int kEvents = 40;
    for (int code = 0; code < kEvents; ++code) push(userEvent(code));

    vrel::SDLPumpEvents(spyFilter);

    ASSERT_EQ(spy_.seen.size(), static_cast<size_t>(kEvents));
    for (int code = 0; code < kEvents; ++code) EXPECT_EQ(spy_.seen[static_cast<size_t>(code)].user.code, code);
}

// An event the filter pushes into the range being routed comes in the same
// call; one of an earlier range waits for the next call.
TEST_F(EventPumpTest, EventsPushedWhileRoutingFollowTheirRange) {
    push(userEvent(1));
    spy_.reaction = [](const SDL_Event& event) {
        if (event.type == SDL_USEREVENT && event.user.code == 1) {
            push(userEvent(2));
            push(eventOf(SDL_QUIT));
        }
        return true;
    };

    vrel::SDLPumpEvents(spyFilter);

    ASSERT_EQ(typesOf(spy_.seen), (std::vector<Uint32>{SDL_USEREVENT, SDL_USEREVENT}));
    EXPECT_EQ(spy_.seen[1].user.code, 2);

    spy_.seen.clear();
    vrel::SDLPumpEvents(spyFilter);
    EXPECT_EQ(typesOf(spy_.seen), (std::vector<Uint32>{SDL_QUIT}));
}

// A filter that puts an event back to handle it on the next frame: the call
// returns, a range takes at most what SDL's queue can hold, the event waits
// for the next call, and what the filter pushes into a later range still
// comes in the same call.
TEST_F(EventPumpTest, FilterThatPutsEventsBackCannotKeepThePumpFromReturning) {
    constexpr size_t kQueueCapacity = 65535;
    struct Row {
        const char* range;
        Uint32 type;
    };
    const Row rows[] = {
        {"quit and window events", SDL_QUIT},
        {"touch to user events", SDL_USEREVENT},
        {"joystick and controller events", SDL_CONTROLLERBUTTONDOWN},
    };
    static Uint32 putBack;
    static size_t seenPutBack;
    static size_t seenLater;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.range);
        putBack = row.type;
        seenPutBack = 0;
        seenLater = 0;
        push(eventOf(row.type));
        vrel::EventFilter puttingBack = [](const SDL_Event& event) {
            if (event.type != putBack) {
                ++seenLater;
                return true;
            }
            if (++seenPutBack == 1 && putBack != SDL_CONTROLLERBUTTONDOWN) push(eventOf(SDL_JOYAXISMOTION));
            SDL_Event again = event;
            SDL_PushEvent(&again);
            return true;
        };

        {
            Watchdog watchdog(std::chrono::seconds(60));
            vrel::SDLPumpEvents(puttingBack);
        }

        EXPECT_GE(seenPutBack, 1u);
        EXPECT_LE(seenPutBack, kQueueCapacity);
        EXPECT_EQ(pendingOfType(row.type), 1) << "put back for the next call";
        if (row.type != SDL_CONTROLLERBUTTONDOWN) {
            EXPECT_EQ(seenLater, 1u) << "a later range in the same call";
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// SDL allocates the text of a drop event for whoever takes it; the default
// handler discards the event, so it frees the text. A filter that takes the
// event owns it. The leak checker of the sanitizer build watches too.
TEST_F(EventPumpTest, DefaultHandlerFreesWhatSdlAllocatedForDropEvents) {
    struct Row {
        Uint32 type;
        const char* text;  // null: SDL sends none
        bool filterTakes;
        int allocationsLeft;
    };
    const Row rows[] = {
        {SDL_DROPFILE, "/home/player/saves/slot1.sav", false, 0},
        {SDL_DROPTEXT, "some dropped text", false, 0},
        {SDL_DROPBEGIN, nullptr, false, 0},
        {SDL_DROPCOMPLETE, nullptr, false, 0},
        {SDL_DROPFILE, "/home/player/taken.sav", true, 1},
    };
    push(eventOf(SDL_USEREVENT));  // SDL keeps the queue's entries for reuse
    vrel::SDLPumpEvents(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << row.type << (row.filterTakes ? ", taken" : ""));
        spy_.seen.clear();
        spy_.reaction = [&row](const SDL_Event&) { return row.filterTakes; };
        const int before = SDL_GetNumAllocations();
        SDL_Event drop = eventOf(row.type);
        drop.drop.file = row.text ? SDL_strdup(row.text) : nullptr;
        push(drop);

        vrel::SDLPumpEvents(spyFilter);

        ASSERT_EQ(typesOf(spy_.seen), (std::vector<Uint32>{row.type}));
        EXPECT_EQ(SDL_GetNumAllocations() - before, row.allocationsLeft);
        if (row.filterTakes) {
            EXPECT_STREQ(spy_.seen[0].drop.file, row.text);
            SDL_free(spy_.seen[0].drop.file);
        }
    }
}

TEST_F(EventPumpTest, FilterThatTakesEverythingKeepsTheDefaultHandlerOut) {
    push(joyDevice(SDL_JOYDEVICEADDED, 7));
    push(joyDevice(SDL_JOYDEVICEREMOVED, 4242));
    push(controllerButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A));
    spy_.reaction = [](const SDL_Event&) { return true; };

    vrel::SDLPumpEvents(spyFilter);

    EXPECT_EQ(spy_.seen.size(), 3u);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(vrel::g_sdlInputEvents.empty());
}

// The same events reach the default handler when the filter declines them
// and when there is no filter at all.
TEST_F(EventPumpTest, DeclinedEventsReachTheDefaultHandler) {
    struct Row {
        const char* label;
        vrel::EventFilter filter;
    };
    const Row rows[] = {{"declining filter", spyFilter}, {"null filter", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        log_.clear();
        vrel::g_sdlInputEvents.clear();
        push(joyDevice(SDL_JOYDEVICEADDED, 9));
        push(joyDevice(SDL_JOYDEVICEREMOVED, 4242));
        push(controllerButton(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_B));
        push(eventOf(SDL_JOYAXISMOTION));

        vrel::SDLPumpEvents(row.filter);

        EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [9]"), info("Device Unplugged [4242]")}));
        ASSERT_EQ(vrel::g_sdlInputEvents.size(), 1u);
        EXPECT_EQ(vrel::g_sdlInputEvents[0].type, static_cast<Uint32>(SDL_CONTROLLERBUTTONUP));
    }
}

TEST_F(EventPumpTest, QueuesControllerButtonEventsWholeAndInOrder) {
    const SDL_Event pushed[] = {
        controllerButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A),
        controllerButton(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
        controllerButton(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_A),
    };
    // SDL stamps an event with the milliseconds since its start-up: 0 within
    // the first one, which would pass for a field the pump left unset.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    for (const SDL_Event& event : pushed) push(event);

    vrel::SDLPumpEvents(nullptr);

    ASSERT_EQ(vrel::g_sdlInputEvents.size(), std::size(pushed));
    for (size_t i = 0; i < std::size(pushed); ++i) {
        SCOPED_TRACE(i);
        const SDL_ControllerButtonEvent& queued = vrel::g_sdlInputEvents[i].cbutton;
        EXPECT_EQ(queued.type, pushed[i].cbutton.type);
        EXPECT_EQ(queued.which, pushed[i].cbutton.which);
        EXPECT_EQ(queued.button, pushed[i].cbutton.button);
        EXPECT_EQ(queued.state, pushed[i].cbutton.state);
        EXPECT_NE(queued.timestamp, 0u) << "the event as SDL delivered it";
    }
}

// Nobody drains the queue in the launcher; it grows past its reserve.
TEST_F(EventPumpTest, QueueGrowsWithoutBound) {
    constexpr int kPresses = 50;
    for (int press = 0; press < kPresses; ++press) {
        push(controllerButton(SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_X));
        push(controllerButton(SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_X));
        vrel::SDLPumpEvents(nullptr);
    }
    EXPECT_EQ(vrel::g_sdlInputEvents.size(), static_cast<size_t>(2 * kPresses));
}

TEST_F(EventPumpTest, DefaultHandlerCalledDirectly) {
    vrel::SDLOnEvent(joyDevice(SDL_JOYDEVICEADDED, 5));
    vrel::SDLOnEvent(joyDevice(SDL_JOYDEVICEREMOVED, 77));
    vrel::SDLOnEvent(controllerButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_Y));
    vrel::SDLOnEvent(eventOf(SDL_QUIT));
    vrel::SDLOnEvent(eventOf(SDL_CONTROLLERAXISMOTION));

    EXPECT_EQ(log_.lines(), (std::vector<LogLine>{info("Device Plugged In [5]"), info("Device Unplugged [77]")}));
    ASSERT_EQ(vrel::g_sdlInputEvents.size(), 1u);
    EXPECT_EQ(vrel::g_sdlInputEvents[0].cbutton.button, SDL_CONTROLLER_BUTTON_Y);
}

}  // namespace
