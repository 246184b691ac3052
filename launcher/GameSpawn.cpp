#include "GameSpawn.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace {

constexpr char kNoInput[] = "/dev/null";

// Where the system cannot start a new session at spawn time, a process group
// of its own still keeps the terminal's and the group's signals away.
#if defined(POSIX_SPAWN_SETSID)
constexpr short kDetachFlag = POSIX_SPAWN_SETSID;
#else
constexpr short kDetachFlag = POSIX_SPAWN_SETPGROUP;  // group 0: its own
#endif

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
        // Whatever the launcher blocks, the game starts with nothing blocked.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, kDetachFlag | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_addopen(&actions_, 0, kNoInput, O_RDONLY, 0);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

int spawnDetached(char* const argv[], pid_t& started) {
    if (!argv[0]) return ENOENT;  // no program named
    const SpawnSetup setup;
    // Where exec fails after the fork, glibc and macOS report it here; older
    // systems let the child end with status 127 instead.
    return posix_spawn(&started, argv[0], setup.actions(), setup.attributes(), argv, environ);
}
