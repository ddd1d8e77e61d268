/*
 * Builds the counted number and date forms of a word's value, refusing text that is not plain
 * digits of a fitting length.
 */
#include "search/load/value_encodings.h"

namespace fyn {

namespace {
// True for empty text too, so both callers test the length themselves.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
// The length character is one byte "1" + count; counts up to 8 stay digits.
constexpr std::size_t kMaxCountedDigits = 8;
constexpr std::size_t kDateDigits = 8;
}  // namespace

std::string_view countedUnitOfTag(std::string_view tag) {
    if (tag == "Ccm") return ". ";
    if (tag == "HotMest") return "мест "_cp866;
    if (tag == "BadF") return "% ";
    return {};
}

// Three digits "250" get the length character "4"; eight get "9", the last digit character, hence
// the limit of eight.
std::optional<std::string> countedNumber(std::string_view unit, std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxCountedDigits || !allDigits(digits)) return std::nullopt;
    std::string v;
    v.push_back(kCountedNumberLead);
    v.append(unit);
    v.push_back(static_cast<char>('1' + digits.size()));
    v.append(digits);
    return v;
}

std::optional<std::string> dateValue(std::string_view yyyymmdd) {
    if (yyyymmdd.size() != kDateDigits || !allDigits(yyyymmdd)) return std::nullopt;
    std::string v{kDateLead, kDateSeparator};
    v.append(yyyymmdd);
    return v;
}

}  // namespace fyn
