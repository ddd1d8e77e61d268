// Word text coding: classes, shifts, escapes, limits and suffixes.
#include <gtest/gtest.h>

#include <string>

#include "storage/pages/word_coding.h"

namespace {
using namespace zul::pages;

std::string code(const std::string &text, TextMode mode) {
    uint8_t out[kCodedRoom + 8] = {};
    const int n = codeText(text.c_str(), mode, out);
    if (n < 0) return "refused";
    return std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
}

struct CodingCase {
    const char *name;
    TextMode mode;
    std::string text;
    std::string coded;
};

class Coding : public ::testing::TestWithParam<CodingCase> {};

TEST_P(Coding, CodesAndDecodesBack) {
    const auto &c = GetParam();
    EXPECT_EQ(code(c.text, c.mode), c.coded);
    char back[kCodedRoom + 8];
    decodeText(reinterpret_cast<const uint8_t *>(c.coded.data()), static_cast<int>(c.coded.size()), c.mode, back);
    EXPECT_EQ(std::string(back), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Coding,
    ::testing::Values(
        // CP1251: capitals then small letters cost one shift 0x9A.
        CodingCase{"CapitalsThenSmall1251", TextMode::Cp1251, "\xC0\xC1\xE2\xE3", "\x80\x81\x9A\x82\x83"},
        CodingCase{"CapitalsThenSmall866", TextMode::Cp866, "\x80\x81\xA2\xA3", "\x80\x81\x9A\x82\x83"},
        // Yo is escaped by its nibbles and keeps class 1.
        CodingCase{"YoThenSmall866", TextMode::Cp866, "\xF0\xA6", "\x98\x8F\x80\x9A\x86"},
        CodingCase{"YoThenSmall1251", TextMode::Cp1251, "\xA8\xE6", "\x98\x8A\x88\x9A\x86"},
        // A blank costs one byte and keeps the class.
        CodingCase{"BlankKeepsClass", TextMode::Cp1251, "\xC0 \xC1", "\x80\x9E\x81"},
        // yu is always escaped, ya has the code 0x9F of class 2.
        CodingCase{"YuAndYa", TextMode::Cp1251, "\xFE\xFF", "\x98\x9F\x9A\x9F"},
        CodingCase{"LatinDigitsSigns", TextMode::Cp866, "Qw1.", "\x98\x90\x98\x91\x9D\x8A\x87"},
        CodingCase{"NumberSign866", TextMode::Cp866, "\xFC", "\x9D\x9F"},
        CodingCase{"ControlByteEscaped", TextMode::Cp1251, "\x07", "\x98\x80\x87"}),
    [](const ::testing::TestParamInfo<CodingCase> &p) { return std::string(p.param.name); });

TEST(Coding, TwoHundredNineteenCodesAreTheLimit) {
    EXPECT_EQ(code(std::string(219, '\xC0'), TextMode::Cp1251).size(), 219u);
    EXPECT_EQ(code(std::string(220, '\xC0'), TextMode::Cp1251), "refused");
    // An escape that would end past the limit is refused before it is written.
    EXPECT_EQ(code(std::string(216, '\xC0') + "\xA8", TextMode::Cp1251).size(), 219u);
    EXPECT_EQ(code(std::string(217, '\xC0') + "\xA8", TextMode::Cp1251), "refused");
    EXPECT_EQ(code(std::string(218, '\xC0') + "\xE0", TextMode::Cp1251), "refused");
}

TEST(Coding, LeadingModeBytesAreSkippedInEveryMode) {
    EXPECT_EQ(code("\x01\x80\x81", TextMode::Raw), "\x80\x81");
    EXPECT_EQ(code("\x01\x02\x8A", TextMode::Cp866), "\x8A");
    EXPECT_EQ(code("\x02\xC0", TextMode::Cp1251), "\x80");
}

TEST(Coding, RawModeTakesOnlyCodes) {
    EXPECT_EQ(code("\x80\x9F", TextMode::Raw), "\x80\x9F");
    EXPECT_EQ(code("\x7F", TextMode::Raw), "refused");
    EXPECT_EQ(code("A", TextMode::Raw), "refused");
}

TEST(Coding, TruncatedEscapeDecodesToNothing) {
    const uint8_t codes[] = {0x80, 0x98, 0x85};
    char out[8];
    EXPECT_EQ(decodeText(codes, 2, TextMode::Cp1251, out), 1);
    EXPECT_EQ(decodeText(codes, 3, TextMode::Cp1251, out), 1);
    EXPECT_EQ(std::string(out), "\xC0");
}

TEST(Suffix, WritesAndReadsValues) {
    struct Case {
        uint8_t value;
        std::string bytes;
    };
    for (const Case &c : {Case{0, "\x80"}, Case{15, "\x8F"}, Case{16, "\x91\x90"}, Case{255, "\x9F\x9F"}}) {
        uint8_t out[4];
        const int n = writeSuffix(c.value, out);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n)), c.bytes);
        std::string word = "\x85\x86" + c.bytes;
        int len = 0;
        EXPECT_EQ(readSuffix(reinterpret_cast<const uint8_t *>(word.data()), static_cast<int>(word.size()), len),
                  c.value);
        EXPECT_EQ(len, n);
    }
}

}  // namespace
