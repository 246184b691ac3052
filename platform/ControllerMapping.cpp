#include "ControllerMapping.h"

#include <SDL.h>

namespace vrel {

const char kDefaultControllerMapping[] =
    "a:b0,b:b1,y:b3,x:b2,start:b8,guide:b10,back:b9,leftstick:b6,rightstick:b7,leftshoulder:b4,"
    "rightshoulder:b5,dpup:b11,dpleft:b13,dpdown:b12,dpright:b14,leftx:a0,lefty:a1,rightx:a3,righty:a4,"
    "lefttrigger:a2,righttrigger:a5,";

namespace {

// The same blanking SDL applies to the names of the mappings it builds.
void blankCommas(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] == ',') text[i] = ' ';
}

}  // namespace

void BuildControllerMapping(const char* guidText, const char* name, char (&mapping)[kControllerMappingBytes]) {
    if (!guidText) guidText = "";
    if (!name) name = "";
    SDL_memset(mapping, 0, sizeof mapping);
    SDL_snprintf(mapping, sizeof mapping, "%s,%s,%s", guidText, name, kDefaultControllerMapping);

    // The name's span as far as it fits in the text.
    const size_t written = SDL_strlen(mapping);
    const size_t nameStart = SDL_min(SDL_strlen(guidText) + 1, written);
    const size_t nameLength = SDL_min(SDL_strlen(name), written - nameStart);
    blankCommas(mapping + nameStart, nameLength);
}

}  // namespace vrel
