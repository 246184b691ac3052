#include "Startup.h"

#include "DisplayChoice.h"
#include "DisplayRestore.h"
#include "EventLoop.h"
#include "GameLaunch.h"
#include "Language.h"
#include "LauncherWindow.h"
#include "Messages.h"
#include "SDLBoilerplate.h"
#include "SettingsFile.h"
#include "SingleInstance.h"
#include "ToolkitOptions.h"

#include <FL/Fl.H>

#if defined(__APPLE__)
#include <CoreGraphics/CoreGraphics.h>
#else
#include <FL/x.H>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kRunningLog[] = "Orvex is running already [%lld]: no second game is started and no window is shown";
constexpr char kUncleanLog[] = "Orvex did not close normally last time (%s); it was started with [%s]";
constexpr char kUnusableLog[] = "The running game's record [%s] is taken as none: %s";
constexpr char kQuitBeforeLaunchLog[] = "Quit requested before the game was started: no game is started";
constexpr char kNoteFormat[] = N_(
    "Orvex did not close normally last time. It was started with: %s. You can change the options and launch again.");

// A first launcher that watches a game's first seconds answers once the
// watch is over (with its box, or by ending): a later one waits that long.
constexpr Uint64 kAnswerWaitMs = kGameWatchMs + 500;

std::string recordPath() {
    return vrel::GameRecordPath(vrel::SDLGetPrefPath());
}

// Once the note is on the screen: the next start is a usual one. The layer
// logs a removal that fails.
void forgetUncleanEnd(const vrel::ProcessIdentity& gone) {
    vrel::SDLRemoveGoneGameRecord(gone);
}

// The start-up flow's state for the whole run.
struct Run {
    PlayerChoices choices;  // the one copy; the window shows it and writes into it
    std::vector<SDL_DisplayMode> modes;  // the chosen display's, as the Resolution items
    std::vector<std::string> launchOptions;  // for every start of the game in this run; never stored
    int exitStatus = EXIT_SUCCESS;
    LastGame last{LastGameStart::AsUsual, {}, {}, {}};  // what the window tells of the last game
};

Run& run() {
    static Run state;
    return state;
}

// The language to speak, with its fonts: the switch's (null: none), else the
// stored or picked choice, else the system's.
void speak(const char* languageSwitch, const std::string& chosen) {
    useLanguage(chooseLanguage(languageSwitch ? languageSwitch : "", chosen, systemLanguages()), catalogFolder());
}

void showInPickedLanguage(PlayerChoices& choices);

// Built only to be shown, and filled for the chosen display, in the language
// spoken now.
Fl_Double_Window* buildWindow(const LastGame& last) {
    Fl_Double_Window* window = build_ui(run().choices, launchFromWindow, showInPickedLanguage);
    if (!window) return nullptr;
    addDisplayModeItems(run().modes);
    scaleForTallDisplay();
    fitLabels(window);
    finalize_ui();
    if (last.start == LastGameStart::AfterUncleanEnd) {
        char note[kLastGameNoteBytes];  // in the language spoken now, which a pick may have changed
        lastGameNote(last, note);
        showLastGameNote(note);
    }
    showLaunchOptions(run().launchOptions);
    installEventLoop(PadTargets{window, launch_button});
    setPassStep(followDisplayChanges);
    return window;
}

// The player picked a language in the window: the window is built anew in
// it with the same choices, where the old one stood, the focus on the
// Language control, so a keyboard or a controller goes on from there. The
// new one is shown before the old one goes, so the loop always has a window.
void showInPickedLanguage(PlayerChoices& choices) {
    speak(nullptr, choices.language);
    Fl_Double_Window* old = myWindow;
    Fl_Double_Window* window = buildWindow(run().last);
    if (!window) return;
    if (old) window->position(old->x(), old->y());
    window->show();
    if (language_choice) language_choice->take_focus();
    if (old) {
        old->hide();
        Fl::delete_widget(old);
    }
}

// ---- The run.

// The window until it is closed, the exit status afterwards.
int runWindow(const LastGame& last) {
    run().last = last;
    Fl_Double_Window* window = buildWindow(last);
    if (!window) return run().exitStatus;
    if (quit_requested()) return run().exitStatus;  // taken while the window was being built
    window->show();
    if (last.start == LastGameStart::AfterUncleanEnd) forgetUncleanEnd(last.record.process);
    runWindowLoop();
    return run().exitStatus;
}

}  // namespace

// ---- The display, per platform.

#if defined(__APPLE__)

namespace {
constexpr char kNoWindowServerMessage[] = N_("Orvex Launcher: cannot open a display: no window server in this session");
}  // namespace

bool openDisplay() {
    // The toolkit's macOS backend opens its own connection, and ends the
    // process where no window server takes one (a remote login, a session
    // not at the screen): the session says whether there is one.
    CFDictionaryRef session = CGSessionCopyCurrentDictionary();
    if (!session) {
        std::fputs(_(kNoWindowServerMessage), stderr);
        std::fputc('\n', stderr);
        return false;
    }
    CFRelease(session);
    return true;
}

#else

namespace {

constexpr char kDisplayUnsetMessage[] = N_("Orvex Launcher: cannot open a display: DISPLAY is not set");
constexpr char kNoServerMessage[] = N_("Orvex Launcher: cannot open the display [%s]: no X server answers at that name");
constexpr char kXErrorLog[] = "X error [%s] in request [%s] on resource [0x%lx]; the launcher goes on";
constexpr char kConnectionLostLog[] = "The connection to the display was lost; the launcher ends";
constexpr int kXTextBytes = 128;
constexpr int kFirstExtensionRequest = 128;  // below: the core protocol's, named in Xlib's database

// A request that fails (a window another client destroyed meanwhile, a
// display switched off) is the server's refusal of one question, not the
// end of the run: Xlib's own handler would end the process.
int onXError(Display* display, XErrorEvent* error) {
    char request[kXTextBytes] = {};
    if (error->request_code < kFirstExtensionRequest) {
        char number[kXTextBytes] = {};
        SDL_snprintf(number, sizeof number, "%d", error->request_code);
        XGetErrorDatabaseText(display, "XRequest", number, number, request, sizeof request);
    } else {  // an extension's: its major and minor code
        SDL_snprintf(request, sizeof request, "%d.%d", error->request_code, error->minor_code);
    }
    char reason[kXTextBytes] = {};
    XGetErrorText(display, error->error_code, reason, sizeof reason);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kXErrorLog, reason, request, error->resourceid);
    return 0;
}

// Without its connection the launcher can do nothing more; Xlib would end
// the process if this returned.
[[noreturn]] int onConnectionLost(Display*) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kConnectionLostLog);
    std::exit(EXIT_FAILURE);
}

}  // namespace

bool openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);  // DISPLAY, or "" when unset
        if (name && *name) std::fprintf(stderr, _(kNoServerMessage), name);
        else std::fputs(_(kDisplayUnsetMessage), stderr);
        std::fputc('\n', stderr);
        return false;
    }
    // The toolkit installs its handlers only on a connection it opens itself.
    // Xlib's handlers serve every connection of the process, SDL's among
    // them; set before SDL starts, they are the ones SDL's own hand on to.
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onConnectionLost);
    fl_open_display(display);
    return true;
}

#endif

bool showOverride(bool showSwitch) {
    // get_key asks for the keys held now; event_key only knows keys of events
    // already received, and none has arrived before a window is shown.
    return showSwitch || Fl::get_key(FL_Shift_L) || Fl::get_key(FL_Shift_R);
}

int exitStatusAfter(LaunchOutcome outcome) {
    return outcome == LaunchOutcome::Refused ? EXIT_FAILURE : EXIT_SUCCESS;
}

bool launchFromWindow(const PlayerChoices& choices, Fl_Window* window) {
    const SettingsPlace place = settingsPlace();
    // Told before the game starts: the box waits for the user, and a full
    // screen game would hide it.
    if (!writePrefs(place, choices)) tellSettingsNotStored(place);
    if (quit_requested()) return false;  // the box was closed by it: no game
    const LaunchOutcome outcome = launch_game(choices, window, run().launchOptions);
    run().exitStatus = exitStatusAfter(outcome);
    return windowComesBack(outcome);
}

int launcherExitStatus() {
    return run().exitStatus;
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

void uncleanEndNote(const char* options, const std::vector<std::string>& displayNames,
                    char (&note)[kLastGameNoteBytes]) {
    SDL_memset(note, 0, sizeof note);
    SDL_snprintf(note, sizeof note, _(kNoteFormat), describeGameOptions(options, displayNames).c_str());
}

LastGame findLastGame() {
    LastGame last{LastGameStart::AsUsual, {}, {}, {}};
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord(thisBundlesGame());
    last.start = lastGameStart(reading.verdict);
    switch (last.start) {
    case LastGameStart::GameRunsAlready:
        last.record = reading.record;
        SDL_Log(kRunningLog, reading.record.process.pid);
        break;
    case LastGameStart::AfterUncleanEnd:
        last.record = reading.record;
        uncleanEndNote(reading.record.options, connectedDisplayNames(), last.note);
        SDL_Log(kUncleanLog, reading.reason, reading.record.options);
        break;
    case LastGameStart::AsUsual:
        if (reading.verdict == vrel::GameRecordVerdict::Unusable)
            SDL_Log(kUnusableLog, recordPath().c_str(), reading.reason);
        break;
    }
    return last;
}

void putBackWhatTheGameLeft(LastGame& last) {
    if (last.start != LastGameStart::AfterUncleanEnd) return;
    last.putBack = putDisplaysBack(last.record);
    if (last.putBack.empty()) return;
    // SDL keeps the modes it found at its start: the window's scale and place follow the desktop's.
    restartSdlVideo();
    lastGameNote(last, last.note);
}

void lastGameNote(const LastGame& last, char (&note)[kLastGameNoteBytes]) {
    uncleanEndNote(last.record.options, connectedDisplayNames(), note);
    const std::string sentence = displaysPutBackSentence(last.record, last.putBack);
    if (sentence.empty()) return;
    SDL_strlcat(note, " ", sizeof note);
    SDL_strlcat(note, sentence.c_str(), sizeof note);
}

// The one launcher of this user: the running game comes forward, or the
// window or the direct launch runs. After an unclean end the window is shown
// with the setting left as it is, so Launch keeps it switched off for the
// next start.
int runAsFirst(bool showSwitch, const char* languageSwitch) {
    LastGame last = findLastGame();
    if (last.start == LastGameStart::GameRunsAlready) {
        bringRunningGameForward(last.record);
        return EXIT_SUCCESS;
    }
    putBackWhatTheGameLeft(last);  // before the displays are read
    setMessageScale(tallDisplayScale());  // the boxes look like the window, shown or not
    // The one reading of the store and of the displays for the run; its
    // language is the window's and the boxes'.
    ChoicesToShow read = readPrefs(settingsPlace(), connectedDisplays());
    speak(languageSwitch, read.choices.language);
    run().choices = read.choices;
    run().modes = std::move(read.modes);
    if (showOverride(showSwitch)) run().choices.showLauncher = true;  // Launch stores it
    if (!run().choices.showLauncher && last.start != LastGameStart::AfterUncleanEnd) {
        if (quit_requested()) {  // as on the window's path: no game after a quit
            SDL_Log(kQuitBeforeLaunchLog);
            return run().exitStatus;
        }
        const LaunchOutcome outcome = launch_game(run().choices, nullptr, run().launchOptions);
        run().exitStatus = exitStatusAfter(outcome);
        if (!windowComesBack(outcome)) return run().exitStatus;
    }
    return runWindow(last);
}

int runLauncher(bool showSwitch, std::vector<std::string> launchOptions, const char* languageSwitch) {
    run().launchOptions = std::move(launchOptions);
    setToolkitOptions();  // before any widget asks the toolkit for one
    useApplicationIdentity();
    installEventLoop(PadTargets{nullptr, nullptr});  // a quit signal ends even the wait for another launcher
    int status = EXIT_SUCCESS;
    switch (claimSingleInstance(InstanceSetup{kAnswerWaitMs, shownLauncherWindow})) {
        case InstanceRole::First:
        case InstanceRole::Unguarded:
            status = runAsFirst(showSwitch, languageSwitch);
            break;
        case InstanceRole::Forwarded:  // its window came forward
        case InstanceRole::QuitWaiting:
            status = EXIT_SUCCESS;
            break;
        case InstanceRole::Unanswered:  // nothing was seen to come forward
            status = EXIT_FAILURE;
            break;
    }
    removeEventLoop();
    return status;
}
