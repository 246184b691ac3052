#include "StartupSteps.h"

#include "LauncherWindow.h"

#include <FL/Fl.H>

#if !defined(__APPLE__)
#include <FL/x.H>
#endif

#include <cstdio>

namespace {

constexpr std::size_t kLabelBytes = 64;
constexpr char kDisplayUnsetMessage[] = "Orvex Launcher: cannot open a display: DISPLAY is not set\n";
constexpr char kNoServerMessage[] = "Orvex Launcher: cannot open the display [%s]: no X server answers at that name\n";

// An added item has no look of its own and would be drawn in the choice's
// text font; it takes the look of the static menu's "Auto" instead.
void lookLikeFirstItem(Fl_Choice* choice, int index) {
    auto* items = const_cast<Fl_Menu_Item*>(choice->menu());  // the toolkit's own copy by now
    items[index].labeltype(items[0].labeltype());
    items[index].labelfont(items[0].labelfont());
    items[index].labelsize(items[0].labelsize());
    items[index].labelcolor(items[0].labelcolor());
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

void addDisplayModeItems(const std::vector<SDL_DisplayMode>& modes) {
    char label[kLabelBytes];
    SDL_memset(label, 0, sizeof label);
    for (const SDL_DisplayMode& mode : modes) {
        SDL_snprintf(label, sizeof label, "%dx%d", mode.w, mode.h);
        lookLikeFirstItem(resolution, resolution->add(label));  // the toolkit copies the static menu first
    }
}

void applyShowOverride(bool showSwitch) {
    // get_key asks for the keys held now; event_key only knows keys of events
    // already received, and none has arrived before the window is shown.
    if (showSwitch || Fl::get_key(FL_Shift_L) || Fl::get_key(FL_Shift_R)) launcher_enabled->value(1);
}
