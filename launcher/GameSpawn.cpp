#include "GameSpawn.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cstdlib>

extern char** environ;

namespace {

constexpr char kNoInput[] = "/dev/null";
constexpr int kFirstUnstandardDescriptor = 3;  // after input, output and error

// Where the system cannot start a new session at spawn time, a process group
// of its own still keeps the terminal's and the group's signals away.
#if defined(POSIX_SPAWN_SETSID)
constexpr short kDetachFlag = POSIX_SPAWN_SETSID;
#else
constexpr short kDetachFlag = POSIX_SPAWN_SETPGROUP;  // group 0: its own
#endif

// How the child is kept from every descriptor beyond the standard three:
// glibc's close-range action, macOS's close-on-exec default, and elsewhere a
// close action for each descriptor open in the launcher now.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
#define ORVEX_SPAWN_HAS_CLOSEFROM 1
#elif defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
#define ORVEX_SPAWN_HAS_CLOEXEC_DEFAULT 1
#endif

#if defined(ORVEX_SPAWN_HAS_CLOEXEC_DEFAULT)
constexpr short kCloseFlag = POSIX_SPAWN_CLOEXEC_DEFAULT;
#else
constexpr short kCloseFlag = 0;
#endif

constexpr short kSpawnFlags = kDetachFlag | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | kCloseFlag;

#if defined(ORVEX_SPAWN_HAS_CLOSEFROM)
int closeTheRest(posix_spawn_file_actions_t& actions) {
    return posix_spawn_file_actions_addclosefrom_np(&actions, kFirstUnstandardDescriptor);
}
#elif defined(ORVEX_SPAWN_HAS_CLOEXEC_DEFAULT)
// Everything not named by an action is closed; input is opened by one.
int closeTheRest(posix_spawn_file_actions_t& actions) {
    int reason = posix_spawn_file_actions_addinherit_np(&actions, 1);
    if (reason == 0) reason = posix_spawn_file_actions_addinherit_np(&actions, 2);
    return reason;
}
#else
int closeTheRest(posix_spawn_file_actions_t& actions) {
    DIR* folder = opendir("/dev/fd");
    if (!folder) return errno;
    const int listing = dirfd(folder);
    int reason = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = static_cast<int>(std::strtol(entry->d_name, nullptr, 10));
        if (fd >= kFirstUnstandardDescriptor && fd != listing) reason = posix_spawn_file_actions_addclose(&actions, fd);
        if (reason != 0) break;
    }
    closedir(folder);
    return reason;
}
#endif

// Every step is checked: a start that would not be what it claims (the
// launcher's input, its descriptors or its signal dispositions handed on)
// is refused instead.
class SpawnSetup {
public:
    SpawnSetup() : reason_(prepare()) {}
    ~SpawnSetup() {
        if (actionsMade_) posix_spawn_file_actions_destroy(&actions_);
        if (attributesMade_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0 when ready, else the reason the set-up failed (an errno value).
    int reason() const { return reason_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    int prepare() {
        int reason = posix_spawnattr_init(&attributes_);
        attributesMade_ = reason == 0;
        if (reason == 0) reason = posix_spawn_file_actions_init(&actions_);
        actionsMade_ = attributesMade_ && reason == 0;
        // Whatever the launcher blocks or ignores, or was started ignoring,
        // the game starts with nothing blocked and every signal at its default.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        if (reason == 0) reason = posix_spawnattr_setsigmask(&attributes_, &none);
        if (reason == 0) reason = posix_spawnattr_setsigdefault(&attributes_, &all);
        if (reason == 0) reason = posix_spawnattr_setflags(&attributes_, kSpawnFlags);
        if (reason == 0) reason = posix_spawn_file_actions_addopen(&actions_, 0, kNoInput, O_RDONLY, 0);
        if (reason == 0) reason = closeTheRest(actions_);
        return reason;
    }

    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
    bool attributesMade_ = false;
    bool actionsMade_ = false;
    int reason_;
};

}  // namespace

int spawnDetached(char* const argv[], pid_t& started) {
    if (!argv[0]) return ENOENT;  // no program named
    const SpawnSetup setup;
    if (setup.reason() != 0) return setup.reason();
    // Where exec fails after the fork, glibc and macOS report it here; older
    // systems let the child end with status 127 instead.
    return posix_spawn(&started, argv[0], setup.actions(), setup.attributes(), argv, environ);
}
