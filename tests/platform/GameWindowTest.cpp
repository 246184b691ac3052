// The game window on real SDL with the dummy video driver. SDL_CreateWindow is
// spied on at link time so a test sees the exact flags SDL was asked for; the
// spy always hands the call on to SDL.
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Checks the layer's window calls by comparing three views of the same window: what the spy saw
// SDL being asked for, the layer's own handle, and what SDL reports afterwards. The spied
// SDL_CreateWindow fills one global record per call, and a test reads it right after calling the
// layer, because the next creation overwrites it. The fixture starts SDL and resets the record
// before each test, then destroys the window before it quits SDL. A test that cares about the
// order of destroying and creating sets the watched id first.
struct CreateWindowCall {
    int count = 0;
    int x = 0, y = 0, w = 0, h = 0;
    Uint32 flags = 0;
    bool watchedWindowAlive = false;  // whether the window of watchedId still existed at the call
    SDL_Window* returned = nullptr;
};

CreateWindowCall g_lastCreate;
Uint32 g_watchedId = 0;

}  // namespace

// Having C linkage and SDL's own name, this definition is the one the layer's calls are bound to
// at link time. It takes its notes around the real call and returns SDL's result unchanged, so a
// refused window is still a null to the caller.
extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    using Real = SDL_Window* (*)(const char*, int, int, int, int, Uint32);
    // RTLD_NEXT looks for the symbol after this object in the search order. A plain call by name
    // would come straight back here and recurse without end. The static keeps the lookup to the
    // first call.
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_CreateWindow"));
    // Taken from the old record because the whole record is replaced below; otherwise the count
    // would start over at each creation.
    const int count = g_lastCreate.count + 1;
    // Must be asked before the real call: this is the moment that tells whether the earlier window
    // was already gone when SDL was asked for the next. An id of 0 means nothing is watched.
    const bool watchedAlive = g_watchedId != 0 && SDL_GetWindowFromID(g_watchedId) != nullptr;
    SDL_Window* window = real(title, x, y, w, h, flags);
    g_lastCreate = CreateWindowCall{count, x, y, w, h, flags, watchedAlive, window};
    return window;
}

namespace {

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running, but TearDown still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The record is global and outlives a test, so it is cleared here and counts within a test
        // start from one.
        g_lastCreate = CreateWindowCall{};
        g_watchedId = 0;
    }
    void TearDown() override {
        // The window goes while the video subsystem is still up. Tests that end without a window
        // come through here too, so the call has to accept that.
        vrel::SDLDestroyWindow();
        SDL_Quit();
    }

    // Reads the state SDL keeps for the window, not the flags that were asked for. It needs a live
    // game window.
    static Uint32 windowFlags() { return SDL_GetWindowFlags(vrel::g_sdlWindow); }
};

TEST_F(GameWindowTest, CreateShowsTheWindowOnlyWhenAskedTo) {
    // A row pairs the flags given to the layer with those SDL must receive. Shown wins over
    // hidden, and a request without shown gains hidden: resizable alone arrives as resizable plus
    // hidden, while shown plus hidden arrives as shown only.
    struct Case {
        const char* name;
        Uint32 asked;
        Uint32 handedToSdl;
    };
    const Case cases[] = {
        {"no flags", 0, SDL_WINDOW_HIDDEN},
        {"shown", SDL_WINDOW_SHOWN, SDL_WINDOW_SHOWN},
        {"shown and hidden", SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN, SDL_WINDOW_SHOWN},
        {"hidden", SDL_WINDOW_HIDDEN, SDL_WINDOW_HIDDEN},
        {"resizable", SDL_WINDOW_RESIZABLE, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN},
        {"shown borderless resizable", SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE,
         SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no destroy between rows, so from the second row on this also replaces a live
        // window. The row's name doubles as the title, which shows that the handle belongs to the
        // new window.
        vrel::SDLCreateWindow(320, 240, c.name, c.asked);
        ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
        EXPECT_EQ(g_lastCreate.flags, c.handedToSdl);
        // SDL's position macros are unsigned while the recorded coordinates are int, hence the
        // cast.
        EXPECT_EQ(g_lastCreate.x, static_cast<int>(SDL_WINDOWPOS_UNDEFINED));
        EXPECT_EQ(g_lastCreate.y, static_cast<int>(SDL_WINDOWPOS_UNDEFINED));
        EXPECT_EQ(g_lastCreate.w, 320);
        EXPECT_EQ(g_lastCreate.h, 240);
        EXPECT_EQ(vrel::g_sdlWindow, g_lastCreate.returned);
        EXPECT_STREQ(SDL_GetWindowTitle(vrel::g_sdlWindow), c.name);
        // The expected visibility is derived from the flags handed on, then compared with SDL's
        // own state. Both bits are checked, so a window reported as both shown and hidden, or as
        // neither, fails.
        const bool shouldShow = (c.handedToSdl & SDL_WINDOW_SHOWN) != 0;
        EXPECT_EQ((windowFlags() & SDL_WINDOW_SHOWN) != 0, shouldShow);
        EXPECT_EQ((windowFlags() & SDL_WINDOW_HIDDEN) != 0, !shouldShow);
    }
}

// The dummy driver has one display, so every other index opens on display 0.
TEST_F(GameWindowTest, OnADisplayTheWindowIsCentredOnIt) {
    // Index 0 is the real display; 1 and 5 lie past the end and -1 before the start.
    for (const int asked : {0, 1, -1, 5}) {
        SCOPED_TRACE(asked);
        vrel::SDLCreateWindowOnDisplay(320, 240, "game", SDL_WINDOW_RESIZABLE, asked);
        ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
        // The spy sees the encoded request "centred on display 0", not a pixel position. SDL works
        // out the pixels itself, which is why the position is read back separately below.
        EXPECT_EQ(g_lastCreate.x, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
        EXPECT_EQ(g_lastCreate.y, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
        EXPECT_EQ(g_lastCreate.flags, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        int x = 0, y = 0;
        SDL_GetWindowPosition(vrel::g_sdlWindow, &x, &y);
        // The dummy display measures 1024 by 768, so a 320 by 240 window lands at x = 704 / 2 =
        // 352 and y = 528 / 2 = 264.
        EXPECT_EQ(x, (1024 - 320) / 2);
        EXPECT_EQ(y, (768 - 240) / 2);
        EXPECT_EQ(vrel::SDLGetWindowDisplayIndex(), 0);
    }
    vrel::SDLDestroyWindow();
    // -1 stands for "no window", which keeps it apart from the valid index 0.
    EXPECT_EQ(vrel::SDLGetWindowDisplayIndex(), -1);
}

TEST_F(GameWindowTest, CreateDestroysTheEarlierWindowBeforeAskingForTheNext) {
    vrel::SDLCreateWindow(320, 240, "first", SDL_WINDOW_SHOWN);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    // The id is kept instead of the pointer, since the pointer is dangling once the window is
    // destroyed, whereas looking up a dead id simply gives null.
    g_watchedId = SDL_GetWindowID(vrel::g_sdlWindow);

    vrel::SDLCreateWindow(640, 480, "second", SDL_WINDOW_SHOWN);

    // One creation for each of the two calls: the layer neither retries nor makes a helper window.
    EXPECT_EQ(g_lastCreate.count, 2);
    EXPECT_FALSE(g_lastCreate.watchedWindowAlive) << "the first window still existed when SDL was asked";
    EXPECT_EQ(SDL_GetWindowFromID(g_watchedId), nullptr);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(vrel::g_sdlWindow), "second");
}

// The dummy driver has no OpenGL, so SDL refuses such a window.
TEST_F(GameWindowTest, AFailedCreateLeavesNoGameWindow) {
    vrel::SDLCreateWindow(320, 240, "first", SDL_WINDOW_SHOWN);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    const Uint32 firstId = SDL_GetWindowID(vrel::g_sdlWindow);

    // The first window is still open at this point, so the test covers a failure in the middle of
    // a replacement, not just a failure from an empty start.
    vrel::SDLCreateWindow(320, 240, "needs a GL context", SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);

    EXPECT_EQ(g_lastCreate.count, 2);
    EXPECT_EQ(g_lastCreate.returned, nullptr);
    EXPECT_EQ(vrel::g_sdlWindow, nullptr);
    // The earlier window is destroyed before SDL is asked for the new one, so a refusal does not
    // bring it back. A caller has to be ready for no window at all after a failed create.
    EXPECT_EQ(SDL_GetWindowFromID(firstId), nullptr);
    EXPECT_FALSE(vrel::SDLIsFullscreen());
    EXPECT_EQ(vrel::SDLGetWindowSize().cx, 0);
}

TEST_F(GameWindowTest, DestroyingTwiceIsDestroyingOnce) {
    vrel::SDLDestroyWindow();  // nothing to destroy yet
    vrel::SDLCreateWindow(320, 240, "game", SDL_WINDOW_SHOWN);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    const Uint32 id = SDL_GetWindowID(vrel::g_sdlWindow);

    vrel::SDLDestroyWindow();
    // The handle is cleared along with the window. That null is what lets the second destroy below
    // do nothing instead of passing SDL a dead pointer.
    EXPECT_EQ(vrel::g_sdlWindow, nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    vrel::SDLDestroyWindow();
    EXPECT_EQ(vrel::g_sdlWindow, nullptr);
}

// Without a game window the queries answer neutrally, and the calls that hand
// SDL the null handle are refused by SDL without harm.
TEST_F(GameWindowTest, WithoutAWindowEveryQueryIsNeutral) {
    ASSERT_EQ(vrel::g_sdlWindow, nullptr);
    const vrel::SIZE size = vrel::SDLGetWindowSize();
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_FALSE(vrel::SDLIsFullscreen());

    // Filled with non-zero values so that the zeros below prove the call wrote every field rather
    // than leaving the rectangle alone.
    vrel::RECT rect{1, 2, 3, 4};
    vrel::SDLGetWindowRect(&rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);

    // A null destination is accepted as well, here together with a missing window.
    vrel::SDLGetWindowRect(nullptr);
    vrel::SDLShowWindow(true);
    vrel::SDLShowWindow(false);
    vrel::SDLSetWindowStyle(SDL_WINDOW_FULLSCREEN_DESKTOP);
    vrel::SDLSetWindowRect(vrel::RECT{10, 20, 110, 220});
    vrel::SDLGLSwapWindow();
    EXPECT_EQ(vrel::g_sdlWindow, nullptr);
    EXPECT_EQ(g_lastCreate.count, 0) << "no call may make a window on its own";
}

TEST_F(GameWindowTest, ShowAndHideFollowTheArgument) {
    // Flags of 0 give a hidden window, so the first show has something to change.
    vrel::SDLCreateWindow(320, 240, "game", 0);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    vrel::SDLShowWindow(true);
    EXPECT_TRUE(windowFlags() & SDL_WINDOW_SHOWN);
    vrel::SDLShowWindow(false);
    EXPECT_TRUE(windowFlags() & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(windowFlags() & SDL_WINDOW_SHOWN);
}

// Both fullscreen forms carry the bit of value 1.
TEST_F(GameWindowTest, StyleSwitchesFullscreenAndBothFormsCount) {
    vrel::SDLCreateWindow(320, 240, "game", SDL_WINDOW_SHOWN);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    EXPECT_FALSE(vrel::SDLIsFullscreen());
    struct Case {
        const char* name;
        Uint32 style;
        bool fullscreen;
    };
    const Case cases[] = {
        {"desktop fullscreen", SDL_WINDOW_FULLSCREEN_DESKTOP, true},
        {"windowed again", 0, false},
        {"fullscreen", SDL_WINDOW_FULLSCREEN, true},
        {"windowed at last", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vrel::SDLSetWindowStyle(c.style);
        // The desktop form contains the plain fullscreen bit plus one more, so masking with it
        // keeps both bits. Comparing with the style then tells the two forms apart, and a style of
        // 0 must leave neither set.
        EXPECT_EQ(windowFlags() & SDL_WINDOW_FULLSCREEN_DESKTOP, c.style);
        EXPECT_EQ(vrel::SDLIsFullscreen(), c.fullscreen);
    }
}

TEST_F(GameWindowTest, RectangleGoesToSdlAsSizeAndPositionAndComesBack) {
    vrel::SDLCreateWindow(320, 240, "game", SDL_WINDOW_SHOWN);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);

    // The rectangle holds edges, not a size: width is 110 - 10 = 100 and height is 220 - 20 = 200.
    // Reading it back adds the position again, so right is 10 + 100 = 110.
    vrel::SDLSetWindowRect(vrel::RECT{10, 20, 110, 220});

    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(vrel::g_sdlWindow, &x, &y);
    SDL_GetWindowSize(vrel::g_sdlWindow, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 200);

    vrel::RECT rect{};
    vrel::SDLGetWindowRect(&rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 220);

    const vrel::SIZE size = vrel::SDLGetWindowSize();
    EXPECT_EQ(size.cx, 100);
    EXPECT_EQ(size.cy, 200);
}

TEST_F(GameWindowTest, CursorVisibilityFollowsTheArgument) {
    vrel::SDLShowCursor(false);
    // SDL_QUERY returns the current state without changing it. Hiding comes first because the
    // cursor starts out visible, and the test ends with it visible again.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    vrel::SDLShowCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// Without a GL context there is no vertical sync to set: the same notice every
// time, and the window stays as it was.
TEST_F(GameWindowTest, VSyncOnlyWritesItsNoticeEachTime) {
    vrel::SDLCreateWindow(320, 240, "game", SDL_WINDOW_SHOWN);
    ASSERT_NE(vrel::g_sdlWindow, nullptr);
    const Uint32 flagsBefore = windowFlags();

    orvextest::LogCapture log;
    vrel::SDLSetWindowVSync(true);
    vrel::SDLSetWindowVSync(false);
    vrel::SDLSetWindowVSync(true);
    // With no GL context the swap must stay silent, otherwise a fourth line would show up in the
    // exact comparison below.
    vrel::SDLGLSwapWindow();

    const orvextest::LogLine notice = orvextest::info("Attempting to set VSYNC without opengl context.");
    EXPECT_EQ(log.lines(), (std::vector<orvextest::LogLine>{notice, notice, notice}));
    EXPECT_EQ(windowFlags(), flagsBefore);
    EXPECT_EQ(g_lastCreate.count, 1);
}

}  // namespace
