/*
 * Lists the connected displays through SDL, words them for the menu and matches a stored display
 * to one of them. The rules work on plain lists of names, whose positions serve as SDL's display
 * indices, so a list should be taken afresh after restartSdlVideo(). storedDisplayOf() makes the
 * name and index pair that displayToShow() later resolves.
 */
#include "DisplayChoice.h"

#include "SDLBoilerplate.h"

namespace {

constexpr char kUnnamedFormat[] = "Display %d";
constexpr char kNumberedFormat[] = "%s (%d)";
constexpr char kVideoRestartError[] = "SDL's video did not start again: %s";
// The 16 spare bytes hold the longest number suffix, " (2147483647)", after a name of 127 bytes;
// longer texts are cut.
constexpr std::size_t kItemTextBytes = kDisplayNameBytes + 16;

// Looks at the names before `end`, not at `end` itself, so one function gives both the total and
// the number of earlier namesakes.
int countOf(const std::vector<std::string>& names, const std::string& name, std::size_t end) {
    int count = 0;
    for (std::size_t i = 0; i < end; ++i) count += names[i] == name ? 1 : 0;
    return count;
}

}  // namespace

std::vector<std::string> displayItemTexts(const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    char text[kItemTextBytes];
    // The names A, B, A become "A (1)", "B", "A (2)": the total decides whether to number, the
    // count of earlier ones gives the number.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SDL_memset(text, 0, sizeof text);
        if (name.empty())
            SDL_snprintf(text, sizeof text, kUnnamedFormat, static_cast<int>(i));
        else if (countOf(names, name, names.size()) > 1)
            SDL_snprintf(text, sizeof text, kNumberedFormat, name.c_str(), countOf(names, name, i) + 1);
        else
            SDL_strlcpy(text, name.c_str(), sizeof text);
        texts.emplace_back(text);
    }
    return texts;
}

DisplayShown displayToShow(const StoredDisplay& stored, const std::vector<std::string>& names) {
    if (stored.name.empty()) return {0, false};
    int first = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != stored.name) continue;
        // Name and index both match, which beats an earlier namesake already noted in `first`.
        if (static_cast<int>(i) == stored.index) return {stored.index, false};
        if (first < 0) first = static_cast<int>(i);
    }
    return first >= 0 ? DisplayShown{first, false} : DisplayShown{0, true};
}

std::string menuItemText(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        shown += c;
        // The toolkit draws a doubled '&' as one plain '&', so "A&B" has to be passed as "A&&B".
        if (c == '&') shown += '&';
    }
    return shown;
}

std::vector<std::string> connectedDisplayNames() {
    std::vector<std::string> names;
    for (int i = 0; i < vrel::SDLGetNumDisplays(); ++i) names.emplace_back(vrel::SDLGetDisplayName(i));
    return names;
}

std::vector<ConnectedDisplay> connectedDisplays() {
    std::vector<ConnectedDisplay> displays;
    for (int i = 0; i < vrel::SDLGetNumDisplays(); ++i) {
        const vrel::SIZE desktop = vrel::SDLGetDesktopSize(i);
        displays.push_back(ConnectedDisplay{vrel::SDLGetDisplayName(i), vrel::SDLListDisplayModes(i),
                                            vrel::SDLListAllDisplayModes(i), desktop.cx, desktop.cy});
    }
    return displays;
}

StoredDisplay storedDisplayOf(int index, const std::vector<std::string>& names) {
    // The index is kept even when it is out of range and the name stays empty; displayToShow()
    // then treats it as none stored.
    StoredDisplay stored{"", index};
    if (index >= 0 && static_cast<std::size_t>(index) < names.size())
        stored.name = names[static_cast<std::size_t>(index)].substr(0, kDisplayNameBytes - 1);
    return stored;
}

void restartSdlVideo() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Quitting has to come first: starting a subsystem that already runs would only raise its use
    // count and keep the old list.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kVideoRestartError, SDL_GetError());
}
