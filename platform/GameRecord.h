// The record of the running game: a small text file that the game's start-up
// (SDLInitGame) writes and its clean shutdown (SDLShutdown) removes, so that
// whoever starts next can tell a game that still runs from one that ended
// without shutting down (a crash, a kill, a power loss).
//
// It lives in the organisation's per-user folder, the parent of every
// application's preference directory (on Linux $XDG_DATA_HOME/Orvex/, on
// macOS ~/Library/Application Support/Orvex/), so the game ("Orvex", "game")
// and the launcher ("Orvex", "launcher") find the same file.
//
// A process number alone may belong to another program once the game has
// ended, so the record names the process by its number, its start time and
// the boot it ran in: on Linux the start time is field 22 of /proc/PID/stat
// (clock ticks since boot) and the boot is /proc/sys/kernel/random/boot_id;
// on macOS they are the process's p_starttime (sysctl KERN_PROC_PID, in
// microseconds since 1970) and kern.bootsessionuuid.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace vrel {

constexpr size_t kGameRecordBootBytes = 40;     // a boot id: 36 characters and the end
constexpr size_t kGameRecordOptionsBytes = 260;  // the game's arguments, cut to fit
constexpr size_t kGameRecordTextBytes = 512;     // a whole record; a longer file is damaged
constexpr char kGameRecordName[] = "running-game";

// A process, in a form that outlives its number.
struct ProcessIdentity {
    long long pid;
    unsigned long long started;
    char boot[kGameRecordBootBytes];  // empty where the system names no boot
};

struct GameRecord {
    ProcessIdentity process;
    char options[kGameRecordOptionsBytes];  // the game's arguments, blank-separated
};

// A recorded process as the system shows it now.
enum class ProcessLook {
    Missing,  // no process has that number
    Ended,    // a process that has ended but is not yet reaped
    Alive,
};

struct ProcessNow {
    ProcessLook look;
    unsigned long long started;  // when Alive or Ended
};

enum class GameRecordParse { Ok, Empty, Foreign, Damaged };

enum class GameRecordVerdict {
    Absent,    // no record: nothing is known about an earlier game
    Running,   // the recorded game runs now
    Gone,      // the recorded game ended without its clean shutdown
    Unusable,  // empty, damaged, foreign or unreadable: taken as no record
};

// What a start finds; `reason` says why in a few words, for a log line.
struct GameRecordReading {
    GameRecordVerdict verdict;
    const char* reason;
    GameRecord record;  // filled for Running and Gone
};

// ---- the format and its rules (pure) -----------------------------------------

// The record as text, one "key value" line each after a version line; a
// byte of the options that would break the lines becomes '?'. Returns the
// text's length, 0 when it does not fit.
size_t FormatGameRecord(const GameRecord& record, char* text, size_t size);

// Reads a record's text (`length` bytes, no end needed). Foreign: it is not
// this format or not this version; Damaged: its lines are wrong.
GameRecordParse ParseGameRecord(const char* text, size_t length, GameRecord* record);

// Whether the recorded game still runs, from the boot the system runs in now
// and what it shows at the recorded number. `reason` (may be null) gets a
// few words on a Gone.
GameRecordVerdict JudgeGameRecord(const ProcessIdentity& recorded, const char* bootNow, const ProcessNow& now,
                                  const char** reason);

// The record's path for a preference directory ("/d/Orvex/launcher/" gives
// "/d/Orvex/running-game"); empty when there is none or it has no parent.
std::string GameRecordPath(const char* prefPath);

// The arguments argv[1..argc-1], blank-separated, cut to fit. A word that is
// empty or holds a blank, a tab, a double quote or a backslash is written in
// double quotes, with a backslash before each quote and backslash in it:
// -mod "My Mod" "say \"hi\"" "".
void JoinGameOptions(int argc, const char* const* argv, char* text, size_t size);

// ---- the file and the system ---------------------------------------------------

// This process and another, as the system shows them.
bool SDLGetOwnProcessIdentity(ProcessIdentity* identity);
ProcessNow SDLLookAtProcess(long long pid);

// The record beside the layer's preference directory, judged; logs nothing.
// Absent without a preference directory (SDLInit without both names).
GameRecordReading SDLReadGameRecord();

// Removes that record, as a start does after a Gone. False when there was
// none or it could not go.
bool SDLRemoveGameRecord();

}  // namespace vrel
