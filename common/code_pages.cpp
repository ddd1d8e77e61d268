/*
 * Builds two 256-byte tables at compile time, one for each direction, and passes text through them
 * one byte at a time. Both the in-place and the copying functions share these tables, so a changed
 * mapping affects them alike. Length never changes, because each byte gives exactly one byte.
 */
#include "common/code_pages.h"

namespace dbe {
namespace {

// Starts from identity, so unlisted bytes stay. Results can coincide: 0x80 becomes 0xC0, and 0xC0
// itself is kept.
constexpr ByteTable makeCp866ToCp1251() {
    ByteTable t{};
    for (int b = 0; b < 256; ++b) {
        int to = b;
        if (b >= 0x80 && b <= 0xAF) to = b + 0x40;       // А..Я, а..п
        else if (b >= 0xE0 && b <= 0xEF) to = b + 0x10;  // р..я
        else if (b == 0xF0) to = 0xC5;                   // Ё becomes Е
        else if (b == 0xF1) to = 0xE5;                   // ё becomes е
        t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(to);
    }
    return t;
}

constexpr ByteTable makeCp1251ToCp866() {
    ByteTable t{};
    for (int b = 0; b < 256; ++b) {
        int to = b;
        if (b >= 0xC0 && b <= 0xEF) to = b - 0x40;       // А..Я, а..п
        else if (b >= 0xF0) to = b - 0x10;               // р..я
        else if (b == 0xA8) to = 0xF0;                   // Ё
        else if (b == 0xB8) to = 0xF1;                   // ё
        t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(to);
    }
    return t;
}

void convertInPlace(char *text, const ByteTable &table) {
    if (!text) return;
    // The cast to unsigned char matters where char is signed: 0xC0 would otherwise be a negative
    // index.
    for (char *p = text; *p; ++p) *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
}

// Goes by length, so a zero byte inside the text does not end the conversion.
std::string convert(std::string_view text, const ByteTable &table) {
    std::string out(text);
    for (char &c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

}  // namespace

// constinit guarantees the tables are filled before any dynamic initialiser in another file can
// use them.
constinit const ByteTable kCp866ToCp1251 = makeCp866ToCp1251();
constinit const ByteTable kCp1251ToCp866 = makeCp1251ToCp866();

void cp866ToCp1251InPlace(char *text) { convertInPlace(text, kCp866ToCp1251); }
void cp1251ToCp866InPlace(char *text) { convertInPlace(text, kCp1251ToCp866); }
std::string cp866ToCp1251(std::string_view text) { return convert(text, kCp866ToCp1251); }
std::string cp1251ToCp866(std::string_view text) { return convert(text, kCp1251ToCp866); }

}  // namespace dbe
