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

// How many UTF-8 bytes a sequence has, by its first byte; 1 for a byte that
// starts none.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool isContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of text cut at `length` without the character the cut went
// through, if any: the cut moves back to where that character began.
size_t cutBetweenCharacters(const char* text, size_t length) {
    for (size_t back = 1; back <= 3 && back <= length; ++back) {
        const auto byte = static_cast<unsigned char>(text[length - back]);
        if (isContinuationByte(byte)) continue;
        return sequenceLength(byte) > back ? length - back : length;
    }
    return length;
}

}  // namespace

void BuildControllerMapping(const char* guidText, const char* name, char (&mapping)[kControllerMappingBytes]) {
    if (!guidText) guidText = "";
    if (!name) name = "";
    SDL_memset(mapping, 0, sizeof mapping);
    const int whole = SDL_snprintf(mapping, sizeof mapping, "%s,%s,%s", guidText, name, kDefaultControllerMapping);
    size_t written = SDL_strlen(mapping);
    if (whole < 0 || static_cast<size_t>(whole) > written) {
        written = cutBetweenCharacters(mapping, written);
        SDL_memset(mapping + written, 0, sizeof mapping - written);
    }

    // The name's span as far as it fits in the text.
    const size_t nameStart = SDL_min(SDL_strlen(guidText) + 1, written);
    const size_t nameLength = SDL_min(SDL_strlen(name), written - nameStart);
    blankCommas(mapping + nameStart, nameLength);
}

}  // namespace vrel
