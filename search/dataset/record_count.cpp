/*
 * Finds the record count among the catalogue words and turns it into a number, with 0 standing for
 * a missing or oversized count.
 */
#include "search/dataset/record_count.h"

#include <string_view>

namespace fyn {

std::optional<std::string> recordCountDigits(const Dict &fields) {
    std::optional<std::string> digits;
    fields.walk("n", [&](std::string_view w) {
        std::string_view rest = w.substr(1);
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) return true;
        digits = std::string(rest);
        return false;
    });
    return digits;
}

uint32_t recordCountOf(const Dict &fields) {
    auto digits = recordCountDigits(fields);
    if (!digits) return 0;
    uint64_t n = 0;
    for (char c : *digits) {
        n = n * 10 + static_cast<uint64_t>(c - '0');
        // Testing after each digit keeps n below 2^32 before the next multiplication, so the
        // 64-bit sum cannot overflow.
        if (n > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(n);
}

}  // namespace fyn
