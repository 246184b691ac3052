// Arguments a game should never pass: each gets the neutral answer and one
// error line, never undefined behaviour (the sanitizer build runs this table
// under UBSan, which ends the process at the first one). The working folder
// is a fresh temporary one, so a helper that made something relative to it
// shows.
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvextest::LogLine;

// Calls the vrel file, folder and window functions with null, empty or overflowing arguments and
// checks that each refuses without side effects. The fixture gives the test a real SDL window at a
// known place and a temporary working folder, so a moved window or a stray folder can be detected.
// Each table row pairs a call with a check of its effects and the exact error line it has to log.
// The loop clears the log, runs the row, then compares the captured lines, in that order. Rows
// share one window and one set of output variables, so damage done by one row can also fail later
// ones.
constexpr time_t kUntouchedTime = 12345;
// Output fields start at this value, so any write by a refused call shows as a difference.
constexpr Uint16 kUntouchedField = 77;

class BadArgumentsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vrel-bad-arguments-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Has to be read before the working folder changes, because TearDown returns to it.
        previous_ = fs::current_path();
        fs::current_path(root_);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        vrel::SDLCreateWindow(320, 240, "game", 0);
        ASSERT_NE(vrel::g_sdlWindow, nullptr) << SDL_GetError();
        // The rectangle holds edges, not a size: 330 - 10 = 320 wide and 260 - 20 = 240 high, the
        // numbers windowUntouched() compares with.
        vrel::SDLSetWindowRect(vrel::RECT{10, 20, 330, 260});
    }
    void TearDown() override {
        vrel::SDLDestroyWindow();
        SDL_Quit();
        // The process leaves the temporary folder before it is deleted, so the working folder
        // stays valid for later tests.
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    bool folderEmpty() const { return fs::is_empty(root_); }
    // Compares with the rectangle set in SetUp; the two have to change together. Being static, it
    // can be called from table lambdas that capture nothing.
    static bool windowUntouched() {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(vrel::g_sdlWindow, &x, &y);
        SDL_GetWindowSize(vrel::g_sdlWindow, &w, &h);
        return x == 10 && y == 20 && w == 320 && h == 240;
    }

    std::string root_;
    fs::path previous_;
    orvextest::LogCapture log_;
};

TEST_F(BadArgumentsTest, EachGetsTheNeutralAnswerAndOneErrorLine) {
    struct Row {
        const char* call;
        std::function<bool()> neutral;  // runs the call; true when the answer and its effects are neutral
        const char* line;
    };
    vrel::FILETIME fileTime{kUntouchedTime};
    Uint16 fields[5] = {kUntouchedField, kUntouchedField, kUntouchedField, kUntouchedField, kUntouchedField};
    const auto fieldsUntouched = [&fields] {
        for (Uint16 field : fields)
            if (field != kUntouchedField) return false;
        return true;
    };
    // Named after this test's folder, so that a folder the call made at the
    // root shows, and is nobody else's.
    const std::string atRoot = "/" + fs::path(root_).filename().string();
    // Kept in a named string because the row stores only its c_str() pointer, which has to stay
    // valid until the loop ends.
    const std::string emptyParentLine = "SDLCreateDirectory: parent is empty, nothing made: [" + atRoot + "]";
    const Row rows[] = {
        {"SDLFileExists(null)", [] { return !vrel::SDLFileExists(nullptr); }, "SDLFileExists: path is null"},
        {"SDLDeleteFile(null)", [] { return !vrel::SDLDeleteFile(nullptr); }, "SDLDeleteFile: path is null"},
        {"SDLGetFileTime(null, time)",
         [&] {
             vrel::SDLGetFileTime(nullptr, &fileTime);
             return fileTime.time == kUntouchedTime;
         },
         "SDLGetFileTime: path is null"},
        {"SDLGetFileTime(path, null)",
         [this] {
             // The path is valid here, so only the null output is at fault. There is no output to
             // inspect, and the log line carries the check.
             vrel::SDLGetFileTime(root_.c_str(), nullptr);
             return true;
         },
         "SDLGetFileTime: fileTime is null"},
        {"SDLGetFileTimeBreakdown(null, fields)",
         [&] {
             vrel::SDLGetFileTimeBreakdown(nullptr, &fields[0], &fields[1], &fields[2], &fields[3], &fields[4]);
             return fieldsUntouched();
         },
         "SDLGetFileTimeBreakdown: fileTime is null"},
        {"SDLCreateDirectory(null, name)",
         [this] {
             // If the null parent were taken as the working folder, "saves" would appear inside
             // root_.
             vrel::SDLCreateDirectory(nullptr, "saves");
             return folderEmpty();
         },
         "SDLCreateDirectory: parent is null"},
        {"SDLCreateDirectory(parent, null)",
         [this] {
             vrel::SDLCreateDirectory(root_.c_str(), nullptr);
             return folderEmpty();
         },
         "SDLCreateDirectory: name is null"},
        {"SDLCreateDirectory(\"\", name)",
         [&] {
             // The + 1 skips the slash and passes a bare name. Joining it to the empty parent with
             // a slash would make a folder at the root; using it alone would make one in the
             // working folder. Both places are checked.
             vrel::SDLCreateDirectory("", atRoot.c_str() + 1);
             const bool made = fs::exists(atRoot);
             // Cleans up after a failing run, since TearDown removes only root_.
             if (made) fs::remove(atRoot);
             return !made && folderEmpty();
         },
         emptyParentLine.c_str()},
        {"SDLSetWindowRect, width past INT_MAX",
         [] {
             // 2147483647 - (-10) is 2147483657, ten more than an int holds.
             vrel::SDLSetWindowRect(vrel::RECT{-10, 0, INT32_MAX, 100});
             return windowUntouched();
         },
         "SDLSetWindowRect: the size of [-10, 0, 2147483647, 100] overflows, refused"},
        {"SDLSetWindowRect, height past INT_MAX",
         [] {
             // 1 - (-2147483648) is 2147483649, two more than INT_MAX.
             vrel::SDLSetWindowRect(vrel::RECT{0, INT32_MIN, 100, 1});
             return windowUntouched();
         },
         "SDLSetWindowRect: the size of [0, -2147483648, 100, 1] overflows, refused"},
        {"SDLSetWindowRect, width below INT_MIN",
         [] {
             // The true width is -4294967295, which would wrap to 1 in 32 bits and look like a
             // usable size.
             vrel::SDLSetWindowRect(vrel::RECT{INT32_MAX, 0, INT32_MIN, 100});
             return windowUntouched();
         },
         "SDLSetWindowRect: the size of [2147483647, 0, -2147483648, 100] overflows, refused"},
        {"SDLSetWindowRect, right and bottom before left and top",
         [] {
             // Both differences are -100: no overflow, but a negative size is reported as empty.
             vrel::SDLSetWindowRect(vrel::RECT{500, 500, 400, 400});
             return windowUntouched();
         },
         "SDLSetWindowRect: the size of [500, 500, 400, 400] is empty, refused"},
        {"SDLSetWindowRect, no width",
         [] {
             vrel::SDLSetWindowRect(vrel::RECT{40, 50, 40, 150});
             return windowUntouched();
         },
         "SDLSetWindowRect: the size of [40, 50, 40, 150] is empty, refused"},
        {"SDLSetWindowRect, no height",
         [] {
             vrel::SDLSetWindowRect(vrel::RECT{40, 50, 140, 50});
             return windowUntouched();
         },
         "SDLSetWindowRect: the size of [40, 50, 140, 50] is empty, refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // Drops what SetUp and earlier rows logged, so the comparison below sees this call alone.
        log_.clear();
        EXPECT_TRUE(row.neutral());
        // Comparing the whole list also fails on a missing or an additional line.
        EXPECT_EQ(log_.lines(), (std::vector<LogLine>{orvextest::error(row.line)}));
    }
}

}  // namespace
