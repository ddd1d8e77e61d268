// Recoding of CP1251 words into 5-bit codes and back.
#include <gtest/gtest.h>

#include <string>

#include "storage/dict/word_recoding.h"
#include "zul1.h"

namespace {

// Checks the word recoding in both directions: fixed texts with their exact codes, the refusals,
// the bounded output, a round trip of every codable character, and the exported in-place form. A
// code byte is either a position in the current group or a shift to another group, and decoding
// starts in group 0, so a coded word can only be read from its beginning. recodingCode gives 0 for
// a byte that cannot be coded; the refusal and round trip tests rest on that.
struct RecodeCase {
    const char *name;
    std::string text;   // CP1251
    std::string coded;  // expected codes
};

class Recoding : public ::testing::TestWithParam<RecodeCase> {};

TEST_P(Recoding, CodesAndDecodes) {
    const auto &c = GetParam();
    auto coded = zul::recodeWord(c.text, true);
    ASSERT_TRUE(coded);
    EXPECT_EQ(*coded, c.coded);
    EXPECT_EQ(zul::decodeWord(*coded), c.text);
}

// What a shift byte means depends on the group it leaves: 0x9A leads from group 0 to group 1
// before ы, but from group 2 back to group 0 in "a1".
INSTANTIATE_TEST_SUITE_P(
    Words, Recoding,
    ::testing::Values(
        RecodeCase{"DigitsNeedNoShift", "2005", "\x82\x80\x80\x85"},
        // Capital after a digit: shift to group 3 (third shift byte), then
        // the capital's position.
        RecodeCase{"CapitalAfterDigit", "1\xC0", "\x81\x9D\x80"},
        // Ъ lives in group 0, ы in group 1, э in group 2.
        RecodeCase{"HardSignsInOtherGroups", "\xDA\xFB\xFD", "\x98\x9A\x9F\x9B\x9C"},
        // Latin small then back to digits: shift 3 (to 2), then shift 1 (to 0).
        RecodeCase{"BackDownToDigits", "a1", "\x9B\x80\x9A\x81"},
        RecodeCase{"SmallCyrillic", "\xEA\xEE\xF2", "\x9E\x8A\x8E\x92"},
        RecodeCase{"EqualsComesBackAsEquals", "a=b", "\x9B\x80\x9A\x8B\x9B\x81"},
        RecodeCase{"Empty", "", ""}),
    [](const auto &param_info) { return std::string(param_info.param.name); });

TEST(RecodingRefusals, YoIsRefusedStrictAndBlankOtherwise) {
    EXPECT_FALSE(zul::recodeWord("\xA8", true));
    auto lenient = zul::recodeWord("\xC0\xA8", false);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(zul::decodeWord(*lenient), "\xC0 ");
    for (int b : std::initializer_list<int>{'!', '#', '\'', '+', ';', '<', '>', '?', '@', '[', '\\', ']', '^', '_', '`', '{',
                  '|', '}', '~', 0x7F, 0x80, 0xB9, 0xBF, 0x01})
        EXPECT_EQ(zul::recodingCode(static_cast<uint8_t>(b)), 0) << b;
}

TEST(RecodingRefusals, BoundedOutputNeverOverruns) {
    char out[4];
    EXPECT_EQ(zul::recodeWord("12", true, out, sizeof out), std::optional<std::size_t>(2));
    EXPECT_FALSE(zul::recodeWord("1\xC0", true, out, 3));  // needs 3 + terminator
    EXPECT_EQ(zul::recodeWord("1\xC0", true, out, 4), std::optional<std::size_t>(3));
}

TEST(RecodingRoundTrip, EveryCodableByteSurvives) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (zul::recodingCode(static_cast<uint8_t>(b))) all.push_back(static_cast<char>(b));
    EXPECT_EQ(all.size(), 10u + 14u + 26u + 26u + 64u);
    auto coded = zul::recodeWord(all, true);
    ASSERT_TRUE(coded);
    // With the high bit set in every code, a coded word has no zero byte inside and can be passed
    // on as a C string.
    for (char ch : *coded) EXPECT_GE(static_cast<uint8_t>(ch), 0x80);
    EXPECT_EQ(zul::decodeWord(*coded), all);
}

TEST(RecodingExports, PrkdWordChangesTextInPlaceAndBackWordRestores) {
    char text[] = "\xCA\xCE\xD2 2";
    // The worst case is a shift before each character: five characters need 10 bytes and a
    // terminator, and twice sizeof text gives 12.
    char coded[2 * sizeof text];
    ASSERT_EQ(_prkdWord(text, coded, 1), 1);
    // The code left in the text holds the group plus 3 in its top three bits and the position
    // below them: '2' becomes 0x62, group 0 and position 2, which the coded word writes as 0x82.
    EXPECT_EQ(std::string(text), "\xCA\xCE\xD2\x70\x62");  // the codes
    EXPECT_EQ(std::string(coded), "\x9D\x8A\x8E\x92\x9A\x90\x82");
    char back[sizeof coded];
    _backWord(coded, back);
    EXPECT_EQ(std::string(back), "\xCA\xCE\xD2 2");

    char refused[] = "\xC0\xA8";
    char untouched[8] = "keep";
    EXPECT_EQ(_prkdWord(refused, untouched, 1), 0);
    EXPECT_EQ(std::string(untouched), "keep");
    EXPECT_EQ(_prkdWord(nullptr, untouched, 1), 0);
}

TEST(RecodingExports, UnknownCodesDecodeToPlaceholder) {
    char out[4];
    // out starts uninitialised, so _backWord has to write the terminator even when no character
    // comes out.
    _backWord("\x9A\x9A", out);  // two shifts, no codes
    EXPECT_EQ(std::string(out), "");
    // Group 3 position 26 is a shift position: no character.
    EXPECT_EQ(zul::decodeWord("\x9D\x9A\x9A"), "");
}

}  // namespace
