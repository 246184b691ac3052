#include "Startup.h"

#include "EventLoop.h"
#include "GameLaunch.h"
#include "LauncherWindow.h"
#include "Messages.h"
#include "SDLBoilerplate.h"
#include "SettingsFile.h"
#include "SingleInstance.h"
#include "UserDirs.h"

#include <FL/Fl.H>
#include <FL/Fl_Preferences.H>
#include <FL/filename.H>

#if !defined(__APPLE__)
#include <FL/x.H>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kDisplayUnsetMessage[] = "Orvex Launcher: cannot open a display: DISPLAY is not set\n";
constexpr char kNoServerMessage[] = "Orvex Launcher: cannot open the display [%s]: no X server answers at that name\n";

constexpr char kRunningLog[] = "Orvex is running already [%lld]: no second game is started and no window is shown";
constexpr char kUncleanLog[] = "Orvex did not close normally last time (%s); it was started with [%s]";
constexpr char kUnusableLog[] = "The running game's record [%s] is taken as none: %s";
constexpr char kQuitBeforeLaunchLog[] = "Quit requested before the game was started: no game is started";
constexpr char kRemoveFailedLog[] = "The running game's record [%s] could not be removed: %s";
constexpr char kNoteFormat[] =
    "Orvex did not close normally last time. It was started with: %s. You can change the options and launch again.";

std::string recordPath() {
    return vrel::GameRecordPath(vrel::SDLGetPrefPath());
}

// Once the note is on the screen: the next start is a usual one.
void forgetUncleanEnd() {
    errno = 0;
    if (vrel::SDLRemoveGameRecord() || errno == ENOENT) return;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kRemoveFailedLog, recordPath().c_str(), std::strerror(errno));
}

// The window's widgets, built and filled for this start's display.
Fl_Double_Window* buildWindow(bool showSwitch, const LastGame& last) {
    Fl_Double_Window* window = build_ui();
    if (!window) return nullptr;
    addDisplayModeItems(vrel::g_displayModes);
    scaleForTallDisplay();
    fitLabels(window);
    finalize_ui();
    Fl::check();
    applyShowOverride(showSwitch);
    if (last.start == LastGameStart::AfterUncleanEnd) showLastGameNote(last.note);
    return window;
}

// ---- The toolkit's option stores.

constexpr char kOptionsVendor[] = "fltk.org";
constexpr char kOptionsApplication[] = "fltk";
constexpr char kGroup[] = "options";
#if defined(__APPLE__)
constexpr char kSystemFolder[] = "/Library/Preferences/fltk.org";
constexpr char kBelowHome[] = "/Library/Preferences/fltk.org";
#else
constexpr char kSystemFolder[] = "/etc/fltk/fltk.org";
constexpr char kBelowHome[] = "/.fltk/fltk.org";
#endif
constexpr char kOptionsFileName[] = "/fltk.prefs";
constexpr char kOptionsDamagedNotice[] = "The toolkit's option store [%s] is damaged; its defaults apply";
constexpr int kUnset = -1;  // the user's store leaves the option to the system's

// The toolkit's own keys and defaults.
struct OptionRow {
    Fl::Fl_Option option;
    const char* key;
    int systemDefault;
};
constexpr OptionRow kOptions[] = {
    {Fl::OPTION_ARROW_FOCUS, "ArrowFocus", 0},
    {Fl::OPTION_VISIBLE_FOCUS, "VisibleFocus", 1},
    {Fl::OPTION_DND_TEXT, "DNDText", 1},
    {Fl::OPTION_SHOW_TOOLTIPS, "ShowTooltips", 1},
    {Fl::OPTION_FNFC_USES_GTK, "FNFCUsesGTK", 1},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// The toolkit's flag that says its stores were read is private. The names in
// an explicit instantiation are the one place where the language sets access
// aside, so the flag's address is taken there.
template <unsigned char* Flag>
struct OptionsReadFlag {
    friend unsigned char* optionsReadFlag() { return Flag; }
};
unsigned char* optionsReadFlag();
template struct OptionsReadFlag<&Fl::options_read_>;

// The group's values into `values`, where the store has them. The group is
// opened by its index: opening it by name would mark the store as changed.
void readGroup(const std::string& file, int (&values)[kOptionCount], bool user) {
    if (file.empty()) return;
    if (!settingsFileIsReadable(file.c_str())) {
        char shown[kPathTextBytes];
        tidyPath(file.c_str(), shown);
        SDL_Log(kOptionsDamagedNotice, shown);
        return;
    }
    const std::string folder = file.substr(0, file.size() - (sizeof kOptionsFileName - 1));
    Fl_Preferences store(folder.c_str(), kOptionsVendor, kOptionsApplication);
    for (int group = 0; group < store.groups(); ++group) {
        if (std::strcmp(store.group(group), kGroup) != 0) continue;
        Fl_Preferences options(store, group);
        for (int i = 0; i < kOptionCount; ++i) {
            int value = kUnset;
            options.get(kOptions[i].key, value, user ? kUnset : values[i]);
            if (value >= 0 || !user) values[i] = value;
        }
    }
}

// ---- The run.

// After an unclean end the window is shown with the setting left as it is,
// so Launch keeps the window switched off for the next start.
int runWithLoop(Fl_Double_Window* window, bool afterUncleanEnd) {
    if (!launcher_enabled->value() && !afterUncleanEnd) {
        if (quit_requested()) {  // as on the window's path: no game after a quit
            SDL_Log(kQuitBeforeLaunchLog);
            return launcherExitStatus();
        }
        const LaunchOutcome outcome = launch_game(choicesFromWidgets(), nullptr);
        if (!windowComesBack(outcome)) return launcherExitStatus();
    }
    if (quit_requested()) return launcherExitStatus();  // taken while the window was being built
    window->show();
    if (afterUncleanEnd) forgetUncleanEnd();
    runWindowLoop();
    return launcherExitStatus();
}

}  // namespace

bool openDisplay() {
#if defined(__APPLE__)
    return true;  // the toolkit's macOS backend needs no connection of ours
#else
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);  // DISPLAY, or "" when unset
        if (name && *name) std::fprintf(stderr, kNoServerMessage, name);
        else std::fputs(kDisplayUnsetMessage, stderr);
        return false;
    }
    fl_open_display(display);
    return true;
#endif
}

LastGameStart lastGameStart(vrel::GameRecordVerdict verdict) {
    switch (verdict) {
    case vrel::GameRecordVerdict::Running:
        return LastGameStart::GameRunsAlready;
    case vrel::GameRecordVerdict::Gone:
        return LastGameStart::AfterUncleanEnd;
    case vrel::GameRecordVerdict::Absent:
    case vrel::GameRecordVerdict::Unusable:
        break;
    }
    return LastGameStart::AsUsual;
}

void uncleanEndNote(const char* options, char (&note)[kLastGameNoteBytes]) {
    SDL_memset(note, 0, sizeof note);
    SDL_snprintf(note, sizeof note, kNoteFormat, describeGameOptions(options).c_str());
}

LastGame findLastGame() {
    LastGame last{LastGameStart::AsUsual, 0, {}};
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    last.start = lastGameStart(reading.verdict);
    switch (last.start) {
    case LastGameStart::GameRunsAlready:
        last.pid = reading.record.process.pid;
        SDL_Log(kRunningLog, last.pid);
        break;
    case LastGameStart::AfterUncleanEnd:
        uncleanEndNote(reading.record.options, last.note);
        SDL_Log(kUncleanLog, reading.reason, reading.record.options);
        break;
    case LastGameStart::AsUsual:
        if (reading.verdict == vrel::GameRecordVerdict::Unusable)
            SDL_Log(kUnusableLog, recordPath().c_str(), reading.reason);
        break;
    }
    return last;
}

// The one launcher of this user: the running game comes forward, or the window
// or the direct launch runs.
int runAsFirst(bool showSwitch) {
    const LastGame last = findLastGame();
    if (last.start == LastGameStart::GameRunsAlready) {
        bringGameForward(last.pid);
        return EXIT_SUCCESS;
    }
    Fl_Double_Window* window = buildWindow(showSwitch, last);
    if (!window) return EXIT_SUCCESS;
    installEventLoop(PadTargets{window, launch_button});
    setPassStep(followDisplayChanges);
    return runWithLoop(window, last.start == LastGameStart::AfterUncleanEnd);
}

int runLauncher(bool showSwitch) {
    readToolkitOptions();  // before any widget asks the toolkit for one
    installEventLoop(PadTargets{nullptr, nullptr});  // a quit signal ends even the wait for another launcher
    int status = EXIT_SUCCESS;
    switch (claimSingleInstance()) {
        case InstanceRole::First:
        case InstanceRole::Unguarded:
            status = runAsFirst(showSwitch);
            break;
        case InstanceRole::Forwarded:  // its window came forward
        case InstanceRole::QuitWaiting:
            status = launcherExitStatus();
            break;
        case InstanceRole::Unanswered:  // nothing was seen to come forward
            status = EXIT_FAILURE;
            break;
    }
    removeEventLoop();
    return status;
}

ToolkitOptionFiles toolkitOptionFilesFor(const std::string& home) {
    ToolkitOptionFiles files{std::string(kSystemFolder) + kOptionsFileName, ""};
    if (home.empty()) return files;
    std::string user = home;
    while (user.size() > 1 && user.back() == '/') user.pop_back();
    user = (user == "/" ? "" : user) + kBelowHome + kOptionsFileName;
    if (user.size() < FL_PATH_MAX) files.user = user;
    return files;
}

void readToolkitOptions() {
    int values[kOptionCount];
    for (int i = 0; i < kOptionCount; ++i) values[i] = kOptions[i].systemDefault;
    const ToolkitOptionFiles files = toolkitOptionFilesFor(vrel::UserHome());
    readGroup(files.system, values, false);
    readGroup(files.user, values, true);
    *optionsReadFlag() = 1;  // first: setting an option would otherwise read the stores
    for (int i = 0; i < kOptionCount; ++i) Fl::option(kOptions[i].option, values[i] != 0);
}
