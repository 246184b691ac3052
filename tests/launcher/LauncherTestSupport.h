// Shared by the launcher tests: a scratch folder, small file helpers, a
// window built for each test with the static menus put back afterwards, a
// preference directory of the test's own, and a watcher that answers the
// launcher's error box.
#pragma once

#include "LauncherWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace launchertest {

namespace fs = std::filesystem;

// A fresh folder under the test's private home, removed again.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeText(const fs::path& file, const std::string& text);
std::string readText(const fs::path& file);  // "" when the file is missing
bool waitForFile(const fs::path& file, int timeoutMs);

// The header the toolkit's reader expects (it skips the first three lines).
std::string prefsFile(const std::vector<std::string>& entries);

SDL_DisplayMode mode(int w, int h);

// Hands the layer's preference-directory global a folder for this test (or
// none), restoring the previous value afterwards.
class PrefPathOverride {
public:
    explicit PrefPathOverride(const char* path);
    ~PrefPathOverride();
    PrefPathOverride(const PrefPathOverride&) = delete;
    PrefPathOverride& operator=(const PrefPathOverride&) = delete;

private:
    char* previous_;
};

// build_ui for each test over its own choices (the defaults), Launch going to
// the start-up flow's launchFromWindow, with the launcher's loop installed for
// it as start-up does; the window is destroyed, the loop removed and the
// static menus, whose item sizes a test may change, are restored afterwards.
class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh window over choices_, as start-up builds it for `modes`.
    void rebuildWindow(const std::vector<SDL_DisplayMode>& modes = {});

    PlayerChoices choices_ = defaultChoices();

private:
    std::vector<Fl_Menu_Item> savedResolution_;
    std::vector<Fl_Menu_Item> savedFps_;
    std::vector<Fl_Menu_Item> savedRefresh_;
};

// A text the box showed, where and how.
struct SeenLabel {
    std::string text;
    int x, y, w, h;  // its widget's, in the box
    Fl_Font font;
    Fl_Fontsize size;
};

// Watches for a shown window titled `title` while a modal box runs, records
// its texts and dismisses it. A modal window of any other title is dismissed
// after a few seconds, so a wrong box fails the test instead of hanging it.

class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(std::string title);
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    int boxesSeen() const { return boxesSeen_; }
    int strayBoxes() const { return strayBoxes_; }
    const std::vector<std::string>& texts() const { return texts_; }  // labels of the last box's widgets
    const std::vector<SeenLabel>& labels() const { return labels_; }  // the same, with their widgets
    int boxWidth() const { return boxWidth_; }
    int boxHeight() const { return boxHeight_; }
    // Blanks and line breaks aside: the box wraps its lines to fit.
    bool anyTextContains(const std::string& part) const;

private:
    static void poll(void* self);

    std::string title_;
    int boxesSeen_ = 0;
    int strayBoxes_ = 0;
    int polls_ = 0;
    std::vector<std::string> texts_;
    std::vector<SeenLabel> labels_;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
};

// Presses and releases `keysym` on the X server's keyboard (XTest) into
// `window`, given the server's input focus first (without a window manager
// nothing gives it), and runs the toolkit until the press is handled.
void pressKeyIn(Fl_Window* window, unsigned long keysym);

}  // namespace launchertest
