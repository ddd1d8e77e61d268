// Field kinds and the four value codecs each kind carries: encode and
// decode of the packed form (bits of a model "L" record) and of the
// character form (5-bit characters stored as byte + 128, used in dictionary
// words). A codec takes the value's address and the field's parameters A
// and B and returns 1 when done, 0 when refused.
//
// Encoders read the value and write into the conversion slot (see
// codec_context.h); decoders read the slot and write the value. Values:
//
//   kind     value (encode input, decode output)   packed form in the slot
//   SHORT    int16_t                               u16: value - B, A bits
//   LONG     int32_t                               u32: value + 2^(A-1), A bits
//   BIN      decimal text of 1..8 digits           u32: the number
//   AMOUNT   text of "-+0123456789.", <= 19 chars  the text, 0-terminated (20 B)
//   YYMMDD   FieldDateTime (year, month, day)      u16: the date code (15 bits)
//   DOUBLE   double                                (none)
//   TIME     FieldDateTime (hour, minute, second)  u32: hhmmss as a number
//   CHARC    text                                  u32: offset in the value file
//   TXT      text                                  (none: refused with a box)
//
// Packed forms are little-endian in the slot. Character forms are
// 0-terminated; a digit is 5 bits written as 0x80 + digit, most
// significant first. A value outside its field's range is refused (0),
// never wrapped.
#pragma once

#include <cstdint>
#include <string_view>

namespace zul {

// The kinds of the configuration's second item. The stored kind code alone
// cannot tell CHARC from TXT (both are 5), so the kind is kept beside it.
enum class FieldKind : uint8_t { Short, Bin, Amount, Date, Double, Long, Time, Charc, Txt, Unknown };

// Kind codes as stored in field definitions and table fields.
inline constexpr uint8_t kKindCodeShort = 0;
inline constexpr uint8_t kKindCodeLong = 1;
inline constexpr uint8_t kKindCodeDouble = 2;
inline constexpr uint8_t kKindCodeDate = 3;
inline constexpr uint8_t kKindCodeTime = 4;
inline constexpr uint8_t kKindCodeText = 5;  // CHARC and TXT
inline constexpr uint8_t kKindCodeAmount = 6;
inline constexpr uint8_t kKindCodeBin = 7;

using FieldCodec = int32_t (*)(void *value, int16_t a, int16_t b);

// The value of the date and time kinds: year, month (1..12) and day, then
// hour, minute and second, then a word that decoders clear.
struct FieldDateTime {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int32_t reserved;
};
static_assert(sizeof(FieldDateTime) == 16);

// The date code: ((year + 69) * 12 + month - 1) * 32 + day, within 15 bits,
// so years -69 to 16 (that one up to April) of the year field's scale.
inline constexpr int32_t kDateYearBias = 69;
inline constexpr int32_t kMaxDateCode = 0x7FFF;
// The largest BIN number: eight decimal digits.
inline constexpr int32_t kMaxBinNumber = 99999999;
// The longest AMOUNT text: its packed form of 160 bits keeps the terminator.
inline constexpr int32_t kMaxAmountLength = 19;
// Characters of a DOUBLE's character form before trailing zeros are dropped.
inline constexpr int32_t kDoubleCharacters = 14;

struct FieldCodecs {
    FieldCodec encodePacked;
    FieldCodec decodePacked;
    FieldCodec encodeCharacters;
    FieldCodec decodeCharacters;
};

// Widths and kind code a kind gives a definition; SHORT, LONG and TXT take
// the packed width (and SHORT and LONG the character width) from A.
struct KindLayout {
    FieldKind kind;
    int16_t packedWidth;
    int16_t characterWidth;
    uint8_t kindCode;
};

// The layout of the kind named by text; any other text is FieldKind::Unknown
// with widths 0 and code 0.
KindLayout kindLayout(std::string_view text, int16_t a);

// The codecs of a kind. Every slot holds a callable codec: a kind without a
// form, or a codec not present, refuses (result 0) instead of leaving a null
// pointer to be called.
FieldCodecs codecsOf(FieldKind kind);

// False for the kinds without a packed form (DOUBLE and unknown kinds),
// which a model "L" table cannot store.
bool hasPackedForm(FieldKind kind);

// The SHORT value of a stored number: stored + B as a signed 16-bit
// number, a sum past 32767 wrapping (with A = 16 and B = 0 the code 65535
// is -1), as stored files hold. False when A is no SHORT width or stored
// does not fit in A bits.
inline bool shortFromStored(uint64_t stored, int16_t a, int16_t b, int16_t &value) {
    if (a < 1 || a > 16 || stored >= (1u << a)) return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(stored + static_cast<uint16_t>(b)));
    return true;
}

// The stored number of a SHORT value: value - B, which must fit in A bits
// (A 1..16). False when it does not.
inline bool shortToStored(int16_t value, int16_t a, int16_t b, uint32_t &stored) {
    if (a < 1 || a > 16) return false;
    const int32_t s = static_cast<int32_t>(value) - b;
    if (s < 0 || s >= (1 << a)) return false;
    stored = static_cast<uint32_t>(s);
    return true;
}

// The widths A of LONG, each with its bias 2^(A-1).
inline bool longWidth(int16_t a) { return a == 15 || a == 20 || a == 25 || a == 30; }

// The stored number of a LONG value: value + 2^(A-1), which must fit in A
// bits. False when A is no LONG width or it does not fit.
inline bool longToStored(int32_t value, int16_t a, uint32_t &stored) {
    if (!longWidth(a)) return false;
    const int64_t s = static_cast<int64_t>(value) + (int64_t{1} << (a - 1));
    if (s < 0 || s >= (int64_t{1} << a)) return false;
    stored = static_cast<uint32_t>(s);
    return true;
}

// The LONG value of a stored number: stored - 2^(A-1). False when A is no
// LONG width or stored does not fit in A bits.
inline bool longFromStored(uint64_t stored, int16_t a, int32_t &value) {
    if (!longWidth(a) || stored >= (uint64_t{1} << a)) return false;
    value = static_cast<int32_t>(static_cast<int64_t>(stored) - (int64_t{1} << (a - 1)));
    return true;
}

// The number a SHORT or LONG packed form decodes to, as the kind's packed
// decoder gives it (from the form's low 16 or 32 bits); false for the other
// kinds and where the decoder refuses the form.
inline bool wholePackedValue(FieldKind kind, int16_t a, int16_t b, uint32_t packedLow, int32_t &value) {
    if (kind == FieldKind::Short) {
        int16_t v = 0;
        if (!shortFromStored(packedLow & 0xFFFFu, a, b, v)) return false;
        value = v;
        return true;
    }
    return kind == FieldKind::Long && longFromStored(packedLow, a, value);
}

// The refusing codec of empty slots.
int32_t refusingCodec(void *value, int16_t a, int16_t b);

// The character codecs of TXT (value_text.cpp) and the four CHARC codecs
// (charc_value_file.cpp).
int32_t txtEncodeCharacters(void *value, int16_t a, int16_t b);
int32_t txtDecodeCharacters(void *value, int16_t a, int16_t b);
int32_t charcEncodePacked(void *value, int16_t a, int16_t b);
int32_t charcDecodePacked(void *value, int16_t a, int16_t b);
int32_t charcEncodeCharacters(void *value, int16_t a, int16_t b);
int32_t charcDecodeCharacters(void *value, int16_t a, int16_t b);

}  // namespace zul
