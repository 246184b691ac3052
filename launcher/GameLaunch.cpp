#include "GameLaunch.h"

#include "EventLoop.h"
#include "GameRecord.h"
#include "Language.h"
#include "Messages.h"
#include "SDLBoilerplate.h"
#include "SingleInstance.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// ---- The arguments.

constexpr char kGamePath[] = "../MacOS/Orvex";  // the program, seen from the working directory
constexpr char kNoLauncherFlag[] = "-no_launcher";
constexpr char kWindowedArgument[] = "-windowed";
constexpr char kNoVSyncFlag[] = "-no_vsync";
constexpr char kNoPostFlag[] = "-no_post";
constexpr char kFpsFlagStart[] = "-";
constexpr char kFpsFlagEnd[] = "fps";
constexpr char kWidthFlag[] = "-width";
constexpr char kHeightFlag[] = "-height";
constexpr char kRefreshFlag[] = "-refresh";
constexpr char kDisplayFlag[] = "-display";
constexpr char kBlank[] = " ";
constexpr char kQuote = '"';      // a word of the running game's record with a blank in it
constexpr char kEscape = '\\';   // inside such a word: the next character as it stands
constexpr int kLargestSide = 100000;      // a larger size is no size the launcher gives
constexpr std::size_t kOptionWordBytes = 32;

// ---- The options a game was started with, read back.

// The choices a game's words stand for, and the words that stand for none.
struct StartedWith {
    bool windowed = false;
    bool noVSync = false;
    bool noPost = false;
    int fps = 0;  // 0: Auto
    int width = 0;
    int height = 0;
    int display = -1;  // SDL's index; -1: none given, the game's own default
    int refresh = 0;   // Hz; 0: Auto
    std::string others;
};

constexpr int kMostDisplays = 1000;  // a larger index is none the launcher gives
constexpr char kDisplayGone[] = N_("a display that is not connected now");
// As the choices' items name them.
constexpr char kAutoValue[] = N_("Auto");
constexpr char kRateValue[] = N_("%d Hz");
constexpr std::size_t kValuedBytes = 256;

// A choice's `format` ("Resolution %s") with its value.
std::string valued(const char* format, const char* value) {
    char text[kValuedBytes] = {};
    SDL_snprintf(text, sizeof text, format, value);
    return text;
}

// ---- The checks before the start.

constexpr char kNotInBaseLog[] = "Cannot start Orvex: the working directory [%s] is not the base directory [%s]";
constexpr char kMissingLog[] = "Cannot start Orvex: [%s] is missing";
constexpr char kNotExecutableLog[] = "Cannot start Orvex: [%s] is not executable";
constexpr char kNotInBaseMessage[] =
    N_("Orvex could not be started.\n\nThe launcher could not enter its own folder:\n%s");
constexpr char kMissingMessage[] = N_("Orvex could not be started.\n\nThe game program is missing:\n%s");
constexpr char kNotExecutableMessage[] = N_(
    "Orvex could not be started.\n\nThe game program is not executable:\n%s\n\n"
    "The file is there, but it is not marked as a program that may be run.");
constexpr char kRefusedLog[] = "Cannot start Orvex: the system refused to run [%s]: %s";
constexpr char kRefusedMessage[] =
    N_("Orvex could not be started.\n\nThe system refused to run the game program:\n%s\n\n%s");
constexpr char kUnknownPath[] = N_("(unknown)");

// The reasons a refusal is told by, for the log and for the player.
constexpr char kMissingInterpreterLog[] = "its interpreter [%s] is missing";
constexpr char kMissingInterpreterSentence[] = N_("It is a script whose interpreter, %s, is missing.");
constexpr char kMissingHelperLog[] = "a program it needs to start (such as its loader) is missing";
constexpr char kMissingHelperSentence[] = N_("A program it needs to start (such as its loader) is missing.");
constexpr char kForeignFileSentence[] =
    N_("It is not a program that this computer can run: it may be made for another kind of system, or be damaged.");
constexpr char kOtherReasonSentence[] = N_("The system's reason: %s.");
constexpr char kScriptMark[] = "#!";
constexpr std::size_t kHeadBytes = 256;  // a #! line longer than this is cut

// Owns the real paths it resolves (realpath allocates them).
struct LaunchPlace {
    char* workingDirectory = realpath(".", nullptr);
    char* baseDirectory = nullptr;
    bool gameThere = access(kGamePath, F_OK) == 0;
    bool gameExecutable = access(kGamePath, X_OK) == 0;

    LaunchPlace() {
        if (char* basePath = SDL_GetBasePath()) {
            baseDirectory = realpath(basePath, nullptr);
            SDL_free(basePath);
        }
    }
    ~LaunchPlace() {
        std::free(workingDirectory);
        std::free(baseDirectory);
    }
    LaunchPlace(const LaunchPlace&) = delete;
    LaunchPlace& operator=(const LaunchPlace&) = delete;
};

const char* orUnknown(const char* path, Reader reader = Reader::Log) {
    return path ? path : textFor(reader, kUnknownPath);
}

// The game as the user would look for it: no "MacOS/../MacOS" from the
// relative program path.
void formatGameFullPath(const LaunchPlace& place, char (&gameFullPath)[kPathTextBytes]) {
    const std::string joined = std::string(orUnknown(place.workingDirectory)) + "/" + kGamePath;
    tidyPath(joined.c_str(), gameFullPath);
}

void reportBlock(LaunchBlock block, const LaunchPlace& place) {
    char gameFullPath[kPathTextBytes];
    formatGameFullPath(place, gameFullPath);

    switch (block) {
    case LaunchBlock::NotInBaseDirectory: {
        char baseDirectory[kPathTextBytes];
        tidyPath(orUnknown(place.baseDirectory, Reader::Player), baseDirectory);
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotInBaseLog, orUnknown(place.workingDirectory),
                     orUnknown(place.baseDirectory));
        showErrorBox(_(kNotInBaseMessage), baseDirectory);
        break;
    }
    case LaunchBlock::GameMissing:
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kMissingLog, gameFullPath);
        showErrorBox(_(kMissingMessage), gameFullPath);
        break;
    case LaunchBlock::GameNotExecutable:
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotExecutableLog, gameFullPath);
        showErrorBox(_(kNotExecutableMessage), gameFullPath);
        break;
    case LaunchBlock::None:
        break;
    }
}

// The interpreter a "#!" line names: its first word.
std::string interpreterOf(const std::string& head) {
    if (head.compare(0, sizeof kScriptMark - 1, kScriptMark) != 0) return {};
    const std::size_t start = head.find_first_not_of(" \t", sizeof kScriptMark - 1);
    if (start == std::string::npos) return {};
    return head.substr(start, head.find_first_of(" \t\r\n", start) - start);
}

// Of a plain file only: read at every start, a pipe there must not hold it.
std::string firstBytes(const char* path) {
    char buffer[kHeadBytes] = {};
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return {};
    struct stat info;
    const ssize_t got = fstat(file, &info) == 0 && S_ISREG(info.st_mode) ? read(file, buffer, sizeof buffer) : -1;
    close(file);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

void reportRefusal(const LaunchPlace& place, int reason) {
    char gameFullPath[kPathTextBytes];
    formatGameFullPath(place, gameFullPath);
    RefusalText why;
    describeRefusal(reason, access(kGamePath, F_OK) == 0, firstBytes(kGamePath), why);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kRefusedLog, gameFullPath, why.log);
    showErrorBox(_(kRefusedMessage), gameFullPath, why.sentence);
}

// ---- The spawn.

constexpr char kNoInput[] = "/dev/null";
constexpr int kFirstUnstandardDescriptor = 3;  // after input, output and error

// A session of its own keeps the terminal's and the launcher's group's
// signals away from the game; where the system cannot start one at spawn
// time, a process group of its own (group 0: its own) still does. macOS
// knows the session flag from 10.15 on and runs a spawn with a flag it does
// not know without it, and without a word, so before 10.15 (the bundle
// starts on 10.11) the group is asked for.
short detachFlag() {
#if defined(__APPLE__) && defined(POSIX_SPAWN_SETSID)
    if (__builtin_available(macOS 10.15, *)) return POSIX_SPAWN_SETSID;
    return POSIX_SPAWN_SETPGROUP;
#elif defined(POSIX_SPAWN_SETSID)
    return POSIX_SPAWN_SETSID;
#else
    return POSIX_SPAWN_SETPGROUP;
#endif
}

// How the child is kept from every descriptor beyond the standard three:
// glibc's close-range action, macOS's close-on-exec default, and elsewhere a
// close action for each descriptor open in the launcher now.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
#define ORVEX_SPAWN_HAS_CLOSEFROM 1
#elif defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
#define ORVEX_SPAWN_HAS_CLOEXEC_DEFAULT 1
#endif

#if defined(ORVEX_SPAWN_HAS_CLOEXEC_DEFAULT)
constexpr short kCloseFlag = POSIX_SPAWN_CLOEXEC_DEFAULT;
#else
constexpr short kCloseFlag = 0;
#endif

constexpr short kSpawnFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | kCloseFlag;

#if defined(ORVEX_SPAWN_HAS_CLOSEFROM)
int closeTheRest(posix_spawn_file_actions_t& actions) {
    return posix_spawn_file_actions_addclosefrom_np(&actions, kFirstUnstandardDescriptor);
}
#elif defined(ORVEX_SPAWN_HAS_CLOEXEC_DEFAULT)
// Everything not named by an action is closed; input is opened by one.
int closeTheRest(posix_spawn_file_actions_t& actions) {
    int reason = posix_spawn_file_actions_addinherit_np(&actions, 1);
    if (reason == 0) reason = posix_spawn_file_actions_addinherit_np(&actions, 2);
    return reason;
}
#else
int closeTheRest(posix_spawn_file_actions_t& actions) {
    DIR* folder = opendir("/dev/fd");
    if (!folder) return errno;
    const int listing = dirfd(folder);
    int reason = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = static_cast<int>(std::strtol(entry->d_name, nullptr, 10));
        if (fd >= kFirstUnstandardDescriptor && fd != listing) reason = posix_spawn_file_actions_addclose(&actions, fd);
        if (reason != 0) break;
    }
    closedir(folder);
    return reason;
}
#endif

// Every step is checked: a start that would not be what it claims (the
// launcher's input, its descriptors or its signal dispositions handed on)
// is refused instead.
class SpawnSetup {
public:
    SpawnSetup() : reason_(prepare()) {}
    ~SpawnSetup() {
        if (actionsMade_) posix_spawn_file_actions_destroy(&actions_);
        if (attributesMade_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0 when ready, else the reason the set-up failed (an errno value).
    int reason() const { return reason_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    int prepare() {
        int reason = posix_spawnattr_init(&attributes_);
        attributesMade_ = reason == 0;
        if (reason == 0) reason = posix_spawn_file_actions_init(&actions_);
        actionsMade_ = attributesMade_ && reason == 0;
        // Whatever the launcher blocks or ignores, or was started ignoring,
        // the game starts with nothing blocked and every signal at its default.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        if (reason == 0) reason = posix_spawnattr_setsigmask(&attributes_, &none);
        if (reason == 0) reason = posix_spawnattr_setsigdefault(&attributes_, &all);
        if (reason == 0) reason = posix_spawnattr_setflags(&attributes_, static_cast<short>(kSpawnFlags | detachFlag()));
        if (reason == 0) reason = posix_spawn_file_actions_addopen(&actions_, 0, kNoInput, O_RDONLY, 0);
        if (reason == 0) reason = closeTheRest(actions_);
        return reason;
    }

    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
    bool attributesMade_ = false;
    bool actionsMade_ = false;
    int reason_;
};

// ---- A game that runs already.

constexpr char kRunningAtLaunchLog[] = "Orvex is running already [%lld]: Launch starts no second game";
constexpr char kRunningMessage[] =
    N_("Orvex is running already, so no second game was started.\n\n%s\n\nIt was started with: %s (process %lld).");
constexpr char kStillStarting[] = N_("It is still starting: its window has not opened yet.");
constexpr char kStopped[] = N_("It is stopped (by a signal or a debugger), so its window cannot come forward.");
constexpr char kNoWindow[] = N_("Its window could not be found to bring it forward.");

const char* runningGameState(const vrel::GameRecord& record) {
    if (vrel::SDLLookAtProcess(record.process.pid).stopped) return kStopped;
    if (record.writer == vrel::GameRecordWriter::Launcher) return kStillStarting;
    return kNoWindow;
}

// A record that names the game running now: it comes forward instead.
bool gameRunsAlready() {
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord(thisBundlesGame());
    if (reading.verdict != vrel::GameRecordVerdict::Running) return false;
    SDL_Log(kRunningAtLaunchLog, reading.record.process.pid);
    bringRunningGameForward(reading.record);
    return true;
}

// ---- The watch.

// Where there is no wake path: how late the game's end may be seen.
constexpr Uint64 kWatchStepWithoutPipeMs = 50;

constexpr char kFailedLog[] = "Orvex ended right after its start, %s";
constexpr char kFailedMessage[] = N_(
    "Orvex stopped right after it started: it ended %s.\n\n"
    "An option may not work on this machine. You can change the options and launch again.");

// Only the record of that very game, which the launcher wrote or the game
// took over: another's is left to the next start.
void forgetEndedGame(pid_t game) {
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord(thisBundlesGame());
    if (reading.verdict == vrel::GameRecordVerdict::Gone && reading.record.process.pid == game)
        vrel::SDLRemoveGoneGameRecord(reading.record.process);
}

void reportFailure(int waitStatus) {
    char end[kGameEndBytes];
    describeGameEnd(waitStatus, end, Reader::Log);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kFailedLog, end);
    describeGameEnd(waitStatus, end, Reader::Player);
    showErrorBox(_(kFailedMessage), end);
}

// The game's state as the system reports it now, without waiting.
void lookAtGame(pid_t game, WatchState& state) {
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(game, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == game) {
        state.gameEnded = true;
        state.waitStatus = status;
    } else if (reaped < 0) {
        state.gameLost = true;  // reaped by someone else: the system cannot tell us its end
    }
}

// Until the wake path has something, or `ms` have passed.
void sleepUntilWoken(Uint64 ms) {
    const int fd = wakeReadEnd();
    if (fd < 0) {
        const Uint64 step = ms < kWatchStepWithoutPipeMs ? ms : kWatchStepWithoutPipeMs;
        SDL_Delay(static_cast<Uint32>(step));
        return;
    }
    pollfd wake{fd, POLLIN, 0};
    poll(&wake, 1, static_cast<int>(ms));  // a signal cuts it short too
    drainWakeUps();
}

// ---- How the game ended.

struct NamedSignal {
    int number;
    const char* name;
};

// The signals every POSIX system has; their numbers differ between systems.
const NamedSignal kSignals[] = {
    {SIGABRT, "SIGABRT"}, {SIGALRM, "SIGALRM"}, {SIGBUS, "SIGBUS"},   {SIGCHLD, "SIGCHLD"}, {SIGCONT, "SIGCONT"},
    {SIGFPE, "SIGFPE"},   {SIGHUP, "SIGHUP"},   {SIGILL, "SIGILL"},   {SIGINT, "SIGINT"},   {SIGKILL, "SIGKILL"},
    {SIGPIPE, "SIGPIPE"}, {SIGQUIT, "SIGQUIT"}, {SIGSEGV, "SIGSEGV"}, {SIGSTOP, "SIGSTOP"}, {SIGTERM, "SIGTERM"},
    {SIGTSTP, "SIGTSTP"}, {SIGTTIN, "SIGTTIN"}, {SIGTTOU, "SIGTTOU"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
    {SIGSYS, "SIGSYS"},   {SIGTRAP, "SIGTRAP"}, {SIGURG, "SIGURG"},   {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
};

constexpr char kExitFormat[] = N_("with status %d");
constexpr char kNamedSignalFormat[] = N_("by signal %s (%s)");
constexpr char kNumberedSignalFormat[] = N_("by signal %d (%s)");
constexpr char kUnknownEnd[] = N_("in a way the system did not name");

bool endedWell(int waitStatus) {
    return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

// A whole number from 1 to kLargestSide, else 0.
int sideOrRate(const char* text) {
    if (!text || *text < '1' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && errno == 0 && value <= kLargestSide) ? static_cast<int>(value) : 0;
}

// "-30fps" gives 30, any other word 0.
int fpsOf(const std::string& word) {
    const std::size_t start = sizeof kFpsFlagStart - 1, end = sizeof kFpsFlagEnd - 1;
    if (word.size() <= start + end || word.compare(0, start, kFpsFlagStart) != 0 ||
        word.compare(word.size() - end, end, kFpsFlagEnd) != 0)
        return 0;
    return sideOrRate(word.substr(start, word.size() - start - end).c_str());
}

// A display's index, 0 to kMostDisplays; -1 for any other word.
int displayIndexOf(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int index = std::atoi(text.c_str());
    return index <= kMostDisplays ? index : -1;
}

void addOther(StartedWith& with, const std::string& word) {
    with.others += (with.others.empty() ? "" : kBlank) + word;
}

// Blank-separated words, as they stand; a word that starts with a double
// quote runs to its closing one, blanks and escaped quotes inside included.
std::vector<std::string> splitWords(const char* text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char* at = text ? text : "";; ++at) {
        if (*at && quoted) {
            word += *at;
            if (*at == kEscape && at[1]) word += *++at;
            else if (*at == kQuote) quoted = false;
            continue;
        }
        if (*at && *at != kBlank[0]) {
            quoted = word.empty() && *at == kQuote;
            word += *at;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (!*at) return words;
    }
}

// The number a flag of a size or a rate takes, 0 for another word.
int numberAfter(const std::vector<std::string>& words, std::size_t i) {
    const std::string& word = words[i];
    const bool numberFlag = word == kWidthFlag || word == kHeightFlag || word == kRefreshFlag;
    return numberFlag && i + 1 < words.size() ? sideOrRate(words[i + 1].c_str()) : 0;
}

StartedWith readGameWords(const std::vector<std::string>& words) {
    StartedWith with;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const int number = numberAfter(words, i);
        const int display = word == kDisplayFlag && i + 1 < words.size() ? displayIndexOf(words[i + 1]) : -1;
        if (word == kNoLauncherFlag) continue;
        if (display >= 0) {
            with.display = display;
            ++i;  // its number is read
            continue;
        }
        if (word == kWindowedArgument) with.windowed = true;
        else if (word == kNoVSyncFlag) with.noVSync = true;
        else if (word == kNoPostFlag) with.noPost = true;
        else if (const int fps = fpsOf(word)) with.fps = fps;
        else if (number) {
            (word == kWidthFlag ? with.width : word == kHeightFlag ? with.height : with.refresh) = number;
            ++i;  // its number is read
        } else addOther(with, word);
    }
    return with;
}

}  // namespace

vrel::GameProgram thisBundlesGame() {
    vrel::GameProgram game = vrel::SDLGetOwnGameProgram();
    const std::string interpreter = interpreterOf(firstBytes(kGamePath));
    if (interpreter.empty()) return game;
    if (char* real = realpath(interpreter.c_str(), nullptr)) {
        game.interpreter = real;
        std::free(real);
    }
    return game;
}

void bringRunningGameForward(const vrel::GameRecord& record) {
    if (bringGameForward(record.process.pid)) return;
    const std::string options = describeGameOptions(record.options, connectedDisplayNames());
    showErrorBox(_(kRunningMessage), _(runningGameState(record)), options.c_str(), record.process.pid);
}

std::string describeGameOptions(const char* words, const std::vector<std::string>& displayNames) {
    const StartedWith with = readGameWords(splitWords(words));
    const std::string comma =
        // TRANSLATORS: between the options in the note after an unclean end: "Windowed, VSync, FPS 30".
        _(", ");
    std::string text = std::string(with.windowed ? _("Windowed") : _("Full screen")) + comma +
                       (with.noVSync ? _("no VSync") : _("VSync")) + comma +
                       (with.noPost ? _("no Post Process") : _("Post Process"));
    // The display as the Display choice names it, where there is one to name.
    if (with.display >= 0 || displayNames.size() > 1) {
        const std::size_t display = static_cast<std::size_t>(SDL_max(with.display, 0));
        const std::string name = display < displayNames.size() ? displayItemTexts(displayNames)[display] : _(kDisplayGone);
        // TRANSLATORS: a choice and its value in the note after an unclean end, as the window names them.
        text += comma + valued(_("Display %s"), name.c_str());
    }
    char size[kOptionWordBytes] = {};
    if (with.width && with.height) SDL_snprintf(size, sizeof size, "%dx%d", with.width, with.height);
    else SDL_strlcpy(size, _(kAutoValue), sizeof size);
    char refresh[kOptionWordBytes] = {};
    if (with.refresh) SDL_snprintf(refresh, sizeof refresh, _(kRateValue), with.refresh);
    else SDL_strlcpy(refresh, _(kAutoValue), sizeof refresh);
    char fps[kOptionWordBytes] = {};
    if (with.fps) SDL_snprintf(fps, sizeof fps, "%d", with.fps);
    else SDL_strlcpy(fps, _(kAutoValue), sizeof fps);
    text += comma + valued(_("Resolution %s"), size);
    if (!with.windowed) text += comma + valued(_("Refresh %s"), refresh);  // the window's choice is off while Windowed
    text += comma + valued(_("FPS %s"), fps);
    if (!with.others.empty()) text += comma + with.others;
    return text;
}

std::vector<std::string> gameArguments(const PlayerChoices& choices, const std::vector<std::string>& launchOptions) {
    std::vector<std::string> arguments = {kGamePath, kNoLauncherFlag};
    if (choices.windowed) arguments.emplace_back(kWindowedArgument);
    if (!choices.vsync) arguments.emplace_back(kNoVSyncFlag);
    if (!choices.postProcess) arguments.emplace_back(kNoPostFlag);
    if (const int rate = fpsRateOf(choices.fpsItem))
        arguments.push_back(kFpsFlagStart + std::to_string(rate) + kFpsFlagEnd);
    if (choices.resolutionWidth > 0 && choices.resolutionHeight > 0) {
        arguments.insert(arguments.end(), {kWidthFlag, std::to_string(choices.resolutionWidth), kHeightFlag,
                                           std::to_string(choices.resolutionHeight)});
    }
    // A window has no mode of its own to run at a rate.
    if (choices.refreshRate > 0 && !choices.windowed)
        arguments.insert(arguments.end(), {kRefreshFlag, std::to_string(choices.refreshRate)});
    // Display 0 is the game's own default, so a one-display machine's command is as before.
    if (choices.displayIndex > 0)
        arguments.insert(arguments.end(), {kDisplayFlag, std::to_string(choices.displayIndex)});
    arguments.insert(arguments.end(), launchOptions.begin(), launchOptions.end());
    return arguments;
}

LaunchBlock launchBlockFor(const char* workingDirectory, const char* baseDirectory, bool gameThere,
                           bool gameExecutable) {
    // Without the base directory the relative program path means nothing.
    if (!workingDirectory || !baseDirectory || std::strcmp(workingDirectory, baseDirectory) != 0)
        return LaunchBlock::NotInBaseDirectory;
    if (!gameThere) return LaunchBlock::GameMissing;
    if (!gameExecutable) return LaunchBlock::GameNotExecutable;
    return LaunchBlock::None;
}

void describeRefusal(int reason, bool programThere, const std::string& head, RefusalText& text) {
    SDL_memset(&text, 0, sizeof text);
    const std::string interpreter = reason == ENOENT && programThere ? interpreterOf(head) : std::string();
    if (reason == ENOENT && programThere && !interpreter.empty()) {
        SDL_snprintf(text.log, sizeof text.log, kMissingInterpreterLog, interpreter.c_str());
        SDL_snprintf(text.sentence, sizeof text.sentence, _(kMissingInterpreterSentence), interpreter.c_str());
    } else if (reason == ENOENT && programThere) {
        SDL_strlcpy(text.log, kMissingHelperLog, sizeof text.log);
        SDL_strlcpy(text.sentence, _(kMissingHelperSentence), sizeof text.sentence);
    } else {
        SDL_strlcpy(text.log, std::strerror(reason), sizeof text.log);
        if (reason == ENOEXEC) SDL_strlcpy(text.sentence, _(kForeignFileSentence), sizeof text.sentence);
        else SDL_snprintf(text.sentence, sizeof text.sentence, _(kOtherReasonSentence),
                          translateSystemText(std::strerror(reason)));
    }
}

int spawnDetached(char* const argv[], pid_t& started) {
    if (!argv[0]) return ENOENT;  // no program named
    const SpawnSetup setup;
    if (setup.reason() != 0) return setup.reason();
    // Where exec fails after the fork, glibc and macOS report it here; older
    // systems let the child end with status 127 instead.
    return posix_spawn(&started, argv[0], setup.actions(), setup.attributes(), argv, playerEnvironment());
}

bool start_game(const PlayerChoices& choices, pid_t& game, const std::vector<std::string>& launchOptions) {
    const LaunchPlace place;
    const LaunchBlock block =
        launchBlockFor(place.workingDirectory, place.baseDirectory, place.gameThere, place.gameExecutable);
    if (block != LaunchBlock::None) {
        reportBlock(block, place);
        return false;
    }
    std::vector<std::string> arguments = gameArguments(choices, launchOptions);
    std::vector<char*> argv;
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (const int reason = spawnDetached(argv.data(), game)) {
        reportRefusal(place, reason);
        return false;
    }
    // At once: a game slow to reach its own start-up counts from now.
    vrel::SDLRecordStartedGame(game, static_cast<int>(argv.size() - 1), argv.data());
    return true;
}

WatchVerdict watchVerdict(const WatchState& state) {
    // A quit request wins: the launcher was asked to go, whatever the game did.
    if (state.quitRequested) return WatchVerdict::LauncherQuits;
    if (state.gameEnded) return endedWell(state.waitStatus) ? WatchVerdict::GameEndedWell : WatchVerdict::GameFailed;
    if (state.gameLost || state.elapsedMs >= kGameWatchMs) return WatchVerdict::GameRuns;
    return WatchVerdict::Watching;
}

WatchVerdict watchGame(pid_t game, int* waitStatus) {
    const Uint64 start = SDL_GetTicks64();
    WatchState state{};
    for (;;) {
        windowLoopPass();
        state.quitRequested = quit_requested();
        lookAtGame(game, state);
        state.elapsedMs = SDL_GetTicks64() - start;
        const WatchVerdict verdict = watchVerdict(state);
        if (verdict != WatchVerdict::Watching) {
            if (waitStatus) *waitStatus = state.waitStatus;
            return verdict;
        }
        sleepUntilWoken(kGameWatchMs - state.elapsedMs);
    }
}

const char* signalName(int signalNumber) {
    for (const NamedSignal& known : kSignals)
        if (known.number == signalNumber) return known.name;
    return nullptr;
}

void describeGameEnd(int waitStatus, char (&text)[kGameEndBytes], Reader reader) {
    SDL_memset(text, 0, sizeof text);
    if (WIFEXITED(waitStatus)) {
        SDL_snprintf(text, sizeof text, textFor(reader, kExitFormat), WEXITSTATUS(waitStatus));
    } else if (WIFSIGNALED(waitStatus)) {
        const int number = WTERMSIG(waitStatus);
        const char* description = strsignal(number);
        if (!description) description = "";
        if (reader == Reader::Player) description = translateSystemText(description);
        if (const char* name = signalName(number)) {
            SDL_snprintf(text, sizeof text, textFor(reader, kNamedSignalFormat), name, description);
        } else {
            SDL_snprintf(text, sizeof text, textFor(reader, kNumberedSignalFormat), number, description);
        }
    } else {
        SDL_strlcpy(text, textFor(reader, kUnknownEnd), sizeof text);
    }
}

LaunchOutcome launch_game(const PlayerChoices& choices, Fl_Window* shownWindow,
                          const std::vector<std::string>& launchOptions) {
    if (gameRunsAlready()) return LaunchOutcome::GameRunsAlready;
    pid_t game = 0;
    if (!start_game(choices, game, launchOptions)) return LaunchOutcome::Refused;
    if (shownWindow && shownWindow->shown()) {
        shownWindow->hide();
        Fl::flush();  // gone from the screen now, not at the next wait
    }
    int waitStatus = 0;
    const WatchVerdict verdict = watchGame(game, &waitStatus);
    if (verdict == WatchVerdict::GameEndedWell || verdict == WatchVerdict::GameFailed) forgetEndedGame(game);
    if (verdict != WatchVerdict::GameFailed) return LaunchOutcome::Started;
    reportFailure(waitStatus);
    return LaunchOutcome::FailedAtStart;
}

bool windowComesBack(LaunchOutcome outcome) {
    // A quit request seen by the pump before the watch began has queued the
    // window's deletion already.
    return outcome == LaunchOutcome::FailedAtStart && !quit_requested();
}
