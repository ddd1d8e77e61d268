#include "storage/tables/record_bits.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "storage/tables/codec_context.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/value_text.h"

namespace zul {
namespace {

// Masks of the low n bits, n = 0..8.
constexpr uint8_t kLowMasks[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

int32_t fieldBit(const TableField &field) { return field.bytePosition * 8 + field.bitPosition; }

// Room of the longest whole number's text, "-2147483648", and its
// terminator.
constexpr std::size_t kWholeTextRoom = 12;

}  // namespace

void writeBits(uint8_t *record, int32_t bit, const uint8_t *source, int32_t width) {
    const auto first = static_cast<uint32_t>(bit % 8);
    if (width > 0 && first + static_cast<uint32_t>(width) <= 64) {
        // The bytes the field spans, at most eight, changed as one number;
        // only those bytes are read and written.
        uint8_t *p = record + bit / 8;
        const uint32_t spanned = (first + static_cast<uint32_t>(width) + 7) / 8;
        const auto bytes = static_cast<uint32_t>((width + 7) / 8);
        uint64_t bits = 0;
        uint64_t window = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bits, source, bytes);
            std::memcpy(&window, p, spanned);
        } else {
            for (uint32_t b = 0; b < bytes; ++b) bits |= static_cast<uint64_t>(source[b]) << (8 * b);
            for (uint32_t b = 0; b < spanned; ++b) window |= static_cast<uint64_t>(p[b]) << (8 * b);
        }
        const uint64_t low = width < 64 ? (uint64_t{1} << width) - 1 : ~uint64_t{0};
        window = (window & ~(low << first)) | ((bits & low) << first);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &window, spanned);
        } else {
            for (uint32_t b = 0; b < spanned; ++b) p[b] = static_cast<uint8_t>(window >> (8 * b));
        }
        return;
    }
    for (int32_t done = 0; done < width; done += 8) {
        const int32_t n = width - done < 8 ? width - done : 8;
        const auto bits = static_cast<uint32_t>(source[done / 8] & kLowMasks[n]);
        const int32_t at = bit + done;
        const auto shift = static_cast<uint32_t>(at % 8);
        uint8_t *p = record + at / 8;
        // The n bits span one byte or two.
        const uint32_t mask = static_cast<uint32_t>(kLowMasks[n]) << shift;
        const uint32_t window = static_cast<uint32_t>(p[0]) | (shift + static_cast<uint32_t>(n) > 8 ? static_cast<uint32_t>(p[1]) << 8 : 0u);
        const uint32_t merged = (window & ~mask) | (bits << shift);
        p[0] = static_cast<uint8_t>(merged);
        if (shift + static_cast<uint32_t>(n) > 8) p[1] = static_cast<uint8_t>(merged >> 8);
    }
}

void readBits(const uint8_t *record, int32_t bit, uint8_t *target, int32_t width) {
    const auto first = static_cast<uint32_t>(bit % 8);
    if (width > 0 && first + static_cast<uint32_t>(width) <= 64) {
        // The bytes the field spans, at most eight, read as one number; only
        // those bytes are read.
        const uint8_t *p = record + bit / 8;
        const uint32_t spanned = (first + static_cast<uint32_t>(width) + 7) / 8;
        const auto bytes = static_cast<uint32_t>((width + 7) / 8);
        uint64_t window = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&window, p, spanned);
        } else {
            for (uint32_t b = 0; b < spanned; ++b) window |= static_cast<uint64_t>(p[b]) << (8 * b);
        }
        window >>= first;
        if (width < 64) window &= (uint64_t{1} << width) - 1;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(target, &window, bytes);
        } else {
            for (uint32_t b = 0; b < bytes; ++b) target[b] = static_cast<uint8_t>(window >> (8 * b));
        }
        return;
    }
    for (int32_t done = 0; done < width; done += 8) {
        const int32_t n = width - done < 8 ? width - done : 8;
        const int32_t at = bit + done;
        const auto shift = static_cast<uint32_t>(at % 8);
        const uint8_t *p = record + at / 8;
        uint32_t window = p[0];
        if (shift + static_cast<uint32_t>(n) > 8) window |= static_cast<uint32_t>(p[1]) << 8;
        target[done / 8] = static_cast<uint8_t>((window >> shift) & kLowMasks[n]);
    }
}

int32_t storeFieldValue(uint8_t *record, const TableField &field, const void *value) {
    if (field.firstWidth <= 0 || field.firstWidth > kPackedFormSize * 8) return 0;
    uint8_t packed[kCodecSlotSize] = {};
    {
        CodecScope codec(packed);
        if (field.codecs.encodePacked(const_cast<void *>(value), field.a, field.b) == 0) return 0;
    }
    writeBits(record, fieldBit(field), packed, field.firstWidth);
    return 1;
}

void loadFieldCode(const uint8_t *record, const TableField &field, uint8_t *packed) {
    std::memset(packed, 0, kPackedFormSize);
    if (field.firstWidth <= 0 || field.firstWidth > kPackedFormSize * 8) return;
    readBits(record, fieldBit(field), packed, field.firstWidth);
}

namespace {

// The general way of fieldText: the packed form through the field's
// decoder and the text of its kind. Kept apart, so that the short way does
// not set up its work space.
[[gnu::noinline]] int32_t decodedFieldText(const uint8_t *record, const TableField &field, char *out,
                                           std::size_t outSize) {
    // The decoder may read the whole slot: what the load leaves is cleared
    // here, the rest by the load.
    uint8_t packed[kCodecSlotSize];
    std::memset(packed + kPackedFormSize, 0, sizeof packed - kPackedFormSize);
    loadFieldCode(record, field, packed);
    return decodeFieldText(field.codecs.decodePacked, field, packed, out, outSize);
}

}  // namespace

bool wholeFieldValue(const uint8_t *record, const TableField &field, int32_t &value) {
    if ((field.kind != FieldKind::Short && field.kind != FieldKind::Long) || field.firstWidth <= 0 ||
        field.firstWidth > 32)
        return false;
    // The bytes the field spans (at most five), least significant first.
    const auto bit = static_cast<uint32_t>(fieldBit(field));
    const uint8_t *p = record + bit / 8;
    const uint32_t first = bit % 8;
    const uint32_t spanned = (first + static_cast<uint32_t>(field.firstWidth) + 7) / 8;
    uint64_t window = 0;
    uint32_t b = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (spanned >= 4) {
            uint32_t low = 0;
            std::memcpy(&low, p, sizeof low);
            window = low;
            b = 4;
        }
    }
    for (; b < spanned; ++b) window |= static_cast<uint64_t>(p[b]) << (8 * b);
    const auto form = static_cast<uint32_t>((window >> first) & ((uint64_t{1} << field.firstWidth) - 1));
    return wholePackedValue(field.kind, field.a, field.b, form, value);
}

int32_t fieldText(const uint8_t *record, const TableField &field, char *out, std::size_t outSize) {
    // A SHORT or LONG number is printed straight from the record's bits, as
    // its decoder and the text of its kind give it; a form the decoder
    // refuses, and a text that may need cutting, take the general way.
    int32_t value = 0;
    if (outSize >= kWholeTextRoom && wholeFieldValue(record, field, value)) {
        *std::to_chars(out, out + outSize - 1, value).ptr = '\0';
        return 1;
    }
    return decodedFieldText(record, field, out, outSize);
}

}  // namespace zul
