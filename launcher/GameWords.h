// The words the game program is started with: those of the game command text,
// as the shell would split them, without its background marker. The command
// text stays the one source, so the two cannot drift apart.
#pragma once

#include "GameCommand.h"

#include <cstddef>

// Every word takes at least one character and one blank.
constexpr std::size_t kMaxGameWords = kCommandBytes / 2 + 1;

class GameWords {
public:
    explicit GameWords(const char (&command)[kCommandBytes]);
    GameWords(const GameWords&) = delete;
    GameWords& operator=(const GameWords&) = delete;

    std::size_t count() const { return count_; }
    const char* word(std::size_t i) const { return words_[i]; }
    const char* program() const;  // "" when the text holds no word
    // Null-terminated, the form exec takes; empty when the text holds no word.
    char* const* argv() { return words_; }

private:
    char text_[kCommandBytes] = {};  // the command text, each blank turned into a word's end
    char* words_[kMaxGameWords + 1] = {};
    std::size_t count_ = 0;
};
