/*
 * Loads the player's choices from the settings file, fits them to the displays now connected, and
 * writes them back. The table kStoreEntries drives the defaults, the loading, the saving and the
 * check after saving: a row ties a key to its field, and put and valueOf convert between the two.
 * storedChoices gives the values as stored; settleChoices then settles display, resolution and
 * refresh rate in that order, as each depends on the one before.
 */
#include "Settings.h"

#include "Language.h"
#include "Messages.h"
#include "RefreshChoice.h"

#include <FL/Fl_Preferences.H>

#include <variant>

namespace {

// ---- The store's entries: one row each.

// An int kept as it is.
struct Number {
    // A pointer to a member names the field without an object, so the same row serves whichever
    // PlayerChoices is being filled or saved.
    int PlayerChoices::*field;
    int fallback;
};

// A bool kept as 1 or 0; only exactly 1 reads as on.
struct Switch {
    bool PlayerChoices::*field;
    bool fallback;
};

// A text, cut to `bytes` - 1 when read.
struct Text {
    std::string PlayerChoices::*field;
    const char* fallback;
    std::size_t bytes;
};

// Several bools in one int, a bit each; other bits carry nothing.
struct Bit {
    int mask;
    bool PlayerChoices::*field;
};
struct Bits {
    const Bit* bits;
    std::size_t count;
    int fallback;
};

// One row of the table. The alternative held in `kind` decides how the value is read, compared and
// written, so a new setting of a known kind needs only a field and a row.
struct StoreEntry {
    const char* key;
    std::variant<Number, Switch, Text, Bits> kind;
    // Stored only where this is true (else the entry in the file stays as it
    // was); null: always.
    bool PlayerChoices::*keptWhen = nullptr;
};

constexpr std::size_t kLanguageCodeBytes = 16;  // "pt_BR" and room to spare

// The masks are part of the file format: changing one would give stored files another meaning. The
// fallback 6 is 2 + 4, so by default vsync and postProcess are on and windowed is off.
constexpr Bit kLaunchFlags[] = {
    {1, &PlayerChoices::windowed},
    {2, &PlayerChoices::vsync},
    {4, &PlayerChoices::postProcess},
};

// In the order Launch writes them, which is the order of a new file's lines.
const StoreEntry kStoreEntries[] = {
    {"FPS", Number{&PlayerChoices::fpsItem, 0}},
    {"Resolution", Number{&PlayerChoices::resolutionItem, 0}},
    {"ResolutionWidth", Number{&PlayerChoices::resolutionWidth, 0}},
    {"ResolutionHeight", Number{&PlayerChoices::resolutionHeight, 0}},
    {"RefreshRate", Number{&PlayerChoices::refreshRate, 0}},  // in Hz; 0 for Auto
    {"LaunchFlags", Bits{kLaunchFlags, sizeof kLaunchFlags / sizeof kLaunchFlags[0], 6}},
    {"RunLauncher", Switch{&PlayerChoices::showLauncher, true}},
    {"DisplayName", Text{&PlayerChoices::displayName, "", kDisplayNameBytes}, &PlayerChoices::displayChosen},
    {"DisplayIndex", Number{&PlayerChoices::displayIndex, 0}, &PlayerChoices::displayChosen},
    {"Language", Text{&PlayerChoices::language, "", kLanguageCodeBytes}},
};

// An entry's value as the store holds it: a number, or a text.
struct StoredValue {
    // Only one of the two members counts, as isText tells; the other stays at its empty value.
    int number = 0;
    std::string text;
};

// Joins several lambdas into one object whose call operator is chosen by the argument's type.
// std::visit needs an overload for each kind, so a kind added to the variant without its lambda
// does not compile.
template <class... Kinds>
struct Overloaded : Kinds... {
    using Kinds::operator()...;
};
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

bool isText(const StoreEntry& entry) {
    return std::holds_alternative<Text>(entry.kind);
}

StoredValue fallbackOf(const StoreEntry& entry) {
    return std::visit(Overloaded{
                          [](const Number& n) { return StoredValue{n.fallback, {}}; },
                          [](const Switch& s) { return StoredValue{s.fallback ? 1 : 0, {}}; },
                          [](const Text& t) { return StoredValue{0, t.fallback}; },
                          [](const Bits& b) { return StoredValue{b.fallback, {}}; },
                      },
                      entry.kind);
}

// Copies a stored value into the entry's field or fields; valueOf is the way back.
void put(const StoreEntry& entry, const StoredValue& value, PlayerChoices& choices) {
    std::visit(Overloaded{
                   [&](const Number& n) { choices.*n.field = value.number; },
                   [&](const Switch& s) { choices.*s.field = value.number == 1; },
                   [&](const Text& t) { choices.*t.field = value.text; },
                   [&](const Bits& b) {
                       // Each listed bit sets its own bool, on or off: a stored 5 turns windowed
                       // and postProcess on and vsync off.
                       for (std::size_t i = 0; i < b.count; ++i)
                           choices.*b.bits[i].field = (value.number & b.bits[i].mask) != 0;
                   },
               },
               entry.kind);
}

StoredValue valueOf(const StoreEntry& entry, const PlayerChoices& choices) {
    return std::visit(Overloaded{
                          [&](const Number& n) { return StoredValue{choices.*n.field, {}}; },
                          [&](const Switch& s) { return StoredValue{choices.*s.field ? 1 : 0, {}}; },
                          [&](const Text& t) { return StoredValue{0, choices.*t.field}; },
                          [&](const Bits& b) {
                              // Built from zero, so bits without a row are lost on the next save:
                              // a stored 14 is read as vsync and postProcess and goes back as 6.
                              int number = 0;
                              for (std::size_t i = 0; i < b.count; ++i)
                                  number |= choices.*b.bits[i].field ? b.bits[i].mask : 0;
                              return StoredValue{number, {}};
                          },
                      },
                      entry.kind);
}

// The toolkit's reading: a missing entry gives the fallback; text that is not
// a number reads as 0, a number followed by text as its number.
StoredValue readEntry(Fl_Preferences& store, const StoreEntry& entry) {
    // The fallback goes in first because it is also the default handed to the toolkit below.
    StoredValue value = fallbackOf(entry);
    if (const Text* text = std::get_if<Text>(&entry.kind)) {
        // The size includes the terminating zero, so the 16 bytes of the language code hold 15
        // characters.
        std::vector<char> buffer(text->bytes, '\0');
        store.get(entry.key, buffer.data(), value.text.c_str(), static_cast<int>(buffer.size()));
        value.text = buffer.data();
    } else {
        // The default is passed by value, so the same variable can be both the default and the
        // place for the result.
        store.get(entry.key, value.number, value.number);
    }
    return value;
}

bool kept(const StoreEntry& entry, const PlayerChoices& choices) {
    return !entry.keptWhen || choices.*entry.keptWhen;
}

void writeEntry(Fl_Preferences& store, const StoreEntry& entry, const StoredValue& value) {
    if (isText(entry)) store.set(entry.key, value.text.c_str());
    else store.set(entry.key, value.number);
}

// The entry is there with `wanted`, as just set.
bool holds(Fl_Preferences& store, const StoreEntry& entry, const StoredValue& wanted) {
    // readEntry gives the fallback for a missing entry, so without this test a lost "FPS" would
    // pass as a stored 0.
    if (!store.entryExists(entry.key)) return false;
    const StoredValue found = readEntry(store, entry);
    // A text has to fit its entry's buffer to pass: a longer one is read back cut and compares
    // unequal.
    return isText(entry) ? found.text == wanted.text : found.number == wanted.number;
}

// ---- Messages.

constexpr char kFallbackNotice[] = "No preference directory; the launcher settings live in the toolkit's user store";
constexpr char kFallbackLocation[] = N_("toolkit user store Wendleford/launcher");
constexpr char kNotStoredError[] = "Could not store the launcher settings in [%s]";
constexpr char kDamagedNotice[] = "The launcher settings file [%s] is damaged; the defaults are shown";
constexpr char kSizeGoneNotice[] = "The stored resolution [%dx%d] is not offered by this display; Auto is shown";
constexpr char kDisplayGoneNotice[] = "The stored display [%s] is not connected; display 0 is shown";
constexpr char kNotStoredMessage[] = N_(
    "Your choices could not be saved, so the launcher will not remember them next time.\n\n"
    "Orvex starts with them now. The settings could not be written to:\n%s");

// The store's place as messages name it, for the log or the player.
void storePlace(const SettingsPlace& place, char (&shown)[kPathTextBytes], Reader reader) {
    // The fallback store is named by a description in the reader's wording, any other by its
    // tidied folder.
    if (place.fallback) SDL_strlcpy(shown, textFor(reader, kFallbackLocation), sizeof shown);
    else tidyPath(place.folder.c_str(), shown);
}

// ---- The Resolution list: "Auto", then one item per display mode.

constexpr int kAutoItem = 0;
constexpr int kItemsBeforeModes = 1;  // "Auto"

// Both sides must be positive. Otherwise there is no size to look for, and resolutionToShow goes
// by the item number instead.
bool sizeStored(const StoredResolution& stored) {
    return stored.width > 0 && stored.height > 0;
}

// Three modes make four items, as Auto counts too.
int resolutionItemCount(const std::vector<SDL_DisplayMode>& modes) {
    return kItemsBeforeModes + static_cast<int>(modes.size());
}

}  // namespace

PlayerChoices defaultChoices() {
    // displayChosen has no row of its own, so it keeps the value PlayerChoices starts with.
    PlayerChoices choices;
    for (const StoreEntry& entry : kStoreEntries) put(entry, fallbackOf(entry), choices);
    return choices;
}

int fpsRateOf(int item) {
    // An item outside the list, such as -1 from an edited file, gives 0 instead of reading beyond
    // the table.
    return item >= 0 && item < kFpsItemCount ? kFpsRates[item] : 0;
}

PlayerChoices storedChoices(const SettingsPlace& place) {
    // Starting from the defaults means that a missing file still yields a full set of choices.
    PlayerChoices choices = defaultChoices();
    // Read once per run, so the fallback is told once.
    if (place.fallback) SDL_Log("%s", kFallbackNotice);
    if (place.file.empty()) return choices;
    const bool readable = readSettingsFile(place.file, [&](Fl_Preferences& store) {
        for (const StoreEntry& entry : kStoreEntries) put(entry, readEntry(store, entry), choices);
    });
    // The damage is only logged; the caller gets choices either way and is not told the
    // difference.
    if (!readable) {
        char shown[kPathTextBytes];
        tidyPath(place.file.c_str(), shown);
        SDL_Log(kDamagedNotice, shown);
    }
    return choices;
}

// Turns stored choices into ones the window can show. What was stored may name a display, size or
// rate that is gone; each such loss is logged and replaced, and the settled values replace the
// stored ones in the result.
ChoicesToShow settleChoices(const PlayerChoices& stored, const std::vector<ConnectedDisplay>& displays) {
    std::vector<std::string> names;
    for (const ConnectedDisplay& display : displays) names.push_back(display.name);
    const DisplayShown display = displayToShow(StoredDisplay{stored.displayName, stored.displayIndex}, names);
    if (display.storedGone) SDL_Log(kDisplayGoneNotice, stored.displayName.c_str());

    // Begins as a copy, so choices not settled below, such as vsync or the language, pass through
    // unchanged.
    ChoicesToShow shown{stored, {}};
    const StoredDisplay chosen = storedDisplayOf(display.display, names);
    shown.choices.displayIndex = chosen.index;
    shown.choices.displayName = chosen.name;
    shown.choices.displayChosen = false;  // the window tells, where it offers the choice
    // With no display connected the index is out of range; the modes then stay empty and the
    // Resolution list has only Auto. The cast makes a negative index huge, so it fails the same
    // test.
    if (static_cast<std::size_t>(display.display) < displays.size()) shown.modes = displays[display.display].modes;

    const StoredResolution size{stored.resolutionItem, stored.resolutionWidth, stored.resolutionHeight};
    const ResolutionShown resolution = resolutionToShow(size, shown.modes);
    if (resolution.storedSizeGone) SDL_Log(kSizeGoneNotice, size.width, size.height);
    // Item, width and height are replaced together: when the stored size is gone, the item becomes
    // Auto and the size 0 x 0, and the rates below are then those of the desktop's size.
    chooseResolution(shown.choices, resolution.item, shown.modes);
    shown.choices.fpsItem = shownItem(stored.fpsItem, kFpsItemCount);
    // Judged by the size shown, so a rate that no mode offers is never passed.
    const std::vector<int> rates =
        static_cast<std::size_t>(display.display) < displays.size()
            ? refreshRatesAt(displays[display.display], shown.choices.resolutionWidth, shown.choices.resolutionHeight)
            : std::vector<int>{};
    // Without a display the list of rates is empty, so a chosen rate falls back to Auto.
    shown.choices.refreshRate = keepRefreshRate(stored.refreshRate, rates);
    return shown;
}

ChoicesToShow readPrefs(const SettingsPlace& place, const std::vector<ConnectedDisplay>& displays) {
    return settleChoices(storedChoices(place), displays);
}

bool writePrefs(const SettingsPlace& place, const PlayerChoices& choices) {
    // Rows that are not kept are skipped, so the file's display entries survive a save in which
    // displayChosen is false.
    const auto edit = [&](Fl_Preferences& store) {
        for (const StoreEntry& entry : kStoreEntries)
            if (kept(entry, choices)) writeEntry(store, entry, valueOf(entry, choices));
    };
    // Uses the same filter as `edit`: a skipped entry may rightly differ from the choices and must
    // not count as a failed save.
    const auto holdsAll = [&](Fl_Preferences& store) {
        for (const StoreEntry& entry : kStoreEntries)
            if (kept(entry, choices) && !holds(store, entry, valueOf(entry, choices))) return false;
        return true;
    };
    // Without a file there is nothing to save to, which counts as a failure and is logged like
    // one.
    if (!place.file.empty() && saveSettingsFile(place.file, edit, holdsAll)) return true;
    char where[kPathTextBytes];
    storePlace(place, where, Reader::Log);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotStoredError, where);
    return false;
}

// The player's side of a failed save; writePrefs itself only logs and returns false.
void tellSettingsNotStored(const SettingsPlace& place) {
    char shown[kPathTextBytes];
    storePlace(place, shown, Reader::Player);
    showErrorBox(_(kNotStoredMessage), shown);
}

// The size outranks the item number, because the same number can mean another mode on another
// display. A stored item 3 with 1920x1080 shows as item 1 if that size now comes first in the
// list.
ResolutionShown resolutionToShow(const StoredResolution& stored, const std::vector<SDL_DisplayMode>& modes) {
    // Here the flag is false even if the item changes, since no stored size was lost.
    if (!sizeStored(stored)) return {shownItem(stored.index, resolutionItemCount(modes)), false};
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].w == stored.width && modes[i].h == stored.height)
            return {kItemsBeforeModes + static_cast<int>(i), false};
    // The flag makes settleChoices log the lost size; Auto alone could also be the player's own
    // choice.
    return {kAutoItem, true};
}

StoredResolution storedResolutionOf(int item, const std::vector<SDL_DisplayMode>& modes) {
    const SDL_DisplayMode* mode = modeOfResolutionItem(item, modes);
    // Auto, or an item outside the list, keeps its number and gets 0 x 0, which sizeStored later
    // reads as no size.
    if (!mode) return {item, 0, 0};
    return {item, mode->w, mode->h};
}

// Sets the three resolution fields from one item, so that number and size describe the same mode.
// Setting the item alone would leave an old size, which resolutionToShow would prefer on the next
// start.
void chooseResolution(PlayerChoices& choices, int item, const std::vector<SDL_DisplayMode>& modes) {
    const StoredResolution chosen = storedResolutionOf(item, modes);
    choices.resolutionItem = chosen.index;
    choices.resolutionWidth = chosen.width;
    choices.resolutionHeight = chosen.height;
}

const SDL_DisplayMode* modeOfResolutionItem(int item, const std::vector<SDL_DisplayMode>& modes) {
    // Compared before the subtraction, which would overflow below the list.
    if (item < kItemsBeforeModes || item - kItemsBeforeModes >= static_cast<int>(modes.size())) return nullptr;
    // Item 1 is modes[0]. The pointer leads into the caller's vector and holds only while that
    // vector lives and is not changed.
    return &modes[item - kItemsBeforeModes];
}
