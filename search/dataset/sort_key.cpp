#include "search/dataset/sort_key.h"

namespace fyn {

namespace {
// Bytes of a value that mean "nothing to key": end of text, a value continued
// in the next word (0x01), a continuation of the previous word (0x02).
constexpr unsigned char kLastNonValueByte = 2;
constexpr unsigned char kContinuedMark = 0x01;
}  // namespace

unsigned char foldKeyByte(unsigned char b) {
    if (b >= 0x61 && b <= 0x7A) return static_cast<unsigned char>(b - 0x20);
    if (b >= 0xA0 && b <= 0xAF) return static_cast<unsigned char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xEF) return static_cast<unsigned char>(b - 0x50);
    return b;
}

std::string foldKeyText(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = static_cast<char>(foldKeyByte(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> makeSortKey(std::string_view src) {
    std::size_t blank = src.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::string key(src.substr(0, blank + 1));
    std::string_view value = src.substr(blank + 1);
    // A zero byte ends a text of the system.
    if (std::size_t z = value.find('\0'); z != std::string_view::npos) value = value.substr(0, z);
    if (value.empty() || static_cast<unsigned char>(value[0]) <= kLastNonValueByte) return key;

    unsigned char b = static_cast<unsigned char>(value[0]);
    if (b == '"' || b < 0x20) value.remove_prefix(1);

    // A value of a lone skipped byte keys its first letter as the zero byte.
    unsigned char f = value.empty() ? 0 : foldKeyByte(static_cast<unsigned char>(value[0]));
    key.push_back(static_cast<char>((f >> 4) + 128));
    key.push_back(static_cast<char>((f & 15) + 128));
    std::size_t valueStart = key.size();
    key += foldKeyText(value);
    if (key.size() > valueStart && static_cast<unsigned char>(key.back()) == kContinuedMark) {
        key.pop_back();
        if (key.size() > valueStart && key.back() == ',') key.pop_back();
    }
    return key;
}

int cmpBytes3(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? 1 : 2;
    }
    if (a.size() == b.size()) return 3;
    return a.size() < b.size() ? 1 : 2;
}

}  // namespace fyn
