/*
 * Converts field values to and from two stored forms: a packed binary one and one made of
 * character digits that carry a few bits each. An encoder reads the caller's value and writes the
 * shared buffer codecContext().slot; a decoder takes the bytes from that slot and writes the
 * caller's value. Both return 1 on success and 0 on refusal, which includes having no slot. Since
 * the codecs share one slot, an encoded result has to be taken from it before the next encoding.
 * kindLayout turns a kind's text into its kind and widths, and codecsOf then gives the four
 * functions for that kind.
 */
#include "storage/tables/field_codecs.h"

#include <cstdio>
#include <cstring>

#include "common/host_hooks.h"
#include "common/little_endian.h"
#include "storage/base/character_digits.h"
#include "storage/tables/codec_context.h"
#include "storage/base/messages.h"

using dbe::get16;
using dbe::get32;
using dbe::put16;
using dbe::put32;

namespace zul {
namespace {

// BIN characters are the decimal digits moved up to the code range.
constexpr uint8_t kBinShift = 0x50;
// AMOUNT characters are indexes into this alphabet.
constexpr char kAmountAlphabet[] = "-+0123456789.";
// The terminator is not part of the alphabet, which leaves 13 characters with indexes 0 to 12.
constexpr int kAmountAlphabetSize = static_cast<int>(sizeof kAmountAlphabet) - 1;
// Bytes of AMOUNT's packed form (160 bits).
constexpr int kAmountPackedBytes = 20;
// The DOUBLE character form: each 32-bit half in 7 digits (35 bits, the
// top three 0), so a half's first digit is at most 3.
constexpr int kDoubleHalfDigits = 7;
constexpr uint8_t kDoubleTopDigitMax = 3;
constexpr uint32_t kSignBit = 0x80000000u;
// TIME packs hhmmss as one decimal number.
constexpr int32_t kHourFactor = 10000;
constexpr int32_t kMinuteFactor = 100;

// May be null, so the codecs test it before they use it.
uint8_t *slot() { return codecContext().slot; }


// Writes count character digits of value and a terminator.
void writeDigits(uint8_t *out, uint64_t value, int count) {
    // out needs count + 1 bytes. Codecs that write several groups go from left to right, so that
    // each group overwrites the terminator of the one before.
    writeCharacterDigits(out, value, count);
    out[count] = 0;
}

// Reads count character digits; false when a byte is not one.
bool readDigits(const uint8_t *in, int count, uint64_t &value) { return readCharacterDigits(in, count, value); }

// Rounds up to whole digits of 5 bits: 15 bits take 3 digits, 16 bits take (16 + 4) / 5 = 4.
int digitsFor(int16_t bits) { return (bits + kDigitBits - 1) / kDigitBits; }

// Copied bytewise because value is an untyped pointer that need not be aligned for the structure.
FieldDateTime readDateTime(const void *value) {
    FieldDateTime v;
    std::memcpy(&v, value, sizeof v);
    return v;
}
void writeDateTime(void *value, const FieldDateTime &v) { std::memcpy(value, &v, sizeof v); }

// ---- SHORT: value - B in A bits (A 1..16) ---------------------------------

bool shortStored(const void *value, int16_t a, int16_t b, uint32_t &stored) {
    int16_t v;
    std::memcpy(&v, value, sizeof v);
    // With B = 100 a value of 130 is stored as 30; a value that does not fit A bits after the
    // shift is refused.
    return shortToStored(v, a, b, stored);
}

// Goes through a local, so a refused number leaves the caller's value untouched.
bool shortValue(uint64_t stored, int16_t a, int16_t b, void *value) {
    int16_t out = 0;
    if (!shortFromStored(stored, a, b, out)) return false;
    std::memcpy(value, &out, sizeof out);
    return true;
}

// The packed form takes 16 bits in the slot whatever A is.
int32_t shortEncodePacked(void *value, int16_t a, int16_t b) {
    uint32_t stored = 0;
    if (!slot() || !shortStored(value, a, b, stored)) return 0;
    put16(slot(), stored);
    return 1;
}
int32_t shortDecodePacked(void *value, int16_t a, int16_t b) {
    return slot() && shortValue(get16(slot()), a, b, value) ? 1 : 0;
}
int32_t shortEncodeCharacters(void *value, int16_t a, int16_t b) {
    uint32_t stored = 0;
    if (!slot() || !shortStored(value, a, b, stored)) return 0;
    writeDigits(slot(), stored, digitsFor(a));
    return 1;
}
int32_t shortDecodeCharacters(void *value, int16_t a, int16_t b) {
    uint64_t stored = 0;
    // A is checked before the digits are read, because it decides how many bytes of the slot are
    // looked at; the check of the value itself comes later.
    if (!slot() || a < 1 || a > 16 || !readDigits(slot(), digitsFor(a), stored)) return 0;
    return shortValue(stored, a, b, value) ? 1 : 0;
}

// ---- LONG: value + 2^(A-1) in A bits (A 15, 20, 25 or 30) -----------------

bool longStored(const void *value, int16_t a, uint32_t &stored) {
    int32_t v;
    std::memcpy(&v, value, sizeof v);
    // The offset makes negative values storable without a sign: with A = 20 it is 524288, so -5 is
    // stored as 524283.
    return longToStored(v, a, stored);
}

bool longValue(uint64_t stored, int16_t a, void *value) {
    int32_t v = 0;
    if (!longFromStored(stored, a, v)) return false;
    std::memcpy(value, &v, sizeof v);
    return true;
}

// LONG has no use for the third parameter; it is there because the codecs share one signature and
// stand in the same table.
int32_t longEncodePacked(void *value, int16_t a, int16_t) {
    uint32_t stored = 0;
    if (!slot() || !longStored(value, a, stored)) return 0;
    put32(slot(), stored);
    return 1;
}
int32_t longDecodePacked(void *value, int16_t a, int16_t) {
    return slot() && longValue(get32(slot()), a, value) ? 1 : 0;
}
int32_t longEncodeCharacters(void *value, int16_t a, int16_t) {
    uint32_t stored = 0;
    if (!slot() || !longStored(value, a, stored)) return 0;
    writeDigits(slot(), stored, digitsFor(a));
    return 1;
}
int32_t longDecodeCharacters(void *value, int16_t a, int16_t) {
    uint64_t stored = 0;
    // As with SHORT, the width must be known to be valid before it sets the number of digits to
    // read.
    if (!slot() || !longWidth(a) || !readDigits(slot(), digitsFor(a), stored)) return 0;
    return longValue(stored, a, value) ? 1 : 0;
}

// ---- BIN: a number of up to eight decimal digits --------------------------

constexpr int kBinDigits = 8;

// The digits of text, 1..8 of them and nothing else.
bool binDigits(const void *value, char (&digits)[kBinDigits + 1]) {
    const auto *text = static_cast<const char *>(value);
    // Looking at one character more than allowed is enough: a text of nine or more digits gives 9
    // and is refused without being scanned to its end.
    const std::size_t n = ::strnlen(text, kBinDigits + 1);
    if (n < 1 || n > static_cast<std::size_t>(kBinDigits)) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // Kept at eight digits, the width of the field in a key.
    std::memset(digits, '0', kBinDigits);
    // Right-aligned over the zeros, so "1234" becomes "00001234" and texts that differ only in
    // leading zeros get the same stored form.
    std::memcpy(digits + kBinDigits - n, text, n);
    digits[kBinDigits] = '\0';
    return true;
}

int32_t binEncodePacked(void *value, int16_t, int16_t) {
    char digits[kBinDigits + 1];
    if (!slot() || !binDigits(value, digits)) return 0;
    uint32_t n = 0;
    // Eight digits give at most 99999999, which fits 32 bits without overflow.
    for (int i = 0; i < kBinDigits; ++i) n = n * 10 + static_cast<uint32_t>(digits[i] - '0');
    put32(slot(), n);
    return 1;
}
int32_t binDecodePacked(void *value, int16_t, int16_t) {
    if (!slot()) return 0;
    const uint32_t n = get32(slot());
    if (n > static_cast<uint32_t>(kMaxBinNumber)) return 0;
    // Leading zeros come back, so 1234 is returned as "00001234" even if it was given without
    // them. value needs room for nine bytes.
    std::snprintf(static_cast<char *>(value), kBinDigits + 1, "%08lu", static_cast<unsigned long>(n));
    return 1;
}
int32_t binEncodeCharacters(void *value, int16_t, int16_t) {
    char digits[kBinDigits + 1];
    if (!slot() || !binDigits(value, digits)) return 0;
    // '0' (0x30) becomes 0x80 and '9' (0x39) becomes 0x89.
    for (int i = 0; i < kBinDigits; ++i) slot()[i] = static_cast<uint8_t>(digits[i] + kBinShift);
    slot()[kBinDigits] = 0;
    return 1;
}
int32_t binDecodeCharacters(void *value, int16_t, int16_t) {
    const uint8_t *in = slot();
    if (!in) return 0;
    auto *out = static_cast<char *>(value);
    int n = 0;
    // Fewer than eight characters are accepted and returned at their own length; an empty slot is
    // refused. Digits are written as they are checked, so a refusal part-way leaves value partly
    // overwritten.
    for (; n < kBinDigits && in[n] != 0; ++n) {
        if (in[n] < '0' + kBinShift || in[n] > '9' + kBinShift) return 0;
        out[n] = static_cast<char>(in[n] - kBinShift);
    }
    if (n == 0) return 0;
    out[n] = '\0';
    return 1;
}

// ---- AMOUNT: a text of "-+0123456789." ------------------------------------

int amountIndex(char c) {
    // The position is the stored code: '-' is 0, '+' is 1, '0' is 2, '9' is 11 and '.' is 12.
    for (int i = 0; i < kAmountAlphabetSize; ++i)
        if (kAmountAlphabet[i] == c) return i;
    return -1;
}

// The length of a valid amount text, or -1.
int amountLength(const char *text, int limit) {
    // Up to limit + 1 characters are examined, so a text that is too long shows as a length above
    // the maximum instead of being cut. An empty text is valid and has length 0.
    int n = 0;
    for (; n <= limit && text[n] != '\0'; ++n)
        if (amountIndex(text[n]) < 0) return -1;
    return n <= kMaxAmountLength ? n : -1;
}

int32_t amountEncodePacked(void *value, int16_t, int16_t) {
    const auto *text = static_cast<const char *>(value);
    const int n = amountLength(text, kMaxAmountLength);
    if (!slot() || n < 0) return 0;
    // The zeros after the text end it for the decoder and make equal amounts equal over all 20
    // bytes.
    std::memset(slot(), 0, kAmountPackedBytes);
    std::memcpy(slot(), text, static_cast<std::size_t>(n));
    return 1;
}
int32_t amountDecodePacked(void *value, int16_t, int16_t) {
    if (!slot()) return 0;
    const auto *text = reinterpret_cast<const char *>(slot());
    // A limit of 19 keeps the scan within the 20 bytes of the packed form even when no zero byte
    // is found.
    const int n = amountLength(text, kAmountPackedBytes - 1);
    if (n < 0) return 0;
    std::memcpy(value, text, static_cast<std::size_t>(n));
    static_cast<char *>(value)[n] = '\0';
    return 1;
}
int32_t amountEncodeCharacters(void *value, int16_t, int16_t) {
    const auto *text = static_cast<const char *>(value);
    const int n = amountLength(text, kMaxAmountLength);
    uint8_t *out = slot();
    if (!out || n < 0) return 0;
    // The length comes first, then one digit for each character. "-12.5" is stored as the digits
    // 5, 0, 3, 4, 12, 7, each added to kDigitBase.
    out[0] = static_cast<uint8_t>(kDigitBase + n);
    for (int i = 0; i < n; ++i) out[1 + i] = static_cast<uint8_t>(kDigitBase + amountIndex(text[i]));
    out[1 + n] = 0;
    return 1;
}
int32_t amountDecodeCharacters(void *value, int16_t, int16_t) {
    const uint8_t *in = slot();
    // The length digit is checked first, because it bounds both the bytes read from the slot and
    // those written to value.
    if (!in || in[0] < kDigitBase || in[0] > kDigitBase + kMaxAmountLength) return 0;
    const int n = in[0] - kDigitBase;
    auto *out = static_cast<char *>(value);
    for (int i = 0; i < n; ++i) {
        const uint8_t c = in[1 + i];
        if (c < kDigitBase || c >= kDigitBase + kAmountAlphabetSize) return 0;
        out[i] = kAmountAlphabet[c - kDigitBase];
    }
    out[n] = '\0';
    return 1;
}

// ---- YYMMDD: the date code -------------------------------------------------

bool dateCode(const void *value, uint32_t &code) {
    const FieldDateTime v = readDateTime(value);
    if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31 || v.year < -kDateYearBias) return false;
    // The day takes the low five bits and the months since the first year lie above it. For 5
    // March of the year after the first one, (1 * 12 + 2) * 32 + 5 = 453. The test on the year
    // above keeps the code from going negative.
    const int32_t k = ((v.year + kDateYearBias) * 12 + v.month - 1) * 32 + v.day;
    if (k > kMaxDateCode) return false;
    code = static_cast<uint32_t>(k);
    return true;
}

bool dateFromCode(uint64_t code, void *value) {
    if (code > static_cast<uint64_t>(kMaxDateCode)) return false;
    const auto k = static_cast<int32_t>(code);
    // Decoding replaces the whole FieldDateTime, so time fields that value held before are not
    // kept.
    FieldDateTime v{};
    // Undoes dateCode: 453 % 32 gives day 5, 453 / 32 = 14 months, 14 % 12 + 1 gives month 3 and
    // 14 / 12 gives year 1 before the bias is taken off.
    v.day = static_cast<int16_t>(k % 32);
    const int32_t m = k / 32;
    v.month = static_cast<int16_t>(m % 12 + 1);
    v.year = static_cast<int16_t>(m / 12 - kDateYearBias);
    writeDateTime(value, v);
    return true;
}

// Three digits of 5 bits hold the 15 bits of the date code.
constexpr int kDateDigits = 3;

int32_t dateEncodePacked(void *value, int16_t, int16_t) {
    uint32_t code = 0;
    if (!slot() || !dateCode(value, code)) return 0;
    put16(slot(), code);
    return 1;
}
int32_t dateDecodePacked(void *value, int16_t, int16_t) {
    return slot() && dateFromCode(get16(slot()), value) ? 1 : 0;
}
int32_t dateEncodeCharacters(void *value, int16_t, int16_t) {
    uint32_t code = 0;
    if (!slot() || !dateCode(value, code)) return 0;
    writeDigits(slot(), code, kDateDigits);
    return 1;
}
int32_t dateDecodeCharacters(void *value, int16_t, int16_t) {
    uint64_t code = 0;
    if (!slot() || !readDigits(slot(), kDateDigits, code)) return 0;
    return dateFromCode(code, value) ? 1 : 0;
}

// ---- DOUBLE: the bits with the sign flipped --------------------------------

int32_t doubleEncodeCharacters(void *value, int16_t, int16_t) {
    uint8_t *out = slot();
    if (!out) return 0;
    double d;
    std::memcpy(&d, value, sizeof d);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // With the sign bit flipped, nonnegative numbers get larger leading digits than negative ones.
    const uint32_t high = static_cast<uint32_t>(bits >> 32) ^ kSignBit;
    const auto low = static_cast<uint32_t>(bits);
    writeDigits(out, high, kDoubleHalfDigits);
    writeDigits(out + kDoubleHalfDigits, low, kDoubleHalfDigits);
    // Trailing zero digits are dropped to shorten the text, but one character always stays, since
    // the decoder refuses an empty slot. For 1.0 the high half is 0xBFF00000 with digits 2, 31, 31
    // and then zeros, so three characters remain.
    int n = kDoubleCharacters;
    while (n > 1 && out[n - 1] == kDigitBase) --n;
    out[n] = 0;
    return 1;
}
int32_t doubleDecodeCharacters(void *value, int16_t, int16_t) {
    const uint8_t *in = slot();
    if (!in) return 0;
    // Digits dropped from the end were zeros.
    uint8_t digits[kDoubleCharacters];
    int n = 0;
    // Copied to a local array so that the dropped zeros can be filled in without changing the
    // slot.
    for (; n < kDoubleCharacters && in[n] != 0; ++n) digits[n] = in[n];
    if (n == 0) return 0;
    for (int i = n; i < kDoubleCharacters; ++i) digits[i] = kDigitBase;
    uint64_t high = 0;
    uint64_t low = 0;
    if (!readDigits(digits, kDoubleHalfDigits, high) || !readDigits(digits + kDoubleHalfDigits, kDoubleHalfDigits, low))
        return 0;
    // A first digit of 4 would stand for 4 * 2^30 = 2^32, beyond a 32-bit half. It has to be
    // refused here, as the cast below would silently drop the extra bits of the high half.
    if (digits[0] - kDigitBase > kDoubleTopDigitMax || digits[kDoubleHalfDigits] - kDigitBase > kDoubleTopDigitMax)
        return 0;
    const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(high) ^ kSignBit) << 32) | low;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    std::memcpy(value, &d, sizeof d);
    return 1;
}

// ---- TIME: hour, minute, second --------------------------------------------

bool validTime(int32_t h, int32_t m, int32_t s) { return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59; }

// Replaces the whole structure like dateFromCode, so a date already in value is not kept.
void writeTime(void *value, int32_t h, int32_t m, int32_t s) {
    FieldDateTime v{};
    v.hour = static_cast<int16_t>(h);
    v.minute = static_cast<int16_t>(m);
    v.second = static_cast<int16_t>(s);
    writeDateTime(value, v);
}

int32_t timeEncodePacked(void *value, int16_t, int16_t) {
    const FieldDateTime v = readDateTime(value);
    if (!slot() || !validTime(v.hour, v.minute, v.second)) return 0;
    // 14:05:09 becomes 140509. The largest value, 235959, fits the 20 bits given for TIME in
    // kindLayout.
    put32(slot(), static_cast<uint32_t>(v.hour * kHourFactor + v.minute * kMinuteFactor + v.second));
    return 1;
}
int32_t timeDecodePacked(void *value, int16_t, int16_t) {
    if (!slot()) return 0;
    const uint32_t n = get32(slot());
    // 140509 splits into 14, 509 / 100 = 5 and 9. Not every number is a time: 126099 gives minute
    // 60 and second 99 and is refused below.
    const auto h = static_cast<int32_t>(n / kHourFactor);
    const auto m = static_cast<int32_t>(n % kHourFactor / kMinuteFactor);
    const auto s = static_cast<int32_t>(n % kMinuteFactor);
    if (!validTime(h, m, s)) return 0;
    writeTime(value, h, m, s);
    return 1;
}
// One digit of the hour, two of the minute, two of the second.
int32_t timeEncodeCharacters(void *value, int16_t, int16_t) {
    const FieldDateTime v = readDateTime(value);
    uint8_t *out = slot();
    if (!out || !validTime(v.hour, v.minute, v.second)) return 0;
    // One 5-bit digit reaches 31, enough for hour 23, but minutes and seconds up to 59 need two.
    // The groups start at 0, 1 and 3, and the last terminator lands at out[5].
    writeDigits(out, static_cast<uint64_t>(v.hour), 1);
    writeDigits(out + 1, static_cast<uint64_t>(v.minute), 2);
    writeDigits(out + 3, static_cast<uint64_t>(v.second), 2);
    return 1;
}
int32_t timeDecodeCharacters(void *value, int16_t, int16_t) {
    const uint8_t *in = slot();
    uint64_t h = 0, m = 0, s = 0;
    // Two digits can hold up to 1023, so readable digits alone do not make a time; validTime still
    // has to check the ranges.
    if (!in || !readDigits(in, 1, h) || !readDigits(in + 1, 2, m) || !readDigits(in + 3, 2, s)) return 0;
    if (!validTime(static_cast<int32_t>(h), static_cast<int32_t>(m), static_cast<int32_t>(s))) return 0;
    writeTime(value, static_cast<int32_t>(h), static_cast<int32_t>(m), static_cast<int32_t>(s));
    return 1;
}

// A TXT field is kept only in its pool's value dictionary; packing its value
// into a record is a configuration error, told in a plain box.
int32_t refuseTxtPacked(void *, int16_t, int16_t) {
    dbe::showMessage(msg::kTxtNotPacked, msg::kTxtNotPackedCaption, dbe::kStylePlain);
    return 0;
}

}  // namespace

// Fills table entries for forms a kind does not have, so a caller can call any of the four and
// gets a plain failure.
int32_t refusingCodec(void *, int16_t, int16_t) { return 0; }

// The two numbers are the widths in bits of the packed and the character form. The latter follow
// from the digits written here: BIN 8 * 5 = 40, AMOUNT (1 + 19) * 5 = 100, DOUBLE 14 * 5 = 70,
// TIME 5 * 5 = 25. The text must match exactly, case included; anything else gives Unknown with
// zero widths.
KindLayout kindLayout(std::string_view text, int16_t a) {
    if (text == "SHORT") return {FieldKind::Short, a, a, kKindCodeShort};
    if (text == "BIN") return {FieldKind::Bin, 30, 40, kKindCodeBin};
    if (text == "AMOUNT") return {FieldKind::Amount, 160, 100, kKindCodeAmount};
    if (text == "YYMMDD") return {FieldKind::Date, 15, 15, kKindCodeDate};
    if (text == "DOUBLE") return {FieldKind::Double, 20, 70, kKindCodeDouble};
    if (text == "LONG") return {FieldKind::Long, a, a, kKindCodeLong};
    if (text == "TIME") return {FieldKind::Time, 20, 25, kKindCodeTime};
    if (text == "CHARC") return {FieldKind::Charc, 30, 30, kKindCodeText};
    if (text == "TXT") return {FieldKind::Txt, a, 30, kKindCodeText};
    return {FieldKind::Unknown, 0, 0, kKindCodeShort};
}

// The order in each list matters: packed encoder, packed decoder, character encoder, character
// decoder.
FieldCodecs codecsOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Short:
            return {shortEncodePacked, shortDecodePacked, shortEncodeCharacters, shortDecodeCharacters};
        case FieldKind::Long:
            return {longEncodePacked, longDecodePacked, longEncodeCharacters, longDecodeCharacters};
        case FieldKind::Bin:
            return {binEncodePacked, binDecodePacked, binEncodeCharacters, binDecodeCharacters};
        case FieldKind::Amount:
            return {amountEncodePacked, amountDecodePacked, amountEncodeCharacters, amountDecodeCharacters};
        case FieldKind::Date:
            return {dateEncodePacked, dateDecodePacked, dateEncodeCharacters, dateDecodeCharacters};
        case FieldKind::Double:
            return {refusingCodec, refusingCodec, doubleEncodeCharacters, doubleDecodeCharacters};
        case FieldKind::Time:
            return {timeEncodePacked, timeDecodePacked, timeEncodeCharacters, timeDecodeCharacters};
        case FieldKind::Charc:
            return {charcEncodePacked, charcDecodePacked, charcEncodeCharacters, charcDecodeCharacters};
        case FieldKind::Txt:
            // Only packing a TXT value tells the user; unpacking one just fails.
            return {refuseTxtPacked, refusingCodec, txtEncodeCharacters, txtDecodeCharacters};
        case FieldKind::Unknown:
            break;
    }
    return {refusingCodec, refusingCodec, refusingCodec, refusingCodec};
}

// The two kinds excluded are those whose packed encoder in codecsOf is refusingCodec, so the two
// functions must be changed together.
bool hasPackedForm(FieldKind kind) { return kind != FieldKind::Double && kind != FieldKind::Unknown; }

}  // namespace zul
