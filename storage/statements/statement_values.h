// Values of statements: the texts of the host's value buffers turned into
// field values and stored codes, and the base-32 characters of index words.
//
// A value text has the form a field's value prints in (see value_text.h):
// SHORT and LONG decimal numbers, DOUBLE a decimal fraction, YYMMDD
// "yy.mm.dd" with year - 1900 (optionally followed by " hh.mm.ss" after a
// "-" form "yy-mm-dd"), TIME "hh.mm.ss", and the text kinds (BIN, AMOUNT,
// CHARC, TXT) the text itself. The record number (the key code) is a
// decimal number.
#pragma once

#include <cstdint>
#include <string>

#include "storage/base/character_digits.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/field_codecs.h"

namespace zul {

struct Table;
struct TableField;

// A field value in the form its codecs take (see field_codecs.h).
struct FieldValue {
    int16_t shortValue = 0;
    int32_t longValue = 0;
    double doubleValue = 0;
    FieldDateTime dateTime{};
    std::string text;
    FieldKind kind = FieldKind::Unknown;

    void *address();
};

// Reads text as a value of field; false when it is none.
bool valueFromText(const TableField &field, const char *text, FieldValue &out);

// The stored code of a value text: the field's packed form (kCodecSlotSize
// bytes, little-endian). False for a text that is no value of the field
// and for CHARC fields, whose code is a place in the value file.
bool codeFromText(const TableField &field, const char *text, uint8_t *packed);

// The stored number of a SHORT or LONG value text: the packed form
// codeFromText gives it (whose bytes past the low four are 0). False for
// the other kinds and for a text that is no value of the field.
bool wholeCodeFromText(const TableField &field, const char *text, uint32_t &stored);

// Appends the characters a value text of field gives in a key: its stored
// code (codeFromText) in width base-32 characters (appendDigits). False,
// and nothing appended, when codeFromText refuses the text. number, when
// given, is the whole number the text prints (a value an outer level
// published), taken instead of reading the text again.
bool appendKeyDigits(std::string &key, const TableField &field, const char *text, int32_t width,
                     const int64_t *number = nullptr);

// The low 32 bits of a packed form as a signed number: what residual
// comparisons compare.
int32_t signedCode(const uint8_t *packed);

// Appends the low 5 * width bits of a packed form as width base-32
// characters (0x80 + digit, most significant first).
void appendDigits(std::string &word, const uint8_t *packed, int32_t width);
// Appends the low 5 * width bits of number as width base-32 characters
// (width at most 12).
void appendNumberDigits(std::string &word, uint64_t number, int32_t width);
// The number of width base-32 characters at text (each taken by its low
// five bits).
inline uint32_t readDigits(const char *text, int32_t width) {
    uint32_t n = 0;
    for (int32_t k = 0; k < width; ++k)
        n = (n << kDigitBits) | ((static_cast<uint8_t>(text[k]) - kDigitBase) & kDigitMask);
    return n;
}
// The packed form (kCodecSlotSize bytes) of width base-32 characters at
// text: the inverse of appendDigits.
void packedFromDigits(const char *text, int32_t width, uint8_t *packed);

}  // namespace zul
