// The CHARC kind: texts kept in a value file of the pool, a field holding
// only the text's offset in that file.
//
// Value file: the texts one after the other, each a little-endian u16
// length followed by that many bytes (no terminator). A field's code is the
// offset of the text's length, below 2^30 - 1; the code 2^30 - 1 (all 30
// bits set, -1 in the field's width) stands for an empty text, which takes
// no room in the file. The packed form is the code as a u32; the character
// form is the code in 6 digits of 5 bits.
#include <cstring>

#include "common/little_endian.h"
#include "storage/base/character_digits.h"
#include "storage/tables/codec_context.h"
#include "storage/tables/field_codecs.h"
#include "storage/tables/value_text.h"

using dbe::get32;
using dbe::put32;

namespace zul {
namespace {

// 30 bits of code: six characters of 5 bits.
constexpr uint32_t kCodeMask = 0x3FFFFFFF;
constexpr uint32_t kEmptyText = kCodeMask;
constexpr int kCodeDigits = 6;


// Appends the text (trailing blanks dropped) to the value file; its code.
bool storeText(const void *value, uint32_t &code) {
    const auto *text = static_cast<const char *>(value);
    if (!text) return false;
    std::size_t n = ::strnlen(text, kValueTextSize);
    if (n >= kValueTextSize) return false;
    while (n > 0 && text[n - 1] == ' ') --n;
    if (n == 0) {
        code = kEmptyText;
        return true;
    }
    std::FILE *file = codecContext().charcFile;
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return false;
    const long offset = std::ftell(file);
    if (offset < 0 || static_cast<unsigned long>(offset) + 2 + n >= kEmptyText) return false;
    const uint8_t length[2] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    if (std::fwrite(length, 1, 2, file) != 2 || std::fwrite(text, 1, n, file) != n) return false;
    code = static_cast<uint32_t>(offset);
    return true;
}

// Reads the text of code into value (cut at a value text's size).
bool loadText(uint32_t code, void *value) {
    auto *out = static_cast<char *>(value);
    if (code > kCodeMask) return false;
    if (code == kEmptyText) {
        out[0] = '\0';
        return true;
    }
    std::FILE *file = codecContext().charcFile;
    uint8_t length[2];
    if (!file || std::fseek(file, static_cast<long>(code), SEEK_SET) != 0 || std::fread(length, 1, 2, file) != 2)
        return false;
    const std::size_t n = static_cast<std::size_t>(length[0] | (length[1] << 8));
    const std::size_t kept = n < kValueTextSize ? n : kValueTextSize - 1;
    if (std::fread(out, 1, kept, file) != kept) return false;
    out[kept] = '\0';
    return true;
}

}  // namespace

int32_t charcEncodePacked(void *value, int16_t, int16_t) {
    uint32_t code = 0;
    if (!codecContext().slot || !storeText(value, code)) return 0;
    put32(codecContext().slot, code);
    return 1;
}

int32_t charcDecodePacked(void *value, int16_t, int16_t) {
    const uint8_t *in = codecContext().slot;
    return in && loadText(get32(in), value) ? 1 : 0;
}

int32_t charcEncodeCharacters(void *value, int16_t, int16_t) {
    uint8_t *out = codecContext().slot;
    uint32_t code = 0;
    if (!out || !storeText(value, code)) return 0;
    writeCharacterDigits(out, code, kCodeDigits);
    out[kCodeDigits] = 0;
    return 1;
}

int32_t charcDecodeCharacters(void *value, int16_t, int16_t) {
    const uint8_t *in = codecContext().slot;
    if (!in) return 0;
    uint64_t code = 0;
    if (!readCharacterDigits(in, kCodeDigits, code)) return 0;
    return loadText(static_cast<uint32_t>(code), value) ? 1 : 0;
}

}  // namespace zul
