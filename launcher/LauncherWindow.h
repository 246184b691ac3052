// The options window: its widgets and their handles, the static menus and
// the background picture, the callbacks, the Resolution items of the chosen
// display, the Display choice, the enlargement on tall displays, label
// fitting and the focus mark. It shows the PlayerChoices it is handed and
// writes each change the player makes into them; what Launch does is its
// owner's.
#pragma once

#include "Settings.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

// The window's own handles, set by build_ui; the choices live in the value
// handed to build_ui.
extern Fl_Double_Window* myWindow;
extern Fl_Group* background;
extern Fl_Check_Button* windowed;
extern Fl_Check_Button* vsync;
extern Fl_Check_Button* post_process;
extern Fl_Choice* resolution;
extern Fl_Choice* fps;
extern Fl_Check_Button* launcher_enabled;
extern Fl_Return_Button* launch_button;
extern Fl_Button* reset_button;
// Right of Resolution and after Post Process in Tab order, shown while two or
// more displays are connected; null until two are seen.
extern Fl_Choice* display_choice;
// Right of FPS, in Display's column, and after Resolution in Tab order: the
// rates the chosen size offers on the chosen display; inactive while
// Windowed is ticked.
extern Fl_Choice* refresh_choice;

// Writable: fps uses its menu in place, so its items' sizes can be changed.
extern Fl_Menu_Item menu_resolution[];
extern Fl_Menu_Item menu_fps[];
extern Fl_Menu_Item menu_refresh[];

extern Fl_RGB_Image image_background;

// The name and icon docks and task bars know every window of the launcher
// by, the message boxes too, also where the options window is never built.
void useApplicationIdentity();

// What Launch does with the choices shown in `window`: answers true when the
// window is to be shown again (the game failed at once), false when it goes.
using LaunchHook = bool (*)(const PlayerChoices& choices, Fl_Window* window);

// The window over `choices`, which must outlive it; `launch` may be null
// (Launch then only closes the window).
Fl_Double_Window* build_ui(PlayerChoices& choices, LaunchHook launch);

// Puts the choices into the widgets, once the Resolution items of the chosen
// display (choices.displayIndex) are in.
void finalize_ui();

// The window's close box: nothing stored, no game.
void closeWindowCB(Fl_Widget*, void*);
// Launch (and Return): the owner's LaunchHook, then the window closes, or
// shows again when the hook says so.
void saveAndCloseWindowCB(Fl_Widget*, void*);
// Reset: the choices back to the defaults, shown; nothing is stored.
void resetPrefs(Fl_Widget*, void*);

// One Resolution item "WxH" per display mode, in list order, after "Auto";
// the list that the Resolution items stand for from now on.
void addDisplayModeItems(const std::vector<SDL_DisplayMode>& modes);

// The Display choice and the Resolution list follow the displays plugged in
// or out, keeping the chosen display (else display 0, with a log line) and
// the chosen size where it is offered (else Auto); the focus stays on a
// widget that is shown. Run by each pass of the loop; never while a menu is
// open, since it holds the items.
void followDisplayChanges();

// The note after an unclean end of the game, for this run only: along the
// window's top edge, above the options, where no widget lies at any scale.
// It takes no focus and moves nothing; its text's size follows its width.
// Answers the note (null without a window).
Fl_Box* showLastGameNote(const char* text);

// The launch options of this run in one short line along the bottom edge,
// below the options, where no widget lies at any scale; none without
// options. It takes no focus and moves nothing; its text's size follows its
// width, and what does not fit ends in "...". Answers the line (null without
// options or a window).
Fl_Box* showLaunchOptions(const std::vector<std::string>& options);

// The window while it is on the screen, else null (see onScreen).
Fl_Window* shownLauncherWindow();

// Label size of every widget below `group` and of every item of its choices;
// the group's own label and the choices' text sizes are left alone.
void set_all_font_sizes(Fl_Group* group, int size);

// On displays taller than 1080 pixels the whole window, its labels and its
// picture are enlarged.
struct TallDisplayLayout {
    bool scaled;    // false: the display is not tall; the rest is the unscaled layout
    float t;        // 0 (just above 1080) to 1 (2160 and taller)
    int width;
    int height;
    int labelSize;
};

// Single-precision arithmetic in a fixed order, so every machine agrees on
// the rounded sizes.
TallDisplayLayout tallDisplayLayout(float displayHeight, int width, int height);

// Applies a scaled layout to myWindow: resizable, resized in place, every
// widget's edges scaled from the window's (so widgets that shared an edge
// still do), labels resized, and a copy of the picture at the new size.
void applyTallDisplayLayout(const TallDisplayLayout& layout);

// Reads the current mode of display 0; a failed query means no scaling.
void scaleForTallDisplay();

// How much the window is enlarged on display 0 (1 where it is not tall),
// for what should look like it: the message boxes, also before and without
// a window.
float tallDisplayScale();

// Widens every widget below `group` whose label (or, for a choice, whose
// widest item or outside label) would not show whole in it with the fonts
// this machine has; the room is what FLTK 1.3 leaves a label beside a check
// box, the return arrow, a choice's arrow and a box's frame. Widgets that
// share both edges form a column and widen together, as far as the widest
// of them needs: a column at the left margin keeps its left edge, one at the
// right margin (as far from the right edge as the left margin is from the
// left) its right edge, without coming nearer its neighbours than a gap,
// any other its centre. A check button keeps its box in its column and its
// label grows to the right. Call once the Resolution items are in and the
// window has its size for this display, and again when items change. True
// when a widget was widened.
bool fitLabels(Fl_Group* group);

// The width `widget` needs so that its label fits, never less than it has.
int labelFitWidth(const Fl_Widget& widget);

// The bright part of the frame; tests look for it on the screen.
constexpr unsigned char kFocusRingRed = 255;
constexpr unsigned char kFocusRingGreen = 208;
constexpr unsigned char kFocusRingBlue = 64;

void drawFocusRing(const Fl_Widget& widget);
void damageFocusRing(Fl_Widget& widget);
// A check button's frame takes in a label that runs past its box.
int focusFrameWidth(const Fl_Widget& widget);

// FLTK 1.3 draws its own dotted focus box inside a focused button whenever
// the toolkit's visible-focus option is on; the ring is the one mark, so the
// option is off while the widget draws itself. Only then: the same option
// lets buttons take the focus at all.
class ToolkitFocusBoxOff {
public:
    ToolkitFocusBoxOff() : was_(Fl::visible_focus()) { Fl::visible_focus(0); }
    ~ToolkitFocusBoxOff() { Fl::visible_focus(was_); }
    ToolkitFocusBoxOff(const ToolkitFocusBoxOff&) = delete;
    ToolkitFocusBoxOff& operator=(const ToolkitFocusBoxOff&) = delete;

private:
    int was_;
};

// An arrow key (FL_Left, FL_Right, FL_Up, FL_Down) without Shift, Ctrl, Alt
// or Meta: the focus moves from `from` to the nearest widget of its window
// that lies that way on the screen (FocusMove.h), or stays. False for any
// other key.
bool moveFocusByArrow(Fl_Widget& from);

// The launcher's way with the focus, for every widget that takes it: the
// ring as its one mark, and the arrows moving it by the screen (where the
// toolkit's groups would move it in Tab order).
template <class Widget>
class WithFocusRing : public Widget {
public:
    using Widget::Widget;

    void draw() override {
        if (Fl::focus() != this) {
            Widget::draw();
            return;
        }
        {
            const ToolkitFocusBoxOff oneMark;
            Widget::draw();
        }
        drawFocusRing(*this);
    }

    int handle(int event) override {
        if (event == FL_KEYBOARD && moveFocusByArrow(*this)) return 1;
        const int used = Widget::handle(event);
        if (event == FL_FOCUS || event == FL_UNFOCUS) damageFocusRing(*this);
        return used;
    }
};
