#include "Settings.h"

#include "Messages.h"
#include "SDLBoilerplate.h"

#include <FL/Fl_Preferences.H>
#include <FL/filename.H>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// ---- The Resolution list: "Auto", then one item per display mode.

constexpr int kAutoItem = 0;
constexpr int kItemsBeforeModes = 1;  // "Auto"
constexpr int kEndMarker = 1;         // counted by the choice's size()

bool sizeStored(const StoredResolution& stored) {
    return stored.width > 0 && stored.height > 0;
}

// ---- The file checks.

// The launcher writes six short lines; a file far larger is not its own.
constexpr off_t kMostBytes = 16 * 1024;
constexpr int kPieceBytes = 1024;        // the reader takes lines in pieces of this size
constexpr int kHeaderPieces = 3;         // and skips the first three, its header
constexpr std::size_t kNameBytes = 128;  // its buffer for entry names and group paths

// Follows the file as the toolkit's reader does: the current group, each
// group's entries by name, and the index of the entry set last, which the
// reader keeps once for all groups.
class ReaderModel {
public:
    // False when the reader would fail on this piece.
    bool take(const char* piece) {
        if (piece[0] == '[') return enterGroup(std::string(piece + 1, std::strcspn(piece + 1, "]\n\r")));
        if (piece[0] == '+') return std::strcspn(piece + 1, "\n\r") == 0 || !lastSetIsComment();
        const std::string line(piece, std::strcspn(piece, "\n\r"));
        if (line.empty()) return true;
        if (line[0] == ';' || line[0] == '#') {
            set(line, true);  // a comment: an entry without a value
        } else {
            const std::size_t colon = line.find(':');
            set(colon == std::string::npos ? line : line.substr(0, std::min(colon, kNameBytes - 1)), false);
        }
        return true;
    }

private:
    struct Group {
        std::map<std::string, int> indexOf;
        std::vector<bool> isComment;
    };

    // Only the root "." and paths below it ("./...") name a group of the tree.
    bool enterGroup(const std::string& path) {
        if (path.size() >= kNameBytes || (path != "." && path.compare(0, 2, "./") != 0)) return false;
        group_ = &groups_[path];
        return true;
    }

    // Setting a comment again changes nothing, not even the last index.
    void set(const std::string& name, bool comment) {
        const auto found = group_->indexOf.find(name);
        if (found != group_->indexOf.end()) {
            if (!comment) lastSet_ = found->second;
            return;
        }
        lastSet_ = static_cast<int>(group_->isComment.size());
        group_->indexOf.emplace(name, lastSet_);
        group_->isComment.push_back(comment);
    }

    // A continuation appends to the value of the entry set last, read in the
    // current group; a comment has none.
    bool lastSetIsComment() const {
        return lastSet_ >= 0 && lastSet_ < static_cast<int>(group_->isComment.size()) && group_->isComment[lastSet_];
    }

    std::map<std::string, Group> groups_;
    Group* group_ = &groups_["."];
    int lastSet_ = -1;
};

// ---- The store.

constexpr char kVendor[] = "Wendleford";
constexpr char kApplication[] = "launcher";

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

constexpr char kStoreFileFormat[] = "%s/%s.prefs";  // the toolkit's name for a store with a path
// The toolkit's length for paths: a shorter buffer would cut the name under
// a long folder and check another file while the toolkit reads this one.
constexpr std::size_t kPathBytes = FL_PATH_MAX;

struct StoredValues {
    int fps;
    StoredResolution resolution;
    int launchFlags;
    int runLauncher;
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

// The choices as the store keeps them; also the defaults of a missing entry.
StoredValues storedValuesOf(const PlayerChoices& choices) {
    return StoredValues{
        choices.fpsItem,
        storedResolutionOf(choices.resolutionItem, vrel::g_displayModes),
        launchFlagsOf(choices.windowed, choices.vsync, choices.postProcess),
        choices.showLauncher ? 1 : 0,
    };
}

StoredValues readStore() {
    const StoredValues defaults = storedValuesOf(kDefaultChoices);
    StoredValues values = defaults;
    Fl_Preferences store = openStore();
    store.get(kFpsKey, values.fps, defaults.fps);
    store.get(kResolutionKey, values.resolution.index, defaults.resolution.index);
    store.get(kResolutionWidthKey, values.resolution.width, defaults.resolution.width);
    store.get(kResolutionHeightKey, values.resolution.height, defaults.resolution.height);
    store.get(kLaunchFlagsKey, values.launchFlags, defaults.launchFlags);
    store.get(kRunLauncherKey, values.runLauncher, defaults.runLauncher);
    return values;
}

bool holds(Fl_Preferences& store, const char* key, int wanted) {
    int value = 0;
    return store.get(key, value, 0) && value == wanted;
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
           holds(store, kLaunchFlagsKey, wanted.launchFlags) && holds(store, kRunLauncherKey, wanted.runLauncher);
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

bool settingsFileIsReadable(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode) || info.st_size > kMostBytes) return false;

    const int fd = open(path, O_RDONLY | O_CLOEXEC);  // never a moment in which a started program gets it
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0) close(fd);
        return true;
    }
    char piece[kPieceBytes];
    for (int i = 0; i < kHeaderPieces; ++i)
        if (!std::fgets(piece, sizeof piece, file)) break;
    ReaderModel reader;
    bool readable = true;
    while (readable && std::fgets(piece, sizeof piece, file)) readable = reader.take(piece);
    std::fclose(file);
    return readable;
}

const SDL_DisplayMode* modeOfResolutionItem(int item, const std::vector<SDL_DisplayMode>& modes) {
    // Compared before the subtraction, which would overflow below the list.
    if (item < kItemsBeforeModes || item - kItemsBeforeModes >= static_cast<int>(modes.size())) return nullptr;
    return &modes[item - kItemsBeforeModes];
}

PlayerChoices readPrefs() {
    // Read once per run, so the fallback is told once.
    if (!vrel::SDLGetPrefPath()) SDL_Log("%s", kFallbackNotice);
    StoredValues values = storedValuesOf(kDefaultChoices);
    char file[kPathBytes];
    if (storeDamaged(vrel::SDLGetPrefPath(), file)) {
        char shown[kPathTextBytes];
        tidyPath(file, shown);
        SDL_Log(kDamagedNotice, shown);
    } else {
        values = readStore();
    }

    const ResolutionShown shown = resolutionToShow(values.resolution, vrel::g_displayModes);
    if (shown.storedSizeGone) SDL_Log(kSizeGoneNotice, values.resolution.width, values.resolution.height);
    PlayerChoices choices = kDefaultChoices;
    choices.fpsItem = values.fps;
    choices.resolutionItem = shown.item;
    choices.windowed = (values.launchFlags & kWindowedFlag) != 0;
    choices.vsync = (values.launchFlags & kVSyncFlag) != 0;
    choices.postProcess = (values.launchFlags & kPostProcessFlag) != 0;
    choices.showLauncher = launcherShownFor(values.runLauncher);
    return choices;
}

bool writePrefs(const PlayerChoices& choices) {
    const StoredValues values = storedValuesOf(choices);
    if (dropDamagedStore(vrel::SDLGetPrefPath())) {
        Fl_Preferences store = openStore();
        store.set(kFpsKey, values.fps);
        store.set(kResolutionKey, values.resolution.index);
        store.set(kResolutionWidthKey, values.resolution.width);
        store.set(kResolutionHeightKey, values.resolution.height);
        store.set(kLaunchFlagsKey, values.launchFlags);
        store.set(kRunLauncherKey, values.runLauncher);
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
