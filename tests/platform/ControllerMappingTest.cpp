// The mapping text for a joystick that SDL does not know.
#include "ControllerMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the text that vrel::BuildControllerMapping writes into a fixed-size buffer: GUID, comma,
// name, comma, default bindings. The table covers missing parts, commas inside the name, and names
// too long for the buffer, where the text is cut without splitting a UTF-8 character. Each run
// starts from a buffer full of non-zero bytes, so the terminator and the zero fill have to come
// from the function itself. A last test takes the exact-fit case, in which nothing of the name may
// be lost.
const std::string kDefault =
    "a:b0,b:b1,y:b3,x:b2,start:b8,guide:b10,back:b9,leftstick:b6,rightstick:b7,leftshoulder:b4,"
    "rightshoulder:b5,dpup:b11,dpleft:b13,dpdown:b12,dpright:b14,leftx:a0,lefty:a1,rightx:a3,righty:a4,"
    "lefttrigger:a2,righttrigger:a5,";
// 32 characters; with the comma after it, 33 bytes come before the name.
const std::string kGuid = "030000005e0400008e02000010010000";
// The longest text that still leaves room for the terminator; 1023 bytes, of which 990 remain for
// the name and what follows.
constexpr size_t kMaxText = vrel::kControllerMappingBytes - 1;

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ControllerMappingTest, DefaultMappingBindsButtonsAndAxesInOrder) {
    EXPECT_EQ(std::string(vrel::kDefaultControllerMapping), kDefault);
}

TEST(ControllerMappingTest, BuildsGuidNameAndDefaultMapping) {
    struct Row {
        const char* label;
        const char* guid;
        const char* name;
        std::string expected;
    };
    const std::string longName(2000, 'n');
    const std::string commaName = repeated("x,", 600);
    // The name starts at byte 33 and the text ends after byte 1023: a cut
    // through a character moves back to where it began.
    const std::string eAcute = "\xc3\xa9";
    const std::string face = "\xf0\x9f\x98\x80";
    // 990 bytes hold exactly 495 two-byte characters, so the cut falls between two of them.
    const std::string evenAcutes = repeated(eAcute, 600);
    // The leading x leaves 989 bytes: 494 whole characters and one odd byte, which has to be
    // dropped.
    const std::string oddAcutes = "x" + evenAcutes;
    // 989 bytes are 247 four-byte characters and one byte of the next.
    const std::string oneByteOfFour = "x" + repeated(face, 300);
    // Three leading letters leave 987 bytes: 246 whole characters and three bytes of the next.
    const std::string threeBytesOfFour = "xyz" + repeated(face, 300);
    const Row rows[] = {
        {"plain name", kGuid.c_str(), "Test Pad AFOx", kGuid + ",Test Pad AFOx," + kDefault},
        {"commas in the name become blanks", kGuid.c_str(), "Pad, Deluxe,2", kGuid + ",Pad  Deluxe 2," + kDefault},
        {"name of commas only", kGuid.c_str(), ",,", kGuid + ",  ," + kDefault},
        {"null name counts as empty", kGuid.c_str(), nullptr, kGuid + ",," + kDefault},
        {"empty name", kGuid.c_str(), "", kGuid + ",," + kDefault},
        {"null GUID text counts as empty", nullptr, "Pad", ",Pad," + kDefault},
        {"long name is cut", kGuid.c_str(), longName.c_str(), (kGuid + "," + longName).substr(0, kMaxText)},
        {"long name of commas is cut and blanked", kGuid.c_str(), commaName.c_str(),
         (kGuid + "," + repeated("x ", 600)).substr(0, kMaxText)},
        {"cut between two-byte characters", kGuid.c_str(), evenAcutes.c_str(), kGuid + "," + repeated(eAcute, 495)},
        {"cut through a two-byte character", kGuid.c_str(), oddAcutes.c_str(), kGuid + ",x" + repeated(eAcute, 494)},
        {"cut after the first byte of four", kGuid.c_str(), oneByteOfFour.c_str(), kGuid + ",x" + repeated(face, 247)},
        {"cut after the third byte of four", kGuid.c_str(), threeBytesOfFour.c_str(),
         kGuid + ",xyz" + repeated(face, 246)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        char mapping[vrel::kControllerMappingBytes];
        std::memset(mapping, 0x5A, sizeof mapping);  // zero-filling must not depend on the caller

        vrel::BuildControllerMapping(row.guid, row.name, mapping);

        // The bounded search stops at the end of the buffer even when no terminator was written.
        const size_t length = strnlen(mapping, sizeof mapping);
        ASSERT_LT(length, sizeof mapping) << "terminator lost";
        EXPECT_EQ(std::string(mapping), row.expected);
        // Covers the whole tail, including the places of bytes dropped from a split character.
        for (size_t i = length; i < sizeof mapping; ++i) ASSERT_EQ(mapping[i], 0) << "byte " << i;
    }
}

// A name that fills the text up to its last byte leaves no room for the
// comma or the default mapping, and keeps its own last character.
TEST(ControllerMappingTest, NameFillingTheBufferKeepsItsLastCharacter) {
    // 1023 - 32 - 3 gives 988 bytes; the three set aside are the comma after the GUID and the ",z"
    // added below.
    const std::string fill(kMaxText - kGuid.size() - 3, 'e');
    // The comma just before the end shows that blanking reaches the last bytes, while z shows that
    // a complete final character is not cut away.
    const std::string name = fill + ",z";
    char mapping[vrel::kControllerMappingBytes];

    vrel::BuildControllerMapping(kGuid.c_str(), name.c_str(), mapping);

    const std::string text = mapping;
    ASSERT_EQ(text.size(), kMaxText);
    EXPECT_EQ(text, kGuid + "," + fill + " z");
}

}  // namespace
