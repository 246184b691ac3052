// Launch as the player sees it: the game is started, the launcher's window
// goes at once, and the game's first moments are followed so that a game
// that fails right away is reported instead of passing for a start.
#pragma once

#include "GameEnd.h"

#include <sys/types.h>

enum class LaunchOutcome {
    Refused,        // not started; the refused-launch box was shown
    Started,        // running after the watch, or ended well, or the launcher quit meanwhile
    FailedAtStart,  // ended badly at once; the box said how, the window may come back
};

// Starts the game (start_game), hides the window when it is shown, follows
// the game for kGameWatchMs and reports a failure in the error box.
LaunchOutcome launch_game();

// Follows `game` until a verdict, pumping SDL, so that a quit request
// (SIGINT or SIGTERM among them) ends the watch at once. The toolkit is not
// run meanwhile: its window is hidden, and its loop would also run the
// deletions that a quit request queues.
WatchVerdict watchGame(pid_t game, int* waitStatus);

// Whether the options window is shown (again) after `outcome`: after a game
// that failed at once, unless the launcher was asked to quit.
bool windowComesBack(LaunchOutcome outcome);

// The process's exit status when the launcher ends after `outcome`.
int exitStatusAfter(LaunchOutcome outcome);
