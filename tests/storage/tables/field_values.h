// Values of the date and time kinds and character forms of TXT texts, as
// the tests of codecs, records and pools build them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "storage/tables/codec_context.h"
#include "storage/tables/field_codecs.h"

namespace zul::test {

inline FieldDateTime date(int y, int m, int d) {
    FieldDateTime v{};
    v.year = static_cast<int16_t>(y);
    v.month = static_cast<int16_t>(m);
    v.day = static_cast<int16_t>(d);
    return v;
}

inline FieldDateTime timeOfDay(int h, int m, int s) {
    FieldDateTime v{};
    v.hour = static_cast<int16_t>(h);
    v.minute = static_cast<int16_t>(m);
    v.second = static_cast<int16_t>(s);
    return v;
}

// The TXT character form of text for a field of parameter A = a.
inline std::string txtForm(const std::string &text, int16_t a = 60) {
    uint8_t slot[kCodecSlotSize] = {};
    CodecScope codec(slot);
    EXPECT_EQ(codecsOf(FieldKind::Txt).encodeCharacters(const_cast<char *>(text.c_str()), a, 0), 1);
    return reinterpret_cast<const char *>(slot);
}

}  // namespace zul::test
