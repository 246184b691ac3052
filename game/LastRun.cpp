/*
 * Keeps the time of the previous run as the modification time of a marker file. readAndMarkLastRun
 * builds the path, reads the old time, rewrites the marker and reads the new time, in that order;
 * describeLastRun turns the result into text. A failure on the way returns what was learnt so far,
 * so a previous time already read survives a marker that cannot be written.
 */
#include "LastRun.h"

namespace game {

namespace {

constexpr size_t kPathBytes = 260;
constexpr const char* kFolder = "demo";
constexpr const char* kMarker = "last_run";

bool writeMarker(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "w");
    if (!file) return false;
    static const char kText[] = "The Orvex demo ran here; the file's time is the time of that run.\n";
    const bool written = SDL_RWwrite(file, kText, sizeof kText - 1, 1) == 1;
    // The close comes first so that it also happens after a failed write; it can fail itself when
    // buffered text cannot be flushed.
    return SDL_RWclose(file) == 0 && written;
}

}  // namespace

LastRun readAndMarkLastRun(const char* prefPath) {
    LastRun lastRun;
    if (!prefPath) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, "no preference directory; the last run is not kept");
        return lastRun;
    }
    // SDL ends prefPath with a separator. A cut path would name another file.
    char path[kPathBytes] = {};
    const int length = SDL_snprintf(path, sizeof path, "%s%s/%s", prefPath, kFolder, kMarker);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__,
                             "the marker's path is longer than 259 characters; the last run is not kept");
        return lastRun;
    }
    vrel::SDLCreateDirectory(prefPath, kFolder);

    // Has to come before writeMarker, which gives the file a new time in place of the previous
    // one.
    if (vrel::SDLFileExists(path)) {
        vrel::SDLGetFileTime(path, &lastRun.previous);
        lastRun.known = true;
    }
    if (!writeMarker(path)) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, SDL_GetError());
        return lastRun;
    }
    vrel::SDLGetFileTime(path, &lastRun.now);
    if (lastRun.known) {
        SDL_Log("The demo last ran %d seconds ago.", vrel::SDLCompareFileTime(lastRun.now, lastRun.previous));
    }
    return lastRun;
}

void describeLastRun(const LastRun& lastRun, char* text, size_t size) {
    if (size == 0) return;
    SDL_memset(text, 0, size);
    if (!lastRun.known) {
        SDL_strlcat(text, "first run", size);
        return;
    }
    Uint16 year = 0, month = 0, day = 0, hour = 0, minute = 0;
    vrel::SDLGetFileTimeBreakdown(&lastRun.previous, &year, &month, &day, &hour, &minute);
    // The breakdown's months are taken as counted from 0, so 4 is printed as 05.
    SDL_snprintf(text, size, "last run %04d-%02d-%02d %02d:%02d", year, month + 1, day, hour, minute);
}

}  // namespace game
