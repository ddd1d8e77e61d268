// The variable-length word number code of the record file.
//
// A record lists its words as word numbers of the record dictionary of its
// segment, each in one to three bytes:
//   first byte below 0x80      one byte,    value b0
//   0x80 .. 0xBF               two bytes,   (b0 - 0x80) * 256 + b1
//   0xC0 .. 0xDF               three bytes, (b0 - 0xC0) * 65536 + b1 * 256 + b2
//   0xE0 and above             no number
// Writers use one byte below 0x80, two below 0x4000, else three; numbers of
// 0x200000 and more have no code (their first byte would read as "no number").
#pragma once

#include <cstddef>
#include <cstdint>

namespace fyn {

inline constexpr uint32_t kOneByteWordNumberLimit = 0x80;
inline constexpr uint32_t kTwoByteWordNumberLimit = 0x4000;
inline constexpr uint32_t kWordNumberCodeLimit = 0x200000;
inline constexpr int kMaxWordNumberCodeLength = 3;

// Writes the code of n into out; returns its length (1 to 3), or 0 when n
// has no code.
int encodeWordNumber(uint32_t n, unsigned char out[3]);

// Reads one word number at *cursor, before end, and moves the cursor past
// it. Returns -1 without moving at a first byte of 0xE0 or more, at the end,
// and for a code cut off by the end; a walk ends there.
int32_t nextWordNumber(const unsigned char *&cursor, const unsigned char *end);

}  // namespace fyn
