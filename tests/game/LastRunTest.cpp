// The demo's last-run record in a real temporary preference directory.
#include "LastRun.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test a new directory of its own, so no marker from another test or an earlier run can
// make a first run look like a second.
class LastRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvex-lastrun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        prefPath_ = root_ + "/";  // SDL's preference paths end with a separator
    }
    void TearDown() override { fs::remove_all(root_); }

    // Spells out the path under the preference directory independently of the code under test; a
    // change of folder or file name there has to be made here too.
    std::string marker() const { return root_ + "/demo/last_run"; }

    std::string root_;
    std::string prefPath_;
};

TEST_F(LastRunTest, FirstRunLeavesAMarkerThatTheNextRunReads) {
    const game::LastRun first = game::readAndMarkLastRun(prefPath_.c_str());
    EXPECT_FALSE(first.known);
    ASSERT_TRUE(fs::is_regular_file(marker()));
    // The folder is for its owner alone (0700). The mask drops bits outside the ordinary
    // permissions before comparing.
    EXPECT_EQ(fs::status(root_ + "/demo").permissions() & fs::perms::all, fs::perms::owner_all);

    const time_t stamp = 1700000000;
    // The first entry is the access time and the second the modification time. Setting the file's
    // own times is enough to change what the next run reports as the previous one.
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, marker().c_str(), times, 0), 0);

    // Created after the first run, so that only the second run's message is in the exact
    // comparison below.
    orvextest::LogCapture log;
    const game::LastRun second = game::readAndMarkLastRun(prefPath_.c_str());
    EXPECT_TRUE(second.known);
    EXPECT_EQ(second.previous.time, stamp);
    // The five seconds leave room for a slow machine between the marking and this check.
    EXPECT_GE(second.now.time, std::time(nullptr) - 5) << "the marker now carries this run's time";
    // Worked out from the time the call itself returned, so the expected sentence holds however
    // long the test takes.
    const int secondsAgo = static_cast<int>(second.now.time - stamp);
    EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info(
                               "The demo last ran " + std::to_string(secondsAgo) + " seconds ago.")});
}

TEST_F(LastRunTest, FailuresAreReportedAndTheDemoGoesOn) {
    {
        orvextest::LogCapture log;
        const game::LastRun lastRun = game::readAndMarkLastRun(nullptr);
        EXPECT_FALSE(lastRun.known);
        const std::vector<orvextest::LogLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, SDL_LOG_PRIORITY_ERROR);
        EXPECT_NE(lines[0].text.find(" - readAndMarkLastRun: \"no preference directory; the last run is not kept\""),
                  std::string::npos)
            << lines[0].text;
    }
    {
        // No file can be created under a name that a directory holds, not even by root, so this
        // failure does not depend on who runs the test.
        fs::create_directories(marker());  // a directory where the file should be
        orvextest::LogCapture log;
        game::readAndMarkLastRun(prefPath_.c_str());
        const std::vector<orvextest::LogLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, SDL_LOG_PRIORITY_ERROR);
        // Matches only the function's name and the opening quote; the wording of the reason is
        // left open.
        EXPECT_NE(lines[0].text.find(" - readAndMarkLastRun: \""), std::string::npos) << lines[0].text;
    }
}

// A path too long for the buffer is refused: cut, it would name another file
// ("demo/last_r") or another folder's file ("dem").
TEST_F(LastRunTest, AMarkerPathTooLongIsRefusedNotCut) {
    // demo/last_run adds 13 characters, making 262 and 269, both over 259. With 249 the demo
    // folder's own path would still fit, at 253 characters; with 256 it would not, at 260.
    for (size_t prefLength : {249u, 256u}) {
        SCOPED_TRACE(testing::Message() << "preference path of " << prefLength);
        // The 2 stands for the separators on either side of the name. A single name of this length
        // stays under the usual limit of 255 for one path component.
        const std::string name(prefLength - root_.size() - 2, 'p');
        const std::string longPref = root_ + "/" + name + "/";
        ASSERT_EQ(longPref.size(), prefLength);
        // The directory must exist, or the call could fail for its absence and not for the length.
        fs::create_directory(longPref);

        orvextest::LogCapture log;
        const game::LastRun lastRun = game::readAndMarkLastRun(longPref.c_str());

        EXPECT_FALSE(lastRun.known);
        EXPECT_TRUE(fs::is_empty(longPref)) << "made something under a cut name";
        const std::vector<orvextest::LogLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, SDL_LOG_PRIORITY_ERROR);
        EXPECT_NE(lines[0].text.find(" - readAndMarkLastRun: \"the marker's path is longer than 259 characters; "
                                     "the last run is not kept\""),
                  std::string::npos)
            << lines[0].text;
        fs::remove_all(longPref);
    }
}

TEST(LastRunText, ShowsTheLocalTimeWithMonthsFromOne) {
    // The text shows local time, so the zone is fixed to make the expected strings hold on any
    // machine; tzset makes the C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        const char* name;
        game::LastRun lastRun;
        const char* text;
    };
    // 1700000000 is 22:13:20 on 14 November 2023 in UTC, and the seconds are dropped. C counts
    // November as month 10, hence the 11 expected. The epoch row shows that the known field
    // decides between the texts: a time of 0 is still a time.
    const Case cases[] = {
        {"first run", game::LastRun{}, "first run"},
        {"known", game::LastRun{true, {1700000000}, {1700000100}}, "last run 2023-11-14 22:13"},
        {"epoch", game::LastRun{true, {0}, {0}}, "last run 1970-01-01 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[64];
        game::describeLastRun(c.lastRun, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    unsetenv("TZ");
    tzset();
}

}  // namespace
