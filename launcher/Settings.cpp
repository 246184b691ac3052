#include "Settings.h"

#include "ErrorBox.h"
#include "LauncherWindow.h"
#include "PathText.h"
#include "SDLBoilerplate.h"
#include "SettingsFile.h"
#include "StoredResolution.h"

#include <FL/Fl_Preferences.H>

namespace {

constexpr char kFpsKey[] = "FPS";
constexpr char kResolutionKey[] = "Resolution";
constexpr char kResolutionWidthKey[] = "ResolutionWidth";
constexpr char kResolutionHeightKey[] = "ResolutionHeight";
constexpr char kLaunchFlagsKey[] = "LaunchFlags";
constexpr char kRunLauncherKey[] = "RunLauncher";

constexpr char kFallbackNotice[] = "No preference directory; the launcher settings live in the toolkit's user store";
constexpr char kFallbackLocation[] = "toolkit user store Wendleford/launcher";
constexpr char kNotStoredError[] = "Could not store the launcher settings in [%s]";
constexpr char kDamagedNotice[] = "The launcher settings file [%s] is damaged; the defaults are shown";
constexpr char kSizeGoneNotice[] = "The stored resolution [%dx%d] is not offered by this display; Auto is shown";
constexpr char kNotStoredMessage[] =
    "Your choices could not be saved, so the launcher will not remember them next time.\n\n"
    "Orvex starts with them now. The settings could not be written to:\n%s";

struct StoredValues {
    int fps;
    StoredResolution resolution;
    int launchFlags;
    int runLauncher;
};

// The store's place as messages name it.
void storePlace(char (&place)[kPathTextBytes]) {
    const char* prefPath = vrel::SDLGetPrefPath();
    if (prefPath) tidyPath(prefPath, place);
    else SDL_strlcpy(place, kFallbackLocation, sizeof place);
}

StoredValues valuesOfWidgets() {
    return StoredValues{
        fps->value(),
        storedResolutionOf(resolution->value(), vrel::g_displayModes),
        launchFlagsOf(windowed->value() != 0, vsync->value() != 0, post_process->value() != 0),
        launcher_enabled->value() ? 1 : 0,
    };
}

void setValues(Fl_Preferences& store, const StoredValues& values) {
    store.set(kFpsKey, values.fps);
    store.set(kResolutionKey, values.resolution.index);
    store.set(kResolutionWidthKey, values.resolution.width);
    store.set(kResolutionHeightKey, values.resolution.height);
    store.set(kLaunchFlagsKey, values.launchFlags);
    store.set(kRunLauncherKey, values.runLauncher);
}

bool holds(Fl_Preferences& store, const char* key, int wanted) {
    int value = 0;
    return store.get(key, value, 0) && value == wanted;
}

// Every entry must be there with the value just set.
bool holdsValues(Fl_Preferences& store, const StoredValues& wanted) {
    return holds(store, kFpsKey, wanted.fps) && holds(store, kResolutionKey, wanted.resolution.index) &&
           holds(store, kResolutionWidthKey, wanted.resolution.width) &&
           holds(store, kResolutionHeightKey, wanted.resolution.height) &&
           holds(store, kLaunchFlagsKey, wanted.launchFlags) && holds(store, kRunLauncherKey, wanted.runLauncher);
}

void getValues(Fl_Preferences& store, StoredValues& values) {
    store.get(kFpsKey, values.fps, kDefaultFps);
    store.get(kResolutionKey, values.resolution.index, kDefaultResolution);
    store.get(kResolutionWidthKey, values.resolution.width, kNoResolutionSize);
    store.get(kResolutionHeightKey, values.resolution.height, kNoResolutionSize);
    store.get(kLaunchFlagsKey, values.launchFlags, kDefaultLaunchFlags);
    store.get(kRunLauncherKey, values.runLauncher, kDefaultRunLauncher);
}

// The stored values, or the defaults where the store has none, is damaged or
// does not exist.
StoredValues storedValues() {
    StoredValues values{kDefaultFps, {kDefaultResolution, kNoResolutionSize, kNoResolutionSize}, kDefaultLaunchFlags,
                        kDefaultRunLauncher};
    const SettingsPlace place = settingsPlace();
    // Read once per run, so the fallback is told once.
    if (place.fallback) SDL_Log("%s", kFallbackNotice);
    if (place.file.empty()) return values;
    if (!settingsFileIsReadable(place.file.c_str())) {
        char shown[kPathTextBytes];
        tidyPath(place.file.c_str(), shown);
        SDL_Log(kDamagedNotice, shown);
        return values;
    }
    readSettingsFile(place.file, [&](Fl_Preferences& store) { getValues(store, values); });
    return values;
}

}  // namespace

void readPrefs() {
    const StoredValues stored = storedValues();

    fps->value(stored.fps);  // the choice refuses an index that names no item
    const ResolutionShown shown = resolutionToShow(stored.resolution, vrel::g_displayModes);
    if (shown.storedSizeGone) SDL_Log(kSizeGoneNotice, stored.resolution.width, stored.resolution.height);
    resolution->value(shown.item);

    // A clear bit leaves its button in the off state build_ui gave it.
    if (stored.launchFlags & kWindowedFlag) windowed->value(1);
    if (stored.launchFlags & kVSyncFlag) vsync->value(1);
    if (stored.launchFlags & kPostProcessFlag) post_process->value(1);

    if (launcherShownFor(stored.runLauncher)) launcher_enabled->value(1);
}

bool writePrefs() {
    const StoredValues values = valuesOfWidgets();
    const SettingsPlace place = settingsPlace();
    if (!place.file.empty() &&
        saveSettingsFile(
            place.file, [&](Fl_Preferences& store) { setValues(store, values); },
            [&](Fl_Preferences& store) { return holdsValues(store, values); }))
        return true;
    char where[kPathTextBytes];
    storePlace(where);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotStoredError, where);
    return false;
}

void tellSettingsNotStored() {
    char place[kPathTextBytes];
    storePlace(place);
    showErrorBox(kNotStoredMessage, place);
}

void resetPrefs(Fl_Widget*, void*) {
    fps->value(0);
    resolution->value(0);
    windowed->value(0);
    vsync->value(1);
    post_process->value(1);
    launcher_enabled->value(1);
}
