// Little-endian fields of the stored files, read and written byte by byte
// (files are an interface: no struct images, no alignment assumptions).
#pragma once

#include <cstdint>

namespace fyn {

inline uint16_t loadLe16(const unsigned char *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t loadLe16Signed(const unsigned char *p) {
    return static_cast<int16_t>(loadLe16(p));
}
inline uint32_t loadLe32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void storeLe16(unsigned char *p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void storeLe32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace fyn
