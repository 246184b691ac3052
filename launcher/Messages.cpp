#include "Messages.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kShowLauncherSwitch[] = "-show_launcher";
constexpr char kHelpSwitch[] = "-h";
constexpr char kLongHelpSwitch[] = "--help";
constexpr char kVersionSwitch[] = "--version";
constexpr char kEndOfSwitches[] = "--";
// The Finder's process serial number, which macOS adds to an application it
// starts: the system's word, not the player's. Dropped everywhere, so a
// launch option reads the same on every system.
constexpr char kProcessSerialStart[] = "-psn_";

constexpr char kLaunchOptionsNotice[] = "Passing launch options on to the game:%s";
constexpr char kVersionFormat[] = "Orvex Launcher %s\n";

constexpr char kUsage[] =
    "Usage: launcher [-show_launcher] [-h | --help] [--version] [OPTION...] [-- OPTION...]\n"
    "\n"
    "Shows the start-up options of Orvex and starts the game with them, or starts\n"
    "the game at once when Show Launcher on Startup is off.\n"
    "\n"
    "  -show_launcher  show the window for this run even when it is switched off;\n"
    "                  Show Launcher on Startup is ticked, so Launch stores it on\n"
    "  -h, --help      print this help and exit\n"
    "  --version       print the launcher's version and exit\n"
    "  --              what follows goes to the game, even a switch of the launcher\n"
    "\n"
    "Every other argument is a launch option: it goes to the game as it stands,\n"
    "each as one argument, in order, after the flags of the chosen options, for\n"
    "this run only (nothing of it is stored). For example, in a store's launch\n"
    "options or a shortcut:  launcher -debug -- -show_launcher \"My Mod\"\n"
    "\n"
    "Holding Shift while the launcher starts, or -show_launcher, brings the\n"
    "window back.\n"
    "\n"
    "The settings live in\n";

// SDL's preference directory for "Orvex" and "launcher" on each system.
#if defined(__APPLE__)
constexpr char kSettingsPlace[] = "  ~/Library/Application Support/Orvex/launcher/launcher.prefs\n";
#else
constexpr char kSettingsPlace[] =
    "  $XDG_DATA_HOME/Orvex/launcher/launcher.prefs\n"
    "  (~/.local/share/Orvex/launcher/launcher.prefs when XDG_DATA_HOME is unset)\n";
#endif

bool is(const char* argument, const char* name) {
    return std::strcmp(argument, name) == 0;
}

bool startsWith(const char* argument, const char* start) {
    return std::strncmp(argument, start, std::strlen(start)) == 0;
}

constexpr char kLeftOut[] = "\u2026";  // "…"
constexpr std::size_t kKeptStartBytes = 64;

bool continuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;  // a UTF-8 continuation byte
}

// `text` in `bytes` at most: its start up to a slash, "…", and as much of its
// end as fits from a slash on, each cut between whole characters.
std::string withoutMiddle(const std::string& text, std::size_t bytes) {
    std::size_t head = kKeptStartBytes;
    const std::size_t slash = text.rfind('/', head - 1);
    if (slash != std::string::npos && slash > 0) head = slash + 1;
    while (head > 0 && continuesCharacter(text[head])) --head;
    std::size_t tail = text.size() - (bytes - head - (sizeof kLeftOut - 1));
    const std::size_t nextSlash = text.find('/', tail);
    if (nextSlash != std::string::npos && nextSlash + 1 < text.size()) tail = nextSlash;
    while (tail < text.size() && continuesCharacter(text[tail])) ++tail;
    return text.substr(0, head) + kLeftOut + text.substr(tail);
}

std::vector<std::string> stepsOf(const char* path) {
    std::vector<std::string> steps;
    std::string step;
    for (const char* c = path;; ++c) {
        if (*c == '/' || *c == '\0') {
            const bool cancels = step == ".." && !steps.empty() && steps.back() != "..";
            if (cancels) steps.pop_back();
            else if (!step.empty() && step != ".") steps.push_back(step);
            step.clear();
            if (*c == '\0') return steps;
        } else {
            step += *c;
        }
    }
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine commandLine;
    bool switchesEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool help = is(argument, kHelpSwitch) || is(argument, kLongHelpSwitch);
        if (switchesEnded) {
            commandLine.launchOptions.emplace_back(argument);
        } else if (is(argument, kEndOfSwitches)) {
            switchesEnded = true;
        } else if (help || is(argument, kVersionSwitch)) {
            if (commandLine.action == StartAction::Run)
                commandLine.action = help ? StartAction::PrintHelp : StartAction::PrintVersion;
        } else if (is(argument, kShowLauncherSwitch)) {
            commandLine.showLauncher = true;
        } else if (!startsWith(argument, kProcessSerialStart)) {
            commandLine.launchOptions.emplace_back(argument);
        }
    }
    return commandLine;
}

void printStartInformation(StartAction action, std::FILE* out) {
    if (action == StartAction::PrintHelp) {
        std::fputs(kUsage, out);
        std::fputs(kSettingsPlace, out);
    }
    if (action == StartAction::PrintVersion) std::fprintf(out, kVersionFormat, ORVEX_VERSION);
    std::fflush(out);
}

void logLaunchOptions(const CommandLine& commandLine) {
    if (commandLine.launchOptions.empty()) return;
    // Each in brackets, so a blank inside one shows.
    std::string named;
    for (const std::string& option : commandLine.launchOptions) named += " [" + option + "]";
    SDL_Log(kLaunchOptionsNotice, named.c_str());
}

namespace {

// The looks of the toolkit's own alert, which the box stood in for, at the
// window's unscaled size.
constexpr int kBoxMargin = 10;
constexpr int kIconSide = 50;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kLeastTextWidth = 200;
// About the launcher window's width, box and all: wider lines are wrapped.
constexpr int kMostTextWidth = 500;
constexpr Fl_Font kTextFont = FL_HELVETICA;
constexpr Fl_Fontsize kTextSize = 14;  // the toolkit's normal size
constexpr char kIconMark[] = "!";
constexpr Fl_Fontsize kIconSize = 34;
// FLTK 1.3 draws a label aligned left or right this far inside its widget.
constexpr int kLabelInset = 3;

float boxScale = 1.0f;

int scaled(int length) {
    return static_cast<int>(static_cast<float>(length) * boxScale + 0.5f);
}

// The toolkit reads "@name" in a label as a symbol; a path may hold an "@".
std::string withoutSymbols(const std::string& text) {
    std::string plain;
    for (const char c : text) plain += c == '@' ? "@@" : std::string(1, c);
    return plain;
}

// How much of `word` goes on a line of `most`: the most whole characters that
// fit (one at least), ended after a slash where one lies inside them.
std::size_t fittingPart(const std::string& word, int most, const TextWidth& width) {
    std::size_t fit = 0;
    for (std::size_t end = 1; end <= word.size(); ++end) {
        if (end < word.size() && continuesCharacter(word[end])) continue;
        if (fit > 0 && width(word.substr(0, end)) > most) break;
        fit = end;
    }
    const std::size_t slash = word.rfind('/', fit - 1);
    const bool breaksAfterSlash = slash != std::string::npos && slash > 0 && slash + 1 < fit;
    return breaksAfterSlash ? slash + 1 : fit;
}

std::string wrapLine(const std::string& line, int most, const TextWidth& width) {
    std::string wrapped, current;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        std::string word = line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        const std::string joined = current.empty() ? word : current + " " + word;
        if (width(joined) <= most) {
            current = joined;
        } else {
            if (!current.empty()) wrapped += current + "\n";
            while (width(word) > most) {
                const std::size_t part = fittingPart(word, most, width);
                if (part >= word.size()) break;  // one character wider than the line
                wrapped += word.substr(0, part) + "\n";
                word.erase(0, part);
            }
            current = word;
        }
        if (blank == std::string::npos) return wrapped + current;
        start = blank + 1;
    }
}

// The launcher's window when it is on the screen: the one shown window with a
// frame that is not a box, a menu or a tooltip.
Fl_Window* shownOwner() {
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window))
        if (window->border() && !window->modal() && !window->menu_window() && !window->tooltip_window()) return window;
    return nullptr;
}

// The toolkit's 1.3 boxes open under the pointer, and are placed only once
// shown; this one is built here so it can be placed before it appears. Its
// text is wrapped to fit `areaWidth` (the screen's work area) as well.
class ErrorBox : public Fl_Double_Window {
public:
    ErrorBox(const char* text, int areaWidth) : Fl_Double_Window(0, 0, kErrorBoxTitle) {
        const int margin = scaled(kBoxMargin), iconSide = scaled(kIconSide);
        const int buttonWidth = scaled(kButtonWidth), buttonHeight = scaled(kButtonHeight);
        const Fl_Fontsize textSize = static_cast<Fl_Fontsize>(scaled(kTextSize));
        const int textX = 2 * margin + iconSide;
        const int most = std::min(scaled(kMostTextWidth), areaWidth - textX - margin) - 2 * kLabelInset;

        fl_font(kTextFont, textSize);
        const std::string label = withoutSymbols(wrapText(text, std::max(most, 1), [](const std::string& part) {
            return static_cast<int>(std::ceil(fl_width(part.c_str(), static_cast<int>(part.size()))));
        }));
        int textWidth = 0, textHeight = 0;
        fl_measure(label.c_str(), textWidth, textHeight, 1);  // as the label is drawn, "@@" as one "@"
        textWidth = std::max(textWidth + 2 * kLabelInset, scaled(kLeastTextWidth));
        textHeight = std::max(textHeight, iconSide);
        size(textX + textWidth + margin, 3 * margin + textHeight + buttonHeight);

        auto* icon = new Fl_Box(margin, margin, iconSide, iconSide, kIconMark);
        icon->box(FL_THIN_UP_BOX);
        icon->color(FL_WHITE);
        icon->labelfont(FL_TIMES_BOLD);
        icon->labelsize(static_cast<Fl_Fontsize>(scaled(kIconSize)));
        icon->labelcolor(FL_BLUE);
        auto* message = new Fl_Box(textX, margin, textWidth, textHeight);
        message->copy_label(label.c_str());
        message->labelfont(kTextFont);
        message->labelsize(textSize);
        message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        auto* close = new Fl_Return_Button(w() - margin - buttonWidth, h() - margin - buttonHeight, buttonWidth,
                                           buttonHeight, fl_close);
        close->labelsize(textSize);
        close->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
        end();
        set_modal();
    }
};

struct BoxPlace {
    const Fl_Window* owner;
    ScreenRect ownerRect;
    ScreenRect workArea;
};

// Over the launcher's window, in the work area of its screen; while that is
// hidden, the pointer's screen.
BoxPlace boxPlace() {
    BoxPlace place{shownOwner(), {}, {}};
    ScreenRect& area = place.workArea;
    if (const Fl_Window* owner = place.owner) {
        place.ownerRect = ScreenRect{owner->x(), owner->y(), owner->w(), owner->h()};
        const int screen = Fl::screen_num(owner->x() + owner->w() / 2, owner->y() + owner->h() / 2);
        Fl::screen_work_area(area.x, area.y, area.w, area.h, screen);
    } else {
        Fl::screen_work_area(area.x, area.y, area.w, area.h);
    }
    return place;
}

}  // namespace

Fl_Window* onScreen(const Fl_Window* window) {
    for (Fl_Window* shown = Fl::first_window(); window && shown; shown = Fl::next_window(shown))
        if (shown == window) return shown;
    return nullptr;
}

ScreenRect errorBoxPlace(const ScreenRect* owner, const ScreenRect& workArea, int w, int h) {
    const ScreenRect& around = owner ? *owner : workArea;
    int x = around.x + (around.w - w) / 2;
    int y = around.y + (around.h - h) / 2;
    x = std::max(workArea.x, std::min(x, workArea.x + workArea.w - w));
    y = std::max(workArea.y, std::min(y, workArea.y + workArea.h - h));
    return {x, y, w, h};
}

void setMessageScale(float scale) {
    boxScale = scale >= 1.0f ? scale : 1.0f;
}

float messageScale() {
    return boxScale;
}

std::string wrapText(const std::string& text, int most, const TextWidth& width) {
    std::string wrapped;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        wrapped += wrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), most, width);
        if (end == std::string::npos) return wrapped;
        wrapped += '\n';
        start = end + 1;
    }
}

void showErrorBox(const char* format, ...) {
    if (Fl::modal()) return;  // a box is open already
    char text[kErrorBoxTextBytes];
    SDL_memset(text, 0, sizeof text);
    va_list arguments;
    va_start(arguments, format);
    SDL_vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    Fl_Window* grabbed = Fl::grab();  // a menu's grab and a modal box do not mix
    if (grabbed) Fl::grab(nullptr);
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    {
        const BoxPlace place = boxPlace();
        ErrorBox box(text, place.workArea.w);
        const ScreenRect at =
            errorBoxPlace(place.owner ? &place.ownerRect : nullptr, place.workArea, box.w(), box.h());
        box.position(at.x, at.y);
        fl_beep(FL_BEEP_ERROR);
        box.show();
        while (box.shown()) Fl::wait();
    }
    Fl_Group::current(current);
    if (grabbed) Fl::grab(grabbed);
}

void tidyPath(const char* path, char (&out)[kPathTextBytes]) {
    SDL_memset(out, 0, sizeof out);
    if (!path) return;
    const bool absolute = path[0] == '/';
    std::vector<std::string> steps = stepsOf(path);
    // Above the root there is only the root.
    if (absolute)
        while (!steps.empty() && steps.front() == "..") steps.erase(steps.begin());

    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) text += (i ? "/" : "") + steps[i];
    if (text.empty()) text = ".";
    if (text.size() >= sizeof out) text = withoutMiddle(text, sizeof out - 1);
    SDL_strlcpy(out, text.c_str(), sizeof out);
}
