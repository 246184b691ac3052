// Any bytes as launcher.prefs, in the preference directory and again in the
// toolkit's user store that serves without one: readPrefs must leave every
// widget in a state it can have (FPS -1..4, Resolution -1..its last item,
// check buttons 0 or 1), and what Launch then stores must read back as the
// same widget states at the next start.
#include "LauncherWindow.h"
#include "SDLBoilerplate.h"
#include "Settings.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void quiet(void*, int, SDL_LogPriority, const char*) {}

// A private preference directory for the whole run, handed to the layer as
// SDLInit would. In memory where the system offers it: every input is
// written and stored again, and a disk makes that ten times slower.
std::string& runDirectory() {
    static std::string dir;
    return dir;
}

void removeRunDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(runDirectory(), ignored);
}

struct StoreFiles {
    std::string prefPath;  // the layer's preference directory, with its slash
    std::string main;      // launcher.prefs there
    std::string fallback;  // the toolkit's user store under HOME
};

const StoreFiles& storeFiles() {
    static const StoreFiles files = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp ? tmp : "/tmp";
        std::string& dir = runDirectory();
        dir = base + "/orvex-fuzz-prefs-XXXXXX";
        check(mkdtemp(dir.data()) != nullptr);
        std::atexit(removeRunDirectory);
        setenv("HOME", dir.c_str(), 1);
        setenv("TMPDIR", dir.c_str(), 1);  // where each read's copy of the file is made
        std::filesystem::create_directories(dir + "/.fltk/Wendleford");
        SDL_LogSetOutputFunction(quiet, nullptr);  // refusals are expected here, and frequent
        return StoreFiles{dir + "/", dir + "/launcher.prefs", dir + "/.fltk/Wendleford/launcher.prefs"};
    }();
    return files;
}

// build_ui would need a display (its hotspot asks the X server for the
// pointer), so the fuzzer builds the widgets readPrefs and writePrefs use.
// Once: the toolkit loses the texts of added menu items when a rebuilt
// choice reuses its shared item array.
void buildWidgets() {
    static Fl_Group* group = nullptr;
    if (group) return;
    group = new Fl_Group(0, 0, 602, 331);
    windowed = new Fl_Check_Button(42, 71, 123, 25);
    vsync = new Fl_Check_Button(42, 109, 88, 25);
    post_process = new Fl_Check_Button(42, 147, 138, 25);
    resolution = new Fl_Choice(238, 69, 148, 30);
    resolution->menu(menu_resolution);
    fps = new Fl_Choice(238, 146, 148, 30);
    fps->menu(menu_fps);
    launcher_enabled = new Fl_Check_Button(42, 279, 258, 25);
    group->end();

    // The layer's list too, as SDLInit fills it: stored sizes are looked up there.
    SDL_DisplayMode modes[2] = {};
    modes[0].w = 1024, modes[0].h = 768;
    modes[1].w = 800, modes[1].h = 600;
    vrel::g_displayModes = {modes[0], modes[1]};
    addDisplayModeItems(vrel::g_displayModes);
}

// The widgets as build_ui leaves them: buttons off, both choices on "Auto".
void freshWidgets() {
    buildWidgets();
    for (Fl_Check_Button* button : {windowed, vsync, post_process, launcher_enabled}) button->value(0);
    resolution->value(0);
    fps->value(0);
}

struct States {
    int fps, resolution, windowed, vsync, postProcess, launcherEnabled;
    bool operator==(const States& o) const {
        return fps == o.fps && resolution == o.resolution && windowed == o.windowed && vsync == o.vsync &&
               postProcess == o.postProcess && launcherEnabled == o.launcherEnabled;
    }
};

// One start: fresh widgets, the store read into them, and with `launch` the
// widgets stored again as Launch does.
States startOnce(bool launch) {
    freshWidgets();
    finalize_ui();
    const States states{fps->value(),   resolution->value(),   windowed->value(),
                        vsync->value(), post_process->value(), launcher_enabled->value()};
    check(states.fps >= -1 && states.fps <= 4);
    check(states.resolution >= -1 && states.resolution <= resolution->size() - 2);
    for (int button : {states.windowed, states.vsync, states.postProcess, states.launcherEnabled})
        check(button == 0 || button == 1);
    if (launch) writePrefs(choicesFromWidgets());
    return states;
}

void writeInput(const std::string& file, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    check(out != nullptr);
    if (size > 0) check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
}

// Two starts over `file`, the store the layer's preference path leads to.
void startTwiceOver(const std::string& file, const char* prefPath, const uint8_t* data, size_t size) {
    SDL_free(vrel::g_prefPath);
    vrel::g_prefPath = prefPath ? SDL_strdup(prefPath) : nullptr;
    writeInput(file, data, size);
    const States first = startOnce(true);
    const States second = startOnce(false);
    check(first == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const StoreFiles& files = storeFiles();
    startTwiceOver(files.main, files.prefPath.c_str(), data, size);
    startTwiceOver(files.fallback, nullptr, data, size);
    return 0;
}
