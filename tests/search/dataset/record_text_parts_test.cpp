// The pieces of a record text: envelope addresses and packed numbers read
// back.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/envelope_address.h"
#include "search/dataset/number_value_decode.h"
#include "search/load/number_packer.h"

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
        {packed(0x11, "руб - 5315"_cp866), "-1,5 тыс. руб"_cp866},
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

// The packer and the reader are each other's inverse: every form the packer
// writes reads back as the number or date it was made from.
namespace packer_inverse {

// A decimal as its significant digits (no leading or trailing zeros) and
// the power of ten of the first one.
struct Decimal {
    std::string digits;
    int power = 0;
    bool operator==(const Decimal &) const = default;
};

Decimal normalized(std::string digits, int power) {
    while (!digits.empty() && digits.front() == '0') {
        digits.erase(0, 1);
        --power;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return {"", 0};
    return {digits, power};
}

// The decimal of a read-back number "W,F" with an optional " тыс." or
// " млн.".
Decimal ofText(std::string text) {
    int scale = 0;
    for (auto [unit, power] : {std::pair<std::string, int>{" тыс."_cp866, 3}, {" млн."_cp866, 6}})
        if (text.size() > unit.size() && text.ends_with(unit)) {
            text.resize(text.size() - unit.size());
            scale = power;
        }
    const std::size_t comma = text.find(',');
    const std::string whole = text.substr(0, comma);
    const std::string fraction = comma == std::string::npos ? "" : text.substr(comma + 1);
    return normalized(whole + fraction, static_cast<int>(whole.size()) - 1 + scale);
}

TEST(DecodeNumberValue, InvertsThePackerOnRandomNumbers) {
    std::mt19937 rng(20261231);
    std::uniform_int_distribution<int> digit(0, 9), first(1, 9), exponent(-49, 49), places(0, 1);
    for (int i = 0; i < 5000; ++i) {
        std::string mantissa(1, static_cast<char>('0' + first(rng)));
        const int decimals = places(rng) ? 6 : 3;
        std::string decimalDigits;
        for (int k = 0; k < decimals; ++k) decimalDigits.push_back(static_cast<char>('0' + digit(rng)));
        const int e = exponent(rng);
        char value[32];
        std::snprintf(value, sizeof value, "%s.%se%c%03d", mantissa.c_str(), decimalDigits.c_str(), e < 0 ? '-' : '+',
                      e < 0 ? -e : e);
        const Decimal want = normalized(mantissa + decimalDigits, e);

        std::string packedA = value;
        ASSERT_EQ(fyn::packNumberValue(packedA, 'A'), 1) << value;
        auto readA = fyn::decodePackedNumber(packedA);
        ASSERT_TRUE(readA) << value;
        EXPECT_EQ(ofText(*readA), want) << value << " -> " << *readA;

        std::string packedB = std::string(value) + " руб"_cp866;
        ASSERT_EQ(fyn::packNumberValue(packedB, 'B'), 1) << value;
        auto readB = fyn::decodePackedNumber(packedB);
        ASSERT_TRUE(readB && readB->ends_with(" руб"_cp866)) << value;
        EXPECT_EQ(ofText(readB->substr(0, readB->size() - std::string(" руб"_cp866).size())), want) << value;
    }
}

TEST(DecodeNumberValue, InvertsThePackerOnDigitsAndDates) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digit(0, 9), count(1, 8);
    for (int i = 0; i < 2000; ++i) {
        std::string digits;
        for (int k = count(rng); k > 0; --k) digits.push_back(static_cast<char>('0' + digit(rng)));
        std::string c = digits;
        ASSERT_EQ(fyn::packNumberValue(c, 'C'), 1) << digits;
        EXPECT_EQ(fyn::decodePackedNumber(c), digits);
        std::string d = digits + " мест"_cp866;
        ASSERT_EQ(fyn::packNumberValue(d, 'D'), 1) << digits;
        EXPECT_EQ(fyn::decodePackedNumber(d), digits + " мест"_cp866);
    }
    for (const char *date : {"01.02.2003", "31.12.1999", "05/03/2001"}) {
        std::string e = date;
        ASSERT_EQ(fyn::packNumberValue(e, 'E'), 1) << date;
        std::string want = date;
        want[2] = want[5] = '.';
        EXPECT_EQ(fyn::decodePackedNumber(e), want);
    }
    // The examples of the packer read back.
    std::string example = "1.250000e+004";
    fyn::packNumberValue(example, 'A');
    EXPECT_EQ(example, "\x10" "54125");
    EXPECT_EQ(fyn::decodePackedNumber(example), "12,5 тыс."_cp866);
}

}  // namespace packer_inverse
