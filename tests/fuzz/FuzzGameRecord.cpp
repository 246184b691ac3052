// Any bytes read from the running game's record parse without a fault, and
// a record taken as good is one the writer can write and read back.
#include "GameRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition) {
    // abort raises SIGABRT, which libFuzzer reports as a crash along with the input; unlike
    // assert, this still fires when NDEBUG is defined.
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzer's buffer carries no terminating zero, so size has to travel with the pointer.
    const char* text = reinterpret_cast<const char*>(data);
    vrel::GameRecord record{};
    if (vrel::ParseGameRecord(text, size, &record) != vrel::GameRecordParse::Ok) return 0;

    check(record.process.pid > 0);
    // Without a zero byte inside the array, strlen would run on to its size or beyond, so this and
    // the next check demand terminated text before strcmp reads it below.
    check(std::strlen(record.process.boot) < sizeof record.process.boot);
    check(std::strlen(record.options) < sizeof record.options);
    // Bounds the loop at the end, which indexes displays by this count; a record with no displays
    // passes.
    check(record.displayCount >= 0 && record.displayCount <= vrel::kGameRecordDisplays);
    char again[vrel::kGameRecordTextBytes];
    const size_t length = vrel::FormatGameRecord(record, again, sizeof again);
    vrel::GameRecord readBack{};
    // A length of 0 counts as a failure to format.
    check(length > 0 && vrel::ParseGameRecord(again, length, &readBack) == vrel::GameRecordParse::Ok);
    check(readBack.process.pid == record.process.pid && readBack.process.started == record.process.started);
    check(std::strcmp(readBack.process.boot, record.process.boot) == 0);
    check(std::strcmp(readBack.options, record.options) == 0);
    check(readBack.writer == record.writer && readBack.displayCount == record.displayCount);
    // Both counts were found equal above, so i stays within the filled entries of each record.
    for (int i = 0; i < record.displayCount; ++i) {
        const vrel::GameRecordDisplay& a = record.displays[i];
        const vrel::GameRecordDisplay& b = readBack.displays[i];
        check(a.index == b.index && a.w == b.w && a.h == b.h && a.refreshRate == b.refreshRate && a.x == b.x &&
              a.y == b.y && std::strcmp(a.name, b.name) == 0);
    }
    return 0;
}
