// The user's own folders, where per-user files may live: never a system-wide
// place, never one relative to the working directory. The XDG rule: a value
// that is empty or relative counts as unset.
#pragma once

#include <string>

namespace vrel {

// The rules, free of the process. "" when no value is an absolute path.
// `homeVariable` is HOME, `passwordHome` the password database's home.
std::string UserHomeFrom(const char* homeVariable, const char* passwordHome);
// `below` (which starts with a slash) under `home`, whose trailing slashes
// are passed over: "/home/ann/" and ".fltk" give "/home/ann/.fltk", the root
// as home gives "/.fltk". "" for no home.
std::string PathBelowHome(const std::string& home, const char* below);
// XDG_DATA_HOME when absolute, else the home's .local/share.
std::string UserDataHomeFrom(const char* dataHomeVariable, const std::string& home);
// "<dataHome>/<organisation>/<application>/", as SDL names it; an empty
// organisation is left out.
std::string PrefPathUnder(const std::string& dataHome, const char* organisation, const char* application);

// Whether `name` names one folder inside another: not empty, not "." or
// "..", no "/". An organisation or application name must.
bool IsSingleFolderName(const char* name);

// The same rules over this process's environment and password entry.
std::string UserHome();
std::string UserDataHome();

// The preference directory under UserDataHome(), made with its missing
// parents (mode 0700), with a trailing slash, allocated by SDL (SDL_free).
// Null, with SDL's error set, when there is no home or the folder cannot be
// made (a path too long for the system, or something other than a folder in
// its place, among the reasons).
char* SDLMakePrefPath(const char* organisation, const char* application);

}  // namespace vrel
