// Damaged settings stores, one table shared by the in-process test and the
// end-to-end script (through prefs_fixture), each with what the launcher must
// make of it. Every row assumes one display mode, 1024x768 (SDL's dummy
// driver in process, a 1024x768 Xvfb end to end), so Resolution offers "Auto"
// and "1024x768".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace robustness {

namespace fs = std::filesystem;

// Where one simulated user keeps things: SDL's preference directory lies
// under dataHome, the toolkit's own user store (the launcher's fallback when
// SDL has no preference directory) under home.
struct PrefsPlace {
    fs::path dataHome;  // XDG_DATA_HOME
    fs::path home;      // HOME

    fs::path prefDir() const { return dataHome / "Orvex" / "launcher"; }
    fs::path file() const { return prefDir() / "launcher.prefs"; }
    fs::path fallbackFile() const { return home / ".fltk" / "Wendleford" / "launcher.prefs"; }
};

struct WidgetStates {
    int fps;         // selected item, -1 for none
    int resolution;  // selected item, -1 for none
    bool windowed;
    bool vsync;
    bool postProcess;
    bool launcherShown;  // off: the game starts at once and nothing is stored
};

enum class StoreOutcome {
    Stored,            // Launch stores the widgets in file()
    StoredInFallback,  // ... in fallbackFile(): SDL has no preference directory
    NotStored,         // the store cannot be written: the error line is logged
    Untouched,         // direct launch: nothing is written
};

// A row's folders may lie deeper than the test's own: far deeper than the
// toolkit's paths reach (its buffer holds 2048 bytes), still within the
// system's (4096).
enum class LongPath {
    None,
    DataHome,  // XDG_DATA_HOME about 2,000 characters long
    Home,      // HOME as long
};

struct PrefsFixture {
    const char* id;  // one word, for the script
    const char* description;
    void (*make)(const PrefsPlace& place);
    WidgetStates widgets;
    const char* gameArguments;  // what the game is started with
    StoreOutcome store;
    bool needsNonRoot;             // rests on file permissions, which do not bind root
    const char* notice = nullptr;  // the one line reading the store logs about the Resolution, if any
    bool damaged = false;          // reading logs once that the store file is damaged, and reads nothing
    LongPath longPath = LongPath::None;
};

const std::vector<PrefsFixture>& prefsFixtures();

// The row's place under the test's own folders `dataHome` and `home`.
PrefsPlace placeFor(const PrefsFixture& fixture, const fs::path& dataHome, const fs::path& home);

// Why a row cannot mean anything for this process, or "" when it can.
std::string skipReason(const PrefsFixture& fixture);

// The six stored entries that Launch writes for the row's widgets.
std::vector<std::string> storedEntries(const WidgetStates& widgets);

}  // namespace robustness
