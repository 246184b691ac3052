// The running game's record: its rules as tables, then the file and the
// processes it names on the real system (real SDL on its dummy drivers,
// real child processes).
#include "GameRecord.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ itself. It is passed to posix_spawnp, so that
// the spawned program gets this process's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using vrel::GameRecordParse;
using vrel::GameRecordVerdict;
using vrel::GameRecordWriter;
using vrel::ProcessLook;

constexpr Uint32 kFlags = SDL_INIT_VIDEO;
// kGoodText spells out this same text on its boot line, and ParseReadsEveryField compares the two,
// so a change here needs the same change there.
constexpr char kBoot[] = "0b9d3c7e-57a4-4f8e-9f55-2a7c1e0d4b61";

// The structure starts zeroed and the boot text is copied with its terminator, cut if it does not
// fit. An empty boot stands for a system that gives no boot id.
vrel::ProcessIdentity identity(long long pid, unsigned long long started, const char* boot = kBoot) {
    vrel::ProcessIdentity process{};
    process.pid = pid;
    process.started = started;
    SDL_strlcpy(process.boot, boot, sizeof process.boot);
    return process;
}

// displayCount stays 0 from the zeroed start, so the text made from such a record has no display
// lines. Tests that want displays fill them in afterwards.
vrel::GameRecord gameRecord(const vrel::ProcessIdentity& process, const char* options,
                            GameRecordWriter writer = GameRecordWriter::Game) {
    vrel::GameRecord record{};
    record.process = process;
    record.writer = writer;
    SDL_strlcpy(record.options, options, sizeof record.options);
    return record;
}

// Verdicts are compared as words, so that a failed check prints "gone" and not a bare number. The
// switch has no default, which lets the compiler warn when a verdict is added without a word here;
// the "?" is what a value outside the enumeration gives.
const char* verdictName(GameRecordVerdict verdict) {
    switch (verdict) {
    case GameRecordVerdict::Absent: return "absent";
    case GameRecordVerdict::Running: return "running";
    case GameRecordVerdict::Gone: return "gone";
    case GameRecordVerdict::Unusable: return "unusable";
    }
    return "?";
}

// A process counts as the recorded one when the boot, the process number and the start tick all
// agree. The number alone proves nothing, since systems hand numbers out again: tick 9001 or tick
// 12 instead of 9000 means another program, later or earlier. Number and tick together are not
// enough either, because both can come up again after a reboot, hence the rows with another boot
// id and with none.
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
        {"running", kBoot, {ProcessLook::Alive, 9000, false}, GameRecordVerdict::Running, nullptr},
        {"running, stopped", kBoot, {ProcessLook::Alive, 9000, true}, GameRecordVerdict::Running, nullptr},
        {"gone: no process has the number", kBoot, {ProcessLook::Missing, 0, false}, GameRecordVerdict::Gone,
         "its process has ended"},
        {"gone: ended, not yet reaped", kBoot, {ProcessLook::Ended, 9000, false}, GameRecordVerdict::Gone,
         "its process has ended"},
        {"reused process number: another start", kBoot, {ProcessLook::Alive, 9001, false}, GameRecordVerdict::Gone,
         "its process number belongs to another program now"},
        {"reused process number: an earlier start", kBoot, {ProcessLook::Alive, 12, false}, GameRecordVerdict::Gone,
         "its process number belongs to another program now"},
        {"the system started again, same number and tick", "5f0c4b1a-0000-4000-8000-000000000001",
         {ProcessLook::Alive, 9000, false}, GameRecordVerdict::Gone, "the system has started again since"},
        {"the system started again, no boot id now", "", {ProcessLook::Alive, 9000, false}, GameRecordVerdict::Gone,
         "the system has started again since"},
    };
    const vrel::ProcessIdentity recorded = identity(4242, 9000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The pointer starts out with a value that no row expects, so a judgement that leaves it
        // unset fails the row, also where the verdict is Running.
        const char* reason = "untouched";
        EXPECT_STREQ(verdictName(vrel::JudgeGameRecord(recorded, row.bootNow, row.now, &reason)),
                     verdictName(row.verdict));
        // A row without a reason demands the null pointer itself, not an empty text: a running
        // game has no reason to report.
        if (row.reason) EXPECT_STREQ(reason, row.reason);
        else EXPECT_EQ(reason, nullptr);
    }
}

// When neither side has a boot id the comparison of boots drops out, and start 500 against 500 is
// Running while 501 is Gone. It takes both sides: in the table above, a recorded id against an
// empty one now is judged a restart. The current id may be empty or null, and a caller that does
// not want the reason may pass null for it.
TEST(GameRecordRules, WithoutABootIdOnEitherSideTheNumberAndStartDecide) {
    const vrel::ProcessIdentity recorded = identity(77, 500, "");
    EXPECT_EQ(vrel::JudgeGameRecord(recorded, "", {ProcessLook::Alive, 500, false}, nullptr),
              GameRecordVerdict::Running);
    EXPECT_EQ(vrel::JudgeGameRecord(recorded, nullptr, {ProcessLook::Alive, 501, false}, nullptr),
              GameRecordVerdict::Gone);
}

TEST(GameRecordRules, OnlyTheGamesProgramsCount) {
    // The first field is the folder of the game's programs. The second is one more program that
    // counts by its full path, the interpreter when the game is a script; empty means that there
    // is none.
    const vrel::GameProgram bundle{"/Games/Orvex.app/Contents/MacOS", ""};
    const vrel::GameProgram script{"/Games/Orvex.app/Contents/MacOS", "/usr/bin/dash"};
    struct Row {
        const char* name;
        const char* program;
        const vrel::GameProgram& game;
        bool counts;
    };
    // The program's folder must equal the game's folder exactly. A comparison by prefix would let
    // in MacOSX, which starts with the same letters as MacOS, and a search below the folder would
    // let in MacOS/bin. The file's own name plays no part, which is why Orvex.real counts, and so
    // does the name with " (deleted)" that Linux reports once a running program's file has been
    // replaced.
    const Row rows[] = {
        {"the game", "/Games/Orvex.app/Contents/MacOS/Orvex", bundle, true},
        {"the game's program replaced while it runs", "/Games/Orvex.app/Contents/MacOS/Orvex (deleted)", bundle, true},
        {"another program of the bundle's folder", "/Games/Orvex.app/Contents/MacOS/Orvex.real", bundle, true},
        {"an unrelated program", "/usr/bin/sleep", bundle, false},
        {"the game of another bundle", "/Games/Old.app/Contents/MacOS/Orvex", bundle, false},
        {"a folder that only starts alike", "/Games/Orvex.app/Contents/MacOSX/Orvex", bundle, false},
        {"a folder inside the game's", "/Games/Orvex.app/Contents/MacOS/bin/Orvex", bundle, false},
        {"the interpreter of a game script", "/usr/bin/dash", script, true},
        {"an interpreter the game does not name", "/usr/bin/bash", script, false},
        {"the system does not say", "", bundle, false},
        {"no program at all", nullptr, bundle, false},
        {"a program without a folder", "Orvex", bundle, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vrel::IsGameProgram(row.program, row.game), row.counts);
    }
    // Cutting "/Orvex" before its last slash leaves an empty folder, which has to be taken as "/".
    // An empty folder on the game's side is different: it means unknown and matches no program.
    EXPECT_TRUE(vrel::IsGameProgram("/Orvex", vrel::GameProgram{"/", ""})) << "the root is a folder too";
    EXPECT_FALSE(vrel::IsGameProgram("/x/Orvex", vrel::GameProgram{"", ""})) << "no folder: nothing counts";
}

// One good text in the fixed order of lines: version, pid, started, boot, by, options, then one
// line for each display. A display line holds index, width, height, refresh rate, x, y and the
// name, which runs to the end of the line. The damaged rows below are made from this text by
// replacing pieces of it, so changing a piece here can break their search.
constexpr char kGoodText[] =
    "vrel game record 2\npid 4242\nstarted 9000\nboot 0b9d3c7e-57a4-4f8e-9f55-2a7c1e0d4b61\nby game\n"
    "options -no_launcher -windowed -30fps\ndisplay 0 1920 1080 60 0 0 DUMMY0\ndisplay 1 1600 900 55 1920 0 DUMMY1\n";

// The first line separates the outcomes. No bytes at all is Empty; a first line that is not a
// known version is Foreign, even if it is just a line end or a later version of the same format; a
// known first line followed by something that breaks the rules is Damaged. So a record cut right
// after its version line is Damaged, not Foreign.
TEST(GameRecordRules, ParseTellsAGoodRecordFromDamagedEmptyAndForeignOnes) {
    struct Row {
        const char* name;
        // A std::string and not a C string, because some rows carry zero bytes and the parser has
        // to get the full length.
        std::string text;
        GameRecordParse parse;
    };
    const std::string good = kGoodText;
    // Replaces the first occurrence only. The searched piece must be in the good text: otherwise
    // find gives npos and replace throws std::out_of_range, which ends the test instead of quietly
    // checking an unchanged record.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string displays = "display 0 1 1 0 0 0 a\n";
    std::string nineDisplays;
    // Nine lines are meant to exceed kGameRecordDisplays; if that limit grows to nine or more,
    // this needs more lines. That they all carry index 0 is not what makes them damaged, since
    // TheLongestRecordIsStillWhole reads back displays that share one index.
    for (int i = 0; i < 9; ++i) nineDisplays += displays;
    // Numbers are tested one past their limit: 2147483648 is 2^31, while 2147483647 is accepted
    // further down, and 18446744073709551616 is 2^64. Texts with zero bytes give their length by
    // hand, 10 for the binary one and 7 for "-30\0fps", because the constructor would otherwise
    // stop at the first zero. The binary literal is split after \x7f since the E that follows is a
    // hexadecimal digit and would be read into the escape.
    const Row rows[] = {
        {"good", good, GameRecordParse::Ok},
        {"good without the last line end", good.substr(0, good.size() - 1), GameRecordParse::Ok},
        {"good with empty boot and options, no display",
         "vrel game record 2\npid 1\nstarted 0\nboot \nby launcher\noptions \n", GameRecordParse::Ok},
        {"good: the version before, without writer and displays",
         "vrel game record 1\npid 4242\nstarted 9000\nboot \noptions -windowed\n", GameRecordParse::Ok},
        {"good: a display at a negative place with an empty name",
         replaced("display 1 1600 900 55 1920 0 DUMMY1", "display 1 1600 900 0 -1600 -20 "), GameRecordParse::Ok},
        {"good: a display name with blanks", replaced("DUMMY1", "DELL U2415 (2)"), GameRecordParse::Ok},
        {"empty", "", GameRecordParse::Empty},
        {"foreign: another program's text", "[Orvex]\nrunning=yes\n", GameRecordParse::Foreign},
        {"foreign: a later version", replaced("record 2", "record 3"), GameRecordParse::Foreign},
        {"foreign: binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), GameRecordParse::Foreign},
        {"foreign: only a line end", "\n", GameRecordParse::Foreign},
        {"damaged: cut after the version", "vrel game record 2\n", GameRecordParse::Damaged},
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
        {"damaged: no writer", replaced("by game\n", ""), GameRecordParse::Damaged},
        {"damaged: an unknown writer", replaced("by game", "by someone"), GameRecordParse::Damaged},
        {"damaged: the version before with a writer",
         "vrel game record 1\npid 1\nstarted 0\nboot \nby game\noptions \n", GameRecordParse::Damaged},
        {"damaged: the version before with a display",
         "vrel game record 1\npid 1\nstarted 0\nboot \noptions \n" + displays, GameRecordParse::Damaged},
        {"damaged: a line after the displays", good + "more\n", GameRecordParse::Damaged},
        {"damaged: more displays than a record holds",
         "vrel game record 2\npid 1\nstarted 0\nboot \nby game\noptions \n" + nineDisplays, GameRecordParse::Damaged},
        {"damaged: a display without its name's blank", replaced(" DUMMY1", ""), GameRecordParse::Damaged},
        {"damaged: a display of width 0", replaced("1600 900", "0 900"), GameRecordParse::Damaged},
        {"damaged: a display of a size no display has", replaced("1600 900", "1600 9000000"),
         GameRecordParse::Damaged},
        {"damaged: a display field not a number", replaced("55 1920", "55Hz 1920"), GameRecordParse::Damaged},
        {"damaged: a display with two blanks", replaced("55 1920", "55  1920"), GameRecordParse::Damaged},
        {"damaged: a display name too long", replaced("DUMMY1", std::string(64, 'n')), GameRecordParse::Damaged},
        {"damaged: a tab in a display name", replaced("DUMMY1", "DUM\tMY1"), GameRecordParse::Damaged},
        {"damaged: a zero byte in the options", replaced("-30fps", std::string("-30\0fps", 7)),
         GameRecordParse::Damaged},
        {"damaged: longer than a record can be", good + std::string(2100, 'x'), GameRecordParse::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vrel::GameRecord record{};
        // The casts make a failed row print plain numbers for the two outcomes.
        EXPECT_EQ(static_cast<int>(vrel::ParseGameRecord(row.text.data(), row.text.size(), &record)),
                  static_cast<int>(row.parse));
    }
}

// The second display is the one checked field by field: its index, size, rate and place differ
// from the first one's, so a parser that filled in the wrong entry or mixed up the order of the
// fields would show.
TEST(GameRecordRules, ParseReadsEveryField) {
    vrel::GameRecord record{};
    ASSERT_EQ(vrel::ParseGameRecord(kGoodText, std::strlen(kGoodText), &record), GameRecordParse::Ok);
    EXPECT_EQ(record.process.pid, 4242);
    EXPECT_EQ(record.process.started, 9000u);
    EXPECT_STREQ(record.process.boot, kBoot);
    EXPECT_EQ(record.writer, GameRecordWriter::Game);
    EXPECT_STREQ(record.options, "-no_launcher -windowed -30fps");
    // An assertion and not an expectation, so that displays[1] is not looked at when the parser
    // found fewer.
    ASSERT_EQ(record.displayCount, 2);
    const vrel::GameRecordDisplay& second = record.displays[1];
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.w, 1600);
    EXPECT_EQ(second.h, 900);
    EXPECT_EQ(second.refreshRate, 55);
    EXPECT_EQ(second.x, 1920);
    EXPECT_EQ(second.y, 0);
    EXPECT_STREQ(second.name, "DUMMY1");

    const char first[] = "vrel game record 1\npid 7\nstarted 8\nboot \noptions -x\n";
    // The length leaves out the literal's terminator, which would otherwise be a zero byte in the
    // text. The record is the one filled by the first parse and still holds two displays, so the
    // count of 0 below also shows that parsing clears what was there before.
    ASSERT_EQ(vrel::ParseGameRecord(first, sizeof first - 1, &record), GameRecordParse::Ok);
    EXPECT_EQ(record.writer, GameRecordWriter::Game) << "the version before knew the game alone as writer";
    EXPECT_EQ(record.displayCount, 0);
}

TEST(GameRecordRules, FormatThenParseGivesTheRecordBack) {
    struct Row {
        const char* name;
        GameRecordWriter writer;
        const char* options;
        const char* readBack;
        const char* displayName;
        const char* displayReadBack;
    };
    const Row rows[] = {
        {"the launcher's flags", GameRecordWriter::Launcher, "-no_launcher -windowed -30fps -width 800 -height 600",
         "-no_launcher -windowed -30fps -width 800 -height 600", "DUMMY1", "DUMMY1"},
        {"no options", GameRecordWriter::Game, "", "", "", ""},
        {"line breaks and controls become '?'", GameRecordWriter::Game, "-a\n-b\r\t\x7f", "-a?-b???", "A\nB", "A?B"},
        {"other bytes stay", GameRecordWriter::Game, "-name Grüße", "-name Grüße", "Écran (2)", "Écran (2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vrel::GameRecord record = gameRecord(identity(2147483647, 18446744073709551615ULL), row.options, row.writer);
        record.displayCount = 2;
        record.displays[0] = vrel::GameRecordDisplay{0, 1920, 1080, 60, 0, 0, "DUMMY0"};
        // The index differs from the place in the array, 3 at place 1, to show that the index is
        // stored as given and not counted anew. The rate 0 and the negative places are valid
        // values that must come through with their sign.
        record.displays[1] = vrel::GameRecordDisplay{3, 1600, 900, 0, -1600, -100000, {}};
        SDL_strlcpy(record.displays[1].name, row.displayName, sizeof record.displays[1].name);
        char text[vrel::kGameRecordTextBytes];
        const size_t length = vrel::FormatGameRecord(record, text, sizeof text);
        // A length of 0 is how the formatter reports failure; there would be nothing to parse
        // then.
        ASSERT_GT(length, 0u);
        // The returned length does not count the terminator, and the text has no zero byte inside.
        // The parser below relies on just this length.
        EXPECT_EQ(length, std::strlen(text));

        vrel::GameRecord read{};
        ASSERT_EQ(vrel::ParseGameRecord(text, length, &read), GameRecordParse::Ok) << text;
        EXPECT_EQ(read.process.pid, record.process.pid);
        EXPECT_EQ(read.process.started, record.process.started);
        EXPECT_STREQ(read.process.boot, kBoot);
        EXPECT_EQ(read.writer, row.writer);
        EXPECT_STREQ(read.options, row.readBack);
        ASSERT_EQ(read.displayCount, 2);
        EXPECT_EQ(read.displays[1].index, 3);
        EXPECT_EQ(read.displays[1].x, -1600);
        EXPECT_EQ(read.displays[1].y, -100000);
        EXPECT_EQ(read.displays[1].refreshRate, 0);
        EXPECT_STREQ(read.displays[1].name, row.displayReadBack);
    }
}

// Guards the size of kGameRecordTextBytes. Whoever widens a field, or raises the number of
// displays, has to raise that constant too, or a full record no longer fits and is not written.
TEST(GameRecordRules, TheLongestRecordIsStillWhole) {
    vrel::GameRecord record = gameRecord(
        identity(2147483647, 18446744073709551615ULL, "ffffffff-ffff-ffff-ffff-ffffffffffff"), "",
        GameRecordWriter::Launcher);
    // Filling all but the last byte keeps the zero there from the zeroed structure, so the text
    // stays terminated at its greatest length. The display names below are filled in the same way.
    SDL_memset(record.options, 'o', sizeof record.options - 1);
    record.displayCount = vrel::kGameRecordDisplays;
    for (vrel::GameRecordDisplay& display : record.displays) {
        // The values are chosen for the width of their digits and signs, while still being ones
        // the parser accepts.
        display = vrel::GameRecordDisplay{2147483647, 100000, 100000, 10000, -1000000, -1000000, {}};
        SDL_memset(display.name, 'n', sizeof display.name - 1);
    }
    char text[vrel::kGameRecordTextBytes];
    const size_t length = vrel::FormatGameRecord(record, text, sizeof text);
    ASSERT_GT(length, 0u);
    vrel::GameRecord read{};
    ASSERT_EQ(vrel::ParseGameRecord(text, length, &read), GameRecordParse::Ok);
    EXPECT_EQ(read.displayCount, vrel::kGameRecordDisplays);

    // A buffer too small must yield length 0 and an empty text. A cut record could be taken for a
    // finished one by its first lines, and would be read back as damaged.
    char small[64];
    EXPECT_EQ(vrel::FormatGameRecord(record, small, sizeof small), 0u) << "cut records are never made";
    EXPECT_STREQ(small, "");
}

// The path comes from dropping the last folder of the preference directory and putting the
// record's name in its place. That is how the launcher and the game, with different application
// folders under one organisation, arrive at the same file: .../Orvex/launcher/ and .../Orvex/game/
// both give .../Orvex/running-game. The slash at the end is optional. A relative path with nothing
// above it, an empty path or null gives an empty path, which means no record.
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

TEST(GameRecordRules, JoinGameOptionsCutsBetweenCharactersToFit) {
    const std::string padding(257, 'p');  // "-" and this, then a blank: 259 bytes before the next word
    struct Row {
        const char* name;
        std::vector<std::string> words;
        size_t size;
        std::string joined;
    };
    // With 260 bytes there is room for 259 and the terminator. "-" and the padding take 258, so
    // one more byte fits exactly, but a two-byte character would need 260 and is dropped whole.
    // The rows with three and four bytes shorten the padding to 256 and 255, so that each
    // character again lacks one byte. In the last row 257 and 2 make 259: the character stays and
    // only the x after it goes.
    const Row rows[] = {
        {"the launcher's words", {"-no_launcher", "-windowed", "-30fps"}, 260, "-no_launcher -windowed -30fps"},
        {"no words", {}, 260, ""},
        {"cut in a word", {"-no_launcher", "-windowed", "-30fps"}, 8, "-no_lau"},
        {"a character at the cut of a small buffer", {"-name", "\xc3\x89lan"}, 8, "-name "},
        {"exactly full", {"-" + padding + "x"}, 260, "-" + padding + "x"},
        {"a two-byte character at the cut", {"-" + padding + "\xc3\xbc"}, 260, "-" + padding},
        {"a three-byte character at the cut", {"-" + padding.substr(1) + "\xe2\x82\xac"}, 260, "-" + padding.substr(1)},
        {"a four-byte character at the cut", {"-" + padding.substr(2) + "\xf0\x9f\x8e\xae"}, 260,
         "-" + padding.substr(2)},
        {"a character that ends at the cut stays", {"-" + padding.substr(1) + "\xc3\xbc" + "x"}, 260,
         "-" + padding.substr(1) + "\xc3\xbc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first word is the program's name, which is not an option and must not show up in the
        // joined text.
        std::vector<const char*> argv{"Orvex"};
        for (const std::string& word : row.words) argv.push_back(word.c_str());
        // Ends the vector with null as main's own is; the count passed below leaves that entry
        // out.
        argv.push_back(nullptr);
        // Filled with 'z', so a byte left unwritten cannot pass for the terminator.
        std::vector<char> text(row.size, 'z');
        vrel::JoinGameOptions(static_cast<int>(argv.size() - 1), argv.data(), text.data(), text.size());
        EXPECT_EQ(std::string(text.data()), row.joined);
    }
    char text[vrel::kGameRecordOptionsBytes];
    vrel::JoinGameOptions(3, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "") << "no argument vector: no options";
}

// A word that blanks would split, or that is empty, reads back as one.
TEST(GameRecordRules, JoinGameOptionsQuotesWhatWouldNotReadAsOneWord) {
    struct Row {
        std::vector<const char*> words;
        const char* joined;
    };
    // Blanks, tabs, quotes, backslashes and emptiness each call for quotes, and inside them a
    // quote or backslash gets a backslash in front: a\b has no blank, yet becomes "a\\b". Without
    // quotes an empty word would vanish between two blanks. An apostrophe or a plus sign changes
    // nothing, so it's stays bare.
    const Row rows[] = {
        {{"-mod", "My Mod"}, "-mod \"My Mod\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"a\\b", "tab\there"}, "\"a\\\\b\" \"tab\there\""},
        {{"", "x"}, "\"\" x"},
        {{"it's", "+map", "-width", "1920"}, "it's +map -width 1920"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.joined);
        std::vector<const char*> argv{"Orvex"};
        argv.insert(argv.end(), row.words.begin(), row.words.end());
        char text[vrel::kGameRecordOptionsBytes];
        // This vector has no null at its end, so the count alone tells where the words stop.
        vrel::JoinGameOptions(static_cast<int>(argv.size()), argv.data(), text, sizeof text);
        EXPECT_STREQ(text, row.joined);
    }
    const char* argv[] = {"Orvex", "Mod \xc3\xa9t\xc3\xa9"};
    char small[7];  // room for the quote, "Mod " and one byte of the first e
    // The quote and "Mod " take 5 bytes, and the two-byte character would need 7 where 6 are free
    // before the terminator. The closing quote is lost with the rest, so a reader of cut options
    // has to cope with an open one.
    vrel::JoinGameOptions(2, argv, small, sizeof small);
    EXPECT_STREQ(small, "\"Mod ") << "a quoted word is cut between characters too";
}

// ---- on the real system ----------------------------------------------------------

fs::path dataHome() {
    // XDG_DATA_HOME must be set before these tests run, since a path cannot be made from the null
    // that getenv gives otherwise. It should name a scratch folder: the fixture deletes the Orvex
    // and Elsewhere folders in it.
    return fs::path(std::getenv("XDG_DATA_HOME"));
}

fs::path recordFile() {
    // The record lies directly in the organisation's folder, above the application folders.
    // "Orvex" has to match the organisation that the tests pass at start-up.
    return dataHome() / "Orvex" / vrel::kGameRecordName;
}

// A file that cannot be opened gives an empty text rather than an error. The tests use that to say
// "no record"; where an empty file must be told from a missing one, they ask fs::exists as well.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes straight over what is there, or through a link if one is there. The stream is a temporary
// that closes at the end of the statement, so the text is in the file before the next call looks
// at it.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The buffer is filled while the string's length argument is worked out, thus before the string
// copies from it. If formatting fails, the length 0 makes an empty string.
std::string recordText(const vrel::GameRecord& record) {
    char text[vrel::kGameRecordTextBytes];
    return std::string(text, vrel::FormatGameRecord(record, text, sizeof text));
}

std::string recordText(const vrel::ProcessIdentity& process, const char* options,
                       GameRecordWriter writer = GameRecordWriter::Game) {
    return recordText(gameRecord(process, options, writer));
}

// Returned as a string of its own, because the boot text lies in a local structure that is gone
// after the return. Without an own identity it is empty.
std::string bootNow() {
    vrel::ProcessIdentity own{};
    return vrel::SDLGetOwnProcessIdentity(&own) ? own.boot : "";
}

// The start tick is read from the live system, so the identity matches what the layer will see
// later. This also works for a child that has ended but is not reaped; for a reaped one there is
// no start to read, which is why such tests make one up with identity().
vrel::ProcessIdentity identityOf(pid_t pid) {
    return identity(pid, vrel::SDLLookAtProcess(pid).started, bootNow().c_str());
}

// A failure here is reported but does not stop the test, which then goes on with a zeroed
// identity.
vrel::ProcessIdentity ownIdentity() {
    vrel::ProcessIdentity own{};
    EXPECT_TRUE(vrel::SDLGetOwnProcessIdentity(&own));
    return own;
}

// A child that has ended; reaped unless asked to stay a zombie.
pid_t endedChild(bool reap) {
    // The child leaves with _exit, which skips exit handlers and does not flush the output buffers
    // copied from the parent; a plain exit could print the test's pending output twice.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    if (reap) waitpid(child, nullptr, 0);
    else {
        siginfo_t info{};
        // The call blocks until the child has ended, so a later look cannot still find it alive.
        // WNOWAIT leaves the zombie in place for a later waitpid; until then its number stays
        // taken.
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);  // ended, still unreaped
    }
    return child;
}

// Children that live until the test ends: one running this test's own
// program (another game, to the layer), or another program.
class LiveChildren {
public:
    // SIGKILL also ends a child that a test has stopped with SIGSTOP, where a politer signal would
    // stay pending. Waiting for each one reaps it, so no zombies pile up from test to test.
    ~LiveChildren() {
        for (const pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    // A fork without exec goes on running this very executable, so its program lies in the same
    // folder as the test's own and passes for a game. Nothing has to be waited for: the child can
    // be looked at as soon as fork returns.
    pid_t ofThisProgram() {
        const pid_t child = fork();
        if (child == 0) {
            // pause returns after a handled signal, hence the loop. The child must not leave this
            // function, or a second copy of the test would run on.
            for (;;) pause();
        }
        children_.push_back(child);
        return child;
    }

    // posix_spawn returns once the program runs.
    pid_t sleeping() {
        pid_t child = 0;
        const char* argv[] = {"sleep", "600", nullptr};
        // The p in the name means that "sleep" is looked up along PATH. The cast is there for the
        // function's old signature, which takes char* const*, though the words are constants.
        EXPECT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
        children_.push_back(child);
        return child;
    }

private:
    std::vector<pid_t> children_;
};

// Each test starts without a record and ends with SDL shut down and its folders gone. The children
// are members, so they are killed when the fixture is destroyed, after TearDown: a process named
// by a record is still alive while the shutdown decides about that record.
class GameRecordFile : public testing::Test {
protected:
    void SetUp() override {
        std::error_code ignored;
        fs::remove_all(dataHome() / "Orvex", ignored);
        startDirectory_ = fs::current_path();
    }
    void TearDown() override {
        // SDL_WasInit(0) gives all subsystems that are up. Many tests leave the shutdown to this
        // place, and one that stops at a failed assertion gets here with SDL still running. It has
        // to come before the folders are removed, since shutting down looks at the record.
        if (SDL_WasInit(0)) vrel::SDLShutdown();
        std::error_code ignored;
        fs::remove_all(dataHome() / "Orvex", ignored);
        fs::remove_all(dataHome() / "Elsewhere", ignored);
        // Put back so that a changed working directory does not carry over to the next test.
        fs::current_path(startDirectory_);
    }

    // Entries beside the record other than the application folders, the
    // record and its lock.
    static std::vector<std::string> strayEntries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(recordFile().parent_path())) {
            const std::string name = entry.path().filename().string();
            // Folders are passed over as application folders unless their name starts with the
            // record's name. A record moved aside, such as "running-game.moved-...", therefore
            // still counts as a stray even when it is a folder.
            if (entry.is_directory() && name.find(vrel::kGameRecordName) != 0) continue;
            if (name == vrel::kGameRecordName || name == std::string(vrel::kGameRecordName) + ".lock") continue;
            names.push_back(name);
        }
        return names;
    }

    // Reads and parses the file without the layer's judgement of the process, so it shows what was
    // written and not whether that process counts as running.
    static vrel::GameRecord recordNow() {
        const std::string text = readText(recordFile());
        vrel::GameRecord record{};
        EXPECT_EQ(vrel::ParseGameRecord(text.data(), text.size(), &record), GameRecordParse::Ok) << text;
        return record;
    }

    orvextest::LogCapture log_;
    LiveChildren children_;

private:
    fs::path startDirectory_;
};

TEST_F(GameRecordFile, TheGamesStartUpRecordsItAndItsCleanShutdownRemovesIt) {
    const char* argv[] = {"Orvex", "-no_launcher", "-windowed", "-30fps", nullptr};
    vrel::SDLInitGame("Orvex", "game", kFlags, 4, argv);

    ASSERT_TRUE(fs::exists(recordFile()));
    // Only the owner may read or write the record. The mask limits the comparison to the
    // permission bits proper.
    EXPECT_EQ(fs::status(recordFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(strayEntries(), std::vector<std::string>{}) << "the file written first was renamed over the record";
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    // The record names this test process, which is alive and runs its own program, so it reads as
    // a running game.
    EXPECT_STREQ(verdictName(reading.verdict), "running");
    EXPECT_EQ(reading.record.process.pid, getpid());
    EXPECT_EQ(reading.record.writer, GameRecordWriter::Game);
    EXPECT_STREQ(reading.record.options, "-no_launcher -windowed -30fps");
    // The dummy video driver's one display, as SDL found it.
    ASSERT_EQ(reading.record.displayCount, 1);
    SDL_DisplayMode desktop{};
    // Compared with what SDL reports at this moment and not with fixed numbers, so the test does
    // not depend on the mode that the dummy driver happens to offer.
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(reading.record.displays[0].index, 0);
    EXPECT_EQ(reading.record.displays[0].w, desktop.w);
    EXPECT_EQ(reading.record.displays[0].h, desktop.h);
    EXPECT_EQ(reading.record.displays[0].refreshRate, desktop.refresh_rate);
    EXPECT_STREQ(reading.record.displays[0].name, SDL_GetDisplayName(0));
    EXPECT_TRUE(log_.lines().empty());

    vrel::SDLShutdown();

    EXPECT_FALSE(fs::exists(recordFile()));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(GameRecordFile, TheLauncherRecordsTheGameItStartsAndTheGameTakesItOver) {
    vrel::SDLInit("Orvex", "launcher", kFlags);
    const pid_t game = children_.ofThisProgram();
    const char* argv[] = {"../MacOS/Orvex", "-no_launcher", "-windowed", nullptr};
    // The launcher passes the number of the child it has just started together with that child's
    // arguments. The path in the first argument is left out of the recorded options, and the
    // displays are the ones the launcher's own SDL sees.
    ASSERT_TRUE(vrel::SDLRecordStartedGame(game, 3, argv));
    vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    EXPECT_STREQ(verdictName(reading.verdict), "running") << reading.reason;
    EXPECT_EQ(reading.record.process.pid, game);
    EXPECT_EQ(reading.record.writer, GameRecordWriter::Launcher);
    EXPECT_STREQ(reading.record.options, "-no_launcher -windowed");
    EXPECT_EQ(reading.record.displayCount, 1);
    vrel::SDLShutdown();
    EXPECT_TRUE(fs::exists(recordFile())) << "the launcher's shutdown leaves the game's record";

    // The game's start-up, as the process that record names.
    writeText(recordFile(), recordText(ownIdentity(), "-no_launcher -windowed", GameRecordWriter::Launcher));
    const char* gameArgv[] = {"Orvex", "-no_launcher", "-windowed", nullptr};
    // The record already names this process, so start-up must see it as its own and write it anew
    // with the game as writer. Were it taken for another running game, it would stay the
    // launcher's and a line would be logged.
    vrel::SDLInitGame("Orvex", "game", kFlags, 3, gameArgv);
    EXPECT_EQ(recordNow().writer, GameRecordWriter::Game);
    EXPECT_EQ(recordNow().process.pid, getpid());
    EXPECT_TRUE(log_.lines().empty());
    vrel::SDLShutdown();
    EXPECT_FALSE(fs::exists(recordFile()));
}

// What the game's start-up and shutdown leave beside the data folder, from
// what lay there before.
TEST_F(GameRecordFile, StartUpAndShutdownTakeOnlyWhatIsTheirs) {
    // Seen from the data folder this climbs one level up. The process number in the name keeps
    // test runs that go on at the same time apart.
    const std::string escape = "../orvex-escape-" + std::to_string(getpid());
    const std::string anotherGameText = recordText(identityOf(children_.ofThisProgram()), "-another");
    const std::string sleepingText = recordText(identityOf(children_.sleeping()), "-sleep");
    // A record being written lies in a file named after its writer's process number. One number
    // here belongs to a process that has ended, the other to one that lives, which is what decides
    // whether start-up removes such a file.
    const std::string goneWriter = std::to_string(endedChild(true));
    const std::string liveWriter = std::to_string(children_.ofThisProgram());
    // The messages put organisation and application in brackets; each row adds its own names to
    // this beginning.
    const std::string noFolder = "No preference directory for [";
    const std::string notKept = "The running game's record is not kept: there is no preference directory";
    struct Row {
        const char* name;
        std::function<void()> before;
        std::vector<std::pair<std::string, std::string>> startUps;  // organisation and application, in order
        const char* afterStart;     // "own", "before" (what lay there) or "none"
        const char* afterShutdown;  // "before" or "none"
        std::vector<std::string> lines;  // beginnings, in order
        std::function<void()> check;
    };
    // Each check runs between start-up and shutdown, while the game's record should still be
    // there. The first row starts twice without a shutdown between: the record has to move with
    // the organisation, leaving none under Orvex and one under Elsewhere. A row whose record names
    // a live process of another program ends with "own", because being alive is not enough to hold
    // the place.
    const Row rows[] = {
        {"a second start-up under another organisation",
         [] {},
         {{"Orvex", "game"}, {"Elsewhere", "game"}},
         "none",
         "none",
         {},
         [] { EXPECT_TRUE(fs::exists(dataHome() / "Elsewhere" / vrel::kGameRecordName)); }},
        {"another game runs: its record stays",
         [&] { writeText(recordFile(), anotherGameText); },
         {{"Orvex", "game"}},
         "before",
         "before",
         {"The running game's record names another game that runs ["},
         [] {}},
        {"a live process of another program: not a game's record",
         [&] { writeText(recordFile(), sleepingText); },
         {{"Orvex", "game"}},
         "own",
         "none",
         {},
         [] {}},
        {"a launcher's record of this game, taken over",
         [] { writeText(recordFile(), recordText(ownIdentity(), "-a", GameRecordWriter::Launcher)); },
         {{"Orvex", "game"}},
         "own",
         "none",
         {},
         [] {}},
        {"leftovers of gone writers go; a live writer's stays",
         [&] {
             writeText(recordFile().string() + "." + goneWriter + ".new", "half a rec");
             writeText(recordFile().string() + "." + liveWriter + ".new", "being writ");
         },
         {{"Orvex", "game"}},
         "own",
         "none",
         {},
         [&] {
             EXPECT_FALSE(fs::exists(recordFile().string() + "." + goneWriter + ".new"));
             EXPECT_TRUE(fs::exists(recordFile().string() + "." + liveWriter + ".new"));
         }},
        {"a folder in the record's place is moved aside",
         [] { fs::create_directories(recordFile() / "inside"); },
         {{"Orvex", "game"}},
         "own",
         "none",
         {"Something that is not a plain file lay at the running game's record [" + recordFile().string() +
          "]: moved aside to [" + recordFile().string() + ".moved-" + std::to_string(getpid()) + "-1]"},
         [] {
             // The inner folder is still there, so the whole thing was renamed and nothing in it
             // was deleted.
             EXPECT_TRUE(fs::is_directory(recordFile().string() + ".moved-" + std::to_string(getpid()) + "-1/inside"));
         }},
        {"a link in the record's place is moved aside",
         [] {
             // create_symlink makes no folders, unlike writeText, so the folder for the link has
             // to be made first. The check then finds a link under the new name: it was the link
             // that was moved, not what it points to.
             fs::create_directories(recordFile().parent_path());
             fs::create_symlink("/dev/null", recordFile());
         },
         {{"Orvex", "game"}},
         "own",
         "none",
         {"Something that is not a plain file lay at the running game's record ["},
         [] { EXPECT_TRUE(fs::is_symlink(recordFile().string() + ".moved-" + std::to_string(getpid()) + "-1")); }},
        {"an organisation that climbs out of the data folder",
         [] {},
         {{escape, "game"}},
         "none",
         "none",
         {noFolder + escape + "] [game]", notKept},
         [&] { EXPECT_FALSE(fs::exists(dataHome() / escape)) << "a folder outside the data folder"; }},
        {"an empty organisation and application",
         [] {},
         {{"", ""}},
         "none",
         "none",
         {noFolder + "] []", notKept},
         [] { EXPECT_FALSE(fs::exists(dataHome() / vrel::kGameRecordName)); }},
        {"an application of two folders",
         [] {},
         {{"Orvex", "a/b"}},
         "none",
         "none",
         {noFolder + "Orvex] [a/b]", notKept},
         [] { EXPECT_FALSE(fs::exists(dataHome() / "Orvex" / "a")); }},
        {"an application \"..\"",
         [] {},
         {{"Orvex", ".."}},
         "none",
         "none",
         {noFolder + "Orvex] [..]", notKept},
         [] { EXPECT_FALSE(fs::exists(dataHome() / vrel::kGameRecordName)); }},
        {"a file where the game's folder goes",
         [] { writeText(dataHome() / "Orvex" / "game", "not a folder"); },
         {{"Orvex", "game"}},
         "none",
         "none",
         {notKept},
         [] {
             EXPECT_EQ(readText(dataHome() / "Orvex" / "game"), "not a folder");
             EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        // SetUp runs once for the whole table, so each row has to clear away what the one before
        // it left, such as moved folders or a file in the game's place.
        fs::remove_all(dataHome() / "Orvex", ignored);
        fs::remove_all(dataHome() / "Elsewhere", ignored);
        row.before();
        // Taken after the row's preparation and before start-up, so "before" can be compared byte
        // for byte. It is empty where no plain record was laid out.
        const std::string before = readText(recordFile());
        log_.clear();

        for (const auto& [organisation, application] : row.startUps) {
            const char* argv[] = {"Orvex", "-own", nullptr};
            vrel::SDLInitGame(organisation.c_str(), application.c_str(), kFlags, 2, argv);
        }
        // Turns the row's word into the text expected in the file: the old text for "before",
        // nothing for "none". "own" stays a mark, because the record written at start-up holds a
        // start tick that the table cannot spell out; it is checked by its fields instead.
        const std::string afterStart = std::string(row.afterStart) == "own"      ? "own"
                                       : std::string(row.afterStart) == "before" ? before
                                                                                 : "";
        if (afterStart == "own") {
            EXPECT_EQ(recordNow().process.pid, getpid());
            EXPECT_STREQ(recordNow().options, "-own");
        } else {
            EXPECT_EQ(readText(recordFile()), afterStart);
        }
        const std::vector<std::string> texts = log_.texts();
        // Must stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(texts.size(), row.lines.size()) << (texts.empty() ? "" : texts[0]);
        // rfind from position 0 can match only at the very beginning, so this asks whether the
        // message starts with the expected text; paths and details after it are left open.
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(row.lines[i], 0), 0u) << texts[i];
        row.check();

        vrel::SDLShutdown();
        // The shutdown takes away the record of this process and leaves another game's exactly as
        // it was. The check for Elsewhere holds for the rows that never used it too.
        EXPECT_EQ(readText(recordFile()), std::string(row.afterShutdown) == "before" ? before : "");
        EXPECT_FALSE(fs::exists(dataHome() / "Elsewhere" / vrel::kGameRecordName));
    }
    std::error_code ignored;
    // TearDown clears only the two organisation folders, so a folder made outside the data folder
    // by a failing row is removed here.
    fs::remove_all(dataHome() / escape, ignored);
}

// The launcher's use of the layer: start-up, reading, shutdown.
TEST_F(GameRecordFile, OtherCallersNeverWriteTheRecordAndLeaveAnotherProcesssRecordAlone) {
    vrel::SDLInit("Orvex", "launcher", kFlags);
    vrel::SDLShutdown();
    EXPECT_FALSE(fs::exists(recordFile())) << "only the game's start-up writes it";

    // Another game's record, running or not.
    const std::string others[] = {
        recordText(identityOf(children_.ofThisProgram()), "-running"),
        recordText(identity(endedChild(true), 5, bootNow().c_str()), "-gone"),
    };
    // Even the record of a process that is gone has to survive: the launcher's start-up and
    // shutdown do not tidy up, which is left to SDLRemoveGoneGameRecord. The text is compared
    // whole, so rewriting the same record in another form would fail too.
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
    const std::string later = recordText(identityOf(children_.ofThisProgram()), "-later");
    // Stands in for a later game that replaced the file while this one ran. The shutdown has to
    // look at whom the record names at that moment; remembering that it once wrote a record there
    // would make it delete the later game's.
    writeText(recordFile(), later);

    vrel::SDLShutdown();

    EXPECT_EQ(readText(recordFile()), later);
}

TEST_F(GameRecordFile, ReadingJudgesWhatTheSystemShowsNow) {
    const std::string boot = bootNow();
    const vrel::ProcessIdentity own = ownIdentity();
    // Stays unreaped through the whole table, so that its row sees an ended process whose number
    // is still taken. It is reaped near the end of the test to turn it into a missing one.
    const pid_t zombie = endedChild(false);
    const pid_t sleeping = children_.sleeping();
    const vrel::GameProgram ownProgram = vrel::SDLGetOwnGameProgram();
    // The same folder as the test's own, but with the path of the sleeping program as interpreter.
    // The same live process is thus refused under one description of the game and accepted under
    // the other.
    const vrel::GameProgram sleepIsTheGame{ownProgram.folder, vrel::SDLGetProcessProgram(sleeping)};
    struct Row {
        const char* name;
        vrel::ProcessIdentity recorded;
        const vrel::GameProgram& game;
        GameRecordVerdict verdict;
        const char* reason;
    };
    // The live process of another program is Unusable and not Gone: number, start and boot all
    // match, so the recorded process has not ended; it just is not the game. The rows for another
    // start and another boot change one part of this process's own identity each, so that part
    // alone decides.
    const Row rows[] = {
        {"this very process", own, ownProgram, GameRecordVerdict::Running, nullptr},
        {"an ended and reaped child", identity(endedChild(true), 1, boot.c_str()), ownProgram, GameRecordVerdict::Gone,
         "its process has ended"},
        {"an ended child not yet reaped", identityOf(zombie), ownProgram, GameRecordVerdict::Gone,
         "its process has ended"},
        {"this process's number, another start", identity(own.pid, own.started + 1, boot.c_str()), ownProgram,
         GameRecordVerdict::Gone, "its process number belongs to another program now"},
        {"this process in another boot", identity(own.pid, own.started, "00000000-0000-4000-8000-000000000000"),
         ownProgram, GameRecordVerdict::Gone, "the system has started again since"},
        {"a live process of another program", identityOf(sleeping), ownProgram, GameRecordVerdict::Unusable,
         "its process runs another program than the game"},
        {"the same, where that program is the game script's interpreter", identityOf(sleeping), sleepIsTheGame,
         GameRecordVerdict::Running, nullptr},
    };
    vrel::SDLInit("Orvex", "launcher", kFlags);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(recordFile(), recordText(row.recorded, "-windowed"));
        const vrel::GameRecordReading reading = vrel::SDLReadGameRecord(row.game);
        EXPECT_STREQ(verdictName(reading.verdict), verdictName(row.verdict)) << reading.reason;
        if (row.reason) EXPECT_STREQ(reading.reason, row.reason);
        else EXPECT_EQ(reading.reason, nullptr);
        // What the record says comes out with every verdict of this table, so a caller can still
        // show the process number and options of a game that is gone.
        EXPECT_EQ(reading.record.process.pid, row.recorded.pid);
        EXPECT_STREQ(reading.record.options, "-windowed");
    }
    EXPECT_FALSE(vrel::SDLLookAtProcess(sleeping).stopped);
    kill(sleeping, SIGSTOP);
    // WUNTRACED makes waitpid return once the child has stopped. Without the wait the look below
    // could come before the signal has taken effect.
    waitpid(sleeping, nullptr, WUNTRACED);
    EXPECT_TRUE(vrel::SDLLookAtProcess(sleeping).stopped);
    waitpid(zombie, nullptr, 0);
    EXPECT_EQ(vrel::SDLLookAtProcess(zombie).look, ProcessLook::Missing);
    // 0 and -1 are no process numbers: kill and waitpid take them for groups of processes. The
    // look has to answer Missing for them instead of passing them on.
    EXPECT_EQ(vrel::SDLLookAtProcess(0).look, ProcessLook::Missing);
    EXPECT_EQ(vrel::SDLLookAtProcess(-1).look, ProcessLook::Missing);
    EXPECT_EQ(vrel::SDLGetProcessProgram(zombie), "");
}

TEST_F(GameRecordFile, AbsentAndUnusableRecordsAreNoRecord) {
    struct Row {
        const char* name;
        // A plain function pointer is enough, because none of these lambdas captures anything.
        void (*make)();
        GameRecordVerdict verdict;
        const char* reason;
    };
    // Each way of being unusable has a reason of its own. Links are refused as such and not
    // followed, so one that leads to a perfectly good record of this process is treated like a
    // folder or a pipe.
    const Row rows[] = {
        {"absent", [] {}, GameRecordVerdict::Absent, "there is none"},
        {"empty", [] { writeText(recordFile(), ""); }, GameRecordVerdict::Unusable, "it is empty"},
        {"damaged", [] { writeText(recordFile(), "vrel game record 2\npid 12"); }, GameRecordVerdict::Unusable,
         "it is damaged"},
        {"foreign", [] { writeText(recordFile(), "something else\n"); }, GameRecordVerdict::Unusable,
         "it is not a record of this kind"},
        {"a folder", [] { fs::create_directories(recordFile()); }, GameRecordVerdict::Unusable,
         "it is not a plain file"},
        // Opened for reading, a pipe without a writer would hold the start.
        {"a pipe", [] { mkfifo(recordFile().c_str(), 0600); }, GameRecordVerdict::Unusable,
         "it is not a plain file"},
        {"a link to itself", [] { fs::create_symlink(recordFile().filename(), recordFile()); },
         GameRecordVerdict::Unusable, "it is not a plain file"},
        {"a link to a good record", [] {
             writeText(recordFile().string() + "-elsewhere", recordText(ownIdentity(), "-x"));
             // The target is a bare name, which the system resolves from the folder that holds the
             // link.
             fs::create_symlink(recordFile().filename().string() + "-elsewhere", recordFile());
         },
         GameRecordVerdict::Unusable, "it is not a plain file"},
    };
    vrel::SDLInit("Orvex", "launcher", kFlags);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        // remove_all also clears a folder with its contents, and removes a link without touching
        // its target. The organisation's folder remains, which the pipe and the link to itself
        // need, as their rows create no folder.
        fs::remove_all(recordFile(), ignored);
        row.make();
        const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
        EXPECT_STREQ(verdictName(reading.verdict), verdictName(row.verdict));
        EXPECT_STREQ(reading.reason, row.reason);
    }
    EXPECT_TRUE(log_.lines().empty()) << "reading logs nothing; the launcher says what it makes of it";
}

// A folder that others may write: their record of a game, running or not,
// is not the user's. Root alone can hand a file to another user.
TEST_F(GameRecordFile, AnotherUsersRecordIsNoRecord) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // The usual number of the user "nobody", or the one below it if this process already runs as
    // that user, so the file really ends up with someone else.
    const uid_t other = getuid() == 65534 ? 65533 : 65534;
    const std::string records[] = {
        recordText(ownIdentity(), "-running"),
        recordText(identity(endedChild(true), 5, bootNow().c_str()), "-gone"),
    };
    vrel::SDLInit("Orvex", "launcher", kFlags);
    for (const std::string& text : records) {
        writeText(recordFile(), text);
        // Done in each round after writing. Opening the file again in the second round keeps its
        // owner, and root may write to it all the same.
        ASSERT_EQ(chown(recordFile().c_str(), other, other), 0);
        const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
        EXPECT_STREQ(verdictName(reading.verdict), "unusable");
        EXPECT_STREQ(reading.reason, "it belongs to another user");
        EXPECT_STREQ(reading.record.options, "") << "nothing of its text comes out";
    }
}

TEST_F(GameRecordFile, AnUnreadableRecordIsNoRecord) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // The text is a good record, so the missing permission is the only thing that can spoil the
    // reading. TearDown can still delete the file, because deleting asks for rights on the folder
    // and not on the file.
    writeText(recordFile(), kGoodText);
    fs::permissions(recordFile(), fs::perms::none);
    vrel::SDLInit("Orvex", "launcher", kFlags);
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    EXPECT_STREQ(verdictName(reading.verdict), "unusable");
    EXPECT_STREQ(reading.reason, "it cannot be read");
}

TEST_F(GameRecordFile, OnlyARecordOfAGoneProcessIsRemovedByAnother) {
    // The start tick 5 is made up, as a reaped process has none left to read.
    const vrel::ProcessIdentity gone = identity(endedChild(true), 5, bootNow().c_str());
    const vrel::ProcessIdentity running = identityOf(children_.ofThisProgram());
    struct Row {
        const char* name;
        std::string text;  // empty: no record
        vrel::ProcessIdentity asked;
        bool removed;
    };
    // Two things must hold before the record is removed: it names exactly the process that was
    // asked about, and that process is gone. The last row is the case behind the first rule:
    // between the launcher's reading and its request a new game may have written its own record.
    // The row before it has the same process number with start 6 instead of 5, which already makes
    // it another process.
    const Row rows[] = {
        {"the gone process's record", recordText(gone, "-gone"), gone, true},
        {"no record", "", gone, false},
        {"a running game's record", recordText(running, "-running"), running, false},
        {"another gone process's record", recordText(identity(gone.pid, gone.started + 1, gone.boot), "-other"), gone,
         false},
        {"a record a new game wrote meanwhile", recordText(running, "-new"), gone, false},
    };
    vrel::SDLInit("Orvex", "launcher", kFlags);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        fs::remove(recordFile(), ignored);
        if (!row.text.empty()) writeText(recordFile(), row.text);
        EXPECT_EQ(vrel::SDLRemoveGoneGameRecord(row.asked), row.removed);
        // A refusal must leave the text untouched. For the row without a record both sides are
        // empty.
        EXPECT_EQ(readText(recordFile()), row.removed ? "" : row.text);
    }
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(GameRecordFile, TheLauncherLeavesTheRecordOfAnotherGameThatRuns) {
    const std::string another = recordText(identityOf(children_.ofThisProgram()), "-another");
    writeText(recordFile(), another);
    vrel::SDLInit("Orvex", "launcher", kFlags);
    const char* argv[] = {"../MacOS/Orvex", "-no_launcher", nullptr};
    // The new child is alive and would pass as a game, yet the record that is already there wins,
    // as its process runs too. The refusal is reported by the return value and by one logged line.
    EXPECT_FALSE(vrel::SDLRecordStartedGame(children_.ofThisProgram(), 2, argv));
    EXPECT_EQ(readText(recordFile()), another);
    EXPECT_EQ(log_.lines().size(), 1u);
    // A number without a process has no start tick that could be recorded, so there is nothing to
    // write.
    EXPECT_FALSE(vrel::SDLRecordStartedGame(endedChild(true), 2, argv)) << "a process that is not there";
}

TEST_F(GameRecordFile, WithoutAPreferenceDirectoryTheGameGoesOnWithoutARecord) {
    const char* argv[] = {"Orvex", nullptr};
    // A null organisation gives no preference directory, and without one there is no path for a
    // record. Start-up says so once and goes on; reading then reports Absent, as if no game had
    // run, and removing reports that nothing was removed.
    vrel::SDLInitGame(nullptr, "game", kFlags, 1, argv);

    EXPECT_EQ(log_.count("The running game's record is not kept: there is no preference directory"), 1);
    EXPECT_STREQ(verdictName(vrel::SDLReadGameRecord().verdict), "absent");
    EXPECT_FALSE(vrel::SDLRemoveGoneGameRecord(ownIdentity()));
    vrel::SDLShutdown();
}

TEST_F(GameRecordFile, ARecordThatCannotBeWrittenIsOneErrorLine) {
    // A folder where this process writes the record first: it cannot be opened as a file.
    const fs::path fresh = recordFile().string() + "." + std::to_string(getpid()) + ".new";
    // The folder inside keeps the outer one from being empty, so a simple removal of the leftover
    // cannot clear the way for the new file.
    fs::create_directories(fresh / "inside");
    const char* argv[] = {"Orvex", nullptr};
    vrel::SDLInitGame("Orvex", "game", kFlags, 1, argv);

    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, SDL_LOG_PRIORITY_ERROR);
    // Only the beginning is compared, because the system's own words for the error follow the
    // colon.
    EXPECT_EQ(lines[0].text.rfind("The running game's record could not be written to [" + recordFile().string() + "]: ", 0),
              0u)
        << lines[0].text;
    EXPECT_FALSE(fs::exists(recordFile()));
    vrel::SDLShutdown();
    // The shutdown must not delete what it did not write, even though the folder bears the name of
    // this process's own unfinished file.
    EXPECT_TRUE(fs::is_directory(fresh / "inside"));
}

}  // namespace
