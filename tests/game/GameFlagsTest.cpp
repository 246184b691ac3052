// The game's reading of the launcher's flags.
#include "GameFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In the order of the columns below.
struct Expected {
    // Rows fill these fields by position, so a field put in the middle would shift every value
    // after it in each row. A new one belongs at the end, with a default, so that shorter rows
    // keep their meaning.
    bool noLauncher, windowed, noVsync, noPost;
    int fps, width, height;
    int display = -1;  // not given, unless a row says otherwise
    // Being last, this can only be set by a row that also spells out display: the 144 rate row has
    // to write -1 before its 144.
    int refresh = 0;
};

constexpr bool T = true;
constexpr bool F = false;
// Gives seven values and leaves display at -1 and refresh at 0. Rows whose flags are all refused
// expect this too, so a refused value must leave its field as if the flag had not been given.
constexpr Expected kDefaults = {F, F, F, F, 0, 0, 0};

struct Case {
    const char* name;
    std::vector<const char*> args;  // without the program name
    Expected flags;
    // The program name holds position 0, so args[0] counts as 1: for -windowed -width, the -width
    // with nothing after it is {2}.
    std::vector<int> ignored;       // argv positions
    // The flags come back in one fixed order, whatever order they were given in, and refused ones
    // are left out: -height 600 -windowed -width 800 reads -windowed -width 800 -height 600.
    const char* described;
};

// Adds the program name that main's argv would carry. Unlike main's, this array has no null
// pointer after its last entry, so the parser must stop at argc; the rows that end in a size,
// display or rate flag depend on that.
game::GameFlags parse(const std::vector<const char*>& args) {
    std::vector<const char*> argv{"Orvex"};
    argv.insert(argv.end(), args.begin(), args.end());
    return game::parseGameFlags(static_cast<int>(argv.size()), argv.data());
}

// The '#' filling means that the text ends only where describeGameFlags puts its terminator. Flags
// with nothing to describe must therefore still write an empty string, not leave the buffer alone.
std::string describe(const game::GameFlags& flags, size_t size = 260) {
    std::vector<char> text(size + 1, '#');
    game::describeGameFlags(flags, text.data(), size);
    return std::string(text.data());
}

TEST(GameFlags, ReadsTheLauncherFlagsAndIgnoresTheRest) {
    // The accepted ranges are pinned from both sides: 16384 passes and 16385 fails for a side, 255
    // and 256 for a display, 1000 and 1001 for a rate. Zero is refused for a side or a rate but is
    // a real display. A bad value is ignored along with its flag, {1, 2}, yet a known flag
    // standing where the value should be is still read: -width -windowed ignores position 1 alone.
    const Case cases[] = {
        {"no flags", {}, kDefaults, {}, ""},
        {"launcher defaults", {"-no_launcher"}, {T, F, F, F, 0, 0, 0}, {},
         "-no_launcher"},
        {"every flag",
         {"-no_launcher", "-windowed", "-no_vsync", "-no_post", "-30fps", "-width", "1920", "-height", "1080"},
         {T, T, T, T, 30, 1920, 1080},
         {},
         "-no_launcher -windowed -no_vsync -no_post -30fps -width 1920 -height 1080"},
        {"60 fps", {"-60fps"}, {F, F, F, F, 60, 0, 0}, {}, "-60fps"},
        {"20 fps", {"-20fps"}, {F, F, F, F, 20, 0, 0}, {}, "-20fps"},
        {"15 fps", {"-15fps"}, {F, F, F, F, 15, 0, 0}, {}, "-15fps"},
        {"any order", {"-height", "600", "-windowed", "-width", "800"},
         {F, T, F, F, 0, 800, 600}, {},
         "-windowed -width 800 -height 600"},
        {"the last repeat counts", {"-30fps", "-15fps", "-width", "800", "-width", "1024"},
         {F, F, F, F, 15, 1024, 0}, {}, "-15fps -width 1024"},
        {"largest side", {"-width", "16384"}, {F, F, F, F, 0, 16384, 0}, {},
         "-width 16384"},
        {"unknown flags", {"-bogus", "-45fps", "windowed", "-WINDOWED", "", "-windowed"},
         {F, T, F, F, 0, 0, 0}, {1, 2, 3, 4, 5}, "-windowed"},
        {"size flag last", {"-windowed", "-width"}, {F, T, F, F, 0, 0, 0}, {2},
         "-windowed"},
        {"size not a number", {"-width", "abc"}, kDefaults, {1, 2}, ""},
        {"size zero", {"-height", "0"}, kDefaults, {1, 2}, ""},
        {"size negative", {"-width", "-5"}, kDefaults, {1, 2}, ""},
        {"size with a sign", {"-width", "+800"}, kDefaults, {1, 2}, ""},
        {"size with a tail", {"-width", "800x600"}, kDefaults, {1, 2}, ""},
        {"size too large", {"-width", "16385"}, kDefaults, {1, 2}, ""},
        {"size beyond long", {"-width", "99999999999999999999"}, kDefaults, {1, 2}, ""},
        {"a flag where the size should be", {"-width", "-windowed", "-height", "600"},
         {F, T, F, F, 0, 0, 600}, {1}, "-windowed -height 600"},
        {"a display", {"-display", "1"}, {F, F, F, F, 0, 0, 0, 1}, {}, "-display 1"},
        {"display 0 said outright", {"-display", "0"}, {F, F, F, F, 0, 0, 0, 0}, {}, "-display 0"},
        {"the launcher's full command",
         {"-no_launcher", "-windowed", "-30fps", "-width", "1600", "-height", "900", "-display", "1"},
         {T, T, F, F, 30, 1600, 900, 1}, {},
         "-no_launcher -windowed -30fps -width 1600 -height 900 -display 1"},
        {"largest display", {"-display", "255"}, {F, F, F, F, 0, 0, 0, 255}, {}, "-display 255"},
        {"display too large", {"-display", "256"}, kDefaults, {1, 2}, ""},
        {"display negative", {"-display", "-1"}, kDefaults, {1, 2}, ""},
        {"display not a number", {"-display", "DUMMY1"}, kDefaults, {1, 2}, ""},
        {"display flag last", {"-windowed", "-display"}, {F, T, F, F, 0, 0, 0}, {2}, "-windowed"},
        {"a refresh rate", {"-refresh", "144"}, {F, F, F, F, 0, 0, 0, -1, 144}, {}, "-refresh 144"},
        {"the launcher's command with a rate",
         {"-no_launcher", "-width", "1920", "-height", "1080", "-refresh", "144", "-display", "1"},
         {T, F, F, F, 0, 1920, 1080, 1, 144}, {},
         "-no_launcher -width 1920 -height 1080 -refresh 144 -display 1"},
        {"fastest rate", {"-refresh", "1000"}, {F, F, F, F, 0, 0, 0, -1, 1000}, {}, "-refresh 1000"},
        {"rate too fast", {"-refresh", "1001"}, kDefaults, {1, 2}, ""},
        {"rate zero", {"-refresh", "0"}, kDefaults, {1, 2}, ""},
        {"rate with its unit", {"-refresh", "144Hz"}, kDefaults, {1, 2}, ""},
        {"rate flag last", {"-no_post", "-refresh"}, {F, F, F, T, 0, 0, 0}, {2}, "-no_post"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const game::GameFlags flags = parse(c.args);
        EXPECT_EQ(flags.noLauncher, c.flags.noLauncher);
        EXPECT_EQ(flags.windowed, c.flags.windowed);
        EXPECT_EQ(flags.noVsync, c.flags.noVsync);
        EXPECT_EQ(flags.noPost, c.flags.noPost);
        EXPECT_EQ(flags.fps, c.flags.fps);
        EXPECT_EQ(flags.width, c.flags.width);
        EXPECT_EQ(flags.height, c.flags.height);
        EXPECT_EQ(flags.display, c.flags.display);
        EXPECT_EQ(flags.refresh, c.flags.refresh);
        // Compares order as well as content, so the positions must be reported from left to right.
        EXPECT_EQ(flags.ignored, c.ignored);
        EXPECT_EQ(describe(flags), c.described);
    }
}

TEST(GameFlags, DescriptionIsCutToItsBuffer) {
    const game::GameFlags flags = parse({"-no_launcher", "-windowed"});
    struct Case {
        size_t size;
        const char* described;
    };
    // The size counts the terminator: 10 leaves room for nine characters, 13 just fits the twelve
    // of -no_launcher, and 14 also lets in the space before the next flag. Size 1 has room for the
    // terminator alone.
    const Case cases[] = {{1, ""}, {10, "-no_launc"}, {13, "-no_launcher"}, {14, "-no_launcher "}, {64, "-no_launcher -windowed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        EXPECT_EQ(describe(flags, c.size), c.described);
    }
}

}  // namespace
