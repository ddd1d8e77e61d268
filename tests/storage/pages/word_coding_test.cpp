// Word text coding: classes, shifts, escapes, limits and suffixes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "storage/pages/word_coding.h"

namespace {
using namespace zul::pages;

// Checks the coder and decoder of word texts against expectations written independently of them:
// fixed cases, tables with the code of each class member, a second decoder and seeded random
// input. Nearly every check goes through code(), which turns a refusal into the text "refused";
// that text cannot be mistaken for a coding, whose bytes start at 0x80. The tables feed expected()
// and expectLetter(), while ReferenceDecoder learns its tables from the coder itself and then
// serves as the yardstick for decodeText. The last test covers value suffixes, which use the same
// range of bytes but no text mode.
std::string code(const std::string &text, TextMode mode) {
    uint8_t out[kCodedRoom + 8] = {};
    const int n = codeText(text.c_str(), mode, out);
    if (n < 0) return "refused";
    return std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
}

// One text with its exact coding in one mode. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct CodingCase {
    const char *name;
    TextMode mode;
    std::string text;
    std::string coded;
};

// The parameterized cases run as the suite Texts/Coding, apart from the plain TEST cases below
// that are named Coding too.
class Coding : public ::testing::TestWithParam<CodingCase> {};

TEST_P(Coding, CodesAndDecodesBack) {
    const auto &c = GetParam();
    EXPECT_EQ(code(c.text, c.mode), c.coded);
    // The buffer is not cleared, so the comparison below also relies on decodeText ending its
    // output with a zero.
    char back[kCodedRoom + 8];
    decodeText(reinterpret_cast<const uint8_t *>(c.coded.data()), static_cast<int>(c.coded.size()), c.mode, back);
    EXPECT_EQ(std::string(back), c.text);
}

// A word starts in class 1, and a shift holds until the next one. In "Qw1." both Latin letters are
// escapes (98 90, 98 91) that leave the class alone; then a single shift 0x9D to class 5 serves
// the digit and the full stop (8A, 87). In YuAndYa the byte 0x9F comes twice: after 0x98 it names
// the escaped letter, after the shift 0x9A it is a code of class 2.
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

// Every character of the classes, coded alone, against the table of codes:
// a code of class 1 stands alone, one of class k > 1 follows the shift
// 0x98 + k, an escape is 0x98 and its byte (no shift).
struct Letter {
    // In kAscii this is the character itself, not a position.
    int index;     // position in its alphabet
    int cls;       // 1..5, 0 for an escape
    uint8_t code;  // the code, or the escape byte
};

// А..Я and а..я by their position (Ё apart), Latin and signs by character.
constexpr Letter kCapitals[] = {
    {0, 1, 0x80},  {1, 1, 0x81},  {2, 1, 0x82},  {3, 1, 0x83},  {4, 1, 0x84},  {5, 1, 0x85},  {6, 1, 0x86},
    {7, 1, 0x87},  {8, 1, 0x88},  {9, 1, 0x89},  {10, 1, 0x8A}, {11, 1, 0x8B}, {12, 1, 0x8C}, {13, 1, 0x8D},
    {14, 1, 0x8E}, {15, 1, 0x8F}, {16, 1, 0x90}, {17, 1, 0x91}, {18, 1, 0x92}, {19, 1, 0x93}, {20, 1, 0x94},
    {21, 1, 0x95}, {22, 1, 0x96}, {23, 1, 0x97}, {24, 0, 0x92}, {25, 0, 0x93}, {26, 0, 0x94}, {27, 0, 0x95},
    {28, 0, 0x96}, {29, 0, 0x97}, {30, 0, 0x98}, {31, 1, 0x9F}};
// Bytes 0x98 to 0x9E steer the coding, so a class has 25 codes: 0x80 to 0x97 and 0x9F. Of the 32
// letters seven must therefore be escapes. An escaped letter uses up no code: position 20 is an
// escape, so position 21 takes 0x94 and not 0x95.
constexpr Letter kSmall[] = {
    {0, 2, 0x80},  {1, 2, 0x81},  {2, 2, 0x82},  {3, 2, 0x83},  {4, 2, 0x84},  {5, 2, 0x85},  {6, 2, 0x86},
    {7, 2, 0x87},  {8, 2, 0x88},  {9, 2, 0x89},  {10, 2, 0x8A}, {11, 2, 0x8B}, {12, 2, 0x8C}, {13, 2, 0x8D},
    {14, 2, 0x8E}, {15, 2, 0x8F}, {16, 2, 0x90}, {17, 2, 0x91}, {18, 2, 0x92}, {19, 2, 0x93}, {20, 0, 0x99},
    {21, 2, 0x94}, {22, 2, 0x95}, {23, 2, 0x96}, {24, 0, 0x9A}, {25, 0, 0x9B}, {26, 0, 0x9C}, {27, 2, 0x97},
    {28, 0, 0x9D}, {29, 0, 0x9E}, {30, 0, 0x9F}, {31, 2, 0x9F}};
// Q and w take the escape bytes 0x90 and 0x91; with seven capitals (0x92 to 0x98) and seven small
// letters (0x99 to 0x9F) the sixteen one-byte escapes are used up. The signs fill only 24 codes
// here, because the 25th, 0x9F, belongs to the number sign, whose byte depends on the code page.
constexpr Letter kAscii[] = {
    {'A', 3, 0x80}, {'B', 3, 0x81}, {'C', 3, 0x82}, {'D', 3, 0x83}, {'E', 3, 0x84}, {'F', 3, 0x85},
    {'G', 3, 0x86}, {'H', 3, 0x87}, {'I', 3, 0x88}, {'J', 3, 0x89}, {'K', 3, 0x8A}, {'L', 3, 0x8B},
    {'M', 3, 0x8C}, {'N', 3, 0x8D}, {'O', 3, 0x8E}, {'P', 3, 0x8F}, {'Q', 0, 0x90}, {'R', 3, 0x90},
    {'S', 3, 0x91}, {'T', 3, 0x92}, {'U', 3, 0x93}, {'V', 3, 0x94}, {'W', 3, 0x95}, {'X', 3, 0x96},
    {'Y', 3, 0x97}, {'Z', 3, 0x9F}, {'a', 4, 0x80}, {'b', 4, 0x81}, {'c', 4, 0x82}, {'d', 4, 0x83},
    {'e', 4, 0x84}, {'f', 4, 0x85}, {'g', 4, 0x86}, {'h', 4, 0x87}, {'i', 4, 0x88}, {'j', 4, 0x89},
    {'k', 4, 0x8A}, {'l', 4, 0x8B}, {'m', 4, 0x8C}, {'n', 4, 0x8D}, {'o', 4, 0x8E}, {'p', 4, 0x8F},
    {'q', 4, 0x90}, {'r', 4, 0x91}, {'s', 4, 0x92}, {'t', 4, 0x93}, {'u', 4, 0x94}, {'v', 4, 0x95},
    {'w', 0, 0x91}, {'x', 4, 0x96}, {'y', 4, 0x97}, {'z', 4, 0x9F}, {'"', 5, 0x80}, {'(', 5, 0x81},
    {')', 5, 0x82}, {'*', 5, 0x83}, {'+', 5, 0x84}, {',', 5, 0x85}, {'-', 5, 0x86}, {'.', 5, 0x87},
    {'/', 5, 0x88}, {'0', 5, 0x89}, {'1', 5, 0x8A}, {'2', 5, 0x8B}, {'3', 5, 0x8C}, {'4', 5, 0x8D},
    {'5', 5, 0x8E}, {'6', 5, 0x8F}, {'7', 5, 0x90}, {'8', 5, 0x91}, {'9', 5, 0x92}, {':', 5, 0x93},
    {';', 5, 0x94}, {'=', 5, 0x95}, {'@', 5, 0x96}, {'_', 5, 0x97}};

// Builds the coding of a character that stands alone, so a class above 1 needs its shift: 'B'
// gives 9B 81, while 'Q' gives 98 90.
std::string expected(const Letter &l) {
    if (l.cls == 0) return std::string{'\x98', static_cast<char>(l.code)};
    if (l.cls == 1) return std::string(1, static_cast<char>(l.code));
    return std::string{static_cast<char>(0x98 + l.cls), static_cast<char>(l.code)};
}

// Checks one character both ways. The byte must already be that of the mode's code page, since the
// letter's index is not used here.
void expectLetter(int byte, const Letter &l, TextMode mode) {
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(code(text, mode), expected(l)) << "byte " << byte;
    const std::string coded = expected(l);
    char back[8];
    decodeText(reinterpret_cast<const uint8_t *>(coded.data()), static_cast<int>(coded.size()), mode, back);
    EXPECT_EQ(std::string(back), text) << "byte " << byte;
}

TEST(Coding, EveryCharacterOfTheClasses) {
    for (const TextMode mode : {TextMode::Cp866, TextMode::Cp1251}) {
        const bool cp1251 = mode == TextMode::Cp1251;
        for (const Letter &l : kCapitals) expectLetter((cp1251 ? 0xC0 : 0x80) + l.index, l, mode);
        // CP866 splits the small letters: positions 0 to 15 lie at 0xA0 to 0xAF, the rest from
        // 0xE0. Position 17 is thus 0xE1 there and 0xF1 in CP1251.
        for (const Letter &l : kSmall)
            expectLetter(cp1251 ? 0xE0 + l.index : (l.index < 16 ? 0xA0 + l.index : 0xE0 + l.index - 16), l, mode);
        for (const Letter &l : kAscii) expectLetter(l.index, l, mode);
        // Only the class and the code of this Letter count; the index 0 is a filler.
        expectLetter(cp1251 ? 0xB9 : 0xFC, Letter{0, 5, 0x9F}, mode);
        // Any other byte: the escape and its two nibbles (ё, signs, a control).
        const int others866[] = {0x21, 0x3F, 0x7F, 0xF1, 0xB0, 0xFE};
        // Both arrays must have the same length: the conditional in the loop then yields an array,
        // where different lengths would leave a pointer that a range-for cannot walk.
        const int others1251[] = {0x21, 0x3F, 0x7F, 0xB8, 0x98, 0xA0};
        for (const int other : cp1251 ? others1251 : others866) {
            // The high nibble comes first: 0xB8 becomes 98 8B 88. A byte after 0x98 that is below
            // 0x90 thus announces a second nibble, and one from 0x90 on is a whole escape.
            const std::string escaped{'\x98', static_cast<char>(0x80 + other / 16), static_cast<char>(0x80 + other % 16)};
            EXPECT_EQ(code(std::string(1, static_cast<char>(other)), mode), escaped) << other;
        }
    }
}

TEST(Coding, TwoHundredNineteenCodesAreTheLimit) {
    // A refusal would have size 7 here, so comparing sizes is enough.
    EXPECT_EQ(code(std::string(219, '\xC0'), TextMode::Cp1251).size(), 219u);
    EXPECT_EQ(code(std::string(220, '\xC0'), TextMode::Cp1251), "refused");
    // An escape that would end past the limit is refused before it is written.
    EXPECT_EQ(code(std::string(216, '\xC0') + "\xA8", TextMode::Cp1251).size(), 219u);
    // 217 codes and the three bytes of the escape make 220, one too many; with 216 above they just
    // fit.
    EXPECT_EQ(code(std::string(217, '\xC0') + "\xA8", TextMode::Cp1251), "refused");
    // The small letter costs two bytes after capitals, the shift and its code, so 218 grows to 220
    // although the text has only 219 characters.
    EXPECT_EQ(code(std::string(218, '\xC0') + "\xE0", TextMode::Cp1251), "refused");
}

TEST(Coding, LeadingModeBytesAreSkippedInEveryMode) {
    EXPECT_EQ(code("\x01\x80\x81", TextMode::Raw), "\x80\x81");
    // More than one leading mode byte is skipped, and the mode passed in decides the coding: 0x8A
    // is a capital letter in CP866.
    EXPECT_EQ(code("\x01\x02\x8A", TextMode::Cp866), "\x8A");
    EXPECT_EQ(code("\x02\xC0", TextMode::Cp1251), "\x80");
}

// Raw text is not translated: both ends of the code range pass unchanged, and a byte below 0x80
// refuses the whole text rather than being escaped.
TEST(Coding, RawModeTakesOnlyCodes) {
    EXPECT_EQ(code("\x80\x9F", TextMode::Raw), "\x80\x9F");
    EXPECT_EQ(code("\x7F", TextMode::Raw), "refused");
    EXPECT_EQ(code("A", TextMode::Raw), "refused");
}

TEST(Coding, TruncatedEscapeDecodesToNothing) {
    const uint8_t codes[] = {0x80, 0x98, 0x85};
    char out[8];
    // The length cuts the codes after the bare 0x98, and in the next call after the first nibble.
    // Both times only the character before the escape is counted.
    EXPECT_EQ(decodeText(codes, 2, TextMode::Cp1251, out), 1);
    EXPECT_EQ(decodeText(codes, 3, TextMode::Cp1251, out), 1);
    EXPECT_EQ(std::string(out), "\xC0");
}

// A plain decoder of the coding as the coder defines it: the character of a
// code in each class and of each one-byte escape are taken from the coder's
// codes of every single character.
class ReferenceDecoder {
  public:
    // Sorts the coding of each single byte by its shape. Three-byte escapes are left out, as
    // decode() computes them from their nibbles.
    explicit ReferenceDecoder(TextMode mode) {
        for (int ch = 1; ch < 256; ++ch) {
            // The blank's one-byte code 0x9E would otherwise be entered as a character of class 1,
            // though it is valid in every class.
            if (ch == ' ') continue;
            const std::string c = code(std::string(1, static_cast<char>(ch)), mode);
            const auto at = [&c](std::size_t i) { return static_cast<uint8_t>(c[i]); };
            if (c.size() == 1)
                byCode_[1][at(0) - 0x80] = ch;
            else if (c.size() == 2 && at(0) >= 0x99 && at(0) <= 0x9D)
                byCode_[at(0) - 0x98][at(1) - 0x80] = ch;
            else if (c.size() == 2 && at(0) == 0x98)
                byEscape_[at(1) - 0x90] = ch;
        }
    }
    // Reads the codes from left to right with the current class as its only state. Codes without a
    // character add nothing, and an escape cut off by the end stops the reading.
    std::string decode(const std::string &codes) const {
        std::string out;
        int cls = 1;
        const auto n = codes.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto b = static_cast<uint8_t>(codes[i]);
            if (b == 0x98) {
                if (i + 1 >= n) break;
                const auto e = static_cast<uint8_t>(codes[i + 1]);
                if (e >= 0x90) {
                    if (e <= 0x9F && byEscape_[e - 0x90] != 0) out += static_cast<char>(byEscape_[e - 0x90]);
                    i += 1;
                } else {
                    // The two nibbles give the byte: 98 8A 88 is 0xA * 16 + 8 = 0xA8. Both are
                    // consumed even if they are out of range and give no character.
                    if (i + 2 >= n) break;
                    const auto f = static_cast<uint8_t>(codes[i + 2]);
                    if (e >= 0x80 && f >= 0x80 && f < 0x90) out += static_cast<char>((e - 0x80) * 16 + (f - 0x80));
                    i += 2;
                }
            } else if (b >= 0x99 && b <= 0x9D) {
                cls = b - 0x98;
            } else if (b == 0x9E) {
                out += ' ';
            } else if (b >= 0x80 && b <= 0x9F && byCode_[cls][b - 0x80] != 0) {
                out += static_cast<char>(byCode_[cls][b - 0x80]);
            }
        }
        return out;
    }

  private:
    // Indexed by class 1 to 5 (row 0 stays empty) and by code minus 0x80; 0 means that the class
    // lacks the code.
    int byCode_[6][32] = {};
    int byEscape_[16] = {};
};

std::string decoded(const std::string &codes, TextMode mode) {
    char out[512];
    const int n = decodeText(reinterpret_cast<const uint8_t *>(codes.data()), static_cast<int>(codes.size()), mode, out);
    EXPECT_EQ(out[n], 0);
    // Taken by length and not up to the first zero, because the escape 98 80 80 decodes to a zero
    // byte inside the text.
    return std::string(out, static_cast<std::size_t>(n));
}

// Plain remainder instead of a standard distribution, whose results may differ between libraries;
// a seed so gives the same cases everywhere. n must be above 0.
int pick(std::mt19937 &rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// Random code sequences (shifts, escapes, codes a class lacks, bytes that
// are no codes) decode as the plain decoder reads them, also in place.
TEST(Coding, DecodesRandomCodesAsThePlainDecoder) {
    std::mt19937 rng(866);
    for (const TextMode mode : {TextMode::Cp866, TextMode::Cp1251}) {
        const ReferenceDecoder reference(mode);
        for (int round = 0; round < 3000; ++round) {
            std::string codes(static_cast<std::size_t>(pick(rng, 40)), '\0');
            for (char &c : codes) {
                const int r = pick(rng, 100);
                // 90 in 100 are any of the 32 codes, 6 more are escapes, so that these come often,
                // and 4 are any byte but zero.
                c = static_cast<char>(r < 90 ? 0x80 + pick(rng, 32) : r < 96 ? 0x98 : 1 + pick(rng, 255));
            }
            const std::string want = reference.decode(codes);
            ASSERT_EQ(decoded(codes, mode), want) << round;
            // The added zero is room for the terminator: if every code gives a character, the
            // output is as long as the codes. It is never longer, which lets the decoder write
            // over what it has already read.
            std::string inPlace = codes + '\0';
            const int n = decodeText(reinterpret_cast<const uint8_t *>(inPlace.data()),
                                     static_cast<int>(codes.size()), mode, inPlace.data());
            ASSERT_EQ(inPlace.substr(0, static_cast<std::size_t>(n)), want) << round;
        }
    }
}

// Random words of the shape of real ones (small letters, now and then a
// capital, a hyphen, a digit, a blank, Latin or any other byte) come back
// as they were coded.
TEST(Coding, RealShapedWordsComeBack) {
    std::mt19937 rng(1251);
    for (const TextMode mode : {TextMode::Cp866, TextMode::Cp1251}) {
        const bool cp1251 = mode == TextMode::Cp1251;
        const auto small = [&](int i) { return cp1251 ? 0xE0 + i : (i < 16 ? 0xA0 + i : 0xE0 + i - 16); };
        for (int round = 0; round < 3000; ++round) {
            std::string word;
            // At most 30 characters of at most three codes each make 90, far below the limit of
            // 219, so no word here may be refused.
            const int length = 1 + pick(rng, 30);
            for (int i = 0; i < length; ++i) {
                const int r = pick(rng, 100);
                int ch = 0;
                // Shares in 100: small letters 80, capitals 8, hyphens 3, digits 2, blanks 2, 'A'
                // to 'z' with the signs between them 3, other bytes 2. The last start at 3 because
                // a leading 1 or 2 is skipped as a mode byte and would not come back.
                if (r < 80) ch = small(pick(rng, 32));
                else if (r < 88) ch = (cp1251 ? 0xC0 : 0x80) + pick(rng, 32);
                else if (r < 91) ch = '-';
                else if (r < 93) ch = '0' + pick(rng, 10);
                else if (r < 95) ch = ' ';
                else if (r < 98) ch = 'A' + pick(rng, 58);
                else ch = 3 + pick(rng, 253);
                word += static_cast<char>(ch);
            }
            const std::string codes = code(word, mode);
            ASSERT_NE(codes, "refused");
            ASSERT_EQ(decoded(codes, mode), word) << round;
        }
    }
}

// Values up to 15 take one byte, 0x80 plus the value; larger ones take two, 0x90 plus each nibble,
// so 16 is 91 90. The cases stand at both ends of each form.
TEST(Suffix, WritesAndReadsValues) {
    struct Case {
        uint8_t value;
        std::string bytes;
    };
    for (const Case &c : {Case{0, "\x80"}, Case{15, "\x8F"}, Case{16, "\x91\x90"}, Case{255, "\x9F\x9F"}}) {
        uint8_t out[4];
        const int n = writeSuffix(c.value, out);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n)), c.bytes);
        // Two codes go before the suffix, so readSuffix has to find it from the end of the word
        // and report its length without them.
        std::string word = "\x85\x86" + c.bytes;
        int len = 0;
        EXPECT_EQ(readSuffix(reinterpret_cast<const uint8_t *>(word.data()), static_cast<int>(word.size()), len),
                  c.value);
        EXPECT_EQ(len, n);
    }
}

}  // namespace
