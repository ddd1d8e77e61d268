/*
 * Decodes one UTF-8 sequence at a time and maps each code point to one CP866 byte, giving up on
 * the whole text at the first failure.
 */
#include "tools/delivery/text_cp866.h"

#include "common/code_page_literal.h"

namespace delivery {

std::optional<std::string> utf8ToCp866Strict(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp;
        std::size_t len;
        // The lead byte sets the length and top bits: D0 90 starts with 0x10, then (0x10 << 6) |
        // 0x10 gives U+0410.
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1Fu; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0Fu; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07u; len = 4; }
        else return std::nullopt;
        // Checked before the continuation bytes are read, so a cut-off sequence cannot index past
        // the end.
        if (i + len > s.size()) return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        int code = dbe::cp866Byte(cp);
        if (code < 0) return std::nullopt;
        out.push_back(static_cast<char>(code));
        i += len;
    }
    return out;
}

}  // namespace delivery
