// The window the demo asks for, from its flags and its renderer.
#include "GameFlags.h"
#include "WindowSetup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes its vector by value, so the program name goes into a copy and the table's row stays as it
// was.
game::GameFlags parse(std::vector<const char*> argv) {
    argv.insert(argv.begin(), "Orvex");
    return game::parseGameFlags(static_cast<int>(argv.size()), argv.data());
}

TEST(WindowSetupTest, StyleAndSizeFollowTheFlags) {
    struct Row {
        const char* name;
        std::vector<const char*> argv;
        Uint32 startStyle;
        Uint32 fullscreenStyle;  // what F switches to
        // Each side falls back on its own, to 1280 or 720: -width 1600 alone gives 1600x720.
        int width, height;
    };
    // A valid size or rate asks for a real display mode, SDL_WINDOW_FULLSCREEN; with neither, full
    // screen keeps the desktop's mode. -windowed changes only the starting style, so F still
    // follows the size and rate.
    const Row rows[] = {
        {"no flags: the desktop's full screen", {}, SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP,
         1280, 720},
        {"a size: full screen at that display mode", {"-width", "1024", "-height", "768"}, SDL_WINDOW_FULLSCREEN,
         SDL_WINDOW_FULLSCREEN, 1024, 768},
        {"a width alone still chooses a mode", {"-width", "1600"}, SDL_WINDOW_FULLSCREEN, SDL_WINDOW_FULLSCREEN,
         1600, 720},
        {"windowed at a size", {"-windowed", "-width", "800", "-height", "600"}, SDL_WINDOW_RESIZABLE,
         SDL_WINDOW_FULLSCREEN, 800, 600},
        {"windowed without a size", {"-windowed"}, SDL_WINDOW_RESIZABLE, SDL_WINDOW_FULLSCREEN_DESKTOP, 1280, 720},
        {"a rate alone: full screen at a display mode", {"-refresh", "144"}, SDL_WINDOW_FULLSCREEN,
         SDL_WINDOW_FULLSCREEN, 1280, 720},
        {"windowed with a rate: F goes to a display mode", {"-windowed", "-refresh", "144"}, SDL_WINDOW_RESIZABLE,
         SDL_WINDOW_FULLSCREEN, 1280, 720},
        {"a bad size is no size", {"-width", "0", "-height", "x"}, SDL_WINDOW_FULLSCREEN_DESKTOP,
         SDL_WINDOW_FULLSCREEN_DESKTOP, 1280, 720},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const game::GameFlags flags = parse(row.argv);
        // The whole value is compared because SDL_WINDOW_FULLSCREEN_DESKTOP contains the
        // SDL_WINDOW_FULLSCREEN bit; a test of that bit could not tell the two apart.
        EXPECT_EQ(game::startStyle(flags), row.startStyle);
        EXPECT_EQ(game::fullscreenStyle(flags), row.fullscreenStyle);
        EXPECT_EQ(game::windowWidth(flags), row.width);
        EXPECT_EQ(game::windowHeight(flags), row.height);
    }
}

TEST(WindowSetupTest, TheDisplayIsTheOneAskedForWhileItIsThere) {
    struct Row {
        const char* name;
        std::vector<const char*> argv;
        int displayCount;
        int display;
    };
    // A display number counts only while it is below the display count: 2 is kept with three
    // displays and becomes 0 with two. With a count of 0 the answer is still 0, so a result of 0
    // does not prove that a display exists.
    const Row rows[] = {
        {"no flag", {}, 2, 0},
        {"the second display", {"-display", "1"}, 2, 1},
        {"display 0 said outright", {"-display", "0"}, 2, 0},
        {"the last of three", {"-display", "2"}, 3, 2},
        {"one past the last", {"-display", "2"}, 2, 0},
        {"the second display unplugged", {"-display", "1"}, 1, 0},
        {"no display answers", {"-display", "1"}, 0, 0},
        {"a bad number is no flag", {"-display", "-1"}, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(game::gameDisplay(parse(row.argv), row.displayCount), row.display);
    }
}

// SDL's OpenGL renderers make the window again when it lacks SDL_WINDOW_OPENGL, so the flag has to
// be known before the window is created.
TEST(WindowSetupTest, EachRendererGetsTheWindowItWouldOtherwiseMakeAgain) {
    struct Row {
        const char* renderer;
        Uint32 windowFlag;
        bool glesContext;
    };
    // Names match whole but in either case: OpenGL counts as opengl, while opengl2 gets nothing,
    // which a comparison of prefixes would get wrong. Both opengl and opengles2 need the same
    // window flag, and only glesContext separates them. A null name is allowed and needs nothing.
    const Row rows[] = {
        {"opengl", SDL_WINDOW_OPENGL, false},     {"OpenGL", SDL_WINDOW_OPENGL, false},
        {"opengles2", SDL_WINDOW_OPENGL, true},   {"metal", SDL_WINDOW_METAL, false},
        {"software", 0, false},                   {"direct3d11", 0, false},
        {"opengl2", 0, false},                    {nullptr, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.renderer ? row.renderer : "no renderer");
        const game::RendererNeeds needs = game::rendererNeeds(row.renderer);
        EXPECT_EQ(needs.windowFlag, row.windowFlag);
        EXPECT_EQ(needs.glesContext, row.glesContext);
    }
}

}  // namespace
