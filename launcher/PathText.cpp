/*
 * Shortens a path by splitting it at the slashes into steps, dropping or cancelling steps on the
 * way, and joining what is left.
 */
#include "PathText.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> stepsOf(const char* path) {
    std::vector<std::string> steps;
    std::string step;
    for (const char* c = path;; ++c) {
        // The end of the text closes the last step just as a slash would.
        if (*c == '/' || *c == '\0') {
            // "a/b/../c" keeps a and b, drops b at the "..", then keeps c. A ".." already kept is
            // not cancelled, so "../.." stays two steps up.
            const bool cancels = step == ".." && !steps.empty() && steps.back() != "..";
            if (cancels) steps.pop_back();
            else if (!step.empty() && step != ".") steps.push_back(step);
            step.clear();
            if (*c == '\0') return steps;
        } else {
            step += *c;
        }
    }
}

}  // namespace

void tidyPath(const char* path, char (&out)[kPathTextBytes]) {
    SDL_memset(out, 0, sizeof out);
    if (!path) return;
    const bool absolute = path[0] == '/';
    std::vector<std::string> steps = stepsOf(path);
    // Above the root there is only the root.
    if (absolute)
        while (!steps.empty() && steps.front() == "..") steps.erase(steps.begin());

    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) text += (i ? "/" : "") + steps[i];
    if (text.empty()) text = ".";
    SDL_strlcpy(out, text.c_str(), sizeof out);
}
