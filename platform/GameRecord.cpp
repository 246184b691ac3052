// The running game's record: its text and the rules that judge it.
#include "GameRecord.h"

#include <climits>
#include <cstring>
#include <string>

namespace vrel {

namespace {

// Writes a GameRecord as text with one key per line, reads such text back, and judges whether the
// process it names still runs. Both directions use the same key constants and the same test for
// bytes that would break a line. Reading moves one Lines cursor forward through parseFields in a
// fixed order and fills a local record, which reaches the caller only when every line has passed.
// No state is kept between calls, and neither files nor processes are touched here: callers bring
// the text and what they know of the process now.
constexpr char kVersionLine[] = "vrel game record 2";
constexpr char kFirstVersionLine[] = "vrel game record 1";  // no writer and no displays
constexpr char kPidKey[] = "pid";
constexpr char kStartedKey[] = "started";
constexpr char kBootKey[] = "boot";
constexpr char kWriterKey[] = "by";
constexpr char kOptionsKey[] = "options";
constexpr char kDisplayKey[] = "display";
constexpr long long kLargestPid = INT_MAX;  // pid_t is 32 bits wherever the layer runs

// What a display line may hold; anything beyond is no mode a display has.
constexpr long long kLargestSide = 100000;
// A rate of 0 is accepted on reading, while a width or height must be at least 1.
constexpr long long kLargestRate = 10000;
// Applies in both directions from 0, since a display may lie left of or above the origin and so
// have a negative x or y.
constexpr long long kFarthestPlace = 1000000;

struct WriterName {
    GameRecordWriter writer;
    const char* name;
};
// Read in both directions, by readWriter and writerName. A writer without an entry here would be
// written under the first name, "game".
constexpr WriterName kWriters[] = {{GameRecordWriter::Game, "game"}, {GameRecordWriter::Launcher, "launcher"}};

constexpr char kEndedReason[] = "its process has ended";
constexpr char kReusedReason[] = "its process number belongs to another program now";
constexpr char kRestartedReason[] = "the system has started again since";

// Control bytes and DEL. The parameter is unsigned so that bytes from 0x80 up, which make up UTF-8
// characters, are not taken for negative values below 0x20.
bool breaksLines(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

// In UTF-8 every byte of a character after its first has the form 10xxxxxx.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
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
        // Stepping over the '\n' but never past the end means a final '\n' adds no empty line:
        // "a\n" gives one line, as "a" does. An empty line in the middle is still returned, with
        // length 0.
        at_ = stop < end_ ? stop + 1 : end_;
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

// The length is compared first, as the line has no ending zero and memcmp must stay inside it. A
// trailing blank or '\r' is enough to make the lines differ.
bool isLine(const char* line, size_t length, const char* expected) {
    return length == std::strlen(expected) && std::memcmp(line, expected, length) == 0;
}

// "key value" with exactly this key; `value` is what follows the blank.
bool splitKey(const char* line, size_t lineLength, const char* key, const char*& value, size_t& length) {
    const size_t keyLength = std::strlen(key);
    // A line longer than the key is needed before line[keyLength] may be read. "options " passes
    // with an empty value, while "options" without the blank fails.
    if (lineLength <= keyLength || std::memcmp(line, key, keyLength) != 0 || line[keyLength] != ' ') return false;
    value = line + keyLength + 1;
    length = lineLength - keyLength - 1;
    return true;
}

// The line is used up even when its key is wrong, so a caller cannot try another key on it;
// parseFields gives up at once instead.
bool takeKey(Lines& lines, const char* key, const char*& value, size_t& length) {
    const char* line = nullptr;
    size_t lineLength = 0;
    return lines.next(line, lineLength) && splitKey(line, lineLength, key, value, length);
}

// Digits only: no sign, no blank, and at least one digit. `largest` must be 9 or more, or the
// subtraction of a digit below could wrap.
bool readNumber(const char* text, size_t length, unsigned long long largest, unsigned long long& number) {
    if (length == 0) return false;
    number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tests the next step before taking it, so the product cannot overflow even for
        // ULLONG_MAX. With 2147483647 as the largest and 214748364 read so far, a 7 passes, since
        // 2147483640 / 10 is 214748364, but an 8 gives 214748363 and is refused.
        if (number > (largest - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return true;
}

// A whole number from `least` to `most`, with a '-' where it is negative.
bool readInt(const char* text, size_t length, long long least, long long most, int& number) {
    const bool negative = length > 0 && text[0] == '-';
    const size_t skip = negative ? 1 : 0;
    unsigned long long magnitude = 0;
    // Capping the magnitude at LLONG_MAX keeps both the cast and the negation in range. A lone "-"
    // leaves no digits and fails here.
    if (!readNumber(text + skip, length - skip, static_cast<unsigned long long>(LLONG_MAX), magnitude)) return false;
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (value < least || value > most) return false;
    number = static_cast<int>(value);
    return true;
}

bool isBootCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}

bool isTextCharacter(char c) {
    return !breaksLines(static_cast<unsigned char>(c));
}

// Refuses text that is too long instead of cutting it; `length` must be below `size` to leave room
// for the zero. Nothing is written to `out` unless all of the text is allowed.
bool copyChecked(const char* text, size_t length, char* out, size_t size, bool (*allowed)(char)) {
    if (length >= size) return false;
    for (size_t i = 0; i < length; ++i)
        if (!allowed(text[i])) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

// What blank-separated text gives back as this one word.
bool readsAsOneWord(const char* word) {
    // An empty word counts as unreadable, so asOneWord gives it as "" in quotes and the argument
    // is not lost between two blanks.
    return *word && !std::strpbrk(word, " \t\"\\");
}

// The word as it stands, or in double quotes with a backslash before each
// quote and backslash in it.
std::string asOneWord(const char* word) {
    if (readsAsOneWord(word)) return word;
    std::string quoted(1, '"');
    // For example, the word a "b" becomes "a \"b\"".
    for (const char* at = word; *at; ++at) {
        if (*at == '"' || *at == '\\') quoted += '\\';
        quoted += *at;
    }
    return quoted + '"';
}

// `text` fitted into `out` between characters, with '?' for a byte that
// would break the lines.
void copyForLine(const char* text, char* out, size_t size) {
    // `size` must be at least 1, or size - 1 would wrap. Replacing byte for byte keeps the length
    // found here valid.
    const size_t length = FitBetweenCharacters(text, std::strlen(text), size - 1);
    for (size_t i = 0; i < length; ++i) out[i] = breaksLines(static_cast<unsigned char>(text[i])) ? '?' : text[i];
    out[length] = '\0';
}

bool readWriter(const char* text, size_t length, GameRecordWriter& writer) {
    for (const WriterName& known : kWriters) {
        if (!isLine(text, length, known.name)) continue;
        writer = known.writer;
        return true;
    }
    return false;
}

const char* writerName(GameRecordWriter writer) {
    for (const WriterName& known : kWriters)
        if (known.writer == writer) return known.name;
    return kWriters[0].name;
}

// "INDEX W H HZ X Y NAME": six numbers, each followed by one blank, then the name.
bool readDisplay(const char* text, size_t length, GameRecordDisplay& display) {
    // Each number goes straight into the display, so a line that fails halfway leaves it partly
    // filled. That does no harm, because ParseGameRecord drops its local record on any failure.
    struct Field {
        int* number;
        long long least, most;
    };
    const Field fields[] = {
        {&display.index, 0, INT_MAX},
        {&display.w, 1, kLargestSide},
        {&display.h, 1, kLargestSide},
        {&display.refreshRate, 0, kLargestRate},
        {&display.x, -kFarthestPlace, kFarthestPlace},
        {&display.y, -kFarthestPlace, kFarthestPlace},
    };
    const char* at = text;
    const char* end = text + length;
    for (const Field& field : fields) {
        const char* blank = static_cast<const char*>(std::memchr(at, ' ', static_cast<size_t>(end - at)));
        if (!blank || !readInt(at, static_cast<size_t>(blank - at), field.least, field.most, *field.number))
            return false;
        at = blank + 1;
    }
    // What remains after the sixth blank is the name, which may be empty or hold blanks of its
    // own.
    return copyChecked(at, static_cast<size_t>(end - at), display.name, sizeof display.name, isTextCharacter);
}

// The lines after the version line, in the order this version writes them.
GameRecordParse parseFields(Lines& lines, bool firstVersion, GameRecord& read) {
    const char* value = nullptr;
    size_t valueLength = 0;
    unsigned long long pid = 0;
    if (!takeKey(lines, kPidKey, value, valueLength) || !readNumber(value, valueLength, kLargestPid, pid) || pid == 0)
        return GameRecordParse::Damaged;
    // Zero was refused above, so a parsed record has a pid from 1 to INT_MAX.
    read.process.pid = static_cast<long long>(pid);
    if (!takeKey(lines, kStartedKey, value, valueLength) ||
        !readNumber(value, valueLength, ULLONG_MAX, read.process.started))
        return GameRecordParse::Damaged;
    if (!takeKey(lines, kBootKey, value, valueLength) ||
        !copyChecked(value, valueLength, read.process.boot, sizeof read.process.boot, isBootCharacter))
        return GameRecordParse::Damaged;
    // Stands for the first version, which has no writer line; otherwise readWriter replaces it.
    read.writer = GameRecordWriter::Game;
    if (!firstVersion && (!takeKey(lines, kWriterKey, value, valueLength) || !readWriter(value, valueLength, read.writer)))
        return GameRecordParse::Damaged;
    if (!takeKey(lines, kOptionsKey, value, valueLength) ||
        !copyChecked(value, valueLength, read.options, sizeof read.options, isTextCharacter))
        return GameRecordParse::Damaged;
    const char* line = nullptr;
    size_t lineLength = 0;
    // Display lines are optional, but nothing else may follow the options. The count is tested
    // before it is used as an index, so one display too many makes the record damaged instead of
    // being written past the array.
    while (lines.next(line, lineLength)) {
        // The first version ends with its options.
        if (firstVersion || read.displayCount == kGameRecordDisplays ||
            !splitKey(line, lineLength, kDisplayKey, value, valueLength) ||
            !readDisplay(value, valueLength, read.displays[read.displayCount]))
            return GameRecordParse::Damaged;
        ++read.displayCount;
    }
    return GameRecordParse::Ok;
}

}  // namespace

size_t FormatGameRecord(const GameRecord& record, char* text, size_t size) {
    if (size == 0) return 0;
    char options[kGameRecordOptionsBytes] = {};
    copyForLine(record.options, options, sizeof options);
    std::string all = std::string(kVersionLine) + "\n";
    char line[kGameRecordTextBytes];  // room for any one part: a display line, or the lines up to the options
    SDL_snprintf(line, sizeof line, "%s %lld\n%s %llu\n%s %s\n%s %s\n%s %s\n", kPidKey, record.process.pid,
                 kStartedKey, record.process.started, kBootKey, record.process.boot, kWriterKey,
                 writerName(record.writer), kOptionsKey, options);
    all += line;
    // Clamped because the count comes from the caller and indexes a fixed array.
    const int displays = SDL_clamp(record.displayCount, 0, kGameRecordDisplays);
    for (int i = 0; i < displays; ++i) {
        const GameRecordDisplay& display = record.displays[i];
        char name[kGameRecordDisplayNameBytes] = {};
        copyForLine(display.name, name, sizeof name);
        SDL_snprintf(line, sizeof line, "%s %d %d %d %d %d %d %s\n", kDisplayKey, display.index, display.w, display.h,
                     display.refreshRate, display.x, display.y, name);
        all += line;
    }
    // All or nothing: a text that does not fit with its zero leaves an empty string and returns 0,
    // so a cut record is never handed out.
    if (all.size() >= size) {
        text[0] = '\0';
        return 0;
    }
    std::memcpy(text, all.c_str(), all.size() + 1);
    return all.size();
}

GameRecordParse ParseGameRecord(const char* text, size_t length, GameRecord* record) {
    if (length == 0) return GameRecordParse::Empty;
    Lines lines(text, length);
    const char* line = nullptr;
    size_t lineLength = 0;
    // Cannot fail, since the length is not 0.
    lines.next(line, lineLength);
    const bool firstVersion = isLine(line, lineLength, kFirstVersionLine);
    // Decided before the size is checked, so a long text of some other kind is reported as
    // Foreign, not as a Damaged record.
    if (!firstVersion && !isLine(line, lineLength, kVersionLine)) return GameRecordParse::Foreign;
    if (length > kGameRecordTextBytes) return GameRecordParse::Damaged;

    GameRecord read{};
    const GameRecordParse parse = parseFields(lines, firstVersion, read);
    // `record` may be null when only the verdict on the text is wanted; on any other result it
    // keeps its old contents.
    if (parse == GameRecordParse::Ok && record) *record = read;
    return parse;
}

GameRecordVerdict JudgeGameRecord(const ProcessIdentity& recorded, const char* bootNow, const ProcessNow& now,
                                  const char** reason) {
    const char* why = nullptr;
    // The boot comes first because a process number and start value from another boot say nothing
    // about the processes of this one. A null `bootNow` counts as empty and so matches only a
    // record with an empty boot.
    if (std::strcmp(recorded.boot, bootNow ? bootNow : "") != 0) why = kRestartedReason;
    else if (now.look != ProcessLook::Alive) why = kEndedReason;
    else if (now.started != recorded.started) why = kReusedReason;
    // Null when the game is running; otherwise a constant string that the caller must not free.
    if (reason) *reason = why;
    return why ? GameRecordVerdict::Gone : GameRecordVerdict::Running;
}

// True for the game's interpreter, compared as a whole path, or for a program directly in the
// game's folder. With the folder "/opt/game/", "/opt/game/run" matches but "/opt/game/bin/run"
// does not. Paths are compared as text, so links are not followed.
bool IsGameProgram(const char* program, const GameProgram& game) {
    if (!program || !*program) return false;
    if (!game.interpreter.empty() && game.interpreter == program) return true;
    const char* lastSlash = std::strrchr(program, '/');
    if (!lastSlash || game.folder.empty()) return false;
    std::string folder = game.folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const size_t folderLength = static_cast<size_t>(lastSlash - program);
    // A program at the root lies in "/", whose path keeps its slash.
    return folderLength == 0 ? folder == "/" : folder.compare(0, std::string::npos, program, folderLength) == 0;
}

std::string GameRecordPath(const char* prefPath) {
    if (!prefPath) return {};
    // The record goes beside the preference directory, not into it: "/a/b/" first loses its slash,
    // then "b", leaving "/a/" before the record's name. A path with no parent, such as "b/" or
    // "/", gives an empty string.
    size_t end = std::strlen(prefPath);
    while (end > 0 && prefPath[end - 1] == '/') --end;  // the directory's own separator
    while (end > 0 && prefPath[end - 1] != '/') --end;  // its own name
    if (end == 0) return {};
    return std::string(prefPath, end) + kGameRecordName;
}

// The longest length up to `limit` that splits no UTF-8 character. For an "a" and a two-byte
// character with a limit of 2, text[2] is a continuation byte, so the result is 1.
size_t FitBetweenCharacters(const char* text, size_t length, size_t limit) {
    if (length <= limit) return length;
    size_t fit = limit;
    // A cut before a continuation byte would split its character.
    while (fit > 0 && isContinuationByte(text[fit])) --fit;
    return fit;
}

void JoinGameOptions(int argc, const char* const* argv, char* text, size_t size) {
    if (size == 0) return;
    // Clearing the whole buffer also supplies the ending zero, which the copy below does not
    // write.
    SDL_memset(text, 0, size);
    std::string joined;
    // Starts at 1 to leave out the program's own name, and stops at a null entry even if `argc`
    // promises more.
    for (int i = 1; argv && i < argc && argv[i]; ++i) {
        if (i > 1) joined += ' ';
        joined += asOneWord(argv[i]);
    }
    std::memcpy(text, joined.data(), FitBetweenCharacters(joined.data(), joined.size(), size - 1));
}

}  // namespace vrel
