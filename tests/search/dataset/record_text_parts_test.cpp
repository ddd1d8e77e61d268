// The pieces of a record text: envelope addresses and packed numbers read
// back.
#include <gtest/gtest.h>

#include <string>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/envelope_address.h"
#include "search/dataset/number_value_decode.h"

using fyn::operator""_cp866;

namespace {

TEST(EnvelopeAddress, BothSeparatorsGiveTheSameParts) {
    const std::string commas = "125009, Москва, ул. Тверская, д. 7, оф. 12"_cp866;
    const std::string semicolons = "125009;Москва;ул. Тверская;д. 7;оф. 12"_cp866;
    const fyn::AddressParts want = {"125009", "Москва"_cp866, "ул. Тверская"_cp866, "д. 7"_cp866,
                                    "оф. 12"_cp866};
    EXPECT_EQ(fyn::splitAddressParts(commas), want);
    EXPECT_EQ(fyn::splitAddressParts(semicolons), want);
    for (const std::string &value : {commas, semicolons}) {
        auto parts = fyn::splitAddressParts(value);
        EXPECT_EQ(fyn::findStreetPart(parts), 2);
        EXPECT_EQ(fyn::envelopeAddress(parts), "ул. Тверская, д. 7, оф. 12, Москва, 125009"_cp866);
    }
}

TEST(EnvelopeAddress, StreetTypesAndOrders) {
    struct Case {
        std::string value;
        int street;
        std::string envelope;
    } cases[] = {
        // index, city, street, house -> street, house, city, index
        {"101000, Москва, пр. Мира, 5"_cp866, 2, "пр. Мира, 5, Москва, 101000"_cp866},
        {"Тула, пер. Лесной, 3"_cp866, 1, "пер. Лесной, 3, Тула"_cp866},
        {"Тула, пл. Ленина, 1"_cp866, 1, "пл. Ленина, 1, Тула"_cp866},
        {"Тула, просп. Ленина, 1"_cp866, 1, "просп. Ленина, 1, Тула"_cp866},
        {"Тула, бул. Цветной, 2"_cp866, 1, "бул. Цветной, 2, Тула"_cp866},
        {"Тула, наб. Реки, 2"_cp866, 1, "наб. Реки, 2, Тула"_cp866},
        {"Тула, аллея Героев, 2"_cp866, 1, "аллея Героев, 2, Тула"_cp866},
        {"Тула, туп. Тихий, 2"_cp866, 1, "туп. Тихий, 2, Тула"_cp866},
        {"Тула, шоссе Южное, 2"_cp866, 1, "шоссе Южное, 2, Тула"_cp866},
        // The type word must begin the part and be followed by its blank.
        {"Тула, Проспект, ул.Ленина, 2"_cp866, -1, "2, ул.Ленина, Проспект, Тула"_cp866},
        // No street, or the street first: from the last part back.
        {"101000, Москва, д. 5"_cp866, -1, "д. 5, Москва, 101000"_cp866},
        {"ул. Ленина, 5"_cp866, 0, "5, ул. Ленина"_cp866},
        // The first street part counts.
        {"Тула, ул. А, ул. Б"_cp866, 1, "ул. А, ул. Б, Тула"_cp866},
        // Empty parts and blanks around parts are dropped.
        {" Тула ,, ул. Ленина ; 2 "_cp866, 1, "ул. Ленина, 2, Тула"_cp866},
        {"", -1, ""},
        {"Тула"_cp866, -1, "Тула"_cp866},
    };
    for (const Case &c : cases) {
        auto parts = fyn::splitAddressParts(c.value);
        EXPECT_EQ(fyn::findStreetPart(parts), c.street) << c.value;
        EXPECT_EQ(fyn::envelopeAddress(parts), c.envelope) << c.value;
    }
}

TEST(EnvelopeAddress, PartLimits) {
    std::string value;
    for (int i = 0; i < 14; ++i) value += (i ? "," : "") + std::to_string(i);
    auto parts = fyn::splitAddressParts(value);
    ASSERT_EQ(parts.size(), fyn::kMaxAddressParts);
    EXPECT_EQ(parts.back(), "11");
    EXPECT_EQ(fyn::envelopeAddress(parts), "11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0");

    std::string longPart(300, 'x');
    parts = fyn::splitAddressParts("Тула, ул. "_cp866 + longPart);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].size(), fyn::kMaxAddressPartLength);
    EXPECT_EQ(fyn::findStreetPart(parts), 1);
}

std::string packed(unsigned char form, const std::string &rest) { return std::string(1, static_cast<char>(form)) + rest; }

TEST(DecodePackedNumber, EveryForm) {
    struct Case {
        std::string packed;
        std::string text;
    } cases[] = {
        // 0x10: exponent + 50, first digit, decimals without trailing zeros.
        {packed(0x10, "501"), "1"},
        {packed(0x10, "515"), "50"},
        {packed(0x10, "521234"), "123,4"},
        {packed(0x10, "5315"), "1,5 тыс."_cp866},
        {packed(0x10, "531"), "1 тыс."_cp866},
        {packed(0x10, "54125"), "12,5 тыс."_cp866},
        {packed(0x10, "551234567"), "123,4567 тыс."_cp866},
        {packed(0x10, "5625"), "2,5 млн."_cp866},
        {packed(0x10, "5712"), "12 млн."_cp866},
        {packed(0x10, "591"), "1000 млн."_cp866},
        {packed(0x10, "4915"), "0,15"},
        {packed(0x10, "4725"), "0,0025"},
        {packed(0x10, "500"), "0"},
        // 0x11: a text, a blank, then the number.
        {packed(0x11, "руб 5315"_cp866), "1,5 тыс. руб"_cp866},
        {packed(0x11, "кв. м 5225"_cp866), "250 кв. м"_cp866},
        // 0x12: "0" + digit count, the digits.
        {packed(0x12, "3123"), "123"},
        {packed(0x12, "10"), "0"},
        // 0x13: a text, a blank, "1" + digit count, the digits, a blank (the
        // loader's counted numbers end without it).
        {packed(0x13, "мест 325 "_cp866), "25 мест"_cp866},
        {packed(0x13, "мест 325"_cp866), "25 мест"_cp866},
        {packed(0x13, "% 4100"), "100 %"},
        {packed(0x13, ". 4150"), "150 ."},
        // 0x14: the separator, yyyymmdd.
        {packed(0x14, ".20030201"), "01.02.2003"},
        {packed(0x14, "/20010305"), "05.03.2001"},
    };
    for (const Case &c : cases) {
        auto text = fyn::decodePackedNumber(c.packed);
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(*text, c.text);
    }
}

TEST(DecodePackedNumber, MalformedFormsAreRefused) {
    const std::string bad[] = {
        "",
        packed(0x10, ""),
        packed(0x10, "51"),
        packed(0x10, "5a1"),
        packed(0x11, "5315"),       // no text
        packed(0x11, "руб 51"_cp866),
        packed(0x12, "4123"),       // count and digits disagree
        packed(0x12, "0"),
        packed(0x13, "мест325"_cp866),
        packed(0x13, "мест 2x"_cp866),
        packed(0x14, "/2003"),
        packed(0x14, "/2003020a"),
        packed(0x15, "501"),
        "501",
    };
    for (const std::string &b : bad) EXPECT_FALSE(fyn::decodePackedNumber(b)) << b;
}

TEST(DecodeNumberValue, WhereTheFormStands) {
    EXPECT_EQ(fyn::decodeNumberValue("0BadF " + packed(0x13, "% 4100")), "0BadF 100 %");
    EXPECT_EQ(fyn::decodeNumberValue("0Prib " + packed(0x11, "руб 5315"_cp866)), "0Prib 1,5 тыс. руб"_cp866);
    EXPECT_EQ(fyn::decodeNumberValue("0DateR " + packed(0x14, "/19991231")), "0DateR 31.12.1999");
    // Kind "5" words carry the form at their first control byte.
    EXPECT_EQ(fyn::decodeNumberValue("5Prd2 12345 кг "_cp866 + packed(0x10, "5315")),
              "5Prd2 12345 кг 1,5 тыс."_cp866);
    // Elsewhere only the first byte of the value counts.
    const std::string later = "0Name a" + packed(0x10, "5315");
    EXPECT_EQ(fyn::decodeNumberValue(later), later);
    // Plain words, continuations and malformed forms stay as they are.
    for (const std::string &word : {std::string("0Name abc"), std::string("0Name "), std::string("0Name"),
                                    std::string("0CommR \x02more"), "0Sqs " + packed(0x10, "5"), std::string()})
        EXPECT_EQ(fyn::decodeNumberValue(word), word);
}

}  // namespace
