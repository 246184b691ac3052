#include "Messages.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>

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

// The looks of the toolkit's own alert, which the box stood in for.
constexpr int kBoxMargin = 10;
constexpr int kIconSide = 50;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kLeastTextWidth = 200;
constexpr Fl_Font kTextFont = FL_HELVETICA;
constexpr Fl_Fontsize kTextSize = 14;  // the toolkit's normal size
constexpr char kIconMark[] = "!";
constexpr Fl_Fontsize kIconSize = 34;

// The toolkit reads "@name" in a label as a symbol; a path may hold an "@".
std::string withoutSymbols(const char* text) {
    std::string plain;
    for (const char* c = text; *c; ++c) plain += *c == '@' ? "@@" : std::string(1, *c);
    return plain;
}

// The launcher's window when it is on the screen: the one shown window with a
// frame that is not a box, a menu or a tooltip.
Fl_Window* shownOwner() {
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window))
        if (window->border() && !window->modal() && !window->menu_window() && !window->tooltip_window()) return window;
    return nullptr;
}

// The toolkit's 1.3 boxes open under the pointer, and are placed only once
// shown; this one is built here so it can be placed before it appears.
class ErrorBox : public Fl_Double_Window {
public:
    explicit ErrorBox(const char* text) : Fl_Double_Window(0, 0, kErrorBoxTitle) {
        const std::string label = withoutSymbols(text);
        fl_font(kTextFont, kTextSize);
        int textWidth = 0, textHeight = 0;
        fl_measure(label.c_str(), textWidth, textHeight, 0);
        textWidth = std::max(textWidth, kLeastTextWidth);
        textHeight = std::max(textHeight, kIconSide);
        const int textX = 2 * kBoxMargin + kIconSide;
        size(textX + textWidth + kBoxMargin, 3 * kBoxMargin + textHeight + kButtonHeight);

        auto* icon = new Fl_Box(kBoxMargin, kBoxMargin, kIconSide, kIconSide, kIconMark);
        icon->box(FL_THIN_UP_BOX);
        icon->color(FL_WHITE);
        icon->labelfont(FL_TIMES_BOLD);
        icon->labelsize(kIconSize);
        icon->labelcolor(FL_BLUE);
        auto* message = new Fl_Box(textX, kBoxMargin, textWidth, textHeight);
        message->copy_label(label.c_str());
        message->labelfont(kTextFont);
        message->labelsize(kTextSize);
        message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        auto* close = new Fl_Return_Button(w() - kBoxMargin - kButtonWidth, h() - kBoxMargin - kButtonHeight,
                                           kButtonWidth, kButtonHeight, fl_close);
        close->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
        end();
        set_modal();
    }
};

// Centred over the launcher's window, or on the pointer's screen while that
// is hidden.
void placeBox(Fl_Window& box) {
    const Fl_Window* owner = shownOwner();
    const ScreenRect ownerRect = owner ? ScreenRect{owner->x(), owner->y(), owner->w(), owner->h()} : ScreenRect{};
    ScreenRect area{};
    if (owner) {
        const int screen = Fl::screen_num(ownerRect.x + ownerRect.w / 2, ownerRect.y + ownerRect.h / 2);
        Fl::screen_work_area(area.x, area.y, area.w, area.h, screen);
    } else {
        Fl::screen_work_area(area.x, area.y, area.w, area.h);
    }
    const ScreenRect place = errorBoxPlace(owner ? &ownerRect : nullptr, area, box.w(), box.h());
    box.position(place.x, place.y);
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
        ErrorBox box(text);
        placeBox(box);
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
    SDL_strlcpy(out, text.c_str(), sizeof out);
}
