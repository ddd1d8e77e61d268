// Texts the host passes to the exports: zero-terminated, possibly null.
#pragma once

#include <cstring>
#include <string_view>

namespace fyn {

// The host's text; a null pointer reads as the empty text.
inline std::string_view hostText(const char *t) { return t ? std::string_view(t) : std::string_view(); }

// Copies a value and its zero byte into the host's out text (nothing for a
// null pointer).
inline void copyToHost(char *out, std::string_view value) {
    if (!out) return;
    std::memcpy(out, value.data(), value.size());
    out[value.size()] = '\0';
}

}  // namespace fyn
