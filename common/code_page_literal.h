// Compile-time text literals in the system's 8-bit code pages.
//
// Messages of the storage engine are CP1251 bytes and the texts of the
// directory's dictionaries are CP866 bytes; hosts and files see them as
// such, and tests compare them byte for byte. Source files are UTF-8, so a
// text is written readably and converted while compiling:
//
//     const char *text = "Недостаточно памяти"_cp1251;
//     const char *stem = "Словарь"_cp866;
//
// The result points at a zero-terminated array with static storage. A
// character that the code page cannot represent stops the compilation.
#pragma once

#include <array>
#include <cstddef>

namespace dbe {

// The CP1251 byte of a code point, or -1 when it has none.
constexpr int cp1251Byte(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
    switch (cp) {
        case 0x0401: return 0xA8;  // Ё
        case 0x0451: return 0xB8;  // ё
        case 0x2116: return 0xB9;  // №
        case 0x00AB: return 0xAB;  // «
        case 0x00BB: return 0xBB;  // »
        case 0x2013: return 0x96;  // –
        case 0x2014: return 0x97;  // —
        case 0x00A0: return 0xA0;  // no-break space
        default: return -1;
    }
}

// The CP866 byte of a code point, or -1 when it has none.
constexpr int cp866Byte(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x042F) return static_cast<int>(cp - 0x0410 + 0x80);  // А..Я
    if (cp >= 0x0430 && cp <= 0x043F) return static_cast<int>(cp - 0x0430 + 0xA0);  // а..п
    if (cp >= 0x0440 && cp <= 0x044F) return static_cast<int>(cp - 0x0440 + 0xE0);  // р..я
    switch (cp) {
        case 0x0401: return 0xF0;  // Ё
        case 0x0451: return 0xF1;  // ё
        case 0x2116: return 0xFC;  // №
        case 0x00A0: return 0xFF;  // no-break space
        default: return -1;
    }
}

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

namespace literal_detail {

using ByteOf = int (*)(char32_t);

consteval unsigned char encodeOrFail(ByteOf byteOf, char32_t cp) {
    int b = byteOf(cp);
    if (b < 0) throw "character without a form in the code page of a text literal";
    return static_cast<unsigned char>(b);
}

template <std::size_t N>
consteval std::size_t encodedLength(const Utf8Literal<N> &s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if ((static_cast<unsigned char>(s.bytes[i]) & 0xC0) != 0x80) ++n;
    return n;
}

template <Utf8Literal S, ByteOf byteOf>
consteval auto convert() {
    std::array<char, encodedLength(S) + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.bytes);) {
        auto b = static_cast<unsigned char>(S.bytes[i]);
        char32_t cp;
        std::size_t len;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1Fu; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0Fu; len = 3; }
        else { cp = b & 0x07u; len = 4; }
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(S.bytes[i + k]) & 0x3Fu);
        out[o++] = static_cast<char>(encodeOrFail(byteOf, cp));
        i += len;
    }
    return out;
}

template <Utf8Literal S, ByteOf byteOf>
inline constexpr auto kEncoded = convert<S, byteOf>();

}  // namespace literal_detail

template <Utf8Literal S>
constexpr const char *operator""_cp1251() {
    return literal_detail::kEncoded<S, cp1251Byte>.data();
}

template <Utf8Literal S>
constexpr const char *operator""_cp866() {
    return literal_detail::kEncoded<S, cp866Byte>.data();
}

}  // namespace dbe
