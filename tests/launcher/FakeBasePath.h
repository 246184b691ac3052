// A link-time stand-in for SDL_GetBasePath, for the launcher test binary:
// a test chooses the folder the program appears to live in (a staged
// bundle of its own); without a choice SDL answers as usual.
#pragma once

namespace fakebasepath {

void set(const char* path);  // null: SDL's own answer again

}  // namespace fakebasepath
