/*
 * Turns value texts into field values, stored codes and base-32 key characters, and turns such
 * characters back into packed bytes. SHORT and LONG texts go through wholeNumber and wholeCode to
 * a 32-bit stored number. The other kinds, CHARC apart, are parsed into a FieldValue whose address
 * goes to the field's own encoder, which writes through the slot of the shared codec context.
 * Packed bytes run from the least significant up while key characters run from the most
 * significant down, so the digit routines reverse the order.
 */
#include "storage/statements/statement_values.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/tables/table_descriptor.h"

namespace zul {
namespace {

constexpr int32_t kYearBase = 1900;

// Digits a plain decimal is read with here at most: any such number fits
// in 64 bits.
constexpr int kPlainDigits = 18;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks after the number are accepted and any other tail refuses the text; out is written only on
// success. "-12  " is read as 12, the blanks are skipped, and the sign then gives -12.
bool wholeNumber(const char *text, long lo, long hi, long &out) {
    // A plain decimal (a minus or none, then digits) is read here, with the
    // result strtol gives it; anything else is read by strtol.
    const char *p = text + (*text == '-' ? 1 : 0);
    if (isDigit(*p)) {
        int64_t v = 0;
        int n = 0;
        for (; isDigit(*p) && n < kPlainDigits; ++p, ++n) v = v * 10 + (*p - '0');
        // A digit still waiting after 18 means the number is too long for this loop, so control
        // falls through to strtol, which reports overflow by errno.
        if (!isDigit(*p)) {
            while (*p == ' ') ++p;
            if (*text == '-') v = -v;
            if (*p != '\0' || v < lo || v > hi) return false;
            out = static_cast<long>(v);
            return true;
        }
    }
    // strtol sets errno only on failure, so an old error left in it would refuse a good number.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || v < lo || v > hi) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    out = v;
    return true;
}

// "a.b.c" (three numbers and the separator sep), then the end or rest.
bool threeNumbers(const char *text, char sep, int &a, int &b, int &c, const char **rest) {
    char s1 = 0;
    char s2 = 0;
    int n = 0;
    // The %n is not counted in sscanf's result, so 5 means three numbers and two separators. %c
    // takes any character, hence the comparison with sep afterwards: "99-12-31" read with '.'
    // converts fully and is still refused.
    if (std::sscanf(text, "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) != 5 || s1 != sep || s2 != sep) return false;
    *rest = text + n;
    return true;
}

}  // namespace

// The pointer leads into this object: it is good only while the object lives and, for the text
// kinds, until text changes.
void *FieldValue::address() {
    switch (kind) {
    case FieldKind::Short: return &shortValue;
    case FieldKind::Long: return &longValue;
    case FieldKind::Double: return &doubleValue;
    case FieldKind::Date:
    case FieldKind::Time: return &dateTime;
    default: return text.data();
    }
}

// out is reset before any check, so values of an earlier call never show through; after a false it
// can hold part of a value.
bool valueFromText(const TableField &field, const char *text, FieldValue &out) {
    out = FieldValue{};
    out.kind = field.kind;
    if (!text) return false;
    long n = 0;
    switch (field.kind) {
    case FieldKind::Short:
        if (!wholeNumber(text, INT16_MIN, INT16_MAX, n)) return false;
        out.shortValue = static_cast<int16_t>(n);
        return true;
    case FieldKind::Long:
        if (!wholeNumber(text, INT32_MIN, INT32_MAX, n)) return false;
        out.longValue = static_cast<int32_t>(n);
        return true;
    case FieldKind::Double: {
        char *end = nullptr;
        out.doubleValue = std::strtod(text, &end);
        return end != text;
    }
    case FieldKind::Date: {
        int y = 0, m = 0, d = 0;
        const char *rest = nullptr;
        // The dot form must end at the day, while the dash form must go on with a blank and a
        // time: "99-12-31" alone is refused.
        if (threeNumbers(text, '.', y, m, d, &rest) && *rest == '\0') {
        } else if (threeNumbers(text, '-', y, m, d, &rest) && *rest == ' ') {
            int h = 0, mi = 0, s = 0;
            const char *end = nullptr;
            if (!threeNumbers(rest + 1, '.', h, mi, s, &end) || *end != '\0') return false;
            out.dateTime.hour = static_cast<int16_t>(h);
            out.dateTime.minute = static_cast<int16_t>(mi);
            out.dateTime.second = static_cast<int16_t>(s);
        } else {
            return false;
        }
        // The limits are shifted by the base so that y + 1900 fits 16 bits; the greatest y taken
        // is 30867, which gives 32767.
        if (y < INT16_MIN - kYearBase || y > INT16_MAX - kYearBase || m < INT16_MIN || m > INT16_MAX ||
            d < INT16_MIN || d > INT16_MAX)
            return false;
        out.dateTime.year = static_cast<int16_t>(y + kYearBase);
        out.dateTime.month = static_cast<int16_t>(m);
        out.dateTime.day = static_cast<int16_t>(d);
        return true;
    }
    case FieldKind::Time: {
        int h = 0, m = 0, s = 0;
        const char *rest = nullptr;
        if (!threeNumbers(text, '.', h, m, s, &rest) || *rest != '\0' || h < 0 || h > INT16_MAX || m < 0 ||
            m > INT16_MAX || s < 0 || s > INT16_MAX)
            return false;
        out.dateTime.hour = static_cast<int16_t>(h);
        out.dateTime.minute = static_cast<int16_t>(m);
        out.dateTime.second = static_cast<int16_t>(s);
        return true;
    }
    case FieldKind::Bin:
    case FieldKind::Amount:
    case FieldKind::Charc:
    case FieldKind::Txt:
        out.text = text;
        return true;
    default:
        return false;
    }
}

namespace {

// The stored number of a SHORT or LONG value n, as the kind's packed
// encoder gives it: false outside the kind's range and its field's.
bool wholeCode(const TableField &field, int64_t n, uint32_t &stored) {
    // The range test stands before the cast, so 32768 is refused for a SHORT instead of wrapping
    // to -32768.
    if (field.kind == FieldKind::Short)
        return n >= INT16_MIN && n <= INT16_MAX && shortToStored(static_cast<int16_t>(n), field.a, field.b, stored);
    if (field.kind == FieldKind::Long)
        return n >= INT32_MIN && n <= INT32_MAX && longToStored(static_cast<int32_t>(n), field.a, stored);
    return false;
}

}  // namespace

bool wholeCodeFromText(const TableField &field, const char *text, uint32_t &stored) {
    // The kind's packed encoder, without its value and work slot.
    long n = 0;
    if (!text || (field.kind != FieldKind::Short && field.kind != FieldKind::Long)) return false;
    // The text is read over the full range of long; wholeCode then applies the limits of the kind.
    return wholeNumber(text, LONG_MIN, LONG_MAX, n) && wholeCode(field, n, stored);
}

bool appendKeyDigits(std::string &key, const TableField &field, const char *text, int32_t width,
                     const int64_t *number) {
    // Twelve characters take 60 bits and still fit one 64-bit number. Only this path uses number;
    // the one below reads text even when number is given.
    if ((field.kind == FieldKind::Short || field.kind == FieldKind::Long) && width >= 0 && width <= 64 / kDigitBits) {
        uint32_t stored = 0;
        if (!(number ? wholeCode(field, *number, stored) : wholeCodeFromText(field, text, stored))) return false;
        appendNumberDigits(key, stored, width);
        return true;
    }
    uint8_t packed[kCodecSlotSize];
    if (!codeFromText(field, text, packed)) return false;
    appendDigits(key, packed, width);
    return true;
}

bool codeFromText(const TableField &field, const char *text, uint8_t *packed) {
    // Encoding a CHARC text appends it to the value file, so it must be refused before the encoder
    // runs.
    if (field.kind == FieldKind::Charc) return false;
    if (field.kind == FieldKind::Short || field.kind == FieldKind::Long) {
        uint32_t stored = 0;
        if (!wholeCodeFromText(field, text, stored)) return false;
        std::memset(packed, 0, kCodecSlotSize);
        // Lowest byte first: 0x01020304 is laid down as 04 03 02 01.
        for (int b = 0; b < 4; ++b) packed[b] = static_cast<uint8_t>(stored >> (8 * b));
        return true;
    }
    FieldValue value;
    if (!valueFromText(field, text, value)) return false;
    // A byte the encoder does not write must read as 0, since the digit routines may take in more
    // bytes than it wrote.
    std::memset(packed, 0, kCodecSlotSize);
    CodecContext &codec = codecContext();
    uint8_t *saved = codec.slot;
    // Only the slot is exchanged; the value file and CHARC count stay those of the enclosing
    // scope. The old slot goes back before the result is tested, so a failed encoding restores it
    // too.
    codec.slot = packed;
    const int32_t done = field.codecs.encodePacked(value.address(), field.a, field.b);
    codec.slot = saved;
    return done == 1;
}

int32_t signedCode(const uint8_t *packed) {
    const uint32_t v = static_cast<uint32_t>(packed[0]) | static_cast<uint32_t>(packed[1]) << 8 |
                       static_cast<uint32_t>(packed[2]) << 16 | static_cast<uint32_t>(packed[3]) << 24;
    return static_cast<int32_t>(v);
}

void appendDigits(std::string &word, const uint8_t *packed, int32_t width) {
    if (width > 0 && width * kDigitBits <= 64) {
        // The digits' bits in one number.
        uint64_t bits = 0;
        // Width 6 needs 30 bits, so 4 bytes are read; the two spare high bits never reach a
        // character.
        const int32_t bytes = (width * kDigitBits + 7) / 8;
        for (int32_t b = bytes - 1; b >= 0; --b) bits = (bits << 8) | packed[b];
        appendNumberDigits(word, bits, width);
        return;
    }
    // Wider forms are built bit by bit because a digit may straddle bytes: digit 1 is bits 5 to 9,
    // three from byte 0 and two from byte 1. Bits past the slot read as 0.
    for (int32_t k = width - 1; k >= 0; --k) {
        uint32_t digit = 0;
        for (int32_t b = 0; b < kDigitBits; ++b) {
            const int32_t bit = k * kDigitBits + b;
            if (bit / 8 < kCodecSlotSize && (packed[bit / 8] >> (bit % 8)) & 1) digit |= 1u << b;
        }
        word += static_cast<char>(kDigitBase + digit);
    }
}

// width must lie in 0..12: the buffer has 13 places and a negative width would turn into a huge
// count. Number 33 in width 2 gives digits 1 and 1, the characters 0x81 0x81.
void appendNumberDigits(std::string &word, uint64_t number, int32_t width) {
    char digits[64 / kDigitBits + 1];
    const auto n = static_cast<std::size_t>(width);
    for (std::size_t k = 0; k < n; ++k)
        digits[n - 1 - k] = static_cast<char>(kDigitBase + ((number >> (k * kDigitBits)) & kDigitMask));
    word.append(digits, n);
}

// Clears the whole slot whatever the width, so packed must have kCodecSlotSize bytes. Characters
// 0x81 0x82 give 1 * 32 + 2, so byte 0 becomes 34.
void packedFromDigits(const char *text, int32_t width, uint8_t *packed) {
    std::memset(packed, 0, kCodecSlotSize);
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t digit = (static_cast<uint8_t>(text[i]) - kDigitBase) & 0x1F;
        const int32_t k = width - 1 - i;
        for (int32_t b = 0; b < kDigitBits; ++b) {
            const int32_t bit = k * kDigitBits + b;
            if (bit / 8 < kCodecSlotSize && (digit >> b) & 1) packed[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
}

}  // namespace zul
