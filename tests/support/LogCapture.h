// Records SDL's log lines while it lives, in place of SDL's output. SDL drops
// one trailing newline before the output function sees a message, so texts
// are compared without it.
#pragma once

#include <SDL.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace orvextest {

struct LogLine {
    int category;
    SDL_LogPriority priority;
    std::string text;

    bool operator==(const LogLine& other) const {
        return category == other.category && priority == other.priority && text == other.text;
    }
};

// Shorthands for the two kinds of line the layer writes.
LogLine info(std::string text);   // SDL_Log: application category, information priority
LogLine error(std::string text);  // SDL_LogError: application category, error priority

void PrintTo(const LogLine& line, std::ostream* out);

// Installs itself as SDL's log output function; the destructor puts the
// previous one back. Not copyable: SDL holds a pointer to it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;  // the texts alone, in order
    int count(const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear();

private:
    static void output(void* self, int category, SDL_LogPriority priority, const char* message);

    mutable std::mutex mutex_;  // SDL may log from its own threads
    std::vector<LogLine> lines_;
    SDL_LogOutputFunction previousFunction_ = nullptr;
    void* previousData_ = nullptr;
};

}  // namespace orvextest
