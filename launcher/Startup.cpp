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

constexpr char kDisplayUnsetMessage[] = N_("Orvex Launcher: cannot open a display: DISPLAY is not set");
constexpr char kNoServerMessage[] = N_("Orvex Launcher: cannot open the display [%s]: no X server answers at that name");

constexpr char kRunningLog[] = "Orvex is running already [%lld]: no second game is started and no window is shown";
constexpr char kUncleanLog[] = "Orvex did not close normally last time (%s); it was started with [%s]";
constexpr char kUnusableLog[] = "The running game's record [%s] is taken as none: %s";
constexpr char kRemoveFailedLog[] = "The running game's record [%s] could not be removed: %s";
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

bool openDisplay() {
#if defined(__APPLE__)
    return true;  // the toolkit's macOS backend needs no connection of ours
#else
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);  // DISPLAY, or "" when unset
        if (name && *name) std::fprintf(stderr, _(kNoServerMessage), name);
        else std::fputs(_(kDisplayUnsetMessage), stderr);
        std::fputc('\n', stderr);
        return false;
    }
    fl_open_display(display);
    return true;
#endif
}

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
        const LaunchOutcome outcome = launch_game(run().choices, nullptr, run().launchOptions);
        run().exitStatus = exitStatusAfter(outcome);
        if (!windowComesBack(outcome)) return run().exitStatus;
    }
    return runWindow(last);
}

int runLauncher(bool showSwitch, std::vector<std::string> launchOptions, const char* languageSwitch) {
    run().launchOptions = std::move(launchOptions);
    readToolkitOptions();  // before any widget asks the toolkit for one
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
