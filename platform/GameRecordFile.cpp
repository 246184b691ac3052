// The running game's record on disk, and the processes it names, as the
// system shows them.
#include "GameRecord.h"
#include "OwnGameRecord.h"
#include "SDLBoilerplate.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <libproc.h>
#include <sys/proc.h>
#include <sys/sysctl.h>
#endif

#include <cstring>
#include <string>

namespace vrel {

namespace {

constexpr char kNoFolderText[] = "The running game's record is not kept: there is no preference directory";
constexpr char kNoIdentityText[] = "The running game's record is not kept: the system does not say when this process started";
constexpr char kNoStartedIdentityText[] =
    "The running game's record is not kept: the system does not say when the game's process [%lld] started";
constexpr char kWriteFailedText[] = "The running game's record could not be written to [%s]: %s";
constexpr char kRemoveFailedText[] = "The running game's record [%s] could not be removed: %s";
constexpr char kAnotherRunsText[] = "The running game's record names another game that runs [%lld]: it is left as it is";
constexpr char kMovedAsideText[] = "Something that is not a plain file lay at the running game's record [%s]: moved aside to [%s]";
constexpr char kNotMovedText[] = "Something that is not a plain file lies at the running game's record [%s] and could not be moved aside: %s";
constexpr char kUnlockedText[] = "The running game's record [%s] is changed without its lock: %s";

constexpr char kNoRecordReason[] = "there is none";
constexpr char kUnreadableReason[] = "it cannot be read";
constexpr char kNotAFileReason[] = "it is not a plain file";
constexpr char kOtherUsersReason[] = "it belongs to another user";
constexpr char kEmptyReason[] = "it is empty";
constexpr char kForeignReason[] = "it is not a record of this kind";
constexpr char kDamagedReason[] = "it is damaged";
constexpr char kNotTheGameReason[] = "its process runs another program than the game";

constexpr char kLockSuffix[] = ".lock";
constexpr char kLockNotOwnReason[] = "it is not a plain file of the user's";
constexpr char kLockHeldReason[] = "another process holds it too long";
constexpr Uint32 kLockWaitMs = 1000;  // every holder only reads and writes a small file
constexpr Uint32 kLockStepMs = 5;
constexpr char kFreshSuffix[] = ".new";  // running-game.PID.new, while it is written
constexpr char kAsideSuffix[] = ".moved-";
constexpr int kAsideTries = 100;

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
    if (sysctl(query, 4, &info, &size, nullptr, 0) != 0 || size == 0) return {ProcessLook::Missing, 0, false};
    const timeval& start = info.kp_proc.p_starttime;
    const unsigned long long started =
        static_cast<unsigned long long>(start.tv_sec) * 1000000ULL + static_cast<unsigned long long>(start.tv_usec);
    const char state = info.kp_proc.p_stat;
    return {state == SZOMB ? ProcessLook::Ended : ProcessLook::Alive, started, state == SSTOP};
}

std::string programOf(long long pid) {
    char path[PROC_PIDPATHINFO_MAXSIZE] = {};
    return proc_pidpath(static_cast<int>(pid), path, sizeof path) > 0 ? path : "";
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
    if (!at) return {ProcessLook::Missing, 0, false};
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
    if (!haveStart) return {ProcessLook::Missing, 0, false};
    // Z: ended, waiting to be reaped; X: being taken away; T and t: stopped.
    const bool ended = state == 'Z' || state == 'X';
    return {ended ? ProcessLook::Ended : ProcessLook::Alive, started, state == 'T' || state == 't'};
}

ProcessNow lookAt(long long pid) {
    char path[64] = {};
    SDL_snprintf(path, sizeof path, "/proc/%lld/stat", pid);
    const Descriptor file(open(path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return {ProcessLook::Missing, 0, false};
    char text[1024] = {};
    if (readAll(file.get(), text, sizeof text - 1) <= 0) return {ProcessLook::Missing, 0, false};
    return readStat(text);
}

std::string programOf(long long pid) {
    char link[64] = {};
    SDL_snprintf(link, sizeof link, "/proc/%lld/exe", pid);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path);
    return length > 0 && static_cast<size_t>(length) < sizeof path ? std::string(path, static_cast<size_t>(length)) : "";
}

#endif

std::string recordPath() {
    return GameRecordPath(SDLGetPrefPath());
}

std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/') + 1);
}

bool sameProcess(const ProcessIdentity& a, const ProcessIdentity& b) {
    return a.pid == b.pid && a.started == b.started && std::strcmp(a.boot, b.boot) == 0;
}

// A process that lives now or has ended unreaped, by its number.
bool identityOf(long long pid, ProcessIdentity& identity) {
    const ProcessNow now = SDLLookAtProcess(pid);
    if (now.look == ProcessLook::Missing) return false;
    identity = ProcessIdentity{pid, now.started, {}};
    readBoot(identity.boot);
    return true;
}

// The state this unit keeps: where this process's start-up recorded it, so
// that its shutdown looks there, wherever the preference directory has gone.
struct OwnRecord {
    std::string path;
};
OwnRecord ownRecord;

// Every read and change of the record that must not interleave with another
// process's (two games starting at once, a launcher removing a record that a
// game replaces meanwhile) happens while this is held: a lock on a file
// beside the record. Where it cannot be had, the change goes on without it,
// with one log line.
class RecordLock {
public:
    explicit RecordLock(const std::string& recordPath) {
        const std::string path = recordPath + kLockSuffix;
        // Not blocking and not following a link: whatever lies there must not hold the game.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat info;
        if (fd_ < 0) {
            giveUp(recordPath, std::strerror(errno));
        } else if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
            giveUp(recordPath, kLockNotOwnReason);
        } else {
            take(recordPath);
        }
    }
    ~RecordLock() {
        if (fd_ >= 0) close(fd_);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    void take(const std::string& recordPath) {
        for (Uint32 waited = 0; flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += kLockStepMs) {
            if (errno != EWOULDBLOCK && errno != EINTR) return giveUp(recordPath, std::strerror(errno));
            if (waited >= kLockWaitMs) return giveUp(recordPath, kLockHeldReason);
            SDL_Delay(kLockStepMs);
        }
    }

    void giveUp(const std::string& recordPath, const char* reason) {
        SDL_Log(kUnlockedText, recordPath.c_str(), reason);
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

// The record as its file holds it, or why there is none to go by. One that
// parses comes back as Running, for judge() to decide.
GameRecordReading readRecord(const std::string& path) {
    GameRecordReading reading{GameRecordVerdict::Unusable, kUnreadableReason, {}};
    // Not blocking: a pipe or a device put there must not hold the start;
    // not following a link: what lies at the name is what counts.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (file.get() < 0) {
        if (errno == ENOENT) reading = {GameRecordVerdict::Absent, kNoRecordReason, {}};
        if (errno == ELOOP) reading.reason = kNotAFileReason;
        return reading;
    }
    struct stat info;
    if (fstat(file.get(), &info) != 0) return reading;
    if (!S_ISREG(info.st_mode)) return {GameRecordVerdict::Unusable, kNotAFileReason, {}};
    // In a folder that others may write, their record says nothing of the user's game.
    if (info.st_uid != getuid()) return {GameRecordVerdict::Unusable, kOtherUsersReason, {}};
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

// A record read whole: whether its game still runs, and runs the game's program.
GameRecordReading judge(GameRecordReading reading, const GameProgram& game) {
    if (reading.verdict != GameRecordVerdict::Running) return reading;
    char boot[kGameRecordBootBytes];
    readBoot(boot);
    reading.verdict =
        JudgeGameRecord(reading.record.process, boot, SDLLookAtProcess(reading.record.process.pid), &reading.reason);
    if (reading.verdict == GameRecordVerdict::Running &&
        !IsGameProgram(SDLGetProcessProgram(reading.record.process.pid).c_str(), game)) {
        reading.verdict = GameRecordVerdict::Unusable;
        reading.reason = kNotTheGameReason;
    }
    return reading;
}

// "running-game.PID.new": the number of the process that was writing it.
bool freshFileWriter(const char* name, long long& pid) {
    const size_t nameLength = std::strlen(name), recordLength = sizeof kGameRecordName - 1,
                 suffixLength = sizeof kFreshSuffix - 1;
    if (nameLength <= recordLength + 1 + suffixLength || std::strncmp(name, kGameRecordName, recordLength) != 0 ||
        name[recordLength] != '.' || std::strcmp(name + nameLength - suffixLength, kFreshSuffix) != 0)
        return false;
    pid = 0;
    for (const char* at = name + recordLength + 1; at < name + nameLength - suffixLength; ++at) {
        if (*at < '0' || *at > '9' || pid > INT_MAX / 10) return false;
        pid = pid * 10 + (*at - '0');
    }
    return pid > 0;
}

// What a writer killed during its write left; a process alive under that
// number may still be writing it (or took the number over: its leftover
// waits for a later writer).
void removeLeftovers(const std::string& path) {
    const std::string folder = folderOf(path);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing)) {
        long long writer = 0;
        if (!freshFileWriter(entry->d_name, writer) || SDLLookAtProcess(writer).look == ProcessLook::Alive) continue;
        struct stat info;
        if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
}

// The record's name belongs to the game and its launcher: a folder, a pipe
// or a link there would keep every record out. It goes beside it, never away.
bool moveAsideWhatIsNoRecord(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
    errno = 0;
    for (int n = 1; n <= kAsideTries; ++n) {
        const std::string aside = path + kAsideSuffix + std::to_string(getpid()) + "-" + std::to_string(n);
        if (lstat(aside.c_str(), &info) == 0) continue;
        if (rename(path.c_str(), aside.c_str()) != 0) break;
        SDL_Log(kMovedAsideText, path.c_str(), aside.c_str());
        return true;
    }
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotMovedText, path.c_str(),
                 errno ? std::strerror(errno) : "no free name beside it");
    return false;
}

// Beside the record, named for this process, so two writers never write into
// one file; renamed over the record once it is on disk.
bool writeRecordFile(const std::string& path, const char* text, size_t length) {
    const std::string fresh = path + "." + std::to_string(getpid()) + kFreshSuffix;
    // Made anew: whatever lay at that name (this number's earlier process, or a
    // link someone put there) is never written through.
    unlink(fresh.c_str());
    Descriptor file(open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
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
    const Descriptor directory(open(folderOf(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (directory.get() >= 0) fsync(directory.get());
    return true;
}

// The desktop mode of each display, as SDL found it at its start.
void recordDisplays(GameRecord& record) {
    record.displayCount = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const int count = SDL_min(SDL_GetNumVideoDisplays(), kGameRecordDisplays);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        SDL_Rect bounds{};
        if (SDL_GetDesktopDisplayMode(i, &mode) != 0 || SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        GameRecordDisplay& display = record.displays[record.displayCount++];
        display = GameRecordDisplay{i, mode.w, mode.h, mode.refresh_rate, bounds.x, bounds.y, {}};
        const char* name = SDL_GetDisplayName(i);
        if (!name) name = "";
        std::memcpy(display.name, name, FitBetweenCharacters(name, std::strlen(name), sizeof display.name - 1));
    }
}

enum class Write { Written, AnotherRuns, Failed };

// The record goes in unless the one there names another game that runs: a
// second game never takes a running one's record.
Write writeUnlessAnotherRuns(const std::string& path, const GameRecord& record) {
    const RecordLock lock(path);
    const GameRecordReading there = judge(readRecord(path), SDLGetOwnGameProgram());
    if (there.verdict == GameRecordVerdict::Running && !sameProcess(there.record.process, record.process)) {
        SDL_Log(kAnotherRunsText, there.record.process.pid);
        return Write::AnotherRuns;
    }
    removeLeftovers(path);
    if (!moveAsideWhatIsNoRecord(path)) return Write::Failed;
    char text[kGameRecordTextBytes];
    const size_t length = FormatGameRecord(record, text, sizeof text);
    if (length == 0) errno = EOVERFLOW;
    if (length == 0 || !writeRecordFile(path, text, length)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kWriteFailedText, path.c_str(), std::strerror(errno));
        return Write::Failed;
    }
    return Write::Written;
}

// Only a record that names `process` goes, and with `onlyWhenGone` only once
// that process has ended.
bool removeRecordNaming(const std::string& path, const ProcessIdentity& process, bool onlyWhenGone) {
    if (path.empty()) return false;
    const RecordLock lock(path);
    const GameRecordReading there = readRecord(path);
    if (there.verdict != GameRecordVerdict::Running || !sameProcess(there.record.process, process)) return false;
    char boot[kGameRecordBootBytes];
    readBoot(boot);
    if (onlyWhenGone && JudgeGameRecord(process, boot, SDLLookAtProcess(process.pid), nullptr) ==
                            GameRecordVerdict::Running)
        return false;
    if (unlink(path.c_str()) == 0) return true;
    if (errno != ENOENT)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kRemoveFailedText, path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

bool SDLGetOwnProcessIdentity(ProcessIdentity* identity) {
    ProcessIdentity own{};
    if (!identityOf(getpid(), own)) return false;
    *identity = own;
    return true;
}

ProcessNow SDLLookAtProcess(long long pid) {
    if (pid <= 0) return {ProcessLook::Missing, 0, false};
    return lookAt(pid);
}

std::string SDLGetProcessProgram(long long pid) {
    if (pid <= 0) return {};
    return programOf(pid);
}

GameProgram SDLGetOwnGameProgram() {
    const std::string program = programOf(getpid());
    const size_t slash = program.find_last_of('/');
    if (slash == std::string::npos) return {};
    return {slash == 0 ? "/" : program.substr(0, slash), ""};
}

GameRecordReading SDLReadGameRecord(const GameProgram& game) {
    const std::string path = recordPath();
    if (path.empty()) return {GameRecordVerdict::Absent, kNoRecordReason, {}};
    return judge(readRecord(path), game);
}

GameRecordReading SDLReadGameRecord() {
    return SDLReadGameRecord(SDLGetOwnGameProgram());
}

bool SDLRecordStartedGame(long long pid, int argc, const char* const* argv) {
    const std::string path = recordPath();
    if (path.empty()) {
        SDL_Log(kNoFolderText);
        return false;
    }
    GameRecord record{};
    if (!identityOf(pid, record.process)) {
        SDL_Log(kNoStartedIdentityText, pid);
        return false;
    }
    record.writer = GameRecordWriter::Launcher;
    JoinGameOptions(argc, argv, record.options, sizeof record.options);
    recordDisplays(record);
    return writeUnlessAnotherRuns(path, record) == Write::Written;
}

bool SDLRemoveGoneGameRecord(const ProcessIdentity& process) {
    return removeRecordNaming(recordPath(), process, true);
}

void RecordThisGame(int argc, const char* const* argv) {
    const std::string path = recordPath();
    // A start-up under another organisation: the record of the first goes with it.
    if (ownRecord.path != path) ForgetThisGame();
    if (path.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoFolderText);
        return;
    }
    GameRecord record{};
    if (!SDLGetOwnProcessIdentity(&record.process)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoIdentityText);
        return;
    }
    record.writer = GameRecordWriter::Game;
    JoinGameOptions(argc, argv, record.options, sizeof record.options);
    recordDisplays(record);
    // Where the shutdown looks, also when nothing is written now: a record
    // that names this process goes, whoever wrote it.
    ownRecord.path = path;
    writeUnlessAnotherRuns(path, record);
}

void ForgetThisGame() {
    const std::string path = ownRecord.path;
    ownRecord.path.clear();
    ProcessIdentity own{};
    if (path.empty() || !SDLGetOwnProcessIdentity(&own)) return;
    removeRecordNaming(path, own, false);
}

}  // namespace vrel
