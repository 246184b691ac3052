// The quit signals' pipe: every SIGINT and SIGTERM, not only the first,
// leaves a byte in the pipe and still becomes SDL's quit request; a signal
// that SDL does not handle keeps its action.
#include "QuitSignalPipe.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <vector>

namespace {

bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    // The zero timeout makes poll answer at once, so an empty pipe gives false instead of blocking
    // the test.
    return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
}

int takeQuitRequests() {
    // SDL's handler only notes the signal; pumping turns that note into an SDL_QUIT event. The
    // peep then removes the quit events it counts, so the next call starts from none.
    SDL_PumpEvents();
    SDL_Event events[8];
    return SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
}

class QuitSignalPipeTest : public testing::Test {
protected:
    // SDL installs its SIGINT and SIGTERM handlers here, so this has to come before a test builds
    // its QuitSignalPipe.
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(QuitSignalPipeTest, EverySignalWakesAndBecomesAQuitRequest) {
    struct Row {
        const char* name;
        std::vector<int> signals;
    };
    const Row rows[] = {
        {"one SIGTERM", {SIGTERM}},
        {"SIGTERM three times", {SIGTERM, SIGTERM, SIGTERM}},
        {"SIGINT, SIGTERM, SIGINT", {SIGINT, SIGTERM, SIGINT}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QuitSignalPipe pipe;
        ASSERT_GE(pipe.readEnd(), 0);
        EXPECT_FALSE(readable(pipe.readEnd())) << "an empty pipe at the start";
        for (std::size_t i = 0; i < row.signals.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "signal " << i + 1);
            // raise returns only after the handler has run, so the byte can be looked for without
            // waiting.
            raise(row.signals[i]);
            EXPECT_TRUE(readable(pipe.readEnd())) << "the signal left a byte";
            // Emptied after each signal, so that the next round sees that signal's own byte and
            // not one left over.
            pipe.drain();
            EXPECT_FALSE(readable(pipe.readEnd())) << "drained";
            EXPECT_EQ(takeQuitRequests(), 1) << "SDL still turned it into SDL_QUIT";
        }
    }
}

TEST_F(QuitSignalPipeTest, PokeWakesLikeASignalWithoutAQuitRequest) {
    const QuitSignalPipe pipe;
    ASSERT_GE(pipe.readEnd(), 0);
    pipe.poke();
    pipe.poke();
    EXPECT_TRUE(readable(pipe.readEnd()));
    pipe.drain();
    EXPECT_FALSE(readable(pipe.readEnd())) << "one drain answers every wake-up";
    EXPECT_EQ(takeQuitRequests(), 0);
}

TEST_F(QuitSignalPipeTest, ASignalSdlLeftAloneKeepsItsAction) {
    struct sigaction ignore {}, before {}, during {}, after {};
    ignore.sa_handler = SIG_IGN;
    // Keeps the action SDL installed in before, so that it can be put back at the end.
    sigaction(SIGINT, &ignore, &before);
    {
        // The inner block destroys the pipe before the second look at the action, so both its
        // setup and its cleanup are checked.
        const QuitSignalPipe pipe;
        sigaction(SIGINT, nullptr, &during);
        EXPECT_EQ(during.sa_handler, SIG_IGN);
        raise(SIGINT);
        EXPECT_FALSE(readable(pipe.readEnd())) << "an ignored signal wakes nothing";
    }
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    // Puts back SDL's handler before TearDown shuts SDL down, so the ignored SIGINT does not carry
    // over into later tests.
    sigaction(SIGINT, &before, nullptr);
}

}  // namespace
