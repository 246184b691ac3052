// The record of the running game: a small text file that names the game's
// process while it runs, so that whoever starts next can tell a game that
// still runs from one that ended without shutting down (a crash, a kill, a
// power loss). The launcher writes it for the game it starts, at the spawn;
// the game's start-up (SDLInitGame) takes over a record that names it, or
// writes its own; its clean shutdown (SDLShutdown) removes it.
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
// microseconds since 1970) and kern.bootsessionuuid. A record counts only
// when the user owns it and its process runs the game's program.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace vrel {

constexpr size_t kGameRecordBootBytes = 40;         // a boot id: 36 characters and the end
constexpr size_t kGameRecordOptionsBytes = 260;     // the game's arguments, cut to fit
constexpr size_t kGameRecordDisplayNameBytes = 64;  // a display's name, cut to fit
constexpr int kGameRecordDisplays = 8;              // the first displays, by SDL's index
constexpr size_t kGameRecordTextBytes = 2048;       // a whole record; a longer file is damaged
constexpr char kGameRecordName[] = "running-game";

// A process, in a form that outlives its number.
struct ProcessIdentity {
    long long pid;
    unsigned long long started;
    char boot[kGameRecordBootBytes];  // empty where the system names no boot
};

// Who wrote the record: the launcher at the spawn, until the game's start-up
// takes it over.
enum class GameRecordWriter { Game, Launcher };

// A display as it was when the game started: its desktop mode, which a game
// that ends without its shutdown may have left changed.
struct GameRecordDisplay {
    int index;        // SDL's
    int w, h;         // the desktop mode
    int refreshRate;  // in Hz; 0 where SDL does not say
    int x, y;         // its place on the desktop
    char name[kGameRecordDisplayNameBytes];
};

struct GameRecord {
    ProcessIdentity process;
    GameRecordWriter writer;
    char options[kGameRecordOptionsBytes];  // the game's arguments, blank-separated
    int displayCount;
    GameRecordDisplay displays[kGameRecordDisplays];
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
    bool stopped;                // Alive, but stopped (by a signal or a debugger)
};

enum class GameRecordParse { Ok, Empty, Foreign, Damaged };

enum class GameRecordVerdict {
    Absent,    // no record: nothing is known about an earlier game
    Running,   // the recorded game runs now
    Gone,      // the recorded game ended without its clean shutdown
    Unusable,  // empty, damaged, foreign, another user's, unreadable, or naming another program: taken as none
};

// What a start finds; `reason` says why in a few words, for a log line.
struct GameRecordReading {
    GameRecordVerdict verdict;
    const char* reason;
    GameRecord record;  // filled for Running and Gone, and for a record naming another program
};

// The programs that count as the game: any in `folder` (a real path, the
// folder of the game's program, where the launcher lies too), and
// `interpreter` (a real path, or empty): the one a game script names, which
// runs it until it hands over to the game's program.
struct GameProgram {
    std::string folder;
    std::string interpreter;
};

// ---- the format and its rules (pure) -----------------------------------------

// The record as text, one "key value" line each after a version line, then
// one "display INDEX W H HZ X Y NAME" line per display; a byte that would
// break the lines becomes '?'. Returns the text's length, 0 when it does not
// fit.
size_t FormatGameRecord(const GameRecord& record, char* text, size_t size);

// Reads a record's text (`length` bytes, no end needed), this version's or
// the one before (which knew no writer and no displays). Foreign: it is not
// this format or no version known; Damaged: its lines are wrong.
GameRecordParse ParseGameRecord(const char* text, size_t length, GameRecord* record);

// Whether the recorded game still runs, from the boot the system runs in now
// and what it shows at the recorded number. `reason` (may be null) gets a
// few words on a Gone.
GameRecordVerdict JudgeGameRecord(const ProcessIdentity& recorded, const char* bootNow, const ProcessNow& now,
                                  const char** reason);

// Whether a process running `program` (a real path, as the system names it;
// null or empty when it does not say) runs the game.
bool IsGameProgram(const char* program, const GameProgram& game);

// The record's path for a preference directory ("/d/Orvex/launcher/" gives
// "/d/Orvex/running-game"); empty when there is none or it has no parent.
std::string GameRecordPath(const char* prefPath);

// The arguments argv[1..argc-1], blank-separated, cut between characters to
// fit (the text is taken as UTF-8). A word that is empty or holds a blank, a
// tab, a double quote or a backslash is written in double quotes, with a
// backslash before each quote and backslash in it: -mod "My Mod" "say \"hi\"".
void JoinGameOptions(int argc, const char* const* argv, char* text, size_t size);

// How many of `length` bytes of UTF-8 text fit in `limit` bytes without
// cutting a character.
size_t FitBetweenCharacters(const char* text, size_t length, size_t limit);

// ---- the file and the system ---------------------------------------------------

// This process and another, as the system shows them.
bool SDLGetOwnProcessIdentity(ProcessIdentity* identity);
ProcessNow SDLLookAtProcess(long long pid);

// The program a process runs (Linux /proc/PID/exe, macOS proc_pidpath), ""
// where the system does not say (another user's process among them).
std::string SDLGetProcessProgram(long long pid);

// The folder of this process's own program, and no interpreter.
GameProgram SDLGetOwnGameProgram();

// The record beside the layer's preference directory, judged, with `game`
// telling which programs are the game (by default SDLGetOwnGameProgram());
// logs nothing. Absent without a preference directory (SDLInit without both
// names).
GameRecordReading SDLReadGameRecord(const GameProgram& game);
GameRecordReading SDLReadGameRecord();

// Records `pid`, a game this process has just started with argv (argv[0] its
// program), so that it counts from its start: a game slow to reach its own
// start-up is not started twice. The game's start-up takes the record over.
// A record of another game that runs is left as it is. False, with one log
// line, when nothing was written.
bool SDLRecordStartedGame(long long pid, int argc, const char* const* argv);

// Removes the record when it names `process` and that process is gone, and
// only then: a record that a new game wrote meanwhile stays. False when
// nothing was removed.
bool SDLRemoveGoneGameRecord(const ProcessIdentity& process);

}  // namespace vrel
