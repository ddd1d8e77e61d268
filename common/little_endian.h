// Little-endian fields of the stored files (dictionary pages and files,
// pool files, the record file), read and written byte by byte: files are an
// interface, so no struct images and no alignment assumptions.
#pragma once

#include <cstdint>

namespace dbe {

inline uint16_t get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t getSigned16(const uint8_t *p) { return static_cast<int16_t>(get16(p)); }
inline uint32_t get24(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16);
}
inline uint32_t get32(const uint8_t *p) { return get24(p) | (static_cast<uint32_t>(p[3]) << 24); }

inline void put16(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put24(uint8_t *p, uint32_t v) {
    put16(p, v);
    p[2] = static_cast<uint8_t>(v >> 16);
}
inline void put32(uint8_t *p, uint32_t v) {
    put24(p, v);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace dbe
