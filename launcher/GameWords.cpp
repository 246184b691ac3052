/*
 * Cuts its own copy of the command in place at blanks, so the words point into the object and live
 * only as long as it does.
 */
#include "GameWords.h"

#include <SDL.h>

#include <cstring>

namespace {

constexpr char kBlank = ' ';
constexpr char kBackgroundMarker[] = "&";  // the shell's, not the program's
}  // namespace

GameWords::GameWords(const char (&command)[kCommandBytes]) {
    SDL_strlcpy(text_, command, sizeof text_);
    char* at = text_;
    // The array has one slot more than this limit, so a null still ends argv.
    while (*at && count_ < kMaxGameWords) {
        while (*at == kBlank) *at++ = '\0';
        if (!*at) break;
        words_[count_++] = at;
        while (*at && *at != kBlank) ++at;
    }
    // Only a marker standing alone goes: "game -x &" leaves two words, "game&" stays one.
    if (count_ > 0 && std::strcmp(words_[count_ - 1], kBackgroundMarker) == 0) words_[--count_] = nullptr;
}

const char* GameWords::program() const {
    return count_ ? words_[0] : "";
}
