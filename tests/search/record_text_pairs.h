// The pairs of a record text buffer as the exports hand it out: tag, zero
// byte, value, zero byte, ..., ended by an empty tag.
#pragma once

#include <string>

#include "search/dataset/record_text.h"

namespace fyn_test {

inline fyn::RecordText pairsOf(const char *buffer) {
    fyn::RecordText out;
    while (*buffer) {
        std::string tag = buffer;
        buffer += tag.size() + 1;
        std::string value = buffer;
        buffer += value.size() + 1;
        out.push_back({tag, value});
    }
    return out;
}

// The value of the first pair with the tag, or "(none)".
inline std::string valueIn(const fyn::RecordText &text, const std::string &tag) {
    for (const auto &p : text)
        if (p.tag == tag) return p.value;
    return "(none)";
}

}  // namespace fyn_test
