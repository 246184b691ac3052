/*
 * Turns the widgets' state into a command line, checks that the game can be run from here, and
 * starts it. start_game sets the order: it resolves the directories and tests the program once in
 * a LaunchPlace, asks launchBlockFor for an obstacle, and only then formats the command, splits it
 * into words and spawns them. A failure at either stage goes to its own report function, which
 * logs it and shows a message box. The program path is relative, so all of this depends on the
 * working directory.
 */
#include "GameCommand.h"

#include "DisplayChoice.h"
#include "ErrorBox.h"
#include "GameSpawn.h"
#include "GameWords.h"
#include "LauncherWindow.h"
#include "PathText.h"
#include "SDLBoilerplate.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kGameName[] = "Orvex";
constexpr char kCommandFormat[] = "../MacOS/%s %s &";
constexpr char kGamePathFormat[] = "../MacOS/%s";  // the command's program, seen from the working directory
constexpr char kNoLauncherFlag[] = "-no_launcher";
// This flag and those below bring their own leading blank, because they are appended to
// kNoLauncherFlag, which comes first and has none.
constexpr char kWindowedFlag[] = " -windowed";
constexpr char kNoVSyncFlag[] = " -no_vsync";
constexpr char kNoPostFlag[] = " -no_post";
constexpr char kFpsFlagStart[] = " -";
constexpr char kFpsFlagEnd[] = "fps";
constexpr char kSizeFlagFormat[] = " -width %d -height %d";
constexpr char kDisplayFlagFormat[] = " -display %d";

constexpr char kNotInBaseLog[] = "Cannot start Orvex: the working directory [%s] is not the base directory [%s]";
constexpr char kNotExecutableLog[] = "Cannot start Orvex: [%s] is missing or not executable";
constexpr char kNotInBaseMessage[] =
    "Orvex could not be started.\n\nThe launcher could not enter its own folder:\n%s";
constexpr char kNotExecutableMessage[] =
    "Orvex could not be started.\n\nThe game program is missing or cannot be run:\n%s";
constexpr char kRefusedLog[] = "Cannot start Orvex: the system refused to run [%s]: %s";
constexpr char kRefusedMessage[] =
    "Orvex could not be started.\n\nThe system refused to run the game program:\n%s\n\n%s";
constexpr char kUnknownPath[] = "(unknown)";

// Appends to the flags already there: a mode of 1920 by 1080 adds " -width 1920 -height 1080". The
// array is taken by reference so that sizeof gives its full size, which SDL_strlcat needs as its
// limit.
void appendSizeFlag(const SDL_DisplayMode& mode, char (&arguments)[kCommandBytes]) {
    char sizeFlag[kSizeFlagBytes];
    SDL_memset(sizeFlag, 0, sizeof sizeFlag);
    SDL_snprintf(sizeFlag, sizeof sizeFlag, kSizeFlagFormat, mode.w, mode.h);
    SDL_strlcat(arguments, sizeFlag, sizeof arguments);
}

void appendDisplayFlag(int display, char (&arguments)[kCommandBytes]) {
    char displayFlag[kSizeFlagBytes];
    SDL_memset(displayFlag, 0, sizeof displayFlag);
    SDL_snprintf(displayFlag, sizeof displayFlag, kDisplayFlagFormat, display);
    SDL_strlcat(arguments, displayFlag, sizeof arguments);
}

// Owns the real paths it resolves (realpath allocates them).
struct LaunchPlace {
    // Null when realpath fails, which launchBlockFor treats as a block.
    char* workingDirectory = realpath(".", nullptr);
    char* baseDirectory = nullptr;
    char gamePath[kCommandBytes] = {};
    bool gameExecutable = false;

    LaunchPlace() {
        if (char* basePath = SDL_GetBasePath()) {
            // Resolved the same way as the working directory, so that a link or a trailing slash
            // does not make one folder look like two when the texts are compared.
            baseDirectory = realpath(basePath, nullptr);
            SDL_free(basePath);
        }
        SDL_snprintf(gamePath, sizeof gamePath, kGamePathFormat, kGameName);
        // Tested relative to the working directory, so the answer only counts once launchBlockFor
        // has found that to be the base directory.
        gameExecutable = access(gamePath, X_OK) == 0;
    }
    ~LaunchPlace() {
        std::free(workingDirectory);
        std::free(baseDirectory);
    }
    // A copy would free the same two paths a second time.
    LaunchPlace(const LaunchPlace&) = delete;
    LaunchPlace& operator=(const LaunchPlace&) = delete;
};

// A path that could not be resolved is null, which must not reach a %s.
const char* orUnknown(const char* path) {
    return path ? path : kUnknownPath;
}

// The game as the user would look for it: no "MacOS/../MacOS" from the
// relative program path.
void formatGameFullPath(const LaunchPlace& place, char (&gameFullPath)[kPathTextBytes]) {
    char joined[kCommandBytes] = {};
    SDL_snprintf(joined, sizeof joined, "%s/%s", orUnknown(place.workingDirectory), place.gamePath);
    tidyPath(joined, gameFullPath);
}

// The else branch stands for GameNotExecutable, since start_game does not call this with None.
void reportBlock(LaunchBlock block, const LaunchPlace& place) {
    char gameFullPath[kPathTextBytes];
    formatGameFullPath(place, gameFullPath);

    if (block == LaunchBlock::NotInBaseDirectory) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotInBaseLog, orUnknown(place.workingDirectory),
                     orUnknown(place.baseDirectory));
        showErrorBox(kNotInBaseMessage, orUnknown(place.baseDirectory));
    } else {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotExecutableLog, gameFullPath);
        showErrorBox(kNotExecutableMessage, gameFullPath);
    }
}

void reportRefusal(const LaunchPlace& place, int reason) {
    char gameFullPath[kPathTextBytes];
    formatGameFullPath(place, gameFullPath);
    const char* reasonText = std::strerror(reason);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kRefusedLog, gameFullPath, reasonText);
    showErrorBox(kRefusedMessage, gameFullPath, reasonText);
}

}  // namespace

GameOptions gameOptionsFromWidgets() {
    // The values are matched to the fields of GameOptions by position: two of the bools swapped
    // would still compile and give the wrong flags.
    return GameOptions{
        windowed->value() != 0, vsync->value() != 0, post_process->value() != 0,
        fps->value(),           fps->text(),         resolution->value(), chosenDisplay(),
    };
}

// Windowed, no VSync, post process on, fps item 1 with text "30", resolution item 2 where modes[1]
// is 1280 by 720, and display 1 give "../MacOS/Orvex -no_launcher -windowed -no_vsync -30fps
// -width 1280 -height 720 -display 1 &".
void formatGameCommand(const GameOptions& options, const std::vector<SDL_DisplayMode>& modes,
                       char (&command)[kCommandBytes]) {
    SDL_memset(command, 0, sizeof command);
    char arguments[kCommandBytes];
    SDL_memset(arguments, 0, sizeof arguments);
    SDL_strlcpy(arguments, kNoLauncherFlag, sizeof arguments);

    if (options.windowed) SDL_strlcat(arguments, kWindowedFlag, sizeof arguments);
    if (!options.vsync) SDL_strlcat(arguments, kNoVSyncFlag, sizeof arguments);
    if (!options.postProcess) SDL_strlcat(arguments, kNoPostFlag, sizeof arguments);
    if (options.fpsIndex > 0 && options.fpsText) {
        SDL_strlcat(arguments, kFpsFlagStart, sizeof arguments);
        SDL_strlcat(arguments, options.fpsText, sizeof arguments);
        SDL_strlcat(arguments, kFpsFlagEnd, sizeof arguments);
    }
    const int item = options.resolutionIndex;
    // With three modes, items 1 to 3 read modes[0] to modes[2]; item 0, -1 or an item past the
    // list adds no flag. The test for above 0 must come first, as -1 cast to size_t is huge.
    if (item > 0 && static_cast<std::size_t>(item) <= modes.size()) appendSizeFlag(modes[item - 1], arguments);
    if (options.display > 0) appendDisplayFlag(options.display, arguments);

    SDL_snprintf(command, sizeof command, kCommandFormat, kGameName, arguments);
}

LaunchBlock launchBlockFor(const char* workingDirectory, const char* baseDirectory, bool gameExecutable) {
    // Without the base directory the relative program path means nothing.
    if (!workingDirectory || !baseDirectory || std::strcmp(workingDirectory, baseDirectory) != 0)
        return LaunchBlock::NotInBaseDirectory;
    if (!gameExecutable) return LaunchBlock::GameNotExecutable;
    return LaunchBlock::None;
}

bool start_game(pid_t& game) {
    const LaunchPlace place;
    const LaunchBlock block = launchBlockFor(place.workingDirectory, place.baseDirectory, place.gameExecutable);
    if (block != LaunchBlock::None) {
        reportBlock(block, place);
        return false;
    }
    char command[kCommandBytes];
    formatGameCommand(gameOptionsFromWidgets(), vrel::g_displayModes, command);
    GameWords words(command);
    // Zero means started; any other value is the system's reason, which reportRefusal turns into
    // text with strerror.
    if (const int reason = spawnDetached(words.argv(), game)) {
        reportRefusal(place, reason);
        return false;
    }
    return true;
}

