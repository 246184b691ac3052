// The file helpers on a real temporary folder.
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the directory, delete, existence and file-time helpers and compares their results with what
// the file system, stat and the captured log show. Tests that touch files work in a folder that
// SetUp makes anew for each test and TearDown removes with all its contents; path() turns a bare
// name into a full path inside it. The calendar tests use a second fixture that sets the process
// to UTC, because their expected fields hold only in that zone. The comparison of two times needs
// neither fixture.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so this must be a writable array, and
        // root_ can take the name only after the call.
        char pattern[] = "/tmp/vrel-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void writeFile(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of this statement, so the content is in the file
        // before the next call looks at it.
        std::ofstream(path(name)) << content;
    }
    static std::string readFile(const std::string& fullPath) {
        std::ifstream in(fullPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root_;
};

// Masks off the file type and keeps the permission bits. A failed stat gives 0, which cannot pass
// for the 0700 or 0740 the tests expect.
mode_t permissionsOf(const std::string& fullPath) {
    struct stat info {};
    return stat(fullPath.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST_F(FilesTest, CreateDirectoryMakesAnOwnerOnlyDirectoryUnderTheParent) {
    vrel::SDLCreateDirectory(root_.c_str(), "saves");
    EXPECT_TRUE(fs::is_directory(path("saves")));
    EXPECT_EQ(permissionsOf(path("saves")), 0700u);
}

TEST_F(FilesTest, CreateDirectoryLeavesWhateverAlreadyAnswersToThePath) {
    fs::create_directory(path("dir"));
    writeFile("dir/keep", "inside");
    // Mode 0740 differs from the 0700 of a newly made directory, so replacing the directory or
    // resetting its mode would show below.
    fs::permissions(path("dir"), fs::perms::owner_all | fs::perms::group_read);
    writeFile("file", "content");

    vrel::SDLCreateDirectory(root_.c_str(), "dir");
    vrel::SDLCreateDirectory(root_.c_str(), "file");

    EXPECT_EQ(readFile(path("dir/keep")), "inside");
    EXPECT_EQ(permissionsOf(path("dir")), 0740u) << "an existing directory is not touched";
    ASSERT_TRUE(fs::is_regular_file(path("file")));
    EXPECT_EQ(readFile(path("file")), "content");
}

TEST_F(FilesTest, CreateDirectoryUnderAParentEndingInASlash) {
    // path() joins with one slash, and POSIX reads repeated slashes as one, so the check below
    // finds the folder whether or not the helper doubles the slash.
    const std::string parent = root_ + "/";
    vrel::SDLCreateDirectory(parent.c_str(), "nested");
    EXPECT_TRUE(fs::is_directory(path("nested")));
}

// A join longer than 259 characters makes nothing: cut, it would name
// another folder. One of exactly 259 is made.
TEST_F(FilesTest, CreateDirectoryMakesTheWholeJoinOrNothing) {
    orvextest::LogCapture log;
    // The 1 is the joining slash. The folder name has 22 characters, so the longest name is 259 -
    // 23 = 236, and tooLong with 237 makes a path of 260.
    const size_t longestName = 259 - (root_.size() + 1);
    ASSERT_LT(longestName, 256u) << "the name must still be a valid file name";
    const std::string fits(longestName, 'n');
    const std::string tooLong(longestName + 1, 'n');

    vrel::SDLCreateDirectory(root_.c_str(), tooLong.c_str());

    // Has to come before the fitting name is made, because it relies on the folder having no
    // entries at all.
    EXPECT_TRUE(fs::is_empty(root_)) << "made the cut path";
    EXPECT_EQ(log.lines(), (std::vector<orvextest::LogLine>{orvextest::error(
                               "SDLCreateDirectory: the path is longer than 259 characters, nothing made: [" +
                               path(tooLong) + "]")}));

    log.clear();
    vrel::SDLCreateDirectory(root_.c_str(), fits.c_str());
    EXPECT_EQ(path(fits).size(), 259u);
    EXPECT_TRUE(fs::is_directory(path(fits)));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FilesTest, DeleteFileRemovesOnlyRegularFiles) {
    writeFile("file", "x");
    // Left empty on purpose: a helper built on a call that also removes empty directories would
    // delete it and fail the test.
    fs::create_directory(path("dir"));
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"file", true},
        {"dir", false},
        {"missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vrel::SDLDeleteFile(path(c.name).c_str()), c.removed);
    }
    EXPECT_FALSE(fs::exists(path("file")));
    EXPECT_TRUE(fs::is_directory(path("dir")));
}

TEST_F(FilesTest, FileExistsFollowsStat) {
    writeFile("file", "x");
    fs::create_directory(path("dir"));
    fs::create_symlink(path("file"), path("link-to-file"));
    // The target is never created. stat follows the link and fails, although the link itself is
    // there.
    fs::create_symlink(path("gone"), path("dangling-link"));
    struct Case {
        const char* name;
        bool exists;
    };
    // The last row uses a regular file as if it were a directory, so stat fails for a different
    // reason than with a plain missing name.
    const Case cases[] = {
        {"file", true},          {"dir", true},           {"link-to-file", true},
        {"dangling-link", false}, {"missing", false},     {"file/below-a-file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vrel::SDLFileExists(path(c.name).c_str()), c.exists);
    }
}

TEST_F(FilesTest, GetFileTimeReadsTheModificationTimeAndKeepsTheRecordOnFailure) {
    writeFile("file", "x");
    // The modification time is one nanosecond short of the next second, so rounding would give
    // 1000000001. The access time is far away, so reading the wrong field shows too.
    const struct timespec times[2] = {{500, 0}, {1000000000, 999999999}};  // access, modification
    ASSERT_EQ(utimensat(AT_FDCWD, path("file").c_str(), times, 0), 0);

    vrel::FILETIME fileTime{42};
    vrel::SDLGetFileTime(path("file").c_str(), &fileTime);
    EXPECT_EQ(fileTime.time, 1000000000) << "whole seconds of the modification time";

    vrel::SDLGetFileTime(path("missing").c_str(), &fileTime);
    EXPECT_EQ(fileTime.time, 1000000000);
}

// TZ belongs to the whole process, so the old value is put back after each test, and a variable
// that was unset becomes unset again instead of empty. tzset follows each change so that the C
// library takes up the new zone.
class FileTimeBreakdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        // Copied as text, because the setenv below may invalidate the pointer getenv returned.
        if (zone) savedZone_ = zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_)
            setenv("TZ", savedZone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string savedZone_;
};

// Equals none of the expected fields, so an output that still holds it was not written.
constexpr Uint16 kUntouched = 0xBEEF;

TEST_F(FileTimeBreakdownTest, GivesCalendarFieldsWithMonthsFromZero) {
    struct Case {
        time_t time;
        Uint16 year, month, day, hour, minute;
    };
    // Months count from 0 but days from 1, so 14 November gives 10 and 14. The last two rows are
    // the ends of what a Uint16 year holds: 60 seconds after 2005949145540 the year is 65536, and
    // one second before -62167219200 it is -1.
    const Case cases[] = {
        {0, 1970, 0, 1, 0, 0},
        {1700000000, 2023, 10, 14, 22, 13},  // 2023-11-14 22:13:20
        {951782400, 2000, 1, 29, 0, 0},      // 2000-02-29, a leap day
        {1704067199, 2023, 11, 31, 23, 59},  // the last minute of a year
        {2005949145540, 65535, 11, 31, 23, 59},  // the last minute whose year fits
        {-62167219200, 0, 0, 1, 0, 0},            // the first of year 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        const vrel::FILETIME fileTime{c.time};
        Uint16 year = kUntouched, month = kUntouched, day = kUntouched, hour = kUntouched, minute = kUntouched;
        vrel::SDLGetFileTimeBreakdown(&fileTime, &year, &month, &day, &hour, &minute);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
    }
}

// Each output is written on its own, whichever of the others are null.
TEST_F(FileTimeBreakdownTest, WritesOnlyTheOutputsGiven) {
    const vrel::FILETIME fileTime{1700000000};
    const Uint16 expected[5] = {2023, 10, 14, 22, 13};
    vrel::SDLGetFileTimeBreakdown(&fileTime, nullptr, nullptr, nullptr, nullptr, nullptr);  // stores nothing
    // With given = 2, for example, year and month are null and day must still become 14, so a null
    // early in the list must not end the work.
    for (int given = 0; given < 5; ++given) {
        SCOPED_TRACE(testing::Message() << "only output " << given);
        Uint16 fields[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
        Uint16* outputs[5] = {};
        outputs[given] = &fields[given];
        vrel::SDLGetFileTimeBreakdown(&fileTime, outputs[0], outputs[1], outputs[2], outputs[3], outputs[4]);
        for (int field = 0; field < 5; ++field) EXPECT_EQ(fields[field], field == given ? expected[field] : kUntouched);
    }
}

// A year that the output cannot hold is said, and nothing is stored; without
// a year output the other fields are still given.
TEST_F(FileTimeBreakdownTest, AYearThatDoesNotFitIsSaidAndNothingStored) {
    struct Case {
        time_t time;
        const char* year;
        Uint16 day, minute;
    };
    // Cut to 16 bits, these years would look valid: 65536 would become 0 and -1 would become
    // 65535. In the last row tm_year is INT_MAX, and adding 1900 gives 2147485547, so the sum
    // needs a type wider than int.
    const Case cases[] = {
        {2005949145600, "65536", 1, 0},
        {4398029308800, "141338", 1, 0},
        {-62167219201, "-1", 31, 59},
        {67768036191676799, "2147485547", 31, 59},  // the last second localtime gives; the year passes INT_MAX
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const vrel::FILETIME fileTime{c.time};
        Uint16 year = kUntouched, month = kUntouched, day = kUntouched, hour = kUntouched, minute = kUntouched;
        orvextest::LogCapture log;
        vrel::SDLGetFileTimeBreakdown(&fileTime, &year, &month, &day, &hour, &minute);
        EXPECT_EQ(log.lines(), (std::vector<orvextest::LogLine>{orvextest::error(
                                   std::string("SDLGetFileTimeBreakdown: the year [") + c.year +
                                   "] does not fit, nothing stored")}));
        // The month, day, hour and minute would fit, yet they must stay untouched too, so the year
        // has to be checked before anything is stored.
        for (Uint16 field : {year, month, day, hour, minute}) EXPECT_EQ(field, kUntouched);

        log.clear();
        vrel::SDLGetFileTimeBreakdown(&fileTime, nullptr, &month, &day, &hour, &minute);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(minute, c.minute);
    }
}

TEST_F(FileTimeBreakdownTest, KeepsEveryOutputWhenTheTimeHasNoCalendarDate) {
    // The year of this time is too large for the int in struct tm, so localtime returns null and
    // there are no fields to store.
    const vrel::FILETIME fileTime{static_cast<time_t>(LLONG_MAX)};
    ASSERT_EQ(localtime(&fileTime.time), nullptr) << "this time is meant to be beyond localtime";
    Uint16 year = kUntouched, month = kUntouched, day = kUntouched, hour = kUntouched, minute = kUntouched;
    vrel::SDLGetFileTimeBreakdown(&fileTime, &year, &month, &day, &hour, &minute);
    for (Uint16 field : {year, month, day, hour, minute}) EXPECT_EQ(field, kUntouched);
}

TEST(CompareFileTime, GivesTheDifferenceInSecondsSaturatedToInt) {
    struct Case {
        const char* name;
        long long lhs, rhs;
        int difference;
    };
    // 1LL << 31 is 2147483648, so subtracting 1 gives exactly INT_MAX, and 0 minus it gives
    // exactly INT_MIN; the rows one past these must stay at the limit. In the widest rows the
    // difference overflows even long long, so subtracting first and clamping afterwards would not
    // work.
    const Case cases[] = {
        {"equal", 1000, 1000, 0},
        {"one hour later", 7200, 3600, 3600},
        {"one hour earlier", 3600, 7200, -3600},
        {"largest that fits", 1LL << 31, 1, INT_MAX},
        {"smallest that fits", 0, 1LL << 31, INT_MIN},
        {"one past the largest", 1LL << 31, 0, INT_MAX},
        {"one past the smallest", 0, (1LL << 31) + 1, INT_MIN},
        {"widest apart, later", LLONG_MAX, LLONG_MIN, INT_MAX},
        {"widest apart, earlier", LLONG_MIN, LLONG_MAX, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vrel::FILETIME lhs{static_cast<time_t>(c.lhs)};
        const vrel::FILETIME rhs{static_cast<time_t>(c.rhs)};
        EXPECT_EQ(vrel::SDLCompareFileTime(lhs, rhs), c.difference);
    }
}

}  // namespace
