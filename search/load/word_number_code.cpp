/*
 * Converts word numbers to their one to three byte codes and back, the first byte telling the
 * length.
 */
#include "search/load/word_number_code.h"

namespace fyn {

// 300 is 0x12C and becomes 0x81 0x2C. The largest number, 0x1FFFFF, starts with 0xDF, the last
// first byte the reader accepts.
int encodeWordNumber(uint32_t n, unsigned char out[3]) {
    if (n < kOneByteWordNumberLimit) {
        out[0] = static_cast<unsigned char>(n);
        return 1;
    }
    if (n < kTwoByteWordNumberLimit) {
        out[0] = static_cast<unsigned char>((n >> 8) + 0x80);
        out[1] = static_cast<unsigned char>(n & 0xFF);
        return 2;
    }
    if (n < kWordNumberCodeLimit) {
        out[0] = static_cast<unsigned char>((n >> 16) + 0xC0);
        out[1] = static_cast<unsigned char>((n >> 8) & 0xFF);
        out[2] = static_cast<unsigned char>(n & 0xFF);
        return 3;
    }
    return 0;
}

// The cursor moves only once the whole code is known to lie before end. Longer codes than needed
// are accepted: 0x80 0x05 reads as 5.
int32_t nextWordNumber(const unsigned char *&cursor, const unsigned char *end) {
    if (cursor >= end) return -1;
    unsigned char b0 = cursor[0];
    std::ptrdiff_t left = end - cursor;
    if (b0 < 0x80) {
        cursor += 1;
        return b0;
    }
    if (b0 < 0xC0) {
        if (left < 2) return -1;
        int32_t v = (b0 - 0x80) * 256 + cursor[1];
        cursor += 2;
        return v;
    }
    if (b0 < 0xE0) {
        if (left < 3) return -1;
        int32_t v = (b0 - 0xC0) * 65536 + cursor[1] * 256 + cursor[2];
        cursor += 3;
        return v;
    }
    return -1;
}

}  // namespace fyn
