// The value codecs of every field kind: the known vectors, round trips over
// each kind's range, refusals of values outside it, and the value texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "storage/tables/codec_context.h"
#include "storage/tables/field_codecs.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/value_text.h"
#include "storage/base/messages.h"
#include "field_values.h"
#include "support/message_recorder.h"
#include "zul1.h"

namespace msg = zul::msg;
using zul::FieldDateTime;
using zul::FieldKind;
using zul::test::date;
using zul::test::timeOfDay;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs one codec of kind with the slot at slot.
int32_t run(FieldKind kind, int which, void *value, uint8_t *slot, int16_t a = 0, int16_t b = 0) {
    const zul::FieldCodecs c = zul::codecsOf(kind);
    const zul::FieldCodec codecs[4] = {c.encodePacked, c.decodePacked, c.encodeCharacters, c.decodeCharacters};
    zul::CodecScope codec(slot);
    return codecs[which](value, a, b);
}
enum { kEncodePacked, kDecodePacked, kEncodeChars, kDecodeChars };

Bytes charForm(const uint8_t *slot) {
    Bytes v;
    while (*slot) v.push_back(*slot++);
    return v;
}

bool sameDateTime(const FieldDateTime &x, const FieldDateTime &y) {
    return x.year == y.year && x.month == y.month && x.day == y.day && x.hour == y.hour && x.minute == y.minute &&
           x.second == y.second && x.reserved == y.reserved;
}

uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// ---- vectors -----------------------------------------------------------------

TEST(FieldCodecs, KnownVectors) {
    uint8_t slot[zul::kCodecSlotSize] = {};

    int16_t s = 5;
    ASSERT_EQ(run(FieldKind::Short, kEncodeChars, &s, slot, 10, 0), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x80, 0x85}));

    uint32_t n = 42;
    std::memcpy(slot, &n, 4);
    char text[32] = {};
    ASSERT_EQ(run(FieldKind::Bin, kDecodePacked, text, slot), 1);
    EXPECT_STREQ(text, "00000042");

    char amount[] = "-12.5";
    ASSERT_EQ(run(FieldKind::Amount, kEncodeChars, amount, slot), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x85, 0x80, 0x83, 0x84, 0x8C, 0x87}));

    FieldDateTime d = date(0, 1, 1);
    std::memset(slot, 0xEE, sizeof slot);
    ASSERT_EQ(run(FieldKind::Date, kEncodePacked, &d, slot), 1);
    EXPECT_EQ(slot[0] | (slot[1] << 8), 26497);
    ASSERT_EQ(run(FieldKind::Date, kEncodeChars, &d, slot), 1);
    // 26,497 in three 5-bit digits: 25, 28, 1.
    EXPECT_EQ(charForm(slot), (Bytes{0x80 + 25, 0x80 + 28, 0x81}));

    FieldDateTime t = timeOfDay(12, 34, 56);
    ASSERT_EQ(run(FieldKind::Time, kEncodePacked, &t, slot), 1);
    EXPECT_EQ(le32(slot), 123456u);
    ASSERT_EQ(run(FieldKind::Time, kEncodeChars, &t, slot), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x80 + 12, 0x81, 0x80 + 2, 0x81, 0x80 + 24}));
}

TEST(FieldCodecs, LongWidthsAndTheirBiases) {
    struct Case {
        int16_t a;
        int32_t value;
        uint32_t stored;
        Bytes chars;
    };
    const Case cases[] = {
        {15, -16384, 0, {0x80, 0x80, 0x80}},
        {15, 16383, 0x7FFF, {0x9F, 0x9F, 0x9F}},
        {20, 0, 524288, {0x90, 0x80, 0x80, 0x80}},
        {25, -1, 16777215, {0x8F, 0x9F, 0x9F, 0x9F, 0x9F}},
        {30, -536870912, 0, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        {30, 536870911, 0x3FFFFFFF, {0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "A=" << c.a << " value=" << c.value);
        uint8_t slot[zul::kCodecSlotSize] = {};
        int32_t v = c.value;
        ASSERT_EQ(run(FieldKind::Long, kEncodePacked, &v, slot, c.a), 1);
        EXPECT_EQ(le32(slot), c.stored);
        ASSERT_EQ(run(FieldKind::Long, kEncodeChars, &v, slot, c.a), 1);
        EXPECT_EQ(charForm(slot), c.chars);
    }
}

TEST(FieldCodecs, DoubleFlipsTheSignBitAndDropsTrailingZeros) {
    uint8_t slot[zul::kCodecSlotSize] = {};
    double v = 0.0;
    ASSERT_EQ(run(FieldKind::Double, kEncodeChars, &v, slot), 1);
    // 0x80000000 in the high half: its first digit 2, all else 0 and dropped.
    EXPECT_EQ(charForm(slot), (Bytes{0x82}));
    v = -0.0;
    ASSERT_EQ(run(FieldKind::Double, kEncodeChars, &v, slot), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x80}));
    v = 1.0;  // 0x3FF00000 00000000: high half flipped to 0xBFF00000
    ASSERT_EQ(run(FieldKind::Double, kEncodeChars, &v, slot), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x82, 0x9F, 0x9F}));
    v = -2.0;  // 0xC0000000 -> 0x40000000
    ASSERT_EQ(run(FieldKind::Double, kEncodeChars, &v, slot), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x81}));
    // Negative values keep their bits: they sort in reverse, as stored keys
    // have always had them.
    uint8_t other[zul::kCodecSlotSize] = {};
    double w = -3.0;
    ASSERT_EQ(run(FieldKind::Double, kEncodeChars, &w, other), 1);
    EXPECT_GT(std::strcmp(reinterpret_cast<char *>(other), reinterpret_cast<char *>(slot)), 0);

    // The exports do the same.
    char out[16] = {};
    EXPECT_EQ(_KodrDouble(1.0, out), 1);
    EXPECT_EQ(charForm(reinterpret_cast<uint8_t *>(out)), (Bytes{0x82, 0x9F, 0x9F}));
    double back = 0;
    EXPECT_EQ(_UncdrDouble(&back, out), 1);
    EXPECT_EQ(back, 1.0);
    EXPECT_EQ(_UncdrDouble(&back, "abc"), 0);
    EXPECT_EQ(_UncdrDouble(&back, ""), 0);
}

// ---- round trips ---------------------------------------------------------------

// Encodes and decodes value through both forms of kind; the decoded value
// must equal the original.
template <typename T, typename Same>
void roundTrip(FieldKind kind, T value, int16_t a, int16_t b, bool packed, Same same) {
    uint8_t slot[zul::kCodecSlotSize] = {};
    T back{};
    if (packed) {
        ASSERT_EQ(run(kind, kEncodePacked, &value, slot, a, b), 1);
        ASSERT_EQ(run(kind, kDecodePacked, &back, slot, a, b), 1);
        ASSERT_TRUE(same(value, back));
    }
    std::memset(slot, 0, sizeof slot);
    back = T{};
    ASSERT_EQ(run(kind, kEncodeChars, &value, slot, a, b), 1);
    for (const uint8_t *p = slot; *p; ++p) ASSERT_TRUE(*p >= 0x80 && *p <= 0x9F);
    ASSERT_EQ(run(kind, kDecodeChars, &back, slot, a, b), 1);
    ASSERT_TRUE(same(value, back));
}

TEST(FieldCodecs, IntegerKindsRoundTripOverTheirRange) {
    struct Case {
        FieldKind kind;
        int16_t a;
        int16_t b;
        int64_t low;
        int64_t high;  // inclusive
    };
    const Case cases[] = {
        {FieldKind::Short, 10, 0, 0, 1023},          {FieldKind::Short, 10, -500, -500, 523},
        {FieldKind::Short, 1, 7, 7, 8},               {FieldKind::Short, 16, -32768, -32768, 32767},
        {FieldKind::Long, 15, 0, -16384, 16383},      {FieldKind::Long, 20, 0, -524288, 524287},
        {FieldKind::Long, 25, 0, -16777216, 16777215}, {FieldKind::Long, 30, 0, -536870912, 536870911},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "A=" << c.a << " B=" << c.b);
        // Every value of small ranges, about 40,000 of large ones, and both ends.
        const int64_t step = std::max<int64_t>(1, (c.high - c.low) / 40000);
        for (int64_t v = c.low; v <= c.high; v += (v + step > c.high && v != c.high) ? c.high - v : step) {
            if (c.kind == FieldKind::Short)
                roundTrip(c.kind, static_cast<int16_t>(v), c.a, c.b, true, [](int16_t x, int16_t y) { return x == y; });
            else
                roundTrip(c.kind, static_cast<int32_t>(v), c.a, c.b, true, [](int32_t x, int32_t y) { return x == y; });
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(FieldCodecs, DatesAndTimesRoundTripOverTheirRange) {
    const auto sameDt = [](const FieldDateTime &x, const FieldDateTime &y) { return sameDateTime(x, y); };
    // Every date whose code fits 15 bits: years -69 to 16 (16 up to April).
    int dates = 0;
    for (int y = -69; y <= 16; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                if (((y + 69) * 12 + m - 1) * 32 + d > 0x7FFF) continue;
                roundTrip(FieldKind::Date, date(y, m, d), 0, 0, true, sameDt);
                if (testing::Test::HasFatalFailure()) return;
                ++dates;
            }
    EXPECT_EQ(dates, 85 * 12 * 31 + 4 * 31);
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s) {
                roundTrip(FieldKind::Time, timeOfDay(h, m, s), 0, 0, true, sameDt);
                if (testing::Test::HasFatalFailure()) return;
            }
}

TEST(FieldCodecs, TextKindsRoundTrip) {
    struct Text {
        char v[32];
    };
    const auto sameText = [](const Text &x, const Text &y) { return std::strcmp(x.v, y.v) == 0; };
    // BIN keeps eight digits in both forms.
    for (uint32_t n : {0u, 1u, 42u, 9999999u, 12345678u, 99999999u}) {
        Text t{};
        std::snprintf(t.v, sizeof t.v, "%08u", n);
        roundTrip(FieldKind::Bin, t, 0, 0, true, sameText);
    }
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        Text t{};
        std::snprintf(t.v, sizeof t.v, "%08u", static_cast<unsigned>(random() % 100000000u));
        roundTrip(FieldKind::Bin, t, 0, 0, true, sameText);
    }
    const char alphabet[] = "-+0123456789.";
    for (const char *s : {"", "0", "-12.5", "+1234567890123456.7", "-------------------"}) {
        Text t{};
        std::snprintf(t.v, sizeof t.v, "%s", s);
        roundTrip(FieldKind::Amount, t, 0, 0, true, sameText);
    }
    for (int i = 0; i < 2000; ++i) {
        Text t{};
        const auto n = static_cast<int>(random() % 20);
        for (int k = 0; k < n; ++k) t.v[k] = alphabet[random() % 13];
        roundTrip(FieldKind::Amount, t, 0, 0, true, sameText);
    }
}

TEST(FieldCodecs, DoubleRoundTrips) {
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (double v : {0.0, -0.0, 1.0, -1.0, 3.1, -12.5, 1e300, -1e-300, 123456789.125})
        roundTrip(FieldKind::Double, v, 0, 0, false, same);
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isnan(v)) continue;
        roundTrip(FieldKind::Double, v, 0, 0, false, same);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// ---- refusals ------------------------------------------------------------------

TEST(FieldCodecs, ValuesOutsideTheRangeAreRefusedNotWrapped) {
    uint8_t slot[zul::kCodecSlotSize] = {};
    const auto refusedBoth = [&](FieldKind kind, void *value, int16_t a, int16_t b) {
        std::memset(slot, 0x55, sizeof slot);
        EXPECT_EQ(run(kind, kEncodePacked, value, slot, a, b), 0);
        EXPECT_EQ(run(kind, kEncodeChars, value, slot, a, b), 0);
        EXPECT_EQ(slot[0], 0x55) << "a refusal writes nothing";
    };
    for (int16_t v : {int16_t{-1}, int16_t{1024}}) refusedBoth(FieldKind::Short, &v, 10, 0);
    for (int16_t v : {int16_t{-101}, int16_t{924}}) refusedBoth(FieldKind::Short, &v, 10, -100);
    int16_t anyShort = 0;
    refusedBoth(FieldKind::Short, &anyShort, 0, 0);   // A out of 1..16
    refusedBoth(FieldKind::Short, &anyShort, 17, 0);
    for (int32_t v : {-524289, 524288}) refusedBoth(FieldKind::Long, &v, 20, 0);
    int32_t anyLong = 0;
    refusedBoth(FieldKind::Long, &anyLong, 16, 0);    // no such width
    for (const char *s : {"100000000", "12a", "", "-1", " 12"}) {
        char text[16];
        std::snprintf(text, sizeof text, "%s", s);
        refusedBoth(FieldKind::Bin, text, 0, 0);
    }
    for (const char *s : {"12345678901234567890", "1,5", "12 ", "abc"}) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", s);
        refusedBoth(FieldKind::Amount, text, 0, 0);
    }
    for (FieldDateTime d : {date(0, 0, 1), date(0, 13, 1), date(0, 1, 0), date(0, 1, 32), date(-70, 12, 31),
                            date(16, 5, 1), date(105, 1, 1)})
        refusedBoth(FieldKind::Date, &d, 0, 0);
    for (FieldDateTime t : {timeOfDay(24, 0, 0), timeOfDay(12, 60, 0), timeOfDay(12, 0, 60), timeOfDay(-1, 0, 0)})
        refusedBoth(FieldKind::Time, &t, 0, 0);
    double d = 1.0;
    EXPECT_EQ(run(FieldKind::Double, kEncodePacked, &d, slot), 0);
    EXPECT_EQ(run(FieldKind::Double, kDecodePacked, &d, slot), 0);
    EXPECT_EQ(run(FieldKind::Unknown, kEncodeChars, &d, slot), 0);
}

TEST(FieldCodecs, DamagedFormsAreRefusedOnDecode) {
    struct Case {
        FieldKind kind;
        int which;
        Bytes slot;
        int16_t a;
    };
    const Case cases[] = {
        {FieldKind::Short, kDecodeChars, {0x80, 0x7F, 0}, 10},        // not a digit
        {FieldKind::Short, kDecodeChars, {0x80, 0}, 10},              // too short
        {FieldKind::Short, kDecodePacked, {0x00, 0x04}, 10},          // 1024 in 10 bits
        {FieldKind::Long, kDecodePacked, {0x00, 0x00, 0x10, 0x00}, 20},  // 2^20
        {FieldKind::Bin, kDecodePacked, {0x00, 0xE1, 0xF5, 0x05}, 0},    // 100,000,000
        {FieldKind::Bin, kDecodeChars, {0x80, 0x8A, 0}, 0},              // 0x8A is no digit
        {FieldKind::Amount, kDecodeChars, {0x82, 0x83, 0x8D, 0}, 0},     // past the 13 characters
        {FieldKind::Amount, kDecodeChars, {0x94, 0}, 0},                 // 20 characters
        {FieldKind::Amount, kDecodePacked, {'1', 'x', 0}, 0},
        {FieldKind::Date, kDecodeChars, {0x9F, 0x9F, 0x7F, 0}, 0},
        {FieldKind::Time, kDecodePacked, {0x80, 0xA9, 0x03, 0x00}, 0},   // 240,000: hour 24
        {FieldKind::Time, kDecodeChars, {0x98, 0x80, 0x80, 0x80, 0x80, 0}, 0},  // hour 24
        {FieldKind::Double, kDecodeChars, {0x84, 0}, 0},                 // top digit above 3
        {FieldKind::Double, kDecodeChars, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " codec " << c.which);
        uint8_t slot[zul::kCodecSlotSize] = {};
        std::memcpy(slot, c.slot.data(), c.slot.size());
        uint8_t out[zul::kDecodeWorkSize] = {};
        EXPECT_EQ(run(c.kind, c.which, out, slot, c.a), 0);
    }
}

TEST(FieldCodecs, TxtHasNoPackedForm) {
    dbe::test::MessageRecorder messages;
    uint8_t slot[zul::kCodecSlotSize] = {};
    char text[] = "ABC";
    EXPECT_EQ(run(FieldKind::Txt, kEncodePacked, text, slot, 60), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kTxtNotPacked);
    EXPECT_EQ(messages.last().caption, msg::kTxtNotPackedCaption);
    EXPECT_EQ(messages.last().style, 0);
}

TEST(FieldCodecs, TxtCharactersDropBlanksAndShortenToTheMaximum) {
    uint8_t slot[zul::kCodecSlotSize] = {};
    char text[] = "ABC   ";
    ASSERT_EQ(run(FieldKind::Txt, kEncodeChars, text, slot, 60), 1);
    char back[zul::kValueTextSize] = {};
    ASSERT_EQ(run(FieldKind::Txt, kDecodeChars, back, slot, 60), 1);
    EXPECT_STREQ(back, "ABC");

    // Latin capitals are one code each after the shift into their group:
    // "ABCDEFGH" takes 9 codes, so a maximum of 5 keeps "ABCD".
    char longer[] = "ABCDEFGH";
    ASSERT_EQ(run(FieldKind::Txt, kEncodeChars, longer, slot, 5), 1);
    EXPECT_LE(std::strlen(reinterpret_cast<char *>(slot)), 5u);
    ASSERT_EQ(run(FieldKind::Txt, kDecodeChars, back, slot, 5), 1);
    EXPECT_STREQ(back, "ABCD");
}

TEST(FieldCodecs, CharcTextsLiveInTheValueFile) {
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::optional<zul::CodecScope> values(std::in_place, nullptr, file, uint8_t{1});
    uint8_t slot[zul::kCodecSlotSize] = {};
    char ab[] = "AB  ";
    ASSERT_EQ(run(FieldKind::Charc, kEncodePacked, ab, slot), 1);
    EXPECT_EQ(le32(slot), 0u);
    char empty[] = "   ";
    ASSERT_EQ(run(FieldKind::Charc, kEncodePacked, empty, slot), 1);
    EXPECT_EQ(le32(slot), 0x3FFFFFFFu);  // no room taken
    char xyz[] = "XYZ";
    ASSERT_EQ(run(FieldKind::Charc, kEncodeChars, xyz, slot), 1);
    EXPECT_EQ(charForm(slot), (Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x84}));  // offset 4

    // Each text with its 16-bit length, trailing blanks dropped.
    std::rewind(file);
    char bytes[16] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 9u);
    EXPECT_EQ(std::string(bytes, 9), std::string("\x02\x00" "AB" "\x03\x00" "XYZ", 9));

    char out[zul::kValueTextSize] = {};
    ASSERT_EQ(run(FieldKind::Charc, kDecodeChars, out, slot), 1);
    EXPECT_STREQ(out, "XYZ");
    const uint8_t packed[][4] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0x3F}, {40, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0x7F}};
    const char *const texts[] = {"AB", "", nullptr, nullptr};  // past the end, beyond 30 bits
    for (std::size_t i = 0; i < std::size(packed); ++i) {
        std::memcpy(slot, packed[i], 4);
        std::strcpy(out, "x");
        EXPECT_EQ(run(FieldKind::Charc, kDecodePacked, out, slot), texts[i] ? 1 : 0) << i;
        if (texts[i]) {
            EXPECT_STREQ(out, texts[i]);
        }
    }
    // Without a value file nothing is stored or read.
    values.reset();
    std::fclose(file);
    EXPECT_EQ(run(FieldKind::Charc, kEncodePacked, xyz, slot), 0);
    std::memset(slot, 0, 4);
    EXPECT_EQ(run(FieldKind::Charc, kDecodePacked, out, slot), 0);
}

// ---- value texts ---------------------------------------------------------------

TEST(ValueText, FormatsByKindCode) {
    struct Case {
        uint8_t kind;
        Bytes work;
        const char *text;
    };
    const auto bytesOf = [](const auto &v) {
        Bytes b(sizeof v);
        std::memcpy(b.data(), &v, sizeof v);
        return b;
    };
    const auto dt = [&](int y, int mo, int d, int h, int mi, int s) {
        FieldDateTime v{};
        v.year = static_cast<int16_t>(y);
        v.month = static_cast<int16_t>(mo);
        v.day = static_cast<int16_t>(d);
        v.hour = static_cast<int16_t>(h);
        v.minute = static_cast<int16_t>(mi);
        v.second = static_cast<int16_t>(s);
        return bytesOf(v);
    };
    const Case cases[] = {
        {0, bytesOf(int16_t{-7}), "-7"},
        {1, bytesOf(int32_t{-524288}), "-524288"},
        {2, bytesOf(0.0), "0"},
        {2, bytesOf(3.1), "3.1"},
        {2, bytesOf(12.5), "12.5"},
        {2, bytesOf(12.0), "12"},
        {2, bytesOf(-0.25), "-0.25"},
        {2, bytesOf(1234.567), "1234.57"},
        {3, dt(2005, 3, 7, 0, 0, 0), "105.03.07"},
        {3, dt(1999, 12, 31, 23, 5, 9), "99-12-31 23.05.09"},
        {3, dt(0, 1, 1, 0, 0, 0), "-1900.01.01"},
        {4, dt(0, 0, 0, 12, 34, 56), "12.34.56"},
        {5, Bytes{'A', 'b', 0}, "Ab"},
        {6, Bytes{'-', '1', 0}, "-1"},
        {7, Bytes{'0', '4', '2', 0}, "042"},
    };
    for (const Case &c : cases) {
        Bytes work = c.work;
        work.resize(zul::kDecodeWorkSize, 0);
        char out[64] = "untouched";
        zul::formatFieldValue(work.data(), c.kind, out, sizeof out);
        EXPECT_STREQ(out, c.text) << "kind " << int(c.kind);
    }
    char out[16] = "untouched";
    Bytes work(zul::kDecodeWorkSize, 0);
    zul::formatFieldValue(work.data(), 8, out, sizeof out);
    EXPECT_STREQ(out, "untouched");
}

TEST(ValueText, GetZnpznDecodesAndReportsAFailedDecode) {
    dbe::test::MessageRecorder messages;
    zul::TableField field{};
    field.codecs = zul::codecsOf(FieldKind::Date);
    field.kindCode = zul::kKindCodeDate;
    field.kind = FieldKind::Date;
    const uint8_t coded[] = {0x80 + 25, 0x80 + 28, 0x81, 0};
    char out[32] = {};
    EXPECT_EQ(zul::GetZNPZN(coded, out, sizeof out, field), 1);
    EXPECT_STREQ(out, "-1900.01.01");
    EXPECT_EQ(messages.count(), 0u);

    const uint8_t broken[] = {0x80, 0};
    std::strcpy(out, "kept");
    EXPECT_EQ(zul::GetZNPZN(broken, out, sizeof out, field), 0);
    EXPECT_STREQ(out, "kept");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kFieldUnpackFailed);
    EXPECT_EQ(messages.last().caption, msg::kGetZnpznCaption);
}

}  // namespace
