// Starts a program without a shell, detached from the launcher.
#pragma once

#include <sys/types.h>

// Runs argv[0] (a path, relative ones from the working directory) with the
// words of argv and the launcher's environment, in a session of its own, so
// that signals to the launcher's terminal or process group do not reach it,
// and with its input from /dev/null, as a shell gives a program it starts in
// the background. It gets no other descriptor than its input, output and
// error, every signal at its default disposition and none blocked. Answers 0
// and the process in `started`, or the system's reason (an errno value) when
// the program could not be run or the start could not be set up.
int spawnDetached(char* const argv[], pid_t& started);
