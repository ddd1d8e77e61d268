// Readable test output of record text pairs (texts in CP866 are shown as
// they are, control bytes as \xNN).
#pragma once

#include <cstdio>
#include <ostream>

#include "search/dataset/record_text.h"

namespace fyn {

inline void PrintTo(const TextPair &pair, std::ostream *os) {
    auto put = [os](const std::string &s) {
        for (char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                *os << hex;
            } else {
                *os << ch;
            }
        }
    };
    *os << "{";
    put(pair.tag);
    *os << ": ";
    put(pair.value);
    *os << "}";
}

}  // namespace fyn
