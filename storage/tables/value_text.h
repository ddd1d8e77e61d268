// Field values as text: a stored value is decoded by its field's codec into
// a work record and formatted by the field's kind code.
//
//   kind code  work record                    text
//   0          int16_t                        "%d"
//   1          int32_t                        "%ld"
//   2          double                         "%.2f" without trailing zeros,
//                                             and without the point when no
//                                             digit is left (12.5, 12, 0)
//   3          FieldDateTime                  "yy.mm.dd" with year - 1900
//                                             (2005 prints as 105), or
//                                             "yy-mm-dd hh.mm.ss" when the
//                                             time is not 00:00:00
//   4          FieldDateTime                  "hh.mm.ss"
//   5, 6, 7    a 0-terminated text            the text
//   above      -                              the output is left as it was
//
// A value text has at most kValueTextSize - 1 characters; longer texts are
// cut. The TXT kind's character codecs live here too: a TXT value is kept
// only as a word of its pool's value dictionary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/tables/field_codecs.h"

namespace zul {

struct TableField;

// Bytes of a value text with its terminator: what an output buffer of the
// exports that give field values must hold.
inline constexpr std::size_t kValueTextSize = 4096;
// Bytes of the work record a decoder writes (a text of kValueTextSize bytes
// and room to spare).
inline constexpr std::size_t kDecodeWorkSize = 4097;
// Codes of a TXT value's character form at most: a value dictionary word is
// the 2-character key and the value within the dispatcher's 219 codes.
inline constexpr int32_t kMaxTxtCodes = 217;

// Formats the work record of a value of kindCode into out (outSize bytes).
void formatFieldValue(const uint8_t *work, uint8_t kindCode, char *out, std::size_t outSize);

// Decodes the bytes of slotBytes with decoder (one of field's codecs) and
// formats the value into out. 0 when the decoder refused: the message
// "Ошибка распаковки поля" (caption "GetZNPZN") is shown and out is left.
int32_t decodeFieldText(FieldCodec decoder, const TableField &field, const uint8_t *slotBytes, char *out,
                        std::size_t outSize);

// The text of a value in its character form (a value dictionary word after
// its key, a key part): field's decode-characters codec, then the format.
int32_t GetZNPZN(const uint8_t *coded, char *out, std::size_t outSize, const TableField &field);

}  // namespace zul
