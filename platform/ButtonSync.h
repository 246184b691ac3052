// Where SDL changes what a controller's buttons read without sending an
// event, the slot's buttons are read from SDL's controller instead: a button
// already held when the controller opens, and buttons whose meaning a
// mapping added at run time moved. Private to the module; written by the
// controller state, called by the controller slots.
#pragma once

namespace vrel {

// Reads the buttons of the controller the slot has just opened, and follows
// remaps from then on.
void SeedButtons(int slot);

// Ends following remaps; the controller shutdown calls it.
void StopFollowingRemaps();

}  // namespace vrel
