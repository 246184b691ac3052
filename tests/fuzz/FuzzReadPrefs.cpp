// Any bytes as launcher.prefs, in the preference directory and again in the
// toolkit's user store that serves without one: readPrefs must give choices
// a window can show (FPS -1..4, Resolution -1..its last item with that
// item's size, a connected display with its list, a refresh rate that size
// offers there or Auto), and what Launch then
// stores must read back as the same choices at the next start.
#include "SDLBoilerplate.h"
#include "Settings.h"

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

SDL_DisplayMode mode(int w, int h, int rate) {
    SDL_DisplayMode m{};
    m.w = w;
    m.h = h;
    m.refresh_rate = rate;
    return m;
}

// Two displays, the second with another list, and a size of each at two
// rates: a stored display, size and rate are judged against them.
const std::vector<ConnectedDisplay>& displays() {
    static const std::vector<ConnectedDisplay> connected = {
        {"DUMMY0", {mode(1024, 768, 144), mode(800, 600, 60)},
         {mode(1024, 768, 144), mode(1024, 768, 60), mode(800, 600, 60)}, 1024, 768},
        {"DUMMY1", {mode(1600, 900, 75)}, {mode(1600, 900, 75), mode(1600, 900, 60)}, 1600, 900},
    };
    return connected;
}

struct States {
    int fps, resolution, width, height, windowed, vsync, postProcess, launcherEnabled, display, refresh;
    bool operator==(const States& o) const {
        return fps == o.fps && resolution == o.resolution && width == o.width && height == o.height &&
               windowed == o.windowed && vsync == o.vsync && postProcess == o.postProcess &&
               launcherEnabled == o.launcherEnabled && display == o.display && refresh == o.refresh;
    }
};

// One start: the store read, and with `launch` the choices stored again as
// Launch does (with the Display choice offered, as with two displays).
States startOnce(const SettingsPlace& place, bool launch) {
    ChoicesToShow read = readPrefs(place, displays());
    const PlayerChoices& c = read.choices;
    const States states{c.fpsItem,     c.resolutionItem, c.resolutionWidth, c.resolutionHeight, c.windowed,
                        c.vsync,       c.postProcess,    c.showLauncher,    c.displayIndex,      c.refreshRate};
    check(states.fps >= -1 && states.fps <= 4);
    check(states.resolution >= -1 && states.resolution <= static_cast<int>(read.modes.size()));
    check(states.display == 0 || states.display == 1);
    check(read.modes.size() == displays()[static_cast<std::size_t>(states.display)].modes.size());
    const SDL_DisplayMode* mode = modeOfResolutionItem(states.resolution, read.modes);
    check(mode ? states.width == mode->w && states.height == mode->h : states.width == 0 && states.height == 0);
    const ConnectedDisplay& display = displays()[static_cast<std::size_t>(states.display)];
    const int width = mode ? mode->w : display.desktopWidth, height = mode ? mode->h : display.desktopHeight;
    bool offered = states.refresh == 0;
    for (const SDL_DisplayMode& each : display.everyMode)
        offered = offered || (each.w == width && each.h == height && each.refresh_rate == states.refresh);
    check(offered);
    read.choices.displayChosen = true;
    if (launch) writePrefs(place, read.choices);
    return states;
}

void writeInput(const std::string& file, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    check(out != nullptr);
    if (size > 0) check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
}

// Two starts over `file`, the store the preference path leads to.
void startTwiceOver(const std::string& file, const char* prefPath, const uint8_t* data, size_t size) {
    const SettingsPlace place = settingsPlaceFor(prefPath, prefPath ? "" : runDirectory());
    check(place.file == file);
    writeInput(file, data, size);
    const States first = startOnce(place, true);
    const States second = startOnce(place, false);
    check(first == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const StoreFiles& files = storeFiles();
    startTwiceOver(files.main, files.prefPath.c_str(), data, size);
    startTwiceOver(files.fallback, nullptr, data, size);
    return 0;
}
