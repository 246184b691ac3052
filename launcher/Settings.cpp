#include "Settings.h"

#include "DisplayChoice.h"
#include "ErrorBox.h"
#include "LauncherWindow.h"
#include "PathText.h"
#include "SDLBoilerplate.h"
#include "SettingsFile.h"
#include "StoredResolution.h"

#include <FL/Fl_Preferences.H>
#include <FL/filename.H>
#include <unistd.h>

namespace {

constexpr char kVendor[] = "Wendleford";
constexpr char kApplication[] = "launcher";

constexpr char kFpsKey[] = "FPS";
constexpr char kResolutionKey[] = "Resolution";
constexpr char kResolutionWidthKey[] = "ResolutionWidth";
constexpr char kResolutionHeightKey[] = "ResolutionHeight";
constexpr char kLaunchFlagsKey[] = "LaunchFlags";
constexpr char kRunLauncherKey[] = "RunLauncher";
constexpr char kDisplayNameKey[] = "DisplayName";
constexpr char kDisplayIndexKey[] = "DisplayIndex";
constexpr int kDisplayNameBytes = 260;

constexpr char kFallbackNotice[] = "No preference directory; the launcher settings live in the toolkit's user store";
constexpr char kFallbackLocation[] = "toolkit user store Wendleford/launcher";
constexpr char kNotStoredError[] = "Could not store the launcher settings in [%s]";
constexpr char kDamagedNotice[] = "The launcher settings file [%s] is damaged; the defaults are shown";
constexpr char kSizeGoneNotice[] = "The stored resolution [%dx%d] is not offered by this display; Auto is shown";
constexpr char kNotStoredMessage[] =
    "Your choices could not be saved, so the launcher will not remember them next time.\n\n"
    "Orvex starts with them now. The settings could not be written to:\n%s";

constexpr char kStoreFileFormat[] = "%s/%s.prefs";  // the toolkit's name for a store with a path
// The toolkit's length for paths: a shorter buffer would cut the name under
// a long folder and check another file while the toolkit reads this one.
constexpr std::size_t kPathBytes = FL_PATH_MAX;

struct StoredValues {
    int fps;
    StoredResolution resolution;
    int launchFlags;
    int runLauncher;
    bool displayKept;  // only while the player has a display to choose
    StoredDisplay display;
};

// Returned as a prvalue: a copied root store would be released twice.
Fl_Preferences storeAt(const char* prefPath) {
    if (prefPath) return Fl_Preferences(prefPath, kVendor, kApplication);
    return Fl_Preferences(Fl_Preferences::USER, kVendor, kApplication);
}

Fl_Preferences openStore() {
    return storeAt(vrel::SDLGetPrefPath());
}

// The store's place as messages name it.
void storePlace(char (&place)[kPathTextBytes]) {
    const char* prefPath = vrel::SDLGetPrefPath();
    if (prefPath) tidyPath(prefPath, place);
    else SDL_strlcpy(place, kFallbackLocation, sizeof place);
}

void storeFile(const char* prefPath, char (&file)[kPathBytes]) {
    SDL_memset(file, 0, sizeof file);
    SDL_snprintf(file, sizeof file, kStoreFileFormat, prefPath, kApplication);
}

// The toolkit's reader must never see a file it would crash or hang on.
// The user store's file is named by the toolkit alone, so it goes unchecked.
// Fills `file` with the store's file name when there is one.
bool storeDamaged(const char* prefPath, char (&file)[kPathBytes]) {
    if (!prefPath) return false;
    storeFile(prefPath, file);
    return !settingsFileIsReadable(file);
}

// A damaged file is removed, so that Launch writes a whole new one.
bool dropDamagedStore(const char* prefPath) {
    char file[kPathBytes];
    if (!storeDamaged(prefPath, file)) return true;
    unlink(file);
    return !storeDamaged(prefPath, file);
}

StoredValues valuesOfWidgets() {
    return StoredValues{
        fps->value(),
        storedResolutionOf(resolution->value(), vrel::g_displayModes),
        launchFlagsOf(windowed->value() != 0, vsync->value() != 0, post_process->value() != 0),
        launcher_enabled->value() ? 1 : 0,
        displayChoiceShown(),
        chosenStoredDisplay(),
    };
}

bool holds(Fl_Preferences& store, const char* key, int wanted) {
    int value = 0;
    return store.get(key, value, 0) && value == wanted;
}

bool holds(Fl_Preferences& store, const char* key, const std::string& wanted) {
    char value[kDisplayNameBytes] = {};
    return store.get(key, value, "", sizeof value) && wanted == value;
}

bool holdsDisplay(Fl_Preferences& store, const StoredValues& wanted) {
    return !wanted.displayKept || (holds(store, kDisplayNameKey, wanted.display.name) &&
                                   holds(store, kDisplayIndexKey, wanted.display.index));
}

StoredDisplay readDisplay(Fl_Preferences& store) {
    char name[kDisplayNameBytes] = {};
    int index = 0;
    store.get(kDisplayNameKey, name, "", sizeof name);
    store.get(kDisplayIndexKey, index, 0);
    return StoredDisplay{name, index};
}

// The toolkit writes when the store is released and drops a failure without
// a word, so a fresh store reads the file back: every entry must be there
// with the value just set.
bool storeHolds(const StoredValues& wanted) {
    char file[kPathBytes];
    if (storeDamaged(vrel::SDLGetPrefPath(), file)) return false;
    Fl_Preferences store = storeAt(vrel::SDLGetPrefPath());
    return holds(store, kFpsKey, wanted.fps) && holds(store, kResolutionKey, wanted.resolution.index) &&
           holds(store, kResolutionWidthKey, wanted.resolution.width) &&
           holds(store, kResolutionHeightKey, wanted.resolution.height) &&
           holds(store, kLaunchFlagsKey, wanted.launchFlags) && holds(store, kRunLauncherKey, wanted.runLauncher) &&
           holdsDisplay(store, wanted);
}

}  // namespace

void readPrefs() {
    int fpsIndex = kDefaultFps;
    StoredResolution storedResolution{kDefaultResolution, kNoResolutionSize, kNoResolutionSize};
    int launchFlags = kDefaultLaunchFlags;
    int runLauncher = kDefaultRunLauncher;
    StoredDisplay storedDisplay{"", 0};

    // Read once per run, so the fallback is told once.
    if (!vrel::SDLGetPrefPath()) SDL_Log("%s", kFallbackNotice);
    char file[kPathBytes];
    if (storeDamaged(vrel::SDLGetPrefPath(), file)) {
        char shown[kPathTextBytes];
        tidyPath(file, shown);
        SDL_Log(kDamagedNotice, shown);
    } else {
        Fl_Preferences store = openStore();
        store.get(kFpsKey, fpsIndex, kDefaultFps);
        store.get(kResolutionKey, storedResolution.index, kDefaultResolution);
        store.get(kResolutionWidthKey, storedResolution.width, kNoResolutionSize);
        store.get(kResolutionHeightKey, storedResolution.height, kNoResolutionSize);
        store.get(kLaunchFlagsKey, launchFlags, kDefaultLaunchFlags);
        store.get(kRunLauncherKey, runLauncher, kDefaultRunLauncher);
        storedDisplay = readDisplay(store);
    }

    fps->value(fpsIndex);  // the choice refuses an index that names no item
    chooseStoredDisplay(storedDisplay);  // the stored size is judged against that display's list
    const ResolutionShown shown = resolutionToShow(storedResolution, vrel::g_displayModes);
    if (shown.storedSizeGone) SDL_Log(kSizeGoneNotice, storedResolution.width, storedResolution.height);
    resolution->value(shown.item);

    // A clear bit leaves its button in the off state build_ui gave it.
    if (launchFlags & kWindowedFlag) windowed->value(1);
    if (launchFlags & kVSyncFlag) vsync->value(1);
    if (launchFlags & kPostProcessFlag) post_process->value(1);

    if (launcherShownFor(runLauncher)) launcher_enabled->value(1);
}

bool writePrefs() {
    const StoredValues values = valuesOfWidgets();
    if (dropDamagedStore(vrel::SDLGetPrefPath())) {
        Fl_Preferences store = openStore();
        store.set(kFpsKey, values.fps);
        store.set(kResolutionKey, values.resolution.index);
        store.set(kResolutionWidthKey, values.resolution.width);
        store.set(kResolutionHeightKey, values.resolution.height);
        store.set(kLaunchFlagsKey, values.launchFlags);
        store.set(kRunLauncherKey, values.runLauncher);
        if (values.displayKept) {
            store.set(kDisplayNameKey, values.display.name.c_str());
            store.set(kDisplayIndexKey, values.display.index);
        }
    }  // released: the toolkit writes the file now
    if (storeHolds(values)) return true;
    char place[kPathTextBytes];
    storePlace(place);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotStoredError, place);
    return false;
}

void tellSettingsNotStored() {
    char place[kPathTextBytes];
    storePlace(place);
    showErrorBox(kNotStoredMessage, place);
}

void resetPrefs(Fl_Widget*, void*) {
    fps->value(0);
    resetDisplayChoice();
    resolution->value(0);
    windowed->value(0);
    vsync->value(1);
    post_process->value(1);
    launcher_enabled->value(1);
}
