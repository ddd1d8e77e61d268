// Records of model "L" tables: fixed-length byte strings in which every
// field holds the low bits of its packed form.
//
// Bit order: a record is a string of bits numbered from 0, bit n being bit
// (n mod 8) of byte n / 8 (least significant first). A field of width w at
// byte position p and bit position q takes bits 8p + q to 8p + q + w - 1,
// holding bit i of its packed form (bit i mod 8 of the form's byte i / 8,
// the form being little-endian) at bit 8p + q + i. Pool files store the
// records with this layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zul {

struct Table;
struct TableField;

// Bytes of the largest packed form (AMOUNT's 160 bits) and room to spare.
inline constexpr int32_t kPackedFormSize = 32;

// Writes the low width bits of source to record at bit position bit, 8
// bits a step; the other bits of the record stay as they were.
void writeBits(uint8_t *record, int32_t bit, const uint8_t *source, int32_t width);
// Reads width bits of record from bit position bit into target (whose bits
// past width are cleared, up to the byte holding the last bit).
void readBits(const uint8_t *record, int32_t bit, uint8_t *target, int32_t width);

// Encodes value with the field's packed encoder and stores it in the
// record. 1 done, 0 when the encoder refused (the record is unchanged).
int32_t storeFieldValue(uint8_t *record, const TableField &field, const void *value);
// Reads the field's packed form out of the record (kPackedFormSize bytes).
void loadFieldCode(const uint8_t *record, const TableField &field, uint8_t *packed);
// The number a SHORT or LONG field of at most 32 bits holds in the record,
// read straight from its bits as its packed decoder gives it. False for the
// other fields and where the decoder refuses the form.
bool wholeFieldValue(const uint8_t *record, const TableField &field, int32_t &value);
// The field's value in the record as text (see value_text.h); 0 when its
// decoder refused (with the unpacking message).
int32_t fieldText(const uint8_t *record, const TableField &field, char *out, std::size_t outSize);

}  // namespace zul
