// Character digits: numbers written as characters of five bits each, the
// byte 0x80 + digit, most significant digit first. The character forms of
// field values, the offsets of CHARC texts and the keys of value entries
// are written this way; the bytes 0x80..0x9F are the 5-bit codes a
// dictionary orders, so numbers of equal length sort as their values.
#pragma once

#include <cstdint>

namespace zul {

inline constexpr uint8_t kDigitBase = 0x80;
inline constexpr int kDigitBits = 5;
inline constexpr uint8_t kDigitMask = 0x1F;

// Writes count digits of value (its low 5 * count bits), no terminator.
inline void writeCharacterDigits(uint8_t *out, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        const int shift = kDigitBits * (count - 1 - i);
        out[i] = static_cast<uint8_t>(kDigitBase + ((value >> shift) & kDigitMask));
    }
}

// Reads count digits; false when a byte is no character digit.
inline bool readCharacterDigits(const uint8_t *in, int count, uint64_t &value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (in[i] < kDigitBase || in[i] > kDigitBase + kDigitMask) return false;
        value = (value << kDigitBits) | static_cast<uint64_t>(in[i] - kDigitBase);
    }
    return true;
}

// The key of value entry n (0..1023) of a pool: two digits and a
// terminator.
inline void valueEntryKey(int32_t n, char key[3]) {
    writeCharacterDigits(reinterpret_cast<uint8_t *>(key), static_cast<uint64_t>(n), 2);
    key[2] = '\0';
}

}  // namespace zul
