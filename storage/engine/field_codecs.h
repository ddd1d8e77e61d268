// Field kinds and the four value codecs each kind carries: encode and
// decode of the packed form (bits of a model "L" record) and of the
// character form (5-bit characters stored as byte + 128, used in dictionary
// words). A codec takes the value's address and the field's parameters A
// and B and returns 1 when done, 0 when refused.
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

// The refusing codec of empty slots.
int32_t refusingCodec(void *value, int16_t a, int16_t b);

}  // namespace zul
