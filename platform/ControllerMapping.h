// The mapping text that lets SDL treat a joystick it does not know as a game
// controller: "GUID,name,default mapping", in SDL's mapping syntax.
#pragma once

#include <cstddef>

namespace vrel {

constexpr size_t kControllerMappingBytes = 1024;

// Binds the controller's buttons to raw buttons 0-14 and its axes to raw
// axes 0-5. It ends with a comma.
extern const char kDefaultControllerMapping[];

// Zero-fills `mapping` and writes the text into it, cut to fit, and only
// between UTF-8 characters (the terminator is always kept). SDL splits the text at commas, so commas in
// the name become blanks; a null GUID text or name counts as empty.
void BuildControllerMapping(const char* guidText, const char* name, char (&mapping)[kControllerMappingBytes]);

}  // namespace vrel
