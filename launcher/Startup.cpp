#include "Startup.h"

#include "EventLoop.h"
#include "GameLaunch.h"
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "SingleInstance.h"

#include <FL/Fl.H>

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
    finalize_ui();
    Fl::check();
    applyShowOverride(showSwitch);
    if (last.start == LastGameStart::AfterUncleanEnd) showLastGameNote(last.note);
    return window;
}

// After an unclean end the window is shown with the setting left as it is,
// so Launch keeps the window switched off for the next start.
int runWithLoop(Fl_Double_Window* window, bool afterUncleanEnd) {
    if (!launcher_enabled->value() && !afterUncleanEnd) {
        const LaunchOutcome outcome = launch_game(choicesFromWidgets(), nullptr);
        if (!windowComesBack(outcome)) return launcherExitStatus();
    }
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

int runLauncher(bool showSwitch) {
    if (!openDisplay()) return EXIT_FAILURE;
    if (claimSingleInstance() == InstanceRole::Forwarded) return EXIT_SUCCESS;  // its window came forward
    const LastGame last = findLastGame();
    if (last.start == LastGameStart::GameRunsAlready) {
        bringGameForward(last.pid);
        return EXIT_SUCCESS;
    }
    Fl_Double_Window* window = buildWindow(showSwitch, last);
    if (!window) return EXIT_SUCCESS;
    installEventLoop(PadTargets{window, launch_button});
    const int status = runWithLoop(window, last.start == LastGameStart::AfterUncleanEnd);
    removeEventLoop();
    return status;
}
