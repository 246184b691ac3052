#include "LauncherWindow.h"

#include "GameLaunch.h"
#include "SDLBoilerplate.h"
#include "background_pixels.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <memory>

Fl_Double_Window* myWindow = nullptr;
Fl_Group* background = nullptr;
Fl_Check_Button* windowed = nullptr;
Fl_Check_Button* vsync = nullptr;
Fl_Check_Button* post_process = nullptr;
Fl_Choice* resolution = nullptr;
Fl_Choice* fps = nullptr;
Fl_Check_Button* launcher_enabled = nullptr;
Fl_Return_Button* launch_button = nullptr;
Fl_Button* reset_button = nullptr;

namespace {

constexpr Fl_Font kLabelFont = FL_TIMES_BOLD;
constexpr Fl_Fontsize kLabelSize = 20;
constexpr Fl_Color kOptionLabelColour = 17;  // light, to read on the dark picture
constexpr Fl_Font kChoiceTextFont = FL_HELVETICA_BOLD;
constexpr Fl_Fontsize kChoiceTextSize = 17;
constexpr Fl_Color kLaunchColour = 179;
constexpr Fl_Color kLaunchSelectionColour = 40;
// What docks and task bars know the window by (X11's WM_CLASS); the toolkit
// would say "FLTK".
constexpr char kWindowClass[] = "Orvex";

constexpr float kTallFrom = 1080.0f;  // exactly this tall does not scale
constexpr float kFullScaleFrom = 2160.0f;
constexpr int kUnscaledLabelSize = 20;

constexpr std::size_t kModeLabelBytes = 64;
// An added item has no look of its own and would be drawn in the choice's
// text font; it takes the look of the static menu's "Auto" instead.
void lookLikeFirstItem(Fl_Choice* choice, int index) {
    auto* items = const_cast<Fl_Menu_Item*>(choice->menu());  // the toolkit's own copy by now
    items[index].labeltype(items[0].labeltype());
    items[index].labelfont(items[0].labelfont());
    items[index].labelsize(items[0].labelsize());
    items[index].labelcolor(items[0].labelcolor());
}


Fl_Check_Button* makeCheckButton(int x, int y, int w, int h, const char* label, const char* tooltip) {
    auto* button = new WithFocusRing<Fl_Check_Button>(x, y, w, h, label);
    button->tooltip(tooltip);
    button->down_box(FL_DOWN_BOX);
    button->labelfont(kLabelFont);
    button->labelsize(kLabelSize);
    button->labelcolor(kOptionLabelColour);
    return button;
}

Fl_Choice* makeChoice(int x, int y, int w, int h, const char* label, const char* tooltip, Fl_Menu_Item* items) {
    auto* choice = new WithFocusRing<Fl_Choice>(x, y, w, h, label);
    choice->tooltip(tooltip);
    choice->down_box(FL_BORDER_BOX);
    choice->labelfont(kLabelFont);
    choice->labelsize(kLabelSize);
    choice->labelcolor(kOptionLabelColour);
    choice->textfont(kChoiceTextFont);
    choice->textsize(kChoiceTextSize);
    choice->align(FL_ALIGN_TOP_RIGHT);
    choice->menu(items);
    return choice;
}

// Return belongs to Launch. A plain group that holds the focus turns an
// unused Return into a move to its next widget, so once an option had been
// clicked Return would never reach the Launch button outside the group.
class OptionsGroup : public Fl_Group {
public:
    using Fl_Group::Fl_Group;

    int handle(int event) override {
        const bool returnKey = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
        if (event == FL_SHORTCUT && returnKey) return 0;
        return Fl_Group::handle(event);
    }
};

void buildOptions() {
    auto* options = new OptionsGroup(0, 0, 602, 331);
    options->align(FL_ALIGN_TOP_LEFT);
    windowed = makeCheckButton(42, 71, 123, 25, " Windowed", "Enabling may work around some startup issues.");
    vsync = makeCheckButton(42, 109, 88, 25, " VSync", "Performance may slightly improve if disabled.");
    post_process =
        makeCheckButton(42, 147, 138, 25, " Post Process", "Disabling may work around some startup issues.");
    resolution = makeChoice(238, 69, 148, 30, "Resolution:", "Forces a specific window resolution.", menu_resolution);
    fps = makeChoice(238, 146, 148, 30, "FPS:", "Lowering may improve frame rate consistency.", menu_fps);
    launcher_enabled = makeCheckButton(42, 279, 258, 25, " Show Launcher on Startup",
                                       "Disabling will skip the launcher when starting up orvex.");
    options->end();
}

void buildButtons() {
    auto* launch = new WithFocusRing<Fl_Return_Button>(238, 209, 148, 50, "Launch");
    launch_button = launch;
    launch->labelfont(kLabelFont);
    launch->labelsize(kLabelSize);
    launch->color(kLaunchColour);
    launch->selection_color(kLaunchSelectionColour);
    launch->callback(saveAndCloseWindowCB);
    // Opens the window with the pointer over Launch, kept on the screen.
    launch->window()->hotspot(launch, 0);

    auto* reset = new WithFocusRing<Fl_Button>(42, 211, 65, 31, "Reset");
    reset_button = reset;
    reset->tooltip("Reset all options to their default settings.");
    reset->labelfont(kLabelFont);
    reset->labelsize(kLabelSize);
    reset->callback(resetPrefs);
}

void setItemSizes(Fl_Choice* choice, int size) {
    // The menu is writable: either one of the static arrays or the toolkit's copy.
    auto* item = const_cast<Fl_Menu_Item*>(choice->menu());
    for (; item && item->text; ++item) item->labelsize(size);
}

}  // namespace

Fl_Menu_Item menu_resolution[] = {
    {"Auto", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

Fl_Menu_Item menu_fps[] = {
    {"Auto", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {"60", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {"30", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {"20", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {"15", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

// Rows packed (line length 0); the picture does not own the pixels.
Fl_RGB_Image image_background(idata_background, kBackgroundWidth, kBackgroundHeight, kBackgroundDepth, 0);

Fl_Double_Window* build_ui() {
    Fl_Window::default_xclass(kWindowClass);  // the message boxes too
    myWindow = new Fl_Double_Window(602, 331, "Orvex Launcher");
    myWindow->callback(closeWindowCB);

    background = new Fl_Group(-3, 0, 605, 331);
    background->image(image_background);
    background->align(Fl_Align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE));
    buildOptions();
    background->end();

    buildButtons();
    myWindow->end();
    return myWindow;
}

Fl_Window* shownLauncherWindow() {
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window))
        if (window == myWindow) return window;
    return nullptr;
}

void set_all_font_sizes(Fl_Group* group, int size) {
    if (!group) return;
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        child->labelsize(size);
        if (auto* choice = dynamic_cast<Fl_Choice*>(child)) setItemSizes(choice, size);
        if (Fl_Group* inner = child->as_group()) set_all_font_sizes(inner, size);
    }
}

void finalize_ui() {
    showChoices(readPrefs());
}

PlayerChoices choicesFromWidgets() {
    return PlayerChoices{
        windowed->value() != 0, vsync->value() != 0, post_process->value() != 0, fps->value(),
        fps->text(),            resolution->value(),  launcher_enabled->value() != 0,
    };
}

void showChoices(const PlayerChoices& choices) {
    fps->value(choices.fpsItem);
    resolution->value(choices.resolutionItem);
    windowed->value(choices.windowed);
    vsync->value(choices.vsync);
    post_process->value(choices.postProcess);
    launcher_enabled->value(choices.showLauncher);
}

void closeWindowCB(Fl_Widget*, void*) {
    Fl::delete_widget(myWindow);
}

void saveAndCloseWindowCB(Fl_Widget*, void*) {
    const PlayerChoices choices = choicesFromWidgets();
    // Told before the game starts: the box waits for the user, and a full
    // screen game would hide it.
    if (!writePrefs(choices)) tellSettingsNotStored();
    const LaunchOutcome outcome = launch_game(choices, myWindow);
    if (windowComesBack(outcome)) {
        myWindow->show();  // the player changes what failed and launches again
        return;
    }
    Fl::delete_widget(myWindow);
}

void resetPrefs(Fl_Widget*, void*) {
    showChoices(kDefaultChoices);
}

void addDisplayModeItems(const std::vector<SDL_DisplayMode>& modes) {
    char label[kModeLabelBytes];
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

TallDisplayLayout tallDisplayLayout(float displayHeight, int width, int height) {
    if (!(displayHeight > kTallFrom)) return TallDisplayLayout{false, 0.0f, width, height, kUnscaledLabelSize};

    const float t = displayHeight > kFullScaleFrom ? 1.0f : (kFullScaleFrom - displayHeight) / -1080.0f + 1.0f;
    const float scale = 1.0f + t;
    const float labelSize = t * 20.0f + 20.0f + 0.5f;
    return TallDisplayLayout{
        true,
        t,
        static_cast<int>(static_cast<float>(width) * scale + 0.5f),
        static_cast<int>(static_cast<float>(height) * scale + 0.5f),
        static_cast<int>(labelSize),
    };
}

void applyTallDisplayLayout(const TallDisplayLayout& layout) {
    if (!layout.scaled) return;
    // Lives until the process ends, like the picture it stands in for.
    static std::unique_ptr<Fl_Image> scaledBackground;

    myWindow->resizable(myWindow);  // children follow in proportion
    myWindow->resize(myWindow->x(), myWindow->y(), layout.width, layout.height);
    set_all_font_sizes(myWindow, layout.labelSize);
    if (Fl_Image* picture = background->image()) {
        scaledBackground.reset(picture->copy(layout.width, layout.height));
        background->image(scaledBackground.get());
    }
}

void scaleForTallDisplay() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return;
    applyTallDisplayLayout(tallDisplayLayout(static_cast<float>(mode.h), myWindow->w(), myWindow->h()));
}

int focusFrameWidth(const Fl_Widget& widget) {
    if (!dynamic_cast<const Fl_Check_Button*>(&widget)) return widget.w();
    int labelWidth = 0, labelHeight = 0;
    widget.measure_label(labelWidth, labelHeight);
    constexpr int kMargin = 4;
    return SDL_max(widget.w(), widget.h() + labelWidth + kMargin);
}

// The toolkit redraws only the widget's own box when the focus comes or goes.
void damageFocusRing(Fl_Widget& widget) {
    if (Fl_Window* window = widget.window())
        window->damage(FL_DAMAGE_ALL, widget.x(), widget.y(), focusFrameWidth(widget), widget.h());
}

void drawFocusRing(const Fl_Widget& widget) {
    const int x = widget.x(), y = widget.y(), w = focusFrameWidth(widget), h = widget.h();
    if (w < 6 || h < 6) return;
    fl_color(fl_rgb_color(kFocusRingRed, kFocusRingGreen, kFocusRingBlue));
    fl_rect(x, y, w, h);
    fl_rect(x + 1, y + 1, w - 2, h - 2);
    fl_color(FL_BLACK);
    fl_rect(x + 2, y + 2, w - 4, h - 4);
}
