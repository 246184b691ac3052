// A start whose set-up fails is refused: the game does not run with the
// launcher's input, descriptors or signal dispositions. The C library's
// set-up calls cannot be made to fail here, so this binary alone puts a
// link-time fake of each in front of the real one: each row makes one fail.
#include "GameLaunch.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "StagedBundle.h"

#include <dlfcn.h>
#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The test and the fakes share these two values, since the fakes' signatures are fixed by the C
// library and leave no room for a parameter. The test sets both before a launch; while failing is
// null, every fake passes its call on.
const char* failing = nullptr;   // the set-up call that fails, by name
int failingWith = 0;

// RTLD_NEXT looks in the objects after this one in the search order, so it finds the C library's
// function and not the fake of the same name, which would call itself forever. The cast is
// unchecked: Function has to match the real signature exactly.
template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Compares the text, as the row's string and the caller's __func__ are separate arrays. The null
// test comes first because strcmp may not be given null.
bool fails(const char* name) {
    return failing && std::strcmp(failing, name) == 0;
}

}  // namespace

extern "C" {

// __func__ is both the key to match and the symbol to look up, so a fake must bear the exact name
// of the call it replaces. These calls return their error number instead of setting errno, so
// failingWith is returned as it is.
int posix_spawnattr_init(posix_spawnattr_t* attributes) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawnattr_t*)>(__func__)(attributes);
}

int posix_spawnattr_setsigmask(posix_spawnattr_t* attributes, const sigset_t* mask) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawnattr_t*, const sigset_t*)>(__func__)(attributes, mask);
}

int posix_spawnattr_setsigdefault(posix_spawnattr_t* attributes, const sigset_t* defaults) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawnattr_t*, const sigset_t*)>(__func__)(attributes, defaults);
}

int posix_spawnattr_setflags(posix_spawnattr_t* attributes, short flags) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawnattr_t*, short)>(__func__)(attributes, flags);
}

int posix_spawn_file_actions_init(posix_spawn_file_actions_t* actions) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawn_file_actions_t*)>(__func__)(actions);
}

int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* actions, int fd, const char* path, int flags,
                                     mode_t mode) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawn_file_actions_t*, int, const char*, int, mode_t)>(__func__)(actions, fd, path,
                                                                                              flags, mode);
}

int posix_spawn_file_actions_addclosefrom_np(posix_spawn_file_actions_t* actions, int from) noexcept {
    if (fails(__func__)) return failingWith;
    return real<int (*)(posix_spawn_file_actions_t*, int)>(__func__)(actions, from);
}

}  // extern "C"

namespace launchertest {
namespace {

using orvextest::LogCapture;

TEST_F(StagedBundle, AStartWhoseSetUpFailsIsRefused) {
    const std::string gameSeen = (contents_ / "MacOS" / "Orvex").string();
    struct Row {
        const char* call;
        int reason;
    };
    // Each name must be spelled as its fake is: with a misspelled one no call would fail, and the
    // row would not get its Refused.
    const Row rows[] = {
        {"posix_spawnattr_init", ENOMEM},
        {"posix_spawnattr_setsigmask", EINVAL},
        {"posix_spawnattr_setsigdefault", EINVAL},
        {"posix_spawnattr_setflags", EINVAL},
        {"posix_spawn_file_actions_init", ENOMEM},
        {"posix_spawn_file_actions_addopen", EMFILE},
        {"posix_spawn_file_actions_addclosefrom_np", EBADF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // Output left by an earlier run would look like a game started by this row.
        fs::remove(gameOutput());
        failing = row.call;
        failingWith = row.reason;
        LogCapture log;
        LaunchOutcome outcome = LaunchOutcome::Started;
        {
            MessageBoxWatcher box(kErrorTitle);
            outcome = launch_game(choices_, myWindow);
            EXPECT_EQ(box.boxesSeen(), 1);
            EXPECT_TRUE(box.anyTextContains(std::strerror(row.reason))) << testing::PrintToString(box.texts());
        }
        // Cleared before the checks, so that after the last row the final launch meets no failure.
        failing = nullptr;
        EXPECT_EQ(outcome, LaunchOutcome::Refused);
        EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::error(
                                   "Cannot start Orvex: the system refused to run [" + gameSeen +
                                   "]: " + std::strerror(row.reason))});
        // A game started by mistake needs a moment to write its output, so a single look could
        // miss it.
        EXPECT_FALSE(waitForFile(gameOutput(), 300)) << "the game must not run";
    }
    // The same bundle, nothing failing: the fakes hand every call on.
    EXPECT_EQ(launch_game(choices_, myWindow), LaunchOutcome::Started);
    // Every row removed the output before its launch, so a file found after refused rows comes
    // from this start.
    EXPECT_TRUE(waitForFile(gameOutput(), 5000)) << "the game never ran";
}

}  // namespace
}  // namespace launchertest
