// Any GUID text and joystick name must give a terminated, zero-filled mapping
// text of at most 1023 characters; when nothing is cut it is exactly
// "GUID,name-with-commas-blanked,default mapping".
#include "ControllerMapping.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first zero byte separates the GUID text from the name.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string guid = input.substr(0, split);
    std::string name = split == std::string::npos ? std::string() : input.substr(split + 1);
    name = name.substr(0, name.find('\0'));

    char mapping[vrel::kControllerMappingBytes];
    std::memset(mapping, 0x5a, sizeof mapping);
    vrel::BuildControllerMapping(guid.c_str(), name.c_str(), mapping);

    const size_t length = strnlen(mapping, sizeof mapping);
    check(length < sizeof mapping);
    for (size_t i = length; i < sizeof mapping; ++i) check(mapping[i] == '\0');

    std::string blanked = name;
    for (char& c : blanked)
        if (c == ',') c = ' ';
    const std::string whole = guid + "," + blanked + "," + vrel::kDefaultControllerMapping;
    check(std::string(mapping) == whole.substr(0, sizeof mapping - 1));
    return 0;
}
