// The running game's record on disk, and the processes it names, as the
// system shows them.
#include "GameRecord.h"
#include "OwnGameRecord.h"
#include "SDLBoilerplate.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <sys/proc.h>
#include <sys/sysctl.h>
#endif

#include <cstring>
#include <string>

namespace vrel {

namespace {

constexpr char kNoFolderText[] = "The running game's record is not kept: there is no preference directory";
constexpr char kNoIdentityText[] = "The running game's record is not kept: the system does not say when this process started";
constexpr char kWriteFailedText[] = "The running game's record could not be written to [%s]: %s";
constexpr char kRemoveFailedText[] = "The running game's record [%s] could not be removed: %s";

constexpr char kNoRecordReason[] = "there is none";
constexpr char kUnreadableReason[] = "it cannot be read";
constexpr char kNotAFileReason[] = "it is not a plain file";
constexpr char kEmptyReason[] = "it is empty";
constexpr char kForeignReason[] = "it is not a record of this kind";
constexpr char kDamagedReason[] = "it is damaged";

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool closeNow() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

// Up to `size` bytes of a file; -1 when it cannot be read.
ssize_t readAll(int fd, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool writeAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t put = write(fd, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}

#if defined(__APPLE__)

void readBoot(char (&boot)[kGameRecordBootBytes]) {
    size_t size = sizeof boot;
    SDL_memset(boot, 0, sizeof boot);
    if (sysctlbyname("kern.bootsessionuuid", boot, &size, nullptr, 0) != 0) boot[0] = '\0';
    boot[sizeof boot - 1] = '\0';
}

ProcessNow lookAt(long long pid) {
    kinfo_proc info{};
    size_t size = sizeof info;
    int query[] = {CTL_KERN, KERN_PROC, KERN_PROC_PID, static_cast<int>(pid)};
    if (sysctl(query, 4, &info, &size, nullptr, 0) != 0 || size == 0) return {ProcessLook::Missing, 0};
    const timeval& start = info.kp_proc.p_starttime;
    const unsigned long long started =
        static_cast<unsigned long long>(start.tv_sec) * 1000000ULL + static_cast<unsigned long long>(start.tv_usec);
    return {info.kp_proc.p_stat == SZOMB ? ProcessLook::Ended : ProcessLook::Alive, started};
}

#else

constexpr char kBootIdFile[] = "/proc/sys/kernel/random/boot_id";
constexpr int kStartTimeField = 22;  // of /proc/PID/stat, in clock ticks since boot
constexpr int kStateField = 3;

// The boot's id without its line end; empty where the system has none.
void readBoot(char (&boot)[kGameRecordBootBytes]) {
    SDL_memset(boot, 0, sizeof boot);
    const Descriptor file(open(kBootIdFile, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return;
    const ssize_t got = readAll(file.get(), boot, sizeof boot - 1);
    if (got <= 0) return;
    boot[static_cast<size_t>(got)] = '\0';
    boot[std::strcspn(boot, "\n")] = '\0';
}

// The fields after the program's name, which stands in parentheses and may
// hold blanks and parentheses itself: the last ')' ends it.
ProcessNow readStat(const char* text) {
    const char* at = std::strrchr(text, ')');
    if (!at) return {ProcessLook::Missing, 0};
    ++at;
    char state = 0;
    unsigned long long started = 0;
    bool haveStart = false;
    for (int field = kStateField; field <= kStartTimeField; ++field) {
        while (*at == ' ') ++at;
        if (!*at) break;
        if (field == kStateField) state = *at;
        if (field == kStartTimeField) haveStart = SDL_sscanf(at, "%llu", &started) == 1;
        while (*at && *at != ' ') ++at;
    }
    if (!haveStart) return {ProcessLook::Missing, 0};
    // Z: ended, waiting to be reaped; X: being taken away.
    return {state == 'Z' || state == 'X' ? ProcessLook::Ended : ProcessLook::Alive, started};
}

ProcessNow lookAt(long long pid) {
    char path[64] = {};
    SDL_snprintf(path, sizeof path, "/proc/%lld/stat", pid);
    const Descriptor file(open(path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return {ProcessLook::Missing, 0};
    char text[1024] = {};
    if (readAll(file.get(), text, sizeof text - 1) <= 0) return {ProcessLook::Missing, 0};
    return readStat(text);
}

#endif

std::string recordPath() {
    return GameRecordPath(SDLGetPrefPath());
}

// The record as its file holds it, or why there is none to go by. One that
// parses comes back as Running, for JudgeGameRecord to decide.
GameRecordReading readRecord(const std::string& path) {
    GameRecordReading reading{GameRecordVerdict::Unusable, kUnreadableReason, {}};
    // Not blocking: a pipe or a device put there must not hold the start.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT) reading = {GameRecordVerdict::Absent, kNoRecordReason, {}};
        return reading;
    }
    struct stat info;
    if (fstat(file.get(), &info) != 0) return reading;
    if (!S_ISREG(info.st_mode)) return {GameRecordVerdict::Unusable, kNotAFileReason, {}};
    char text[kGameRecordTextBytes + 1];
    const ssize_t length = readAll(file.get(), text, sizeof text);
    if (length < 0) return reading;
    switch (ParseGameRecord(text, static_cast<size_t>(length), &reading.record)) {
    case GameRecordParse::Ok:
        reading.verdict = GameRecordVerdict::Running;
        reading.reason = nullptr;
        break;
    case GameRecordParse::Empty:
        reading.reason = kEmptyReason;
        break;
    case GameRecordParse::Foreign:
        reading.reason = kForeignReason;
        break;
    case GameRecordParse::Damaged:
        reading.reason = kDamagedReason;
        break;
    }
    return reading;
}

bool sameProcess(const ProcessIdentity& a, const ProcessIdentity& b) {
    return a.pid == b.pid && a.started == b.started && std::strcmp(a.boot, b.boot) == 0;
}

// Beside the record, named for this process, so two games starting at once
// never write into one file; renamed over the record once it is on disk.
bool writeRecord(const std::string& path, const char* text, size_t length) {
    const std::string fresh = path + "." + std::to_string(getpid()) + ".new";
    Descriptor file(open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0) return false;
    const bool written = writeAll(file.get(), text, length) && fsync(file.get()) == 0;
    const bool closed = file.closeNow();
    if (!written || !closed || rename(fresh.c_str(), path.c_str()) != 0) {
        const int reason = errno;
        unlink(fresh.c_str());
        errno = reason;
        return false;
    }
    // The rename itself reaches the disk with its folder's entry.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    const Descriptor directory(open(folder.c_str(), O_RDONLY | O_CLOEXEC));
    if (directory.get() >= 0) fsync(directory.get());
    return true;
}

}  // namespace

bool SDLGetOwnProcessIdentity(ProcessIdentity* identity) {
    ProcessIdentity own{};
    own.pid = getpid();
    const ProcessNow now = lookAt(own.pid);
    if (now.look != ProcessLook::Alive) return false;
    own.started = now.started;
    readBoot(own.boot);
    *identity = own;
    return true;
}

ProcessNow SDLLookAtProcess(long long pid) {
    if (pid <= 0) return {ProcessLook::Missing, 0};
    return lookAt(pid);
}

GameRecordReading SDLReadGameRecord() {
    const std::string path = recordPath();
    if (path.empty()) return {GameRecordVerdict::Absent, kNoRecordReason, {}};
    GameRecordReading reading = readRecord(path);
    if (reading.verdict != GameRecordVerdict::Running) return reading;
    char boot[kGameRecordBootBytes];
    readBoot(boot);
    reading.verdict =
        JudgeGameRecord(reading.record.process, boot, SDLLookAtProcess(reading.record.process.pid), &reading.reason);
    return reading;
}

bool SDLRemoveGameRecord() {
    const std::string path = recordPath();
    return !path.empty() && unlink(path.c_str()) == 0;
}

void RecordThisGame(int argc, const char* const* argv) {
    const std::string path = recordPath();
    if (path.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoFolderText);
        return;
    }
    GameRecord record{};
    if (!SDLGetOwnProcessIdentity(&record.process)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoIdentityText);
        return;
    }
    JoinGameOptions(argc, argv, record.options, sizeof record.options);
    char text[kGameRecordTextBytes];
    const size_t length = FormatGameRecord(record, text, sizeof text);
    if (length == 0) errno = EOVERFLOW;
    if (length == 0 || !writeRecord(path, text, length))
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kWriteFailedText, path.c_str(), std::strerror(errno));
}

void ForgetThisGame() {
    const std::string path = recordPath();
    if (path.empty()) return;
    const GameRecordReading reading = readRecord(path);
    ProcessIdentity own{};
    if (reading.verdict != GameRecordVerdict::Running || !SDLGetOwnProcessIdentity(&own)) return;
    if (!sameProcess(reading.record.process, own)) return;
    if (unlink(path.c_str()) != 0)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kRemoveFailedText, path.c_str(), std::strerror(errno));
}

}  // namespace vrel
