#include "storage/tables/value_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "storage/dict/word_recoding.h"
#include "storage/tables/codec_context.h"
#include "storage/base/error_box.h"
#include "storage/tables/table_descriptor.h"
#include "storage/base/messages.h"

namespace zul {
namespace {

// Bytes of a work record cleared before a decode: the largest numeric or
// date value (a FieldDateTime) with room to spare.
constexpr std::size_t kClearedWorkHead = 32;
// The year of a date record prints relative to 1900, without a limit.
constexpr int kYearBase = 1900;

void copyText(const char *text, char *out, std::size_t outSize) {
    if (outSize == 0) return;
    const std::size_t n = ::strnlen(text, outSize - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// A whole number in decimal, as "%d" and "%ld" print it, cut to outSize.
void formatWhole(int32_t v, char *out, std::size_t outSize) {
    // Room of the longest, "-2147483648", and its terminator.
    constexpr std::size_t kWholeRoom = 12;
    if (outSize >= kWholeRoom) {
        *std::to_chars(out, out + outSize - 1, v).ptr = '\0';
        return;
    }
    char text[16];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, v);
    *r.ptr = '\0';
    copyText(text, out, outSize);
}

}  // namespace

void formatFieldValue(const uint8_t *work, uint8_t kindCode, char *out, std::size_t outSize) {
    if (outSize == 0) return;
    switch (kindCode) {
        case kKindCodeShort: {
            int16_t v;
            std::memcpy(&v, work, sizeof v);
            formatWhole(v, out, outSize);
            return;
        }
        case kKindCodeLong: {
            int32_t v;
            std::memcpy(&v, work, sizeof v);
            formatWhole(v, out, outSize);
            return;
        }
        case kKindCodeDouble: {
            double v;
            std::memcpy(&v, work, sizeof v);
            char text[512];
            std::snprintf(text, sizeof text, "%.2f", v);
            if (char *point = std::strchr(text, '.')) {
                char *end = point + std::strlen(point);
                while (end > point + 1 && end[-1] == '0') --end;
                if (end == point + 1) end = point;
                *end = '\0';
            }
            copyText(text, out, outSize);
            return;
        }
        case kKindCodeDate: {
            FieldDateTime v;
            std::memcpy(&v, work, sizeof v);
            if (v.hour == 0 && v.minute == 0 && v.second == 0)
                std::snprintf(out, outSize, "%.2d.%.2d.%.2d", v.year - kYearBase, v.month, v.day);
            else
                std::snprintf(out, outSize, "%.2d-%.2d-%.2d %.2d.%.2d.%.2d", v.year - kYearBase, v.month, v.day,
                              v.hour, v.minute, v.second);
            return;
        }
        case kKindCodeTime: {
            FieldDateTime v;
            std::memcpy(&v, work, sizeof v);
            std::snprintf(out, outSize, "%.2d.%.2d.%.2d", v.hour, v.minute, v.second);
            return;
        }
        case kKindCodeText:
        case kKindCodeAmount:
        case kKindCodeBin:
            copyText(reinterpret_cast<const char *>(work), out, outSize);
            return;
        default:
            return;
    }
}

int32_t decodeFieldText(FieldCodec decoder, const TableField &field, const uint8_t *slotBytes, char *out,
                        std::size_t outSize) {
    // A work record of its own per call: the decoders write up to a value
    // text into it, and its end stays a terminator. Only the head that the
    // numeric and date values take is cleared: a decoder that succeeds
    // writes its whole value.
    std::array<uint8_t, kDecodeWorkSize> work;
    std::memset(work.data(), 0, kClearedWorkHead);
    int32_t done = 0;
    {
        CodecScope codec(const_cast<uint8_t *>(slotBytes));
        done = decoder ? decoder(work.data(), field.a, field.b) : 0;
    }
    if (done == 0) {
        ErrorBox(msg::kFieldUnpackFailed, msg::kGetZnpznCaption);
        return 0;
    }
    work[kDecodeWorkSize - 1] = 0;
    formatFieldValue(work.data(), field.kindCode, out, outSize);
    return 1;
}

int32_t GetZNPZN(const uint8_t *coded, char *out, std::size_t outSize, const TableField &field) {
    return decodeFieldText(field.codecs.decodeCharacters, field, coded, out, outSize);
}

// ---- TXT character codecs --------------------------------------------------

int32_t txtEncodeCharacters(void *value, int16_t a, int16_t) {
    uint8_t *out = codecContext().slot;
    if (!out || !value) return 0;
    const int32_t maximum = a < 1 ? 1 : (a > kMaxTxtCodes ? kMaxTxtCodes : a);
    std::string text(static_cast<const char *>(value), ::strnlen(static_cast<const char *>(value), kValueTextSize - 1));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::optional<std::string> coded = recodeWord(text, false);
    // Too long: drop as many characters from the end as the coded form has
    // codes too many, and code again.
    while (coded && static_cast<int32_t>(coded->size()) > maximum) {
        const std::size_t excess = coded->size() - static_cast<std::size_t>(maximum);
        text.resize(text.size() > excess ? text.size() - excess : 0);
        coded = recodeWord(text, false);
    }
    if (!coded) return 0;
    std::memcpy(out, coded->data(), coded->size());
    out[coded->size()] = 0;
    return 1;
}

int32_t txtDecodeCharacters(void *value, int16_t, int16_t) {
    const uint8_t *in = codecContext().slot;
    if (!in || !value) return 0;
    const auto *coded = reinterpret_cast<const char *>(in);
    const std::string text = decodeWord(std::string_view(coded, ::strnlen(coded, kCodecSlotSize)));
    copyText(text.c_str(), static_cast<char *>(value), kValueTextSize);
    return 1;
}

}  // namespace zul
