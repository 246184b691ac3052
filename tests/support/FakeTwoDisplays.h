// A link-time stand-in for SDL_GetNumVideoDisplays, for test binaries only:
// a machine with two displays. Like SDL, it counts them only while SDL's
// video subsystem is up, and answers 0 before.
#pragma once

namespace faketwodisplays {

int callsBeforeVideo();  // calls made while SDL's video was not up
int callsWithVideo();

}  // namespace faketwodisplays
