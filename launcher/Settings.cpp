#include "Settings.h"

#include "Messages.h"
#include "SDLBoilerplate.h"
#include "SettingsFile.h"

#include <FL/Fl_Preferences.H>

namespace {

// ---- The Resolution list: "Auto", then one item per display mode.

constexpr int kAutoItem = 0;
constexpr int kItemsBeforeModes = 1;  // "Auto"
constexpr int kEndMarker = 1;         // counted by the choice's size()

bool sizeStored(const StoredResolution& stored) {
    return stored.width > 0 && stored.height > 0;
}

// ---- The store.

constexpr char kFpsKey[] = "FPS";
constexpr char kResolutionKey[] = "Resolution";
constexpr char kResolutionWidthKey[] = "ResolutionWidth";
constexpr char kResolutionHeightKey[] = "ResolutionHeight";
constexpr char kLaunchFlagsKey[] = "LaunchFlags";
constexpr char kRunLauncherKey[] = "RunLauncher";
constexpr char kDisplayNameKey[] = "DisplayName";
constexpr char kDisplayIndexKey[] = "DisplayIndex";

constexpr char kFallbackNotice[] = "No preference directory; the launcher settings live in the toolkit's user store";
constexpr char kFallbackLocation[] = "toolkit user store Wendleford/launcher";
constexpr char kNotStoredError[] = "Could not store the launcher settings in [%s]";
constexpr char kDamagedNotice[] = "The launcher settings file [%s] is damaged; the defaults are shown";
constexpr char kSizeGoneNotice[] = "The stored resolution [%dx%d] is not offered by this display; Auto is shown";
constexpr char kDisplayGoneNotice[] = "The stored display [%s] is not connected; display 0 is shown";
constexpr char kNotStoredMessage[] =
    "Your choices could not be saved, so the launcher will not remember them next time.\n\n"
    "Orvex starts with them now. The settings could not be written to:\n%s";

struct StoredValues {
    int fps;
    StoredResolution resolution;
    int launchFlags;
    int runLauncher;
    bool displayKept;
    StoredDisplay display;
};

// The store's place as messages name it.
void storePlace(char (&place)[kPathTextBytes]) {
    const char* prefPath = vrel::SDLGetPrefPath();
    if (prefPath) tidyPath(prefPath, place);
    else SDL_strlcpy(place, kFallbackLocation, sizeof place);
}

// The choices as the store keeps them; also the defaults of a missing entry.
StoredValues storedValuesOf(const PlayerChoices& choices) {
    return StoredValues{
        choices.fpsItem,
        storedResolutionOf(choices.resolutionItem, vrel::g_displayModes),
        launchFlagsOf(choices.windowed, choices.vsync, choices.postProcess),
        choices.showLauncher ? 1 : 0,
        choices.displayChosen,
        choices.display,
    };
}

StoredValues readStore(Fl_Preferences& store) {
    const StoredValues defaults = storedValuesOf(kDefaultChoices);
    StoredValues values = defaults;
    store.get(kFpsKey, values.fps, defaults.fps);
    store.get(kResolutionKey, values.resolution.index, defaults.resolution.index);
    store.get(kResolutionWidthKey, values.resolution.width, defaults.resolution.width);
    store.get(kResolutionHeightKey, values.resolution.height, defaults.resolution.height);
    store.get(kLaunchFlagsKey, values.launchFlags, defaults.launchFlags);
    store.get(kRunLauncherKey, values.runLauncher, defaults.runLauncher);
    store.get(kDisplayNameKey, values.display.name, "", static_cast<int>(sizeof values.display.name));
    store.get(kDisplayIndexKey, values.display.index, defaults.display.index);
    return values;
}

bool holds(Fl_Preferences& store, const char* key, int wanted) {
    int value = 0;
    return store.get(key, value, 0) && value == wanted;
}

bool holds(Fl_Preferences& store, const char* key, const char* wanted) {
    char value[kDisplayNameBytes] = {};
    return store.get(key, value, "", static_cast<int>(sizeof value)) && SDL_strcmp(value, wanted) == 0;
}

bool holdsDisplay(Fl_Preferences& store, const StoredValues& wanted) {
    if (!wanted.displayKept) return true;
    return holds(store, kDisplayNameKey, wanted.display.name) && holds(store, kDisplayIndexKey, wanted.display.index);
}

// The stored display among the connected ones; its sizes judge the stored size.
StoredDisplay displayToStart(const StoredDisplay& stored) {
    const std::vector<std::string> names = connectedDisplayNames();
    const DisplayShown shown = displayToShow(stored, names);
    if (shown.storedGone) SDL_Log(kDisplayGoneNotice, stored.name);
    if (shown.display != 0) vrel::EnumerateDisplayModes(static_cast<Uint32>(shown.display));
    return storedDisplayOf(shown.display, names);
}

void writeStore(Fl_Preferences& store, const StoredValues& values) {
    store.set(kFpsKey, values.fps);
    store.set(kResolutionKey, values.resolution.index);
    store.set(kResolutionWidthKey, values.resolution.width);
    store.set(kResolutionHeightKey, values.resolution.height);
    store.set(kLaunchFlagsKey, values.launchFlags);
    store.set(kRunLauncherKey, values.runLauncher);
    if (values.displayKept) {
        store.set(kDisplayNameKey, values.display.name);
        store.set(kDisplayIndexKey, values.display.index);
    }
}

// Every entry must be there with the value just set.
bool storeHolds(Fl_Preferences& store, const StoredValues& wanted) {
    return holds(store, kFpsKey, wanted.fps) && holds(store, kResolutionKey, wanted.resolution.index) &&
           holds(store, kResolutionWidthKey, wanted.resolution.width) &&
           holds(store, kResolutionHeightKey, wanted.resolution.height) &&
           holds(store, kLaunchFlagsKey, wanted.launchFlags) && holds(store, kRunLauncherKey, wanted.runLauncher) &&
           holdsDisplay(store, wanted);
}

// The stored values; the defaults without a store, or with a damaged one.
StoredValues storedValues() {
    StoredValues values = storedValuesOf(kDefaultChoices);
    const SettingsPlace place = settingsPlace();
    // Read once per run, so the fallback is told once.
    if (place.fallback) SDL_Log("%s", kFallbackNotice);
    if (place.file.empty()) return values;
    if (!readSettingsFile(place.file, [&](Fl_Preferences& store) { values = readStore(store); })) {
        char shown[kPathTextBytes];
        tidyPath(place.file.c_str(), shown);
        SDL_Log(kDamagedNotice, shown);
    }
    return values;
}

}  // namespace

ResolutionShown resolutionToShow(const StoredResolution& stored, const std::vector<SDL_DisplayMode>& modes) {
    const int modeCount = static_cast<int>(modes.size());
    if (!sizeStored(stored))
        return {resolutionIndexToShow(stored.index, kItemsBeforeModes + modeCount + kEndMarker), false};
    for (int i = 0; i < modeCount; ++i)
        if (modes[i].w == stored.width && modes[i].h == stored.height) return {kItemsBeforeModes + i, false};
    return {kAutoItem, true};
}

StoredResolution storedResolutionOf(int item, const std::vector<SDL_DisplayMode>& modes) {
    const SDL_DisplayMode* mode = modeOfResolutionItem(item, modes);
    if (!mode) return {item, 0, 0};
    return {item, mode->w, mode->h};
}

const SDL_DisplayMode* modeOfResolutionItem(int item, const std::vector<SDL_DisplayMode>& modes) {
    // Compared before the subtraction, which would overflow below the list.
    if (item < kItemsBeforeModes || item - kItemsBeforeModes >= static_cast<int>(modes.size())) return nullptr;
    return &modes[item - kItemsBeforeModes];
}

PlayerChoices readPrefs() {
    const StoredValues values = storedValues();

    const StoredDisplay display = displayToStart(values.display);
    const ResolutionShown shown = resolutionToShow(values.resolution, vrel::g_displayModes);
    if (shown.storedSizeGone) SDL_Log(kSizeGoneNotice, values.resolution.width, values.resolution.height);
    PlayerChoices choices = kDefaultChoices;
    choices.fpsItem = values.fps;
    choices.resolutionItem = shown.item;
    choices.windowed = (values.launchFlags & kWindowedFlag) != 0;
    choices.vsync = (values.launchFlags & kVSyncFlag) != 0;
    choices.postProcess = (values.launchFlags & kPostProcessFlag) != 0;
    choices.showLauncher = launcherShownFor(values.runLauncher);
    choices.display = display;
    return choices;
}

bool writePrefs(const PlayerChoices& choices) {
    const StoredValues values = storedValuesOf(choices);
    const SettingsPlace place = settingsPlace();
    if (!place.file.empty() &&
        saveSettingsFile(
            place.file, [&](Fl_Preferences& store) { writeStore(store, values); },
            [&](Fl_Preferences& store) { return storeHolds(store, values); }))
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
