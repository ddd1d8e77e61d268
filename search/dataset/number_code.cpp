/*
 * Converts between numbers and their five-byte codes, with packNum5 as the one place that produces
 * the bytes.
 */
#include "search/dataset/number_code.h"

namespace fyn {

// 1000 is 31 * 32 + 8 and becomes 80 80 80 9F 88 in hex.
int packNum5(uint32_t n, unsigned char out[6]) {
    out[0] = static_cast<unsigned char>((n >> 20) + 128u);
    out[1] = static_cast<unsigned char>(((n >> 15) & 31u) + 128u);
    out[2] = static_cast<unsigned char>(((n >> 10) & 31u) + 128u);
    out[3] = static_cast<unsigned char>(((n >> 5) & 31u) + 128u);
    out[4] = static_cast<unsigned char>((n & 31u) + 128u);
    out[5] = 0;
    return 1;
}

std::string num5Text(uint32_t n) {
    unsigned char code[6];
    packNum5(n, code);
    return std::string(reinterpret_cast<const char *>(code), kNum5Length);
}

uint32_t unpackNum5(const unsigned char code[5]) {
    uint32_t n = 0;
    // Reads the most significant digit first: 9F 88 gives 31 * 32 + 8 = 1000.
    for (int i = 0; i < kNum5Length; ++i) n = n * 32u + (static_cast<uint32_t>(code[i]) - 128u);
    return n;
}

}  // namespace fyn
