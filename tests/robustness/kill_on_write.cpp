// Loaded into the staged launcher with LD_PRELOAD by the robustness tests
// only: ends the process with SIGKILL, as a crash or a power cut would, at
// one instant of writing a file whose path matches ORVEX_KILL_PATH, a shell
// pattern (fnmatch; `*` also matches a slash).
// ORVEX_KILL_AT names the instant:
//   open    as the file is opened for writing (the default): just after the
//           open, which has emptied a file opened to be truncated
//   fsync   as the written file is flushed to the disk
//   rename  as a file of that name is renamed (onto its final name)
// Without ORVEX_KILL_PATH it changes nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool matches(const char* path, const char* pattern) {
    return path && pattern && *pattern && fnmatch(pattern, path, 0) == 0;
}

bool killingAt(const char* instant) {
    const char* at = std::getenv("ORVEX_KILL_AT");
    return std::strcmp(at && *at ? at : "open", instant) == 0;
}

void killIfWatched(const char* instant, const char* path) {
    if (!killingAt(instant) || !matches(path, std::getenv("ORVEX_KILL_PATH"))) return;
    static const char kLine[] = "kill_on_write: killed\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    kill(getpid(), SIGKILL);
}

bool writesFlags(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool writesMode(const char* mode) {
    return mode && (std::strpbrk(mode, "wa+") != nullptr);
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int openMode(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
    FILE* file = next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
    if (writesMode(mode)) killIfWatched("open", path);
    return file;
}

FILE* fopen64(const char* path, const char* mode) {
    FILE* file = next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
    if (writesMode(mode)) killIfWatched("open", path);
    return file;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = openMode(flags, args);
    va_end(args);
    const int fd = next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
    if (writesFlags(flags)) killIfWatched("open", path);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = openMode(flags, args);
    va_end(args);
    const int fd = next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
    if (writesFlags(flags)) killIfWatched("open", path);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = openMode(flags, args);
    va_end(args);
    const int fd = next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
    if (writesFlags(flags)) killIfWatched("open", path);
    return fd;
}

int fsync(int fd) {
    char link[64], path[4096] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (readlink(link, path, sizeof path - 1) > 0) killIfWatched("fsync", path);
    return next<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
    killIfWatched("rename", from);
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    killIfWatched("rename", from);
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

}  // extern "C"
