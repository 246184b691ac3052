#include "LauncherWindow.h"

#include "DisplayChoice.h"
#include "FocusMove.h"
#include "GameRecord.h"
#include "Messages.h"
#include "Pad.h"
#include "RefreshChoice.h"
#include "SDLBoilerplate.h"
#include "background_pixels.h"
#include "window_icon.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Light_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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
Fl_Choice* display_choice = nullptr;
Fl_Choice* refresh_choice = nullptr;

namespace {

// The window's layout before any scaling: the picture's size.
constexpr int kLayoutWidth = 602;
constexpr int kLayoutHeight = 331;
static_assert(kLayoutWidth == kBackgroundWidth && kLayoutHeight == kBackgroundHeight, "the picture fills the window");

constexpr Fl_Font kLabelFont = FL_TIMES_BOLD;
constexpr Fl_Fontsize kLabelSize = 20;  // also every menu item's, until the tall-display scaling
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

constexpr std::size_t kModeLabelBytes = 64;

// What the window shows and whom Launch goes to; set by build_ui.
struct WindowModel {
    PlayerChoices* choices = nullptr;
    LaunchHook launch = nullptr;
    std::vector<SDL_DisplayMode> modes;  // the modes the Resolution items stand for
};
WindowModel model;

void takeWidgetValues();
void followChosenSize();
void followWindowed();

// Every option widget's: the player's change goes into the choices. A new
// size lists its refresh rates first; Windowed turns Refresh off and on.
void optionChangedCB(Fl_Widget* widget, void*) {
    if (widget == resolution) followChosenSize();
    if (widget == windowed) followWindowed();
    takeWidgetValues();
}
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
    button->callback(optionChangedCB);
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
    choice->callback(optionChangedCB);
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

// The Refresh choice: right of FPS, on its row, in the column of the Display
// choice (which takes its place from it): space that no widget or label
// covers at any scale. As wide as the other choices, it ends as far from the
// window's right edge as the options start from its left one (42). Its
// label stands above it, as FPS's does.
constexpr int kRefreshX = 412, kRefreshY = 146, kRefreshW = 148, kRefreshH = 30;
constexpr char kRefreshLabel[] = "Refresh:";
constexpr char kRefreshTooltip[] = "The full screen's refresh rate. Auto lets the game choose.";

void buildOptions() {
    auto* options = new OptionsGroup(0, 0, kLayoutWidth, kLayoutHeight);
    options->align(FL_ALIGN_TOP_LEFT);
    windowed = makeCheckButton(42, 71, 123, 25, " Windowed", "Enabling may work around some startup issues.");
    vsync = makeCheckButton(42, 109, 88, 25, " VSync", "Performance may slightly improve if disabled.");
    post_process =
        makeCheckButton(42, 147, 138, 25, " Post Process", "Disabling may work around some startup issues.");
    resolution = makeChoice(238, 69, 148, 30, "Resolution:", "Forces a specific window resolution.", menu_resolution);
    refresh_choice = makeChoice(kRefreshX, kRefreshY, kRefreshW, kRefreshH, kRefreshLabel, kRefreshTooltip, menu_refresh);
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

// The application icon painted at build time, in every size it comes in.
void useApplicationIcon() {
    static const Fl_RGB_Image* icons[kWindowIconCount] = {};  // kept for the whole run
    for (int i = 0; i < kWindowIconCount; ++i)
        if (!icons[i]) icons[i] = new Fl_RGB_Image(kWindowIcons[i].rgba, kWindowIcons[i].size, kWindowIcons[i].size, 4);
    Fl_Window::default_icons(icons, kWindowIconCount);
}

void setItemSizes(Fl_Choice* choice, int size) {
    // The menu is writable: either one of the static arrays or the toolkit's copy.
    auto* item = const_cast<Fl_Menu_Item*>(choice->menu());
    for (; item && item->text; ++item) item->labelsize(size);
}

void collectWidgets(Fl_Group* group, std::vector<Fl_Widget*>& out);
StoredDisplay chosenDisplay();
void showDisplay(int display);
void forgetDisplayChoice();
void forgetAwayDisplay();
int chosenRefreshRate();
void showRefreshRate(int rate);
void forgetRefreshChoice();
void listedDisplayIs(int display);

// The display shown and its Resolution item, with the item's size, and the
// Refresh rate, into the choices; also whether the player has a Display
// choice.
void takeDisplayAndSize() {
    if (!model.choices) return;
    PlayerChoices& choices = *model.choices;
    const StoredDisplay display = chosenDisplay();
    choices.displayIndex = display.index;
    choices.displayName = display.name;
    choices.displayChosen = display_choice && display_choice->visible();
    chooseResolution(choices, resolution->value(), model.modes);
    choices.refreshRate = chosenRefreshRate();
}

void takeWidgetValues() {
    if (!model.choices) return;
    PlayerChoices& choices = *model.choices;
    choices.windowed = windowed->value() != 0;
    choices.vsync = vsync->value() != 0;
    choices.postProcess = post_process->value() != 0;
    choices.fpsItem = fps->value();
    choices.showLauncher = launcher_enabled->value() != 0;
    takeDisplayAndSize();
}

// The choices into the widgets. A choice refuses an item that it does not
// have and keeps its own; the choices then take what the widgets show.
void showChoices() {
    const PlayerChoices shown = *model.choices;
    showDisplay(shown.displayIndex);  // first: the Resolution items are that display's
    fps->value(shown.fpsItem);
    resolution->value(shown.resolutionItem);
    showRefreshRate(shown.refreshRate);  // of that size
    windowed->value(shown.windowed);
    followWindowed();
    vsync->value(shown.vsync);
    post_process->value(shown.postProcess);
    launcher_enabled->value(shown.showLauncher);
    takeWidgetValues();
}
// The note after an unclean end, along the top edge above the Resolution
// label: space that is free at every scale. Its longest text takes three lines.
constexpr int kNoteX = 12, kNoteY = 0, kNoteW = 578, kNoteH = 45;
constexpr Fl_Font kNoteFont = FL_HELVETICA;
constexpr Fl_Fontsize kNoteSize = 12;
constexpr unsigned char kNoteRed = 255, kNoteGreen = 196, kNoteBlue = 96;  // warm, apart from the option labels

constexpr Fl_Fontsize kLeastNoteSize = 8;

// The note's size for its width, a point smaller at a time where its text
// would not fit its height otherwise (a long display name, launch options).
Fl_Fontsize noteTextSize(const char* text, int w, int h) {
    auto size = static_cast<Fl_Fontsize>(kNoteSize * w / kNoteW);
    for (; size > kLeastNoteSize; --size) {
        int width = w, height = 0;
        fl_font(kNoteFont, size);
        fl_measure(text, width, height, 0);
        if (height <= h) break;
    }
    return size;
}

// Its text's size follows its own width, so the tall-display scaling, which
// gives every label the options' size, leaves it fitting its place.
class LastGameNote : public Fl_Box {
public:
    LastGameNote(int x, int y, int w, int h, const char* text) : Fl_Box(x, y, w, h) {
        copy_label(text);
        labelsize(noteTextSize(label(), w, h));  // as it is drawn at this size
        clear_visible_focus();  // neither Tab nor the controller stops on it
    }

    void draw() override {
        fl_font(kNoteFont, noteTextSize(label(), w(), h()));
        fl_color(fl_rgb_color(kNoteRed, kNoteGreen, kNoteBlue));
        fl_draw(label(), x(), y(), w(), h(), Fl_Align(FL_ALIGN_WRAP | FL_ALIGN_LEFT | FL_ALIGN_CLIP), nullptr, 0);
    }
};

int scaledBy(int length, double scale) {
    return static_cast<int>(length * scale + 0.5);
}

}  // namespace

Fl_Menu_Item menu_resolution[] = {
    {"Auto", 0, nullptr, nullptr, 0, FL_NORMAL_LABEL, kLabelFont, kLabelSize, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

Fl_Menu_Item menu_refresh[] = {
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
static_assert(sizeof menu_fps / sizeof menu_fps[0] == kFpsItemCount + 1, "one item per rate of kFpsRates");

// Rows packed (line length 0); the picture does not own the pixels.
Fl_RGB_Image image_background(idata_background, kBackgroundWidth, kBackgroundHeight, kBackgroundDepth, 0);

void useApplicationIdentity() {
    Fl_Window::default_xclass(kWindowClass);
    useApplicationIcon();
}

Fl_Double_Window* build_ui(PlayerChoices& choices, LaunchHook launch) {
    model = WindowModel{&choices, launch, {}};
    useApplicationIdentity();
    forgetDisplayChoice();  // a new window has none yet
    forgetRefreshChoice();
    myWindow = new Fl_Double_Window(kLayoutWidth, kLayoutHeight, "Orvex Launcher");
    myWindow->callback(closeWindowCB);

    background = new Fl_Group(-3, 0, kLayoutWidth + 3, kLayoutHeight);
    background->image(image_background);
    background->align(Fl_Align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE));
    buildOptions();
    background->end();

    buildButtons();
    myWindow->end();
    return myWindow;
}

namespace {

// Where the free band along the window's top edge ends: the highest top of
// a widget or of a label that stands above one.
int topOfTheOptions() {
    std::vector<Fl_Widget*> widgets;
    collectWidgets(myWindow, widgets);
    int top = myWindow->h();
    for (Fl_Widget* widget : widgets) {
        if (!widget->visible_focus()) continue;
        int labelWidth = 0, labelHeight = 0;
        if (widget->align() & FL_ALIGN_TOP && !(widget->align() & FL_ALIGN_INSIDE))
            widget->measure_label(labelWidth, labelHeight);
        top = SDL_min(top, widget->y() - labelHeight);
    }
    return top;
}

}  // namespace

Fl_Box* showLastGameNote(const char* text) {
    if (!myWindow) return nullptr;
    const double scale = myWindow->w() / static_cast<double>(kLayoutWidth);
    const int y = scaledBy(kNoteY, scale);
    const int h = SDL_min(scaledBy(kNoteH, scale), topOfTheOptions() - y);
    Fl_Group* current = Fl_Group::current();
    myWindow->begin();
    auto* note = new LastGameNote(scaledBy(kNoteX, scale), y, scaledBy(kNoteW, scale), h, text);
    myWindow->end();
    Fl_Group::current(current);
    return note;
}

Fl_Window* shownLauncherWindow() {
    return onScreen(myWindow);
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
    if (!model.choices) return;
    listedDisplayIs(model.choices->displayIndex);
    showChoices();
}

void closeWindowCB(Fl_Widget*, void*) {
    Fl::delete_widget(myWindow);
}

void saveAndCloseWindowCB(Fl_Widget*, void*) {
    if (model.launch && model.choices && model.launch(*model.choices, myWindow)) {
        myWindow->show();  // the player changes what failed and launches again
        return;
    }
    Fl::delete_widget(myWindow);
}

void resetPrefs(Fl_Widget*, void*) {
    if (!model.choices) return;
    forgetAwayDisplay();  // the player chose display 0
    *model.choices = defaultChoices();
    showChoices();
}

void addDisplayModeItems(const std::vector<SDL_DisplayMode>& modes) {
    model.modes = modes;
    char label[kModeLabelBytes];
    SDL_memset(label, 0, sizeof label);
    for (const SDL_DisplayMode& mode : modes) {
        SDL_snprintf(label, sizeof label, "%dx%d", mode.w, mode.h);
        lookLikeFirstItem(resolution, resolution->add(label));  // the toolkit copies the static menu first
    }
}

TallDisplayLayout tallDisplayLayout(float displayHeight, int width, int height) {
    if (!(displayHeight > kTallFrom)) return TallDisplayLayout{false, 0.0f, width, height, kLabelSize};

    const float t = displayHeight > kFullScaleFrom ? 1.0f : (kFullScaleFrom - displayHeight) / -1080.0f + 1.0f;
    const float scale = 1.0f + t;
    const float labelSize = t * static_cast<float>(kLabelSize) + static_cast<float>(kLabelSize) + 0.5f;
    return TallDisplayLayout{
        true,
        t,
        static_cast<int>(static_cast<float>(width) * scale + 0.5f),
        static_cast<int>(static_cast<float>(height) * scale + 0.5f),
        static_cast<int>(labelSize),
    };
}

namespace {

struct Placed {
    Fl_Widget* widget;
    int x, y, w, h;
};

// Outer groups before what they hold.
void collectPlaces(Fl_Group* group, std::vector<Placed>& out) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        out.push_back({child, child->x(), child->y(), child->w(), child->h()});
        if (Fl_Group* inner = child->as_group()) collectPlaces(inner, out);
    }
}

// A later resize of the window starts from the places the widgets have now.
void keepPlaces(Fl_Group* group) {
    for (int i = 0; i < group->children(); ++i)
        if (Fl_Group* inner = group->child(i)->as_group()) keepPlaces(inner);
    group->init_sizes();
}

int scaledEdge(int edge, double scale) {
    return static_cast<int>(std::lround(edge * scale));
}

// The toolkit scales a group's children from the group's own box, and the
// picture's group starts 3 pixels left of the window, so widgets of one
// column that lie in different groups would round a pixel apart. Each
// widget's edges are scaled from the window's instead, by one rule.
void scaleEveryWidget(const std::vector<Placed>& places, double scaleX, double scaleY) {
    for (const Placed& place : places) {
        const int x = scaledEdge(place.x, scaleX), y = scaledEdge(place.y, scaleY);
        place.widget->resize(x, y, scaledEdge(place.x + place.w, scaleX) - x, scaledEdge(place.y + place.h, scaleY) - y);
    }
}

}  // namespace

void applyTallDisplayLayout(const TallDisplayLayout& layout) {
    if (!layout.scaled) return;
    // Lives until the process ends, like the picture it stands in for.
    static std::unique_ptr<Fl_Image> scaledBackground;

    std::vector<Placed> places;
    collectPlaces(myWindow, places);
    const double scaleX = static_cast<double>(layout.width) / myWindow->w();
    const double scaleY = static_cast<double>(layout.height) / myWindow->h();
    myWindow->resizable(myWindow);  // children follow in proportion when the player resizes it
    myWindow->resize(myWindow->x(), myWindow->y(), layout.width, layout.height);
    scaleEveryWidget(places, scaleX, scaleY);
    keepPlaces(myWindow);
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

float tallDisplayScale() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 1.0f;
    const TallDisplayLayout layout = tallDisplayLayout(static_cast<float>(mode.h), kLayoutWidth, kLayoutHeight);
    return static_cast<float>(layout.width) / static_cast<float>(kLayoutWidth);
}

namespace {

constexpr int kLabelGap = 3;          // between a label and whatever ends its room
constexpr int kChoiceArrowMost = 20;  // FLTK 1.3 draws the arrow at most this wide
constexpr int kItemInset = 3;         // a menu item's text starts this far in
constexpr int kMostChrome = 64;       // more than any widget's frame, box and arrow take beside its label

int widestItem(const Fl_Choice& choice) {
    int widest = 0;
    for (const Fl_Menu_Item* item = choice.menu(); item && item->text; ++item)
        widest = SDL_max(widest, item->measure(nullptr, &choice));
    return widest;
}

// The widths of a widget's texts, measured once: the toolkit asks the font
// for each, which costs more than all the arithmetic below.
struct LabelTexts {
    int label = 0;
    int widestItem = 0;  // a choice's
};

LabelTexts measureTexts(const Fl_Widget& widget) {
    LabelTexts texts;
    int height = 0;
    widget.measure_label(texts.label, height);
    if (const auto* choice = dynamic_cast<const Fl_Choice*>(&widget)) texts.widestItem = widestItem(*choice);
    return texts;
}

// Whether `widget`'s label shows whole when the widget is `width` wide.
bool labelFits(const Fl_Widget& widget, const LabelTexts& texts, int width) {
    const int frame = 2 * Fl::box_dx(widget.box());
    if (dynamic_cast<const Fl_Choice*>(&widget)) {
        const int arrow = SDL_min(kChoiceArrowMost, widget.h() - 2 * Fl::box_dy(FL_DOWN_BOX));
        const int itemRoom = width - arrow - 2 * Fl::box_dx(FL_DOWN_BOX) - kItemInset - kLabelGap;
        return texts.widestItem <= itemRoom && texts.label <= width;  // the label stands above, right-aligned
    }
    if (dynamic_cast<const Fl_Light_Button*>(&widget)) {
        const int box = widget.labelsize();  // the check box, as large as the label
        return texts.label <= width - box - 2 * (Fl::box_dx(widget.box()) + 2) - kLabelGap;
    }
    if (dynamic_cast<const Fl_Return_Button*>(&widget)) {
        // The label is centred in all but the arrow, which takes up to a third.
        const int arrow = SDL_min(widget.h(), width / 3);
        return texts.label <= width - arrow - 4 * kLabelGap;
    }
    if (dynamic_cast<const Fl_Button*>(&widget)) return texts.label <= width - frame - 2 * kLabelGap;
    return true;  // groups and the like: no label of theirs to fit
}

}  // namespace

int labelFitWidth(const Fl_Widget& widget) {
    const LabelTexts texts = measureTexts(widget);
    const int enough = widget.w() + texts.label + texts.widestItem + widget.labelsize() + widget.h() + kMostChrome;
    int width = widget.w();
    while (!labelFits(widget, texts, width) && width < enough) ++width;
    return width;
}

namespace {

// Widgets that share both their edges: they widen together.
struct Column {
    int left, right;
    int width;  // what the widest label among them needs
    std::vector<Fl_Widget*> members;
};

void collectWidgets(Fl_Group* group, std::vector<Fl_Widget*>& out) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (Fl_Group* inner = child->as_group()) collectWidgets(inner, out);
        else out.push_back(child);
    }
}

constexpr int kLeastColumnGap = 10;  // unscaled

bool sideBySide(const Fl_Widget& a, const Column& column) {
    for (const Fl_Widget* member : column.members)
        if (a.y() < member->y() + member->h() && member->y() < a.y() + a.h()) return true;
    return false;
}

// The leftmost a column at the right margin may start: clear of the widgets
// beside it on its left.
int leftmostStart(const Column& column, const std::vector<Fl_Widget*>& widgets, int gap) {
    int start = 0;
    for (const Fl_Widget* widget : widgets) {
        const int right = widget->x() + focusFrameWidth(*widget);
        if (right <= column.left && sideBySide(*widget, column)) start = SDL_max(start, right + gap);
    }
    return start;
}

// Where a column `width` wide goes: one at the left margin keeps its left
// edge, one at the right margin its right edge (growing no nearer to its
// neighbours than a gap: a longer text is cut), any other its centre.
// Answers its left edge and width.
std::pair<int, int> widenedPlace(const Column& column, int width, int leftMargin, int rightMargin, int leftmost) {
    if (column.left <= leftMargin) return {column.left, width};
    if (column.right >= rightMargin) {
        const int left = SDL_min(column.left, SDL_max(column.right - width, leftmost));
        return {left, column.right - left};
    }
    return {column.left - (width - (column.right - column.left)) / 2, width};
}

}  // namespace

bool fitLabels(Fl_Group* group) {
    if (!group) return false;
    std::vector<Fl_Widget*> widgets;
    collectWidgets(group, widgets);
    if (widgets.empty()) return false;
    bool widened = false;
    const int areaLeft = group->as_window() ? 0 : group->x();
    int leftMargin = areaLeft + group->w();  // the leftmost widget's edge, once they are all seen
    std::vector<Column> columns;
    for (Fl_Widget* widget : widgets) {
        if (!widget->visible_focus()) continue;  // the note and the like: text of their own, no column
        leftMargin = SDL_min(leftMargin, widget->x());
        const int width = labelFitWidth(*widget);
        if (dynamic_cast<Fl_Light_Button*>(widget)) {
            // The check boxes stay in their column; each label grows right.
            widened = widened || width != widget->w();
            widget->size(width, widget->h());
            continue;
        }
        const int left = widget->x(), right = widget->x() + widget->w();
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [&](const Column& c) { return c.left == left && c.right == right; });
        if (column == columns.end()) column = columns.insert(columns.end(), Column{left, right, 0, {}});
        column->width = SDL_max(column->width, width);
        column->members.push_back(widget);
    }
    const int rightMargin = areaLeft + group->w() - (leftMargin - areaLeft);
    const int gap = kLeastColumnGap * group->w() / kLayoutWidth;
    for (const Column& column : columns) {
        int width = column.width;
        if (width == column.right - column.left) continue;
        width += (width - (column.right - column.left)) % 2;  // an even growth keeps a centre exact
        const auto [left, fitted] = widenedPlace(column, width, leftMargin, rightMargin,
                                                 leftmostStart(column, widgets, gap));
        if (fitted == column.right - column.left) continue;
        for (Fl_Widget* member : column.members) member->resize(left, member->y(), fitted, member->h());
        widened = true;
    }
    keepPlaces(group);  // a later resize of the window starts from the fitted places
    return widened;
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

bool moveFocusByArrow(Fl_Widget& from) {
    if (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) return false;
    FocusDirection direction = FocusDirection::Right;
    switch (Fl::event_key()) {
        case FL_Left: direction = FocusDirection::Left; break;
        case FL_Right: direction = FocusDirection::Right; break;
        case FL_Up: direction = FocusDirection::Up; break;
        case FL_Down: direction = FocusDirection::Down; break;
        default: return false;
    }
    const std::vector<Fl_Widget*> widgets = focusOrder(from.window());
    std::vector<FocusBox> boxes;
    int at = -1;
    for (Fl_Widget* widget : widgets) {
        if (widget == &from) at = static_cast<int>(boxes.size());
        boxes.push_back({widget->x(), widget->y(), focusFrameWidth(*widget), widget->h()});
    }
    const int to = nearestInDirection(boxes, at, direction);
    if (to >= 0) widgets[static_cast<std::size_t>(to)]->take_focus();
    return true;  // used, also where the focus stays: no Tab-order move instead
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

// ---- The Display choice: made once two displays are seen, hidden while
// only one is. Its items are SDL's names; the Resolution list follows it.

namespace {

constexpr char kDisplayLabel[] = "Display:";
constexpr char kDisplayTooltip[] = "Chooses the display the game starts on.";
constexpr char kChosenGoneNotice[] = "The chosen display [%s] was unplugged; display 0 is shown";
constexpr char kChosenBackNotice[] = "The chosen display [%s] is back; it is chosen again";

// Right of Resolution, on its row, above Refresh in its column: free space
// that no widget or label covers. Its label stands above it, as
// Resolution's does.
constexpr int kDisplayY = 69;
constexpr int kDisplayH = 30;
constexpr std::size_t kTwoDisplays = 2;

// The display the player had chosen when it was unplugged, until it comes
// back or the player chooses another.
struct AwayDisplay {
    bool waiting = false;
    StoredDisplay display;
    int width = 0, height = 0;             // the size chosen for it
    int refreshRate = 0;                   // and the rate
    int widthAfter = 0, heightAfter = 0;  // the size shown once it went; another is the player's own pick
};

struct DisplayChoiceState {
    AwayDisplay away;
    std::vector<std::string> names;      // SDL's, as the choice shows them
    std::vector<std::string> itemTexts;  // the items point into these
    std::vector<Fl_Menu_Item> items;
    int listed = 0;                      // the display whose sizes Resolution lists
    bool screensChanged = false;         // told by the toolkit, not yet followed
    bool listening = false;
};
DisplayChoiceState displays;

// By the window's present size, so a choice made after the tall-display
// scaling lands where the scaling would have put it.
int scaledY(int y) {
    return static_cast<int>(std::lround(static_cast<double>(y) * myWindow->h() / kLayoutHeight));
}

// The sizes of `display`; the size chosen now stays where that display has
// it, else Auto.
void listSizesOf(int display) {
    const StoredResolution chosen = storedResolutionOf(resolution->value(), model.modes);
    resolution->menu(menu_resolution);
    addDisplayModeItems(vrel::SDLListDisplayModes(display));
    setItemSizes(resolution, resolution->labelsize());
    resolution->value(resolutionToShow(StoredResolution{0, chosen.width, chosen.height}, model.modes).item);
    resolution->redraw();
    if (fitLabels(myWindow)) myWindow->redraw();  // another display's sizes may be longer
    displays.listed = display;
    followChosenSize();
    takeDisplayAndSize();
}

void displayPickedCB(Fl_Widget*, void*) {
    displays.away = AwayDisplay{};  // the player's choice now
    listSizesOf(display_choice->value());
}

void listedDisplayIs(int display) {
    displays.listed = display;
}

Fl_Choice* makeDisplayChoice() {
    Fl_Group* const current = Fl_Group::current();
    Fl_Group::current(nullptr);  // placed by the insert below, in no group that happens to be open
    // In the Refresh choice's column, as the window's scaling and the label
    // fitting left it, so the two stand exactly one above the other.
    Fl_Choice* choice = makeChoice(refresh_choice->x(), scaledY(kDisplayY), refresh_choice->w(),
                                   scaledY(kDisplayY + kDisplayH) - scaledY(kDisplayY), kDisplayLabel,
                                   kDisplayTooltip, nullptr);
    Fl_Group::current(current);
    choice->labelsize(resolution->labelsize());
    choice->callback(displayPickedCB);
    resolution->parent()->insert(*choice, resolution);  // Tab: after Post Process, before Resolution
    return choice;
}

// The items take the Resolution items' look, at the labels' present size.
void fillDisplayItems(int selected) {
    std::vector<std::string> texts = displayItemTexts(displays.names);
    for (std::string& text : texts) text = menuItemText(text);
    std::vector<Fl_Menu_Item> items;
    for (const std::string& text : texts) {
        Fl_Menu_Item item{};
        item.label(text.c_str());
        item.labelfont(kLabelFont);
        item.labelsize(resolution->labelsize());
        items.push_back(item);
    }
    items.push_back(Fl_Menu_Item{});  // the end marker
    display_choice->menu(items.data());
    // Swapped, the buffers move over whole, so the choice's pointers stay good.
    displays.items.swap(items);
    displays.itemTexts.swap(texts);
    display_choice->value(selected);
    display_choice->redraw();
}

void showDisplayChoice(const std::vector<std::string>& names, int display) {
    displays.names = names;
    if (names.size() < kTwoDisplays) {
        if (!display_choice) return;
        if (Fl::focus() == display_choice) resolution->take_focus();  // the focus stays on a widget that is there
        display_choice->hide();
        return;
    }
    if (!display_choice) {
        display_choice = makeDisplayChoice();
        display_choice->redraw_label();  // it stands outside the box, which alone would be drawn
    }
    fillDisplayItems(display);
    display_choice->show();
    if (fitLabels(myWindow)) myWindow->redraw();
}

StoredDisplay chosenDisplay() {
    const bool shown = display_choice && display_choice->visible();
    return storedDisplayOf(shown ? SDL_max(0, display_choice->value()) : 0, displays.names);
}

// The toolkit tells of a change of the screens that the desktop's display
// settings or a cable made (on X11 through RandR), SDL only of some of them.
int noteScreenChange(int event) {
    if (event == FL_SCREEN_CONFIGURATION_CHANGED) displays.screensChanged = true;
    return 0;  // others may want it too
}

// A display that is not connected (now) is display 0.
void showDisplay(int display) {
    if (!displays.listening) Fl::add_handler(noteScreenChange);
    displays.listening = true;
    const std::vector<std::string> names = connectedDisplayNames();
    if (display < 0 || static_cast<std::size_t>(display) >= names.size()) display = 0;
    showDisplayChoice(names, display);
    if (display != displays.listed) listSizesOf(display);
}

void forgetDisplayChoice() {
    Fl::remove_handler(noteScreenChange);
    display_choice = nullptr;
    displays = DisplayChoiceState{};
}

void forgetAwayDisplay() {
    displays.away = AwayDisplay{};
}

// The chosen display gone: it waits to come back with its size.
void sawChosenGo(const StoredDisplay& chosen) {
    SDL_Log(kChosenGoneNotice, chosen.name.c_str());
    const PlayerChoices& choices = *model.choices;
    displays.away = AwayDisplay{true, chosen, choices.resolutionWidth, choices.resolutionHeight, choices.refreshRate,
                                0, 0};
}

// Once display 0's sizes are shown in its place.
void noteSizeAfterGoing() {
    displays.away.widthAfter = model.choices->resolutionWidth;
    displays.away.heightAfter = model.choices->resolutionHeight;
}

// Whether the size shown is still the one shown once the display went.
bool sizeLeftAlone() {
    return model.choices->resolutionWidth == displays.away.widthAfter &&
           model.choices->resolutionHeight == displays.away.heightAfter;
}

// Back and shown again: its size and rate too, where the player left the
// size alone meanwhile and the display offers them.
void welcomeBack(bool sizeUntouched) {
    const AwayDisplay away = displays.away;
    displays.away = AwayDisplay{};
    SDL_Log(kChosenBackNotice, away.display.name.c_str());
    if (!sizeUntouched) return;
    resolution->value(resolutionToShow(StoredResolution{0, away.width, away.height}, model.modes).item);
    resolution->redraw();
    showRefreshRate(away.refreshRate);  // that size's rates, and the one chosen where offered
    takeDisplayAndSize();
}

}  // namespace

void followDisplayChanges() {
    if (!myWindow || Fl::grab()) return;  // an open menu holds the items
    const bool screens = displays.screensChanged;
    displays.screensChanged = false;
    if (screens) restartSdlVideo();  // a change SDL may not have taken in
    const std::vector<std::string> names = connectedDisplayNames();
    if (!screens && names == displays.names) return;
    const StoredDisplay chosen = chosenDisplay();
    DisplayShown shown = displayToShow(chosen, names);
    bool back = false;
    const bool sizeUntouched = displays.away.waiting && sizeLeftAlone();  // before another list is shown
    if (shown.storedGone) {
        sawChosenGo(chosen);
    } else if (displays.away.waiting) {
        const DisplayShown returned = displayToShow(displays.away.display, names);
        back = !returned.storedGone;
        if (back) shown.display = returned.display;
    }
    showDisplayChoice(names, shown.display);
    listSizesOf(shown.display);
    if (shown.storedGone) noteSizeAfterGoing();
    if (back) welcomeBack(sizeUntouched);
}

// ---- The Refresh choice: "Auto", then the rates the size Resolution shows
// offers on the display whose sizes it lists. Full screen alone has a rate,
// so it is inactive while Windowed is ticked.

namespace {

struct RefreshChoiceState {
    std::vector<int> rates;  // the items' after "Auto"
};
RefreshChoiceState refreshState;

void forgetRefreshChoice() {
    refreshState = RefreshChoiceState{};
}

// The rates of the chosen size, as items in the Resolution items' look.
void listRefreshRates() {
    const SDL_DisplayMode* mode = modeOfResolutionItem(resolution->value(), model.modes);
    refreshState.rates = offeredRefreshRates(displays.listed, mode ? mode->w : 0, mode ? mode->h : 0);
    refresh_choice->menu(menu_refresh);
    for (const std::string& text : refreshItemTexts(refreshState.rates))
        if (text != menu_refresh[0].text) lookLikeFirstItem(refresh_choice, refresh_choice->add(text.c_str()));
    setItemSizes(refresh_choice, refresh_choice->labelsize());
    refresh_choice->redraw();
}

int chosenRefreshRate() {
    return refreshRateOfItem(refresh_choice->value(), refreshState.rates);
}

void showRefreshRate(int rate) {
    listRefreshRates();
    refresh_choice->value(refreshItemOf(refreshToKeep(rate, refreshState.rates).rate, refreshState.rates));
}

void followWindowed() {
    if (windowed->value()) refresh_choice->deactivate();
    else refresh_choice->activate();
}

// The chosen rate stays where the new size offers it, else Auto with a log line.
void followChosenSize() {
    const int chosen = chosenRefreshRate();
    listRefreshRates();
    refresh_choice->value(refreshItemOf(keepRefreshRate(chosen, refreshState.rates), refreshState.rates));
    if (fitLabels(myWindow)) myWindow->redraw();
}

}  // namespace

// ---- The launch options of this run, in one line along the bottom edge.

namespace {

constexpr char kLaunchOptionsText[] = "Launch options: %s";
constexpr char kCutMark[] = "...";
constexpr int kOptionsX = 42, kOptionsY = 307, kOptionsW = 548, kOptionsH = 20;
constexpr Fl_Font kOptionsFont = FL_HELVETICA;
constexpr Fl_Fontsize kOptionsSize = 12;
constexpr std::size_t kLaunchOptionsBytes = 1024;

// Its text's size follows its own width, as the note's does; a text too
// long for one line ends in the cut mark.
class LaunchOptionsLine : public Fl_Box {
public:
    LaunchOptionsLine(int x, int y, int w, int h, const char* text) : Fl_Box(x, y, w, h) {
        copy_label(text);
        clear_visible_focus();  // neither Tab nor the controller stops on it
    }

    void draw() override {
        fl_font(kOptionsFont, static_cast<Fl_Fontsize>(kOptionsSize * w() / kOptionsW));
        fl_color(kOptionLabelColour);
        std::string text = label();
        if (fl_width(text.c_str()) > w()) {
            while (!text.empty() && fl_width((text + kCutMark).c_str()) > w()) text.pop_back();
            text += kCutMark;
        }
        fl_draw(text.c_str(), x(), y(), w(), h(), Fl_Align(FL_ALIGN_LEFT | FL_ALIGN_CLIP), nullptr, 0);
    }
};

}  // namespace

Fl_Box* showLaunchOptions(const std::vector<std::string>& options) {
    if (!myWindow || options.empty()) return nullptr;
    // Joined as the game's record keeps them: a word with a blank in quotes.
    std::vector<const char*> argv{""};
    for (const std::string& option : options) argv.push_back(option.c_str());
    char joined[kLaunchOptionsBytes];
    vrel::JoinGameOptions(static_cast<int>(argv.size()), argv.data(), joined, sizeof joined);
    char text[kLaunchOptionsBytes + sizeof kLaunchOptionsText];
    SDL_snprintf(text, sizeof text, kLaunchOptionsText, joined);

    const double scale = myWindow->w() / static_cast<double>(kLayoutWidth);
    Fl_Group* current = Fl_Group::current();
    myWindow->begin();
    auto* line = new LaunchOptionsLine(scaledBy(kOptionsX, scale), scaledBy(kOptionsY, scale),
                                       scaledBy(kOptionsW, scale), scaledBy(kOptionsH, scale), text);
    myWindow->end();
    Fl_Group::current(current);
    return line;
}
