// The options window: its widgets, the handles the other launcher files use,
// the static menus and the background picture.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>

// Set once by build_ui; the widgets are the only in-memory copy of the settings.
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

// Writable: fps uses its menu in place, so its items' sizes can be changed.
extern Fl_Menu_Item menu_resolution[];
extern Fl_Menu_Item menu_fps[];

extern Fl_RGB_Image image_background;

Fl_Double_Window* build_ui();

// The window while it is on the screen, else null. Its handle outlives the
// window once Launch, the close box or a quit request has queued it for
// deletion, so it is looked up among the shown windows, never dereferenced.
Fl_Window* shownLauncherWindow();

// Label size of every widget below `group` and of every item of its choices;
// the group's own label and the choices' text sizes are left alone.
void set_all_font_sizes(Fl_Group* group, int size);
