/*
 * Gives the launcher tests their scratch folders, file helpers, test window and box watcher.
 * WindowTest saves the three static menus before building the window and puts them back last,
 * after the event loop and then the window are gone. A MessageBoxWatcher runs on a repeating
 * toolkit timeout, so its poll keeps firing inside the loop of a box that blocks the test, where
 * it records the labels and hides the box. PrefPathOverride and ScratchDir undo their change in
 * the destructor, so the object has to outlive the code that needs it.
 */
#include "LauncherTestSupport.h"

#include "EventLoop.h"
#include "Startup.h"

#include "SDLBoilerplate.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace launchertest {

namespace {

std::vector<Fl_Menu_Item> snapshot(const Fl_Menu_Item* items) {
    std::vector<Fl_Menu_Item> copy;
    // The loop tests the item it has just copied, so the closing item with a null text is copied
    // too; restore() needs it to end the menu where it ended before. It stops at the first null
    // text, which suits a flat menu.
    do copy.push_back(*items); while ((items++)->text);
    return copy;
}

void restore(Fl_Menu_Item* items, const std::vector<Fl_Menu_Item>& copy) {
    for (std::size_t i = 0; i < copy.size(); ++i) items[i] = copy[i];
}

// Blanks and line breaks are where a box may wrap its lines.
std::string withoutBreaks(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

void collectLabels(Fl_Widget* widget, std::vector<SeenLabel>& out) {
    // A window's own label is its title, not text inside it, so it is left out.
    if (widget->label() && !widget->as_window())
        out.push_back({widget->label(), widget->x(), widget->y(), widget->w(), widget->h(), widget->labelfont(),
                       widget->labelsize()});
    if (Fl_Group* group = widget->as_group())
        for (int i = 0; i < group->children(); ++i) collectLabels(group->child(i), out);
}

}  // namespace

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "orvex-scratch-XXXXXX").string();  // never in the real home
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // A test may have taken rights from the folder, and without them remove_all could not empty
    // it. Errors are dropped because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitForFile(const fs::path& file, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        // A file is created before its text is written, so one that exists but is empty does not
        // count yet.
        if (fs::exists(file) && fs::file_size(file) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string prefsFile(const std::vector<std::string>& entries) {
    std::string text = "; FLTK preferences file format 1.0\n; vendor: Wendleford\n; application: launcher\n\n[.]\n\n";
    for (const std::string& entry : entries) text += entry + "\n";
    return text;
}

SDL_DisplayMode mode(int w, int h) {
    SDL_DisplayMode m{};
    m.format = SDL_PIXELFORMAT_RGB888;
    m.w = w;
    m.h = h;
    m.refresh_rate = 60;
    return m;
}

PrefPathOverride::PrefPathOverride(const char* path) : previous_(vrel::g_prefPath) {
    // The value is copied with SDL_strdup because the destructor releases it with SDL_free; the
    // caller's string may go away at once.
    vrel::g_prefPath = path ? SDL_strdup(path) : nullptr;
}

PrefPathOverride::~PrefPathOverride() {
    SDL_free(vrel::g_prefPath);
    vrel::g_prefPath = previous_;
}

void WindowTest::SetUp() {
    savedResolution_ = snapshot(menu_resolution);
    savedFps_ = snapshot(menu_fps);
    savedRefresh_ = snapshot(menu_refresh);
    ASSERT_NE(build_ui(choices_, launchFromWindow), nullptr);
    installEventLoop(PadTargets{myWindow, launch_button});
}

void WindowTest::rebuildWindow(const std::vector<SDL_DisplayMode>& modes) {
    delete myWindow;
    build_ui(choices_, launchFromWindow);
    addDisplayModeItems(modes);
    finalize_ui();
    // The event loop was given pointers to the old window and button, so it is installed again for
    // the new ones.
    installEventLoop(PadTargets{myWindow, launch_button});
}

void WindowTest::TearDown() {
    removeEventLoop();
    delete myWindow;
    myWindow = nullptr;
    Fl::check();
    restore(menu_resolution, savedResolution_);
    restore(menu_fps, savedFps_);
    restore(menu_refresh, savedRefresh_);
}

MessageBoxWatcher::MessageBoxWatcher(std::string title) : title_(std::move(title)) {
    Fl::add_timeout(0.05, poll, this);
}

MessageBoxWatcher::~MessageBoxWatcher() {
    Fl::remove_timeout(poll, this);
}

bool MessageBoxWatcher::anyTextContains(const std::string& part) const {
    const std::string wanted = withoutBreaks(part);
    for (const std::string& text : texts_)
        if (withoutBreaks(text).find(wanted) != std::string::npos) return true;
    return false;
}

void MessageBoxWatcher::poll(void* data) {
    constexpr double kPollSeconds = 0.05;
    constexpr int kStrayAfterPolls = 100;  // 5 s
    auto* self = static_cast<MessageBoxWatcher*>(data);
    ++self->polls_;
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
        if (!window->label() || self->title_ != window->label()) continue;
        ++self->boxesSeen_;
        self->texts_ = {window->label()};
        self->labels_.clear();
        collectLabels(window, self->labels_);
        for (const SeenLabel& label : self->labels_) self->texts_.push_back(label.text);
        self->boxWidth_ = window->w();
        self->boxHeight_ = window->h();
        window->hide();  // ends the box's own loop, as its button would
        self->polls_ = 0;
        break;
    }
    // polls_ counts from the watcher's start or its last dismissal, not from when the modal window
    // opened, so a stray one that first opens after the 5 s is hidden at the next poll.
    if (self->polls_ > kStrayAfterPolls && Fl::modal()) {
        ++self->strayBoxes_;
        Fl::modal()->hide();
        self->polls_ = 0;
    }
    Fl::repeat_timeout(kPollSeconds, poll, data);
}

void pressKeyIn(Fl_Window* window, unsigned long keysym) {
    XSetInputFocus(fl_display, fl_xid(window), RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(fl_display, keysym);
    XTestFakeKeyEvent(fl_display, code, True, CurrentTime);
    XTestFakeKeyEvent(fl_display, code, False, CurrentTime);
    // XSync sends the queued requests and waits for the server to handle them, so the key events
    // exist before the toolkit is run.
    XSync(fl_display, False);
    for (int i = 0; i < 10; ++i) Fl::wait(0.01);  // the press and the release, and their redraws
}

}  // namespace launchertest
