/*
 * Works out an absolute per-user data folder from environment values and the password entry, then
 * creates the preference folder below it. The functions ending in From, Under or BelowHome only
 * combine the strings they are given, while UserHome and UserDataHome feed them this process's
 * values. An empty string means no usable folder and travels up the chain until SDLMakePrefPath
 * turns it into null with SDL's error set. On Apple platforms that function asks SDL for the path
 * instead and skips this chain.
 */
#include "UserDirs.h"

#include <SDL.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vrel {

namespace {

bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}

// Stops at one character, so the root stays "/" and does not become the empty string that means no
// home.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The entry's strings lie in the local buffer, so the home is returned as a copy. When sysconf
// gives no size, 16384 bytes are used; a failed lookup or a missing entry gives "".
std::string passwordHome() {
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return "";
    return found->pw_dir;
}

bool isFolder(const char* path) {
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Each folder of `path` from the root down, as SDL makes its preference
// directory: one that exists already is passed over, when it is a folder.
[[maybe_unused]] bool makeFolders(const std::string& path) {
    for (std::size_t end = 1; end <= path.size(); ++end) {
        // For "/a/b/" this lets through the lengths 2, 4 and 5: "/a", "/a/b", then "/a/b/", which
        // exists by then and passes as a folder.
        if (end < path.size() && path[end] != '/') continue;
        const std::string folder = path.substr(0, end);
        if (mkdir(folder.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) {
            SDL_SetError("Couldn't create directory '%s': '%s'", folder.c_str(), std::strerror(errno));
            return false;
        }
        // mkdir reports EEXIST for a plain file too, so the kind is checked here.
        if (!isFolder(folder.c_str())) {
            SDL_SetError("Couldn't create directory '%s': something else is in its place", folder.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

std::string UserHomeFrom(const char* homeVariable, const char* passwordHome) {
    if (isAbsolute(homeVariable)) return homeVariable;
    if (isAbsolute(passwordHome)) return passwordHome;
    return "";
}

std::string PathBelowHome(const std::string& home, const char* below) {
    if (home.empty()) return "";
    const std::string base = withoutTrailingSlash(home);
    return (base == "/" ? "" : base) + below;
}

std::string UserDataHomeFrom(const char* dataHomeVariable, const std::string& home) {
    if (isAbsolute(dataHomeVariable)) return dataHomeVariable;
    return PathBelowHome(home, "/.local/share");
}

std::string PrefPathUnder(const std::string& dataHome, const char* organisation, const char* application) {
    std::string path = withoutTrailingSlash(dataHome);
    if (path != "/") path += '/';
    if (organisation && *organisation) path += std::string(organisation) + '/';
    return path + application + '/';
}

bool IsSingleFolderName(const char* name) {
    return name && *name && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && !std::strchr(name, '/');
}

std::string UserHome() {
    return UserHomeFrom(SDL_getenv("HOME"), passwordHome().c_str());
}

std::string UserDataHome() {
    return UserDataHomeFrom(SDL_getenv("XDG_DATA_HOME"), UserHome());
}

#if defined(__APPLE__)
// SDL keeps the preference folder under the user's own Library there.
char* SDLMakePrefPath(const char* organisation, const char* application) {
    char* path = SDL_GetPrefPath(organisation, application);
    if (path && !isFolder(path)) {
        // The message needs the path, so it is set before the path is freed.
        SDL_SetError("Couldn't create directory '%s': something else is in its place", path);
        SDL_free(path);
        path = nullptr;
    }
    return path;
}
#else
char* SDLMakePrefPath(const char* organisation, const char* application) {
    if (!application) {
        SDL_InvalidParamError("application");
        return nullptr;
    }
    const std::string dataHome = UserDataHome();
    if (dataHome.empty()) {
        SDL_SetError("No home folder: neither XDG_DATA_HOME, HOME nor the password database names an absolute path");
        return nullptr;
    }
    const std::string path = PrefPathUnder(dataHome, organisation, application);
    if (!makeFolders(path)) return nullptr;
    return SDL_strdup(path.c_str());
}
#endif

}  // namespace vrel
