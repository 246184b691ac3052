// The running game's record: its rules as tables, then the file and the
// processes it names on the real system (real SDL on its dummy drivers,
// real child processes).
#include "GameRecord.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using vrel::GameRecordParse;
using vrel::GameRecordVerdict;
using vrel::ProcessLook;

constexpr Uint32 kFlags = SDL_INIT_VIDEO;
constexpr char kBoot[] = "0b9d3c7e-57a4-4f8e-9f55-2a7c1e0d4b61";

vrel::ProcessIdentity identity(long long pid, unsigned long long started, const char* boot = kBoot) {
    vrel::ProcessIdentity process{};
    process.pid = pid;
    process.started = started;
    SDL_strlcpy(process.boot, boot, sizeof process.boot);
    return process;
}

const char* verdictName(GameRecordVerdict verdict) {
    switch (verdict) {
    case GameRecordVerdict::Absent: return "absent";
    case GameRecordVerdict::Running: return "running";
    case GameRecordVerdict::Gone: return "gone";
    case GameRecordVerdict::Unusable: return "unusable";
    }
    return "?";
}

TEST(GameRecordRules, JudgeWhetherTheRecordedGameRuns) {
    struct Row {
        const char* name;
        const char* bootNow;
        vrel::ProcessNow now;
        GameRecordVerdict verdict;
        const char* reason;
    };
    // The record: process 4242, started at tick 9000 of boot kBoot.
    const Row rows[] = {
        {"running", kBoot, {ProcessLook::Alive, 9000}, GameRecordVerdict::Running, nullptr},
        {"gone: no process has the number", kBoot, {ProcessLook::Missing, 0}, GameRecordVerdict::Gone,
         "its process has ended"},
        {"gone: ended, not yet reaped", kBoot, {ProcessLook::Ended, 9000}, GameRecordVerdict::Gone,
         "its process has ended"},
        {"reused process number: another start", kBoot, {ProcessLook::Alive, 9001}, GameRecordVerdict::Gone,
         "its process number belongs to another program now"},
        {"reused process number: an earlier start", kBoot, {ProcessLook::Alive, 12}, GameRecordVerdict::Gone,
         "its process number belongs to another program now"},
        {"the system started again, same number and tick", "5f0c4b1a-0000-4000-8000-000000000001",
         {ProcessLook::Alive, 9000}, GameRecordVerdict::Gone, "the system has started again since"},
        {"the system started again, no boot id now", "", {ProcessLook::Alive, 9000}, GameRecordVerdict::Gone,
         "the system has started again since"},
    };
    const vrel::ProcessIdentity recorded = identity(4242, 9000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const char* reason = "untouched";
        EXPECT_STREQ(verdictName(vrel::JudgeGameRecord(recorded, row.bootNow, row.now, &reason)),
                     verdictName(row.verdict));
        if (row.reason) EXPECT_STREQ(reason, row.reason);
        else EXPECT_EQ(reason, nullptr);
    }
}

TEST(GameRecordRules, WithoutABootIdOnEitherSideTheNumberAndStartDecide) {
    const vrel::ProcessIdentity recorded = identity(77, 500, "");
    EXPECT_EQ(vrel::JudgeGameRecord(recorded, "", {ProcessLook::Alive, 500}, nullptr), GameRecordVerdict::Running);
    EXPECT_EQ(vrel::JudgeGameRecord(recorded, nullptr, {ProcessLook::Alive, 501}, nullptr), GameRecordVerdict::Gone);
}

constexpr char kGoodText[] =
    "vrel game record 1\npid 4242\nstarted 9000\nboot 0b9d3c7e-57a4-4f8e-9f55-2a7c1e0d4b61\n"
    "options -no_launcher -windowed -30fps\n";

TEST(GameRecordRules, ParseTellsAGoodRecordFromDamagedEmptyAndForeignOnes) {
    struct Row {
        const char* name;
        std::string text;
        GameRecordParse parse;
    };
    const std::string good = kGoodText;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const Row rows[] = {
        {"good", good, GameRecordParse::Ok},
        {"good without the last line end", good.substr(0, good.size() - 1), GameRecordParse::Ok},
        {"good with empty boot and options", "vrel game record 1\npid 1\nstarted 0\nboot \noptions \n",
         GameRecordParse::Ok},
        {"empty", "", GameRecordParse::Empty},
        {"foreign: another program's text", "[Orvex]\nrunning=yes\n", GameRecordParse::Foreign},
        {"foreign: a later version", replaced("record 1", "record 2"), GameRecordParse::Foreign},
        {"foreign: binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), GameRecordParse::Foreign},
        {"foreign: only a line end", "\n", GameRecordParse::Foreign},
        {"damaged: cut after the version", "vrel game record 1\n", GameRecordParse::Damaged},
        {"damaged: cut in the middle", good.substr(0, good.find("boot")), GameRecordParse::Damaged},
        {"damaged: no process number", replaced("pid 4242", "pid "), GameRecordParse::Damaged},
        {"damaged: process number 0", replaced("pid 4242", "pid 0"), GameRecordParse::Damaged},
        {"damaged: negative process number", replaced("pid 4242", "pid -4242"), GameRecordParse::Damaged},
        {"damaged: process number too large", replaced("pid 4242", "pid 2147483648"), GameRecordParse::Damaged},
        {"damaged: start not a number", replaced("started 9000", "started 9x00"), GameRecordParse::Damaged},
        {"damaged: start beyond 64 bits", replaced("started 9000", "started 18446744073709551616"),
         GameRecordParse::Damaged},
        {"damaged: fields out of order", replaced("pid 4242\nstarted 9000", "started 9000\npid 4242"),
         GameRecordParse::Damaged},
        {"damaged: boot with other characters", replaced("boot 0b9d", "boot 0b9d/../"), GameRecordParse::Damaged},
        {"damaged: boot too long", replaced("boot 0b9d", "boot 0000000000000000000b9d"), GameRecordParse::Damaged},
        {"damaged: a line after the options", good + "more\n", GameRecordParse::Damaged},
        {"damaged: a zero byte in the options", replaced("-30fps", std::string("-30\0fps", 7)),
         GameRecordParse::Damaged},
        {"damaged: longer than a record can be", good + std::string(600, 'x'), GameRecordParse::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vrel::GameRecord record{};
        EXPECT_EQ(static_cast<int>(vrel::ParseGameRecord(row.text.data(), row.text.size(), &record)),
                  static_cast<int>(row.parse));
    }
}

TEST(GameRecordRules, FormatThenParseGivesTheRecordBack) {
    struct Row {
        const char* name;
        const char* options;
        const char* readBack;
    };
    const Row rows[] = {
        {"the launcher's flags", "-no_launcher -windowed -30fps -width 800 -height 600",
         "-no_launcher -windowed -30fps -width 800 -height 600"},
        {"no options", "", ""},
        {"line breaks and controls become '?'", "-a\n-b\r\t\x7f", "-a?-b???"},
        {"other bytes stay", "-name Grüße", "-name Grüße"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vrel::GameRecord record{identity(2147483647, 18446744073709551615ULL), {}};
        SDL_strlcpy(record.options, row.options, sizeof record.options);
        char text[vrel::kGameRecordTextBytes];
        const size_t length = vrel::FormatGameRecord(record, text, sizeof text);
        ASSERT_GT(length, 0u);
        EXPECT_EQ(length, std::strlen(text));

        vrel::GameRecord read{};
        ASSERT_EQ(vrel::ParseGameRecord(text, length, &read), GameRecordParse::Ok) << text;
        EXPECT_EQ(read.process.pid, record.process.pid);
        EXPECT_EQ(read.process.started, record.process.started);
        EXPECT_STREQ(read.process.boot, kBoot);
        EXPECT_STREQ(read.options, row.readBack);
    }
}

TEST(GameRecordRules, TheLongestOptionsStillMakeAWholeRecord) {
    vrel::GameRecord record{identity(2147483647, 18446744073709551615ULL, "ffffffff-ffff-ffff-ffff-ffffffffffff"), {}};
    SDL_memset(record.options, 'o', sizeof record.options - 1);
    char text[vrel::kGameRecordTextBytes];
    const size_t length = vrel::FormatGameRecord(record, text, sizeof text);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(vrel::ParseGameRecord(text, length, nullptr), GameRecordParse::Ok);

    char small[64];
    EXPECT_EQ(vrel::FormatGameRecord(record, small, sizeof small), 0u) << "cut records are never made";
    EXPECT_STREQ(small, "");
}

TEST(GameRecordRules, TheRecordLiesBesideEveryApplicationsPreferenceDirectory) {
    struct Row {
        const char* prefPath;
        const char* path;
    };
    const Row rows[] = {
        {"/home/ada/.local/share/Orvex/launcher/", "/home/ada/.local/share/Orvex/running-game"},
        {"/home/ada/.local/share/Orvex/game/", "/home/ada/.local/share/Orvex/running-game"},
        {"/Users/ada/Library/Application Support/Orvex/launcher/",
         "/Users/ada/Library/Application Support/Orvex/running-game"},
        {"/Orvex/launcher/", "/Orvex/running-game"},  // an empty XDG_DATA_HOME
        {"/Orvex/launcher", "/Orvex/running-game"},
        {"/launcher/", "/running-game"},
        {"launcher/", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefPath ? row.prefPath : "null");
        EXPECT_EQ(vrel::GameRecordPath(row.prefPath), row.path);
    }
}

TEST(GameRecordRules, JoinGameOptionsCutsToFit) {
    const char* argv[] = {"Orvex", "-no_launcher", "-windowed", "-30fps", nullptr};
    char text[vrel::kGameRecordOptionsBytes];
    vrel::JoinGameOptions(4, argv, text, sizeof text);
    EXPECT_STREQ(text, "-no_launcher -windowed -30fps");
    vrel::JoinGameOptions(1, argv, text, sizeof text);
    EXPECT_STREQ(text, "");
    char small[8];
    vrel::JoinGameOptions(4, argv, small, sizeof small);
    EXPECT_STREQ(small, "-no_lau");
    vrel::JoinGameOptions(3, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "") << "no argument vector: no options";
    const char* accented[] = {"Orvex", "-name", "\xc3\x89lan", nullptr};
    vrel::JoinGameOptions(3, accented, small, sizeof small);
    EXPECT_STREQ(small, "-name ") << "cut only between characters";
}

// ---- on the real system ----------------------------------------------------------

fs::path recordFile() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Orvex" / vrel::kGameRecordName;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string recordText(const vrel::ProcessIdentity& process, const char* options) {
    vrel::GameRecord record{process, {}};
    SDL_strlcpy(record.options, options, sizeof record.options);
    char text[vrel::kGameRecordTextBytes];
    return std::string(text, vrel::FormatGameRecord(record, text, sizeof text));
}

std::string bootNow() {
    vrel::ProcessIdentity own{};
    return vrel::SDLGetOwnProcessIdentity(&own) ? own.boot : "";
}

// A child that has ended; reaped unless asked to stay a zombie.
pid_t endedChild(bool reap) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    if (reap) waitpid(child, nullptr, 0);
    else {
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);  // ended, still unreaped
    }
    return child;
}

class GameRecordFile : public testing::Test {
protected:
    void SetUp() override {
        std::error_code ignored;
        fs::remove_all(recordFile(), ignored);
        startDirectory_ = fs::current_path();
    }
    void TearDown() override {
        if (SDL_WasInit(0)) vrel::SDLShutdown();
        std::error_code ignored;
        fs::remove_all(recordFile(), ignored);
        fs::current_path(startDirectory_);
    }

    // Folder entries beside the record other than the application folders.
    static int strayFiles() {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(recordFile().parent_path()))
            if (!entry.is_directory() && entry.path() != recordFile()) ++count;
        return count;
    }

    orvextest::LogCapture log_;

private:
    fs::path startDirectory_;
};

TEST_F(GameRecordFile, TheGamesStartUpRecordsItAndItsCleanShutdownRemovesIt) {
    const char* argv[] = {"Orvex", "-no_launcher", "-windowed", "-30fps", nullptr};
    vrel::SDLInitGame("Orvex", "game", kFlags, 4, argv);

    ASSERT_TRUE(fs::exists(recordFile()));
    EXPECT_EQ(fs::status(recordFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(strayFiles(), 0) << "the file written first was renamed over the record";
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    EXPECT_STREQ(verdictName(reading.verdict), "running");
    EXPECT_EQ(reading.record.process.pid, getpid());
    EXPECT_STREQ(reading.record.options, "-no_launcher -windowed -30fps");
    EXPECT_TRUE(log_.lines().empty());

    vrel::SDLShutdown();

    EXPECT_FALSE(fs::exists(recordFile()));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(GameRecordFile, AGameReplacesAStaleRecord) {
    writeText(recordFile(), recordText(vrel::ProcessIdentity{endedChild(true), 1, {}}, "-old"));
    const char* argv[] = {"Orvex", "-new", nullptr};
    vrel::SDLInitGame("Orvex", "game", kFlags, 2, argv);

    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    EXPECT_STREQ(verdictName(reading.verdict), "running");
    EXPECT_STREQ(reading.record.options, "-new");
}

// The launcher's use of the layer: start-up, reading, shutdown.
TEST_F(GameRecordFile, OtherCallersNeverWriteTheRecordAndLeaveAnotherProcesssRecordAlone) {
    vrel::SDLInit("Orvex", "launcher", kFlags);
    vrel::SDLShutdown();
    EXPECT_FALSE(fs::exists(recordFile())) << "only the game's start-up writes it";

    // Another game's record, running (this test's parent) or not.
    const std::string others[] = {
        recordText(identity(getppid(), vrel::SDLLookAtProcess(getppid()).started, bootNow().c_str()), "-running"),
        recordText(identity(endedChild(true), 5, bootNow().c_str()), "-gone"),
    };
    for (const std::string& text : others) {
        writeText(recordFile(), text);
        vrel::SDLInit("Orvex", "launcher", kFlags);
        vrel::SDLShutdown();
        EXPECT_EQ(readText(recordFile()), text);
    }
}

TEST_F(GameRecordFile, AGameWhoseRecordALaterGameReplacedLeavesThatOneAlone) {
    const char* argv[] = {"Orvex", nullptr};
    vrel::SDLInitGame("Orvex", "game", kFlags, 1, argv);
    const std::string later =
        recordText(identity(getppid(), vrel::SDLLookAtProcess(getppid()).started, bootNow().c_str()), "-later");
    writeText(recordFile(), later);

    vrel::SDLShutdown();

    EXPECT_EQ(readText(recordFile()), later);
}

TEST_F(GameRecordFile, ReadingJudgesWhatTheSystemShowsNow) {
    const std::string boot = bootNow();
    vrel::ProcessIdentity own{};
    ASSERT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
    const pid_t zombie = endedChild(false);
    struct Row {
        const char* name;
        vrel::ProcessIdentity recorded;
        GameRecordVerdict verdict;
    };
    const Row rows[] = {
        {"this very process", own, GameRecordVerdict::Running},
        {"an ended and reaped child", identity(endedChild(true), 1, boot.c_str()), GameRecordVerdict::Gone},
        {"an ended child not yet reaped", identity(zombie, vrel::SDLLookAtProcess(zombie).started, boot.c_str()),
         GameRecordVerdict::Gone},
        {"this process's number, another start", identity(own.pid, own.started + 1, boot.c_str()),
         GameRecordVerdict::Gone},
        {"this process in another boot", identity(own.pid, own.started, "00000000-0000-4000-8000-000000000000"),
         GameRecordVerdict::Gone},
    };
    vrel::SDLInit("Orvex", "launcher", kFlags);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(recordFile(), recordText(row.recorded, "-windowed"));
        const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
        EXPECT_STREQ(verdictName(reading.verdict), verdictName(row.verdict)) << reading.reason;
        EXPECT_EQ(reading.record.process.pid, row.recorded.pid);
        EXPECT_STREQ(reading.record.options, "-windowed");
    }
    waitpid(zombie, nullptr, 0);
    EXPECT_EQ(vrel::SDLLookAtProcess(zombie).look, ProcessLook::Missing);
    EXPECT_EQ(vrel::SDLLookAtProcess(0).look, ProcessLook::Missing);
    EXPECT_EQ(vrel::SDLLookAtProcess(-1).look, ProcessLook::Missing);
}

TEST_F(GameRecordFile, AbsentAndUnusableRecordsAreNoRecord) {
    struct Row {
        const char* name;
        void (*make)();
        GameRecordVerdict verdict;
        const char* reason;
    };
    const Row rows[] = {
        {"absent", [] {}, GameRecordVerdict::Absent, "there is none"},
        {"empty", [] { writeText(recordFile(), ""); }, GameRecordVerdict::Unusable, "it is empty"},
        {"damaged", [] { writeText(recordFile(), "vrel game record 1\npid 12"); }, GameRecordVerdict::Unusable,
         "it is damaged"},
        {"foreign", [] { writeText(recordFile(), "something else\n"); }, GameRecordVerdict::Unusable,
         "it is not a record of this kind"},
        {"a folder", [] { fs::create_directories(recordFile()); }, GameRecordVerdict::Unusable,
         "it is not a plain file"},
        // Opened for reading, a pipe without a writer would hold the start.
        {"a pipe", [] { mkfifo(recordFile().c_str(), 0600); }, GameRecordVerdict::Unusable,
         "it is not a plain file"},
        // Unreadable even for root, unlike a file without permissions.
        {"a link to itself", [] { fs::create_symlink(recordFile().filename(), recordFile()); },
         GameRecordVerdict::Unusable, "it cannot be read"},
    };
    vrel::SDLInit("Orvex", "launcher", kFlags);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        fs::remove_all(recordFile(), ignored);
        row.make();
        const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
        EXPECT_STREQ(verdictName(reading.verdict), verdictName(row.verdict));
        EXPECT_STREQ(reading.reason, row.reason);
    }
    EXPECT_TRUE(log_.lines().empty()) << "reading logs nothing; the launcher says what it makes of it";
}

TEST_F(GameRecordFile, AnUnreadableRecordIsNoRecord) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writeText(recordFile(), kGoodText);
    fs::permissions(recordFile(), fs::perms::none);
    vrel::SDLInit("Orvex", "launcher", kFlags);
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    EXPECT_STREQ(verdictName(reading.verdict), "unusable");
    EXPECT_STREQ(reading.reason, "it cannot be read");
}

TEST_F(GameRecordFile, RemovingTheRecord) {
    vrel::SDLInit("Orvex", "launcher", kFlags);
    EXPECT_FALSE(vrel::SDLRemoveGameRecord()) << "there is none";
    writeText(recordFile(), kGoodText);
    EXPECT_TRUE(vrel::SDLRemoveGameRecord());
    EXPECT_FALSE(fs::exists(recordFile()));
}

TEST_F(GameRecordFile, WithoutAPreferenceDirectoryTheGameGoesOnWithoutARecord) {
    const char* argv[] = {"Orvex", nullptr};
    vrel::SDLInitGame(nullptr, "game", kFlags, 1, argv);

    EXPECT_EQ(log_.count("The running game's record is not kept: there is no preference directory"), 1);
    EXPECT_STREQ(verdictName(vrel::SDLReadGameRecord().verdict), "absent");
    EXPECT_FALSE(vrel::SDLRemoveGameRecord());
    vrel::SDLShutdown();
}

TEST_F(GameRecordFile, ARecordThatCannotBeWrittenIsOneErrorLine) {
    // A folder in the record's place: the rename over it fails.
    fs::create_directories(recordFile() / "inside");
    const char* argv[] = {"Orvex", nullptr};
    vrel::SDLInitGame("Orvex", "game", kFlags, 1, argv);

    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, SDL_LOG_PRIORITY_ERROR);
    EXPECT_EQ(lines[0].text.rfind("The running game's record could not be written to [" + recordFile().string() + "]: ", 0),
              0u)
        << lines[0].text;
    EXPECT_EQ(strayFiles(), 0) << "the file written first is gone again";
    vrel::SDLShutdown();
    EXPECT_TRUE(fs::is_directory(recordFile() / "inside"));
}

}  // namespace
