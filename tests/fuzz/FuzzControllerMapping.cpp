// Any GUID text and joystick name must give a terminated, zero-filled mapping
// text of at most 1023 characters; when nothing is cut it is exactly
// "GUID,name-with-commas-blanked,default mapping", and when it is cut, the
// cut leaves out at most a UTF-8 character cut short at the end.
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
    const std::string kept = mapping;
    if (whole.size() < sizeof mapping) {
        check(kept == whole);
        return 0;
    }
    const std::string fits = whole.substr(0, sizeof mapping - 1);
    check(fits.compare(0, kept.size(), kept) == 0);
    const size_t dropped = fits.size() - kept.size();
    check(dropped <= 3);
    if (dropped == 0) return 0;
    const auto lead = static_cast<unsigned char>(fits[kept.size()]);
    const size_t sequence = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    check(lead >= 0xC0 && sequence > dropped);
    for (size_t i = kept.size() + 1; i < fits.size(); ++i) check((static_cast<unsigned char>(fits[i]) & 0xC0) == 0x80);
    return 0;
}
