#include "DisplayChoice.h"

#include "FocusRing.h"
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "StartupSteps.h"
#include "StoredResolution.h"

#include <FL/Fl.H>

#if !defined(__APPLE__)
#include <FL/x.H>
#include <X11/extensions/Xinerama.h>
#endif

#include <cmath>

Fl_Choice* display_choice = nullptr;

namespace {

constexpr char kLabel[] = "Display:";
constexpr char kTooltip[] = "Chooses the display the game starts on.";
constexpr char kUnnamedFormat[] = "Display %d";
constexpr char kNumberedFormat[] = "%s (%d)";
constexpr char kStoredGoneNotice[] = "The stored display [%s] is not connected; display 0 is shown";
constexpr char kChosenGoneNotice[] = "The chosen display [%s] was unplugged; display 0 is shown";

// Right of Resolution, on its row, in the unscaled window: free space that no
// widget or label covers. The label stands above it, as Resolution's does.
constexpr int kUnscaledWindowWidth = 602;
constexpr int kUnscaledWindowHeight = 331;
constexpr int kX = 408;
constexpr int kY = 69;
constexpr int kW = 180;
constexpr int kH = 30;

constexpr int kTwoDisplays = 2;

// SDL's names as the choice shows them now; its items point into these.
std::vector<std::string> shownNames;
std::vector<std::string> itemTexts;
std::vector<Fl_Menu_Item> items;
bool displaysChanged = false;

struct ScreenArea {
    int x, y, w, h;
    bool operator==(const ScreenArea& other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};
std::vector<ScreenArea> lastScreens;

// SDL 2.26 drops a display on X11 only when its output is disconnected: one
// switched off (its CRTC taken away, as a desktop's display settings do)
// stays in SDL's list, and a game asked for it would not find it. The X
// server's list of screens shows that at once.
std::vector<ScreenArea> desktopScreens() {
    std::vector<ScreenArea> areas;
#if !defined(__APPLE__)
    if (!fl_display) return areas;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(fl_display, &count);
    for (int i = 0; screens && i < count; ++i)
        areas.push_back(ScreenArea{screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    if (screens) XFree(screens);
#endif
    return areas;
}

// SDL lists the displays again only when its video starts again. The
// launcher has no SDL window, so nothing else goes with it.
void restartSdlVideo() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL's video did not start again: %s", SDL_GetError());
}

int countOf(const std::vector<std::string>& names, const std::string& name) {
    int count = 0;
    for (const std::string& other : names) count += other == name ? 1 : 0;
    return count;
}

std::string formatted(const char* format, const char* text, int number) {
    char buffer[256] = {};
    if (text) SDL_snprintf(buffer, sizeof buffer, format, text, number);
    else SDL_snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

// Placed by the window's present size, so a choice made after the tall-display
// scaling lands where the scaling would have put it.
int scaledX(int x) {
    return static_cast<int>(std::lround(static_cast<double>(x) * myWindow->w() / kUnscaledWindowWidth));
}
int scaledY(int y) {
    return static_cast<int>(std::lround(static_cast<double>(y) * myWindow->h() / kUnscaledWindowHeight));
}

// The items take the look of the Resolution items, at the labels' present size.
void fillItems(const std::vector<std::string>& names, int selected) {
    std::vector<std::string> texts = displayItemTexts(names);
    for (std::string& text : texts) text = menuItemText(text);
    const Fl_Menu_Item& look = *resolution->menu();
    std::vector<Fl_Menu_Item> fresh;
    for (const std::string& text : texts) {
        Fl_Menu_Item item{};
        item.label(text.c_str());
        item.labeltype(look.labeltype());
        item.labelfont(look.labelfont());
        item.labelsize(resolution->labelsize());
        item.labelcolor(look.labelcolor());
        fresh.push_back(item);
    }
    fresh.push_back(Fl_Menu_Item{});  // the end marker
    display_choice->menu(fresh.data());
    items.swap(fresh);  // the buffers move with the swap, so the choice's pointers stay good
    itemTexts.swap(texts);
    display_choice->value(selected);
    display_choice->redraw();
}

void setItemSizes(Fl_Choice* choice, int size) {
    auto* item = const_cast<Fl_Menu_Item*>(choice->menu());
    for (; item && item->text; ++item) item->labelsize(size);
}

// The sizes of `display`, keeping the size chosen now where it has it.
void fillResolutionFor(int display) {
    const StoredResolution chosen = storedResolutionOf(resolution->value(), vrel::g_displayModes);
    vrel::EnumerateDisplayModes(static_cast<Uint32>(display));
    resolution->menu(menu_resolution);
    addDisplayModeItems(vrel::g_displayModes);
    setItemSizes(resolution, resolution->labelsize());
    resolution->value(resolutionToShow(StoredResolution{0, chosen.width, chosen.height}, vrel::g_displayModes).item);
    resolution->redraw();
}

void displayPickedCB(Fl_Widget*, void*) {
    fillResolutionFor(display_choice->value());
}

Fl_Choice* makeDisplayChoice() {
    Fl_Group* const current = Fl_Group::current();
    Fl_Group::current(nullptr);  // placed by insert below, not in whatever group is open
    auto* choice = new WithFocusRing<Fl_Choice>(scaledX(kX), scaledY(kY), scaledX(kX + kW) - scaledX(kX),
                                                scaledY(kY + kH) - scaledY(kY), kLabel);
    Fl_Group::current(current);
    choice->tooltip(kTooltip);
    choice->down_box(resolution->down_box());
    choice->labelfont(resolution->labelfont());
    choice->labelsize(resolution->labelsize());
    choice->labelcolor(resolution->labelcolor());
    choice->textfont(resolution->textfont());
    choice->textsize(resolution->textsize());
    choice->align(resolution->align());
    choice->callback(displayPickedCB);
    resolution->parent()->insert(*choice, resolution);  // Tab: after Post Process, before Resolution
    return choice;
}

// The choice as `names` and `display` say; shown only with two or more.
void showChoice(const std::vector<std::string>& names, int display) {
    shownNames = names;
    if (names.size() < kTwoDisplays) {
        if (!display_choice) return;
        if (Fl::focus() == display_choice) resolution->take_focus();  // the focus stays on a widget that exists
        display_choice->hide();
        return;
    }
    if (!display_choice) display_choice = makeDisplayChoice();
    fillItems(names, display);
    display_choice->show();
}

}  // namespace

std::vector<std::string> displayItemTexts(const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty()) {
            texts.push_back(formatted(kUnnamedFormat, nullptr, static_cast<int>(i)));
        } else if (countOf(names, name) > 1) {
            const std::vector<std::string> before(names.begin(), names.begin() + static_cast<long>(i));
            texts.push_back(formatted(kNumberedFormat, name.c_str(), countOf(before, name) + 1));
        } else {
            texts.push_back(name);
        }
    }
    return texts;
}

DisplayShown displayToShow(const StoredDisplay& stored, const std::vector<std::string>& names) {
    if (stored.name.empty()) return {0, false};
    int first = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != stored.name) continue;
        if (static_cast<int>(i) == stored.index) return {stored.index, false};
        if (first < 0) first = static_cast<int>(i);
    }
    return first >= 0 ? DisplayShown{first, false} : DisplayShown{0, true};
}

std::string menuItemText(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        shown += c;
        if (c == '&') shown += '&';
    }
    return shown;
}

std::vector<std::string> connectedDisplayNames() {
    std::vector<std::string> names;
    for (int i = 0; i < vrel::SDLGetNumDisplays(); ++i) names.emplace_back(vrel::SDLGetDisplayName(i));
    return names;
}

void chooseStoredDisplay(const StoredDisplay& stored) {
    const std::vector<std::string> names = connectedDisplayNames();
    const DisplayShown shown = displayToShow(stored, names);
    if (shown.storedGone) SDL_Log(kStoredGoneNotice, stored.name.c_str());
    showChoice(names, shown.display);
    displaysChanged = false;
    lastScreens = desktopScreens();
    if (shown.display != 0) fillResolutionFor(shown.display);
}

int chosenDisplay() {
    return displayChoiceShown() ? SDL_max(0, display_choice->value()) : 0;
}

StoredDisplay chosenStoredDisplay() {
    const int display = chosenDisplay();
    const std::string name = static_cast<std::size_t>(display) < shownNames.size() ? shownNames[display] : "";
    return StoredDisplay{name, display};
}

bool displayChoiceShown() {
    return display_choice && display_choice->visible();
}

void resetDisplayChoice() {
    if (!displayChoiceShown() || display_choice->value() == 0) return;
    display_choice->value(0);
    fillResolutionFor(0);
}

void onDisplayEvent(const SDL_Event& event) {
    if (event.type != SDL_DISPLAYEVENT) return;
    if (event.display.event == SDL_DISPLAYEVENT_CONNECTED || event.display.event == SDL_DISPLAYEVENT_DISCONNECTED)
        displaysChanged = true;
}

void followDisplayChanges() {
    if (Fl::grab()) return;
    const std::vector<ScreenArea> screens = desktopScreens();
    if (!(screens == lastScreens)) {
        lastScreens = screens;
        restartSdlVideo();
    }
    const std::vector<std::string> names = connectedDisplayNames();
    if (!displaysChanged && names == shownNames) return;
    displaysChanged = false;
    const StoredDisplay chosen = chosenStoredDisplay();
    const DisplayShown shown = displayToShow(chosen, names);
    if (shown.storedGone) SDL_Log(kChosenGoneNotice, chosen.name.c_str());
    showChoice(names, shown.display);
    fillResolutionFor(shown.display);
}
