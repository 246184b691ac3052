// The running game's record: its text and the rules that judge it.
#include "GameRecord.h"

#include <climits>
#include <cstring>

namespace vrel {

namespace {

constexpr char kVersionLine[] = "vrel game record 1";
constexpr char kPidKey[] = "pid";
constexpr char kStartedKey[] = "started";
constexpr char kBootKey[] = "boot";
constexpr char kOptionsKey[] = "options";
constexpr long long kLargestPid = INT_MAX;  // pid_t is 32 bits wherever the layer runs

constexpr char kEndedReason[] = "its process has ended";
constexpr char kReusedReason[] = "its process number belongs to another program now";
constexpr char kRestartedReason[] = "the system has started again since";

bool breaksLines(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// The lines of a text that need not end in a zero.
class Lines {
public:
    Lines(const char* text, size_t length) : at_(text), end_(text + length) {}

    // The next line without its '\n'; false after the last one.
    bool next(const char*& line, size_t& length) {
        if (at_ >= end_) return false;
        const char* stop = static_cast<const char*>(std::memchr(at_, '\n', static_cast<size_t>(end_ - at_)));
        if (!stop) stop = end_;
        line = at_;
        length = static_cast<size_t>(stop - at_);
        at_ = stop < end_ ? stop + 1 : end_;
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

bool isLine(const char* line, size_t length, const char* expected) {
    return length == std::strlen(expected) && std::memcmp(line, expected, length) == 0;
}

// "key value" with exactly this key; `value` is what follows the blank.
bool takeKey(Lines& lines, const char* key, const char*& value, size_t& length) {
    const char* line = nullptr;
    size_t lineLength = 0;
    if (!lines.next(line, lineLength)) return false;
    const size_t keyLength = std::strlen(key);
    if (lineLength <= keyLength || std::memcmp(line, key, keyLength) != 0 || line[keyLength] != ' ') return false;
    value = line + keyLength + 1;
    length = lineLength - keyLength - 1;
    return true;
}

bool readNumber(const char* text, size_t length, unsigned long long largest, unsigned long long& number) {
    if (length == 0) return false;
    number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (number > (largest - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return true;
}

bool isBootCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}

bool copyChecked(const char* text, size_t length, char* out, size_t size, bool (*allowed)(char)) {
    if (length >= size) return false;
    for (size_t i = 0; i < length; ++i)
        if (!allowed(text[i])) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

bool isOptionCharacter(char c) {
    return !breaksLines(static_cast<unsigned char>(c));
}

}  // namespace

size_t FormatGameRecord(const GameRecord& record, char* text, size_t size) {
    if (size == 0) return 0;
    char options[kGameRecordOptionsBytes] = {};
    SDL_strlcpy(options, record.options, sizeof options);
    for (char* at = options; *at; ++at)
        if (breaksLines(static_cast<unsigned char>(*at))) *at = '?';
    const int length = SDL_snprintf(text, size, "%s\n%s %lld\n%s %llu\n%s %s\n%s %s\n", kVersionLine, kPidKey,
                                    record.process.pid, kStartedKey, record.process.started, kBootKey,
                                    record.process.boot, kOptionsKey, options);
    if (length < 0 || static_cast<size_t>(length) >= size) {
        text[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(length);
}

GameRecordParse ParseGameRecord(const char* text, size_t length, GameRecord* record) {
    if (length == 0) return GameRecordParse::Empty;
    Lines lines(text, length);
    const char* line = nullptr;
    size_t lineLength = 0;
    lines.next(line, lineLength);
    if (!isLine(line, lineLength, kVersionLine)) return GameRecordParse::Foreign;
    if (length > kGameRecordTextBytes) return GameRecordParse::Damaged;

    GameRecord read{};
    const char* value = nullptr;
    size_t valueLength = 0;
    unsigned long long pid = 0;
    if (!takeKey(lines, kPidKey, value, valueLength) || !readNumber(value, valueLength, kLargestPid, pid) || pid == 0)
        return GameRecordParse::Damaged;
    read.process.pid = static_cast<long long>(pid);
    if (!takeKey(lines, kStartedKey, value, valueLength) ||
        !readNumber(value, valueLength, ULLONG_MAX, read.process.started))
        return GameRecordParse::Damaged;
    if (!takeKey(lines, kBootKey, value, valueLength) ||
        !copyChecked(value, valueLength, read.process.boot, sizeof read.process.boot, isBootCharacter))
        return GameRecordParse::Damaged;
    if (!takeKey(lines, kOptionsKey, value, valueLength) ||
        !copyChecked(value, valueLength, read.options, sizeof read.options, isOptionCharacter))
        return GameRecordParse::Damaged;
    if (lines.next(line, lineLength)) return GameRecordParse::Damaged;  // nothing may follow
    if (record) *record = read;
    return GameRecordParse::Ok;
}

GameRecordVerdict JudgeGameRecord(const ProcessIdentity& recorded, const char* bootNow, const ProcessNow& now,
                                  const char** reason) {
    const char* why = nullptr;
    if (std::strcmp(recorded.boot, bootNow ? bootNow : "") != 0) why = kRestartedReason;
    else if (now.look != ProcessLook::Alive) why = kEndedReason;
    else if (now.started != recorded.started) why = kReusedReason;
    if (reason) *reason = why;
    return why ? GameRecordVerdict::Gone : GameRecordVerdict::Running;
}

std::string GameRecordPath(const char* prefPath) {
    if (!prefPath) return {};
    size_t end = std::strlen(prefPath);
    while (end > 0 && prefPath[end - 1] == '/') --end;  // the directory's own separator
    while (end > 0 && prefPath[end - 1] != '/') --end;  // its own name
    if (end == 0) return {};
    return std::string(prefPath, end) + kGameRecordName;
}

void JoinGameOptions(int argc, const char* const* argv, char* text, size_t size) {
    if (size == 0) return;
    SDL_memset(text, 0, size);
    for (int i = 1; argv && i < argc && argv[i]; ++i) {
        if (i > 1) SDL_strlcat(text, " ", size);
        SDL_utf8strlcpy(text + SDL_strlen(text), argv[i], size - SDL_strlen(text));  // cut between characters
    }
}

}  // namespace vrel
