#include "LauncherWindow.h"

#include "FocusRing.h"
#include "Settings.h"
#include "WindowEvents.h"
#include "background_pixels.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>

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
