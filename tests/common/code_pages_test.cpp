// The system's own CP866 <-> CP1251 byte conversions, checked against the
// Cyrillic alphabet as iconv knows it.
#include <gtest/gtest.h>

#include <string>

#include "common/code_page_display.h"
#include "common/code_pages.h"

namespace {

// Every letter of the alphabet but Ё/ё, in both code pages.
const std::string kLettersUtf8 =
    "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";

TEST(CodePages, LettersMoveBetweenTheirPlaces) {
    const std::string cp866 = dbe::utf8ToCp866(kLettersUtf8);
    const std::string cp1251 = dbe::utf8ToCp1251(kLettersUtf8);
    // One byte per letter, 32 capitals and 32 small ones. The check stops the test before lost or
    // doubled bytes could distort the comparisons.
    ASSERT_EQ(cp866.size(), 64u);
    EXPECT_EQ(dbe::cp866ToCp1251(cp866), cp1251);
    EXPECT_EQ(dbe::cp1251ToCp866(cp1251), cp866);
}

TEST(CodePages, YoIsPlainEInMessagesAndKeptOnTheWayBack) {
    // The conversion is not symmetric: towards CP1251 the letter folds into plain Е, while towards
    // CP866 it survives, so a round trip from CP866 loses it.
    EXPECT_EQ(dbe::cp866ToCp1251(dbe::utf8ToCp866("Ёё")), dbe::utf8ToCp1251("Ее"));
    EXPECT_EQ(dbe::cp1251ToCp866(dbe::utf8ToCp1251("Ёё")), dbe::utf8ToCp866("Ёё"));
}

TEST(CodePages, OtherBytesAreKept) {
    for (int b = 0; b < 256; ++b) {
        // These ranges take in Ё and ё, at 0xF0 and 0xF1 here and at 0xA8 and 0xB8 in CP1251.
        bool cp866Letter = (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1);
        bool cp1251Letter = b >= 0xC0 || b == 0xA8 || b == 0xB8;
        if (!cp866Letter) {
            EXPECT_EQ(dbe::kCp866ToCp1251[static_cast<std::size_t>(b)], b) << b;
        }
        if (!cp1251Letter) {
            EXPECT_EQ(dbe::kCp1251ToCp866[static_cast<std::size_t>(b)], b) << b;
        }
    }
}

TEST(CodePages, InPlaceStopsAtTheTerminator) {
    std::string word = dbe::utf8ToCp866("Слово") + '\0' + dbe::utf8ToCp866("хвост");
    // The five letters take bytes 0 to 4 and the terminator byte 5, so the tail that must stay
    // untouched begins at 6.
    const std::string tail = word.substr(6);
    dbe::cp866ToCp1251InPlace(word.data());
    EXPECT_EQ(word.substr(0, 5), dbe::utf8ToCp1251("Слово"));
    EXPECT_EQ(word.substr(6), tail);
    dbe::cp1251ToCp866InPlace(word.data());
    EXPECT_EQ(word.substr(0, 5), dbe::utf8ToCp866("Слово"));
    dbe::cp866ToCp1251InPlace(nullptr);  // nothing to do
}

}  // namespace
