// The five-byte number code.
//
// A 32-bit number n is written as five base-32 digits, most significant
// first, each plus 128 (modulo 256), and a zero byte:
//   d0 = (n >> 20) + 128, d1 = ((n >> 15) & 31) + 128, d2 = ((n >> 10) & 31) + 128,
//   d3 = ((n >> 5) & 31) + 128, d4 = (n & 31) + 128.
// For n below 2^27 every byte lies in 0x80..0xFF, so a code holds no zero byte
// and no blank, and codes sort bytewise in numeric order. Word numbers, record
// numbers and counts are embedded in word texts in this form. Larger numbers
// lose their high bits in d0.
#pragma once

#include <cstdint>
#include <string>

namespace fyn {

inline constexpr int kNum5Length = 5;

// Writes the code of n and a zero byte into out[0..5]; returns 1.
int packNum5(uint32_t n, unsigned char out[6]);
// The five code bytes of n as a text (no zero byte).
std::string num5Text(uint32_t n);

// The number of five code bytes: the sum of (d_i - 128) * 32^(4-i), each byte
// read unsigned, in 32-bit arithmetic (bytes below 128 wrap around).
uint32_t unpackNum5(const unsigned char code[5]);

}  // namespace fyn
