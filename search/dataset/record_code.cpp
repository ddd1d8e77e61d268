/*
 * Converts record numbers to seven-digit text and to five-byte record codes and back. Unpacking
 * takes the segment part from the first two bytes and leaves the other three to indexFromCodeTail,
 * which also serves callers that hold only the tail.
 */
#include "search/dataset/record_code.h"

#include <cstdio>

namespace fyn {

std::string recordNumberText(uint32_t record) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07u", record);
    return digits;
}

// Record 300000 splits into the groups 1, 4, 4, 31 and 0, so the bytes are 129, 132, 132, 159,
// 128.
int packRecCode(uint32_t record, unsigned char out[6]) {
    out[0] = static_cast<unsigned char>(128 + (record >> 18));
    out[1] = static_cast<unsigned char>(128 + ((record >> 13) & 31));
    out[2] = static_cast<unsigned char>(128 + ((record >> 10) & 7));
    out[3] = static_cast<unsigned char>(128 + ((record >> 5) & 31));
    out[4] = static_cast<unsigned char>(128 + (record & 31));
    out[5] = 0;
    return 1;
}

uint32_t unpackRecCode(const unsigned char code[5]) {
    // Unsigned wrap-around keeps the arithmetic defined for bytes below 128;
    // such bytes are no code and give a meaningless number.
    return ((static_cast<uint32_t>(code[0]) - 128u) << 18) +
           ((static_cast<uint32_t>(code[1]) - 128u) << 13) + indexFromCodeTail(code + 2);
}

uint32_t indexFromCodeTail(const unsigned char c[3]) {
    return (static_cast<uint32_t>(c[0]) - 128u) * 1024u + (static_cast<uint32_t>(c[1]) - 128u) * 32u +
           (static_cast<uint32_t>(c[2]) - 128u);
}

}  // namespace fyn
