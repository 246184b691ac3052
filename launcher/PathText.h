// Paths as the user reads them in messages.
#pragma once

#include <cstddef>

constexpr std::size_t kPathTextBytes = 260;

// `path` by its text alone (links are not followed): repeated slashes become
// one, "." steps and a trailing slash go, and "name/.." steps cancel. A
// relative path keeps the ".." steps it starts with; one that cancels out
// entirely is ".". What does not fit is cut.
void tidyPath(const char* path, char (&out)[kPathTextBytes]);
