/*
 * Reads what an earlier run of the game left in its record and turns it into one of three starts.
 * findLastGame is the entry: lastGameStart maps the record's verdict, and for an unclean end the
 * saved flags pass through readOptions and describeOptions into the note. With a running game, the
 * pid it hands back is what bringGameForward needs to find that game's window over X11. The two
 * forget functions delete the record through removeRecord, after which there is nothing left to
 * report. No state is kept here between calls; the record itself carries it.
 */
#include "LastGame.h"

#include "SDLBoilerplate.h"

#include <FL/Fl.H>

#if !defined(__APPLE__)
#include <FL/x.H>
#include <X11/Xatom.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kRunningLog[] = "Orvex is running already [%lld]: no second game is started and no window is shown";
constexpr char kForwardLog[] = "Orvex's window was asked to come forward";
constexpr char kNoWindowLog[] = "No window of Orvex was found to bring forward";
constexpr char kUncleanLog[] = "Orvex did not close normally last time (%s); it was started with [%s]";
constexpr char kUnusableLog[] = "The running game's record [%s] is taken as none: %s";
constexpr char kRemoveFailedLog[] = "The running game's record [%s] could not be removed: %s";

constexpr char kNoteFormat[] =
    "Orvex did not close normally last time. It was started with: %s. You can change the options and launch again.";
// The fixed text of the note takes 107 characters, so even full words (319) make 426 and fit in
// kLastGameNoteBytes. Overlong options are therefore cut inside the list, and the closing sentence
// stays whole.
constexpr std::size_t kOptionWordsBytes = 320;

// The game's flags as the game command writes them.
constexpr char kNoLauncherFlag[] = "-no_launcher";
constexpr char kWindowedFlag[] = "-windowed";
constexpr char kNoVSyncFlag[] = "-no_vsync";
constexpr char kNoPostFlag[] = "-no_post";
constexpr char kFpsFlagEnd[] = "fps";
constexpr char kWidthFlag[] = "-width";
constexpr char kHeightFlag[] = "-height";

// The options a game was started with, as its flags give them.
struct StartedWith {
    bool windowed = false;
    bool noVSync = false;
    bool noPost = false;
    int fps = 0;
    int width = 0;
    int height = 0;
    std::string others;  // words the launcher does not give, as they stand
};

// A whole number from 1 up, else 0.
int positiveNumber(const char* text) {
    // The first character must be a digit from 1 to 9 because strtol alone would also take blanks,
    // a sign or leading zeros. A null text, as from a flag with no word after it, ends here too.
    if (!text || *text < '1' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The end check refuses a number with a tail, such as "800x", and the upper bound keeps the
    // cast to int in range.
    return (*end == '\0' && errno == 0 && value <= 100000) ? static_cast<int>(value) : 0;
}

// "-30fps" gives 30, anything else 0.
int fpsOf(const char* word) {
    const std::size_t length = std::strlen(word);
    const std::size_t endLength = sizeof kFpsFlagEnd - 1;
    // At least one character must stand between the dash and the ending, so "-fps" is refused. For
    // "-30fps" the length is 6, and the 6 - 3 - 1 = 2 characters from index 1 are "30".
    if (word[0] != '-' || length <= endLength + 1 || std::strcmp(word + length - endLength, kFpsFlagEnd) != 0) return 0;
    const std::string number(word + 1, length - endLength - 1);
    return positiveNumber(number.c_str());
}

void addOther(StartedWith& with, const char* word) {
    if (!with.others.empty()) with.others += ' ';
    with.others += word;
}

StartedWith readOptions(const char* options) {
    StartedWith with;
    // strtok_r writes terminators into the text it splits, so it works on a copy and the caller's
    // record stays whole. Null options read as none.
    std::string text = options ? options : "";
    char* save = nullptr;
    for (char* word = strtok_r(text.data(), " ", &save); word; word = strtok_r(nullptr, " ", &save)) {
        // Dropped rather than passed to addOther, so the note does not list it among the player's
        // options.
        if (std::strcmp(word, kNoLauncherFlag) == 0) continue;
        if (std::strcmp(word, kWindowedFlag) == 0) with.windowed = true;
        else if (std::strcmp(word, kNoVSyncFlag) == 0) with.noVSync = true;
        else if (std::strcmp(word, kNoPostFlag) == 0) with.noPost = true;
        else if (const int fps = fpsOf(word)) with.fps = fps;
        else if (std::strcmp(word, kWidthFlag) == 0 || std::strcmp(word, kHeightFlag) == 0) {
            // The value comes from the same tokenizer, so the loop does not see it again as a word
            // of its own. If it is no usable number, flag and value both go to the others: "-width
            // abc" is shown as typed.
            char* value = strtok_r(nullptr, " ", &save);
            const int number = positiveNumber(value);
            if (!number) {
                addOther(with, word);
                if (value) addOther(with, value);
            } else if (word[1] == 'w') with.width = number;
            else with.height = number;
        } else addOther(with, word);
    }
    return with;
}

// The array is taken by reference so that sizeof gives its 320 bytes and not a pointer's size. As
// an example, "-windowed -width 800 -height 600 -30fps -foo" becomes "Windowed, VSync, Post
// Process, 800x600, 30 FPS, -foo".
void describeOptions(const StartedWith& with, char (&words)[kOptionWordsBytes]) {
    char size[32] = {};
    // A size is named only when both sides are known; one alone reads as "Auto resolution".
    if (with.width && with.height) SDL_snprintf(size, sizeof size, "%dx%d", with.width, with.height);
    else SDL_strlcpy(size, "Auto resolution", sizeof size);
    char fps[32] = {};
    if (with.fps) SDL_snprintf(fps, sizeof fps, "%d FPS", with.fps);
    else SDL_strlcpy(fps, "Auto FPS", sizeof fps);
    SDL_snprintf(words, sizeof words, "%s, %s, %s, %s, %s%s%s", with.windowed ? "Windowed" : "Full screen",
                 with.noVSync ? "no VSync" : "VSync", with.noPost ? "no Post Process" : "Post Process", size, fps,
                 with.others.empty() ? "" : ", ", with.others.c_str());
}

std::string recordPath() {
    return vrel::GameRecordPath(vrel::SDLGetPrefPath());
}

void removeRecord() {
    // A record that is already absent counts as removed, so calling this twice logs no error.
    if (vrel::SDLRemoveGameRecord() || errno == ENOENT) return;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kRemoveFailedLog, recordPath().c_str(), std::strerror(errno));
}

#if !defined(__APPLE__)

// Gives 0 for a window that has no such property or has one of another type or format.
long windowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);  // format 32 comes as longs
    if (data) XFree(data);
    return pid;
}

// The windows to look at: those the window manager lists, or without one
// the top-level windows.
Window findWindowOf(Display* display, long long pid) {
    const Window root = RootWindow(display, fl_screen);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window* windows = nullptr;
    // The length is counted in 32-bit units, so at most 4096 listed windows are looked at.
    bool fromManager = XGetWindowProperty(display, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       data && type == XA_WINDOW && format == 32;
    if (fromManager) {
        windows = reinterpret_cast<Window*>(data);
    } else {
        // A property of the wrong type can still come with a buffer, which must be freed before
        // the fallback takes its own list.
        if (data) XFree(data);
        data = nullptr;
        Window parent = None, top = None;
        unsigned int children = 0;
        if (!XQueryTree(display, root, &top, &parent, &windows, &children)) windows = nullptr;
        count = windows ? children : 0;
    }
    Window found = None;
    for (unsigned long i = 0; i < count && found == None; ++i)
        if (windowPid(display, windows[i], pidAtom) == pid) found = windows[i];
    // Either source's list ends up in windows, so this one call frees both kinds.
    if (windows) XFree(windows);
    return found;
}

// As for the launcher's own window: raised, and the window manager asked
// to activate it, which also brings it back from the task bar.
void activate(Display* display, Window window) {
    XRaiseWindow(display, window);
    XEvent event;
    // Zeroes the message fields that are not set below, so no stack contents are sent.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with these masks, the message reaches the window manager instead of
    // the game.
    XSendEvent(display, RootWindow(display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // No reply is awaited, so without the flush the requests could sit in Xlib's buffer.
    XFlush(display);
}

#endif

}  // namespace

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

void describeUncleanEnd(const char* options, char (&note)[kLastGameNoteBytes]) {
    SDL_memset(note, 0, sizeof note);
    char words[kOptionWordsBytes] = {};
    describeOptions(readOptions(options), words);
    SDL_snprintf(note, sizeof note, kNoteFormat, words);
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
        describeUncleanEnd(reading.record.options, last.note);
        SDL_Log(kUncleanLog, reading.reason, reading.record.options);
        break;
    case LastGameStart::AsUsual:
        // Absent and Unusable both lead to a usual start, so the verdict is looked at again to log
        // only the second.
        if (reading.verdict == vrel::GameRecordVerdict::Unusable)
            SDL_Log(kUnusableLog, recordPath().c_str(), reading.reason);
        break;
    }
    return last;
}

void bringGameForward(long long pid) {
#if defined(__APPLE__)
    (void)pid;  // the toolkit's macOS backend offers no way to another process's window
    SDL_Log(kNoWindowLog);
#else
    // The toolkit's display pointer is null until a display is open, and then no search is made.
    const Window window = fl_display ? findWindowOf(fl_display, pid) : None;
    if (window == None) {
        SDL_Log(kNoWindowLog);
        return;
    }
    activate(fl_display, window);
    SDL_Log(kForwardLog);
#endif
}

// Does not look at the verdict first, unlike forgetEndedGame, so it belongs only after an
// AfterUncleanEnd start.
void forgetUncleanEnd() {
    removeRecord();
}

void forgetEndedGame(pid_t game) {
    const vrel::GameRecordReading reading = vrel::SDLReadGameRecord();
    // Both tests are needed: a record whose game still runs, or one that names another process,
    // stays for the next start to judge.
    if (reading.verdict == vrel::GameRecordVerdict::Gone && reading.record.process.pid == game) removeRecord();
}
