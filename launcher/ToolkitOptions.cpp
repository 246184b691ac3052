#include "ToolkitOptions.h"

#include "PathText.h"
#include "SettingsFile.h"
#include "UserDirs.h"

#include <FL/Fl.H>
#include <FL/Fl_Preferences.H>
#include <FL/filename.H>
#include <SDL.h>

#include <cstring>

namespace {

constexpr char kVendor[] = "fltk.org";
constexpr char kApplication[] = "fltk";
constexpr char kGroup[] = "options";
constexpr char kSystemFolder[] = "/etc/fltk/fltk.org";
constexpr char kBelowHome[] = "/.fltk/fltk.org";
constexpr char kFileName[] = "/fltk.prefs";
constexpr char kDamagedNotice[] = "The toolkit's option store [%s] is damaged; its defaults apply";
constexpr int kUnset = -1;  // the user's store leaves the option to the system's

// The toolkit's own keys and defaults.
struct OptionRow {
    Fl::Fl_Option option;
    const char* key;
    int systemDefault;
};
constexpr OptionRow kOptions[] = {
    {Fl::OPTION_ARROW_FOCUS, "ArrowFocus", 0},     {Fl::OPTION_VISIBLE_FOCUS, "VisibleFocus", 1},
    {Fl::OPTION_DND_TEXT, "DNDText", 1},           {Fl::OPTION_SHOW_TOOLTIPS, "ShowTooltips", 1},
    {Fl::OPTION_FNFC_USES_GTK, "FNFCUsesGTK", 1},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// The toolkit's flag that says its stores were read is private. The names in
// an explicit instantiation are the one place where the language sets access
// aside, so the flag's address is taken there.
template <unsigned char* Flag>
struct OptionsReadFlag {
    friend unsigned char* optionsReadFlag() { return Flag; }
};
unsigned char* optionsReadFlag();
template struct OptionsReadFlag<&Fl::options_read_>;

// The group's values into `values`, where the store has them. The group is
// opened by its index: opening it by name would mark the store as changed.
void readGroup(const std::string& file, int (&values)[kOptionCount], bool user) {
    if (file.empty()) return;
    if (!settingsFileIsReadable(file.c_str())) {
        char shown[kPathTextBytes];
        tidyPath(file.c_str(), shown);
        SDL_Log(kDamagedNotice, shown);
        return;
    }
    const std::string folder = file.substr(0, file.size() - (sizeof kFileName - 1));
    Fl_Preferences store(folder.c_str(), kVendor, kApplication);
    for (int group = 0; group < store.groups(); ++group) {
        if (std::strcmp(store.group(group), kGroup) != 0) continue;
        Fl_Preferences options(store, group);
        for (int i = 0; i < kOptionCount; ++i) {
            int value = kUnset;
            options.get(kOptions[i].key, value, user ? kUnset : values[i]);
            if (value >= 0 || !user) values[i] = value;
        }
    }
}

}  // namespace

ToolkitOptionFiles toolkitOptionFilesFor(const std::string& home) {
    ToolkitOptionFiles files{std::string(kSystemFolder) + kFileName, ""};
    if (home.empty()) return files;
    std::string user = home;
    while (user.size() > 1 && user.back() == '/') user.pop_back();
    user = (user == "/" ? "" : user) + kBelowHome + kFileName;
    if (user.size() < FL_PATH_MAX) files.user = user;
    return files;
}

void readToolkitOptions() {
    int values[kOptionCount];
    for (int i = 0; i < kOptionCount; ++i) values[i] = kOptions[i].systemDefault;
    const ToolkitOptionFiles files = toolkitOptionFilesFor(vrel::UserHome());
    readGroup(files.system, values, false);
    readGroup(files.user, values, true);
    *optionsReadFlag() = 1;  // first: setting an option would otherwise read the stores
    for (int i = 0; i < kOptionCount; ++i) Fl::option(kOptions[i].option, values[i] != 0);
}
