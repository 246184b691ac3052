// Small file services for the game, straight on the POSIX calls. None needs
// SDL to be started and none logs a failure of the file system: callers
// decide what that means. A missing argument is the caller's mistake: one
// error line, and the neutral answer.
#include "SDLBoilerplate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace vrel {

namespace {

constexpr size_t kPathBytes = 260;

bool pathExists(const char* path) {
    struct stat info;
    return stat(path, &info) != -1;
}

void storeIfWanted(Uint16* out, int value) {
    if (out) *out = static_cast<Uint16>(value);
}

bool fitsField(long long value) {
    return value >= 0 && value <= SDL_MAX_UINT16;
}

bool isMissing(const void* argument, const char* function, const char* name) {
    if (argument) return false;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s is null", function, name);
    return true;
}

}  // namespace

// Whatever already answers to the path is left alone, be it a file or a
// directory. A join too long for the buffer makes nothing: the cut path
// would name another folder.
void SDLCreateDirectory(const char* parent, const char* name) {
    if (isMissing(parent, __func__, "parent") || isMissing(name, __func__, "name")) return;
    // The join would begin at the root of the file system.
    if (parent[0] == '\0') {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: parent is empty, nothing made: [/%s]", __func__, name);
        return;
    }
    char path[kPathBytes] = {};
    const int length = SDL_snprintf(path, sizeof path, "%s/%s", parent, name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: the path is longer than %d characters, nothing made: [%s/%s]",
                     __func__, static_cast<int>(kPathBytes - 1), parent, name);
        return;
    }
    if (!pathExists(path)) mkdir(path, 0700);
}

bool SDLDeleteFile(const char* path) {
    if (isMissing(path, __func__, "path")) return false;
    return unlink(path) == 0;
}

bool SDLFileExists(const char* path) {
    if (isMissing(path, __func__, "path")) return false;
    return pathExists(path);
}

// On failure the record keeps what the caller put there.
void SDLGetFileTime(const char* path, FILETIME* fileTime) {
    if (isMissing(path, __func__, "path") || isMissing(fileTime, __func__, "fileTime")) return;
    struct stat info;
    if (stat(path, &info) == -1) return;
    fileTime->time = info.st_mtime;
}

// localtime's record is shared by the whole process, so the fields are copied
// out before anything else can call it. A year that a field cannot hold (one
// before year 0, or after 65535) would come out wrapped: it stores nothing.
void SDLGetFileTimeBreakdown(const FILETIME* fileTime, Uint16* year, Uint16* month, Uint16* day,
                             Uint16* hour, Uint16* minute) {
    if (isMissing(fileTime, __func__, "fileTime")) return;
    const struct tm* local = localtime(&fileTime->time);
    if (!local) return;
    const long long calendarYear = local->tm_year + 1900LL;
    if (year && !fitsField(calendarYear)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: the year [%lld] does not fit, nothing stored", __func__,
                     calendarYear);
        return;
    }
    storeIfWanted(year, static_cast<int>(calendarYear));
    storeIfWanted(month, local->tm_mon);
    storeIfWanted(day, local->tm_mday);
    storeIfWanted(hour, local->tm_hour);
    storeIfWanted(minute, local->tm_min);
}

// The difference in seconds. Times more than about 68 years apart do not fit
// an int; they keep their sign and saturate instead of wrapping.
int SDLCompareFileTime(const FILETIME& lhs, const FILETIME& rhs) {
    using Wide = unsigned long long;
    const Wide lhsTime = static_cast<Wide>(static_cast<long long>(lhs.time));
    const Wide rhsTime = static_cast<Wide>(static_cast<long long>(rhs.time));
    const Wide intMax = static_cast<Wide>(INT_MAX);
    if (lhs.time >= rhs.time) {
        const Wide ahead = lhsTime - rhsTime;
        return ahead > intMax ? INT_MAX : static_cast<int>(ahead);
    }
    const Wide behind = rhsTime - lhsTime;
    return behind > intMax ? INT_MIN : -static_cast<int>(behind);
}

}  // namespace vrel
