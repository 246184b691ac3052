/*
 * Collects SDL log messages as LogLine values that tests can compare and print. While a LogCapture
 * lives, SDL hands each message to output(), which appends it under the mutex; the readers take
 * the same mutex and return copies or counts, so logging may go on meanwhile.
 */
#include "LogCapture.h"

#include <algorithm>
#include <utility>

namespace orvextest {

namespace {

const char* priorityName(SDL_LogPriority priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_VERBOSE: return "verbose";
        case SDL_LOG_PRIORITY_DEBUG: return "debug";
        case SDL_LOG_PRIORITY_INFO: return "info";
        case SDL_LOG_PRIORITY_WARN: return "warn";
        case SDL_LOG_PRIORITY_ERROR: return "error";
        case SDL_LOG_PRIORITY_CRITICAL: return "critical";
        default: return "?";
    }
}

}  // namespace

LogLine info(std::string text) {
    return LogLine{SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, std::move(text)};
}

LogLine error(std::string text) {
    return LogLine{SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR, std::move(text)};
}

// GoogleTest finds this through LogLine's namespace and uses it to print a line when an assertion
// fails.
void PrintTo(const LogLine& line, std::ostream* out) {
    *out << "{category " << line.category << ", " << priorityName(line.priority) << ", \"" << line.text << "\"}";
}

LogCapture::LogCapture() {
    // The previous function must be read before ours is installed, or the destructor would put
    // this object's own back.
    SDL_LogGetOutputFunction(&previousFunction_, &previousData_);
    SDL_LogSetOutputFunction(&LogCapture::output, this);
}

LogCapture::~LogCapture() {
    // Nested captures must end in reverse order, since each restores what it found.
    SDL_LogSetOutputFunction(previousFunction_, previousData_);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    for (const LogLine& line : lines_) texts.push_back(line.text);
    return texts;
}

// Matches the whole text exactly, whatever the category or priority.
int LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

// Static because SDL takes a plain function pointer; the object arrives as the user data.
void LogCapture::output(void* self, int category, SDL_LogPriority priority, const char* message) {
    auto* capture = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> lock(capture->mutex_);
    capture->lines_.push_back(LogLine{category, priority, message ? message : ""});
}

}  // namespace orvextest
