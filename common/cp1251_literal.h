// Compile-time CP1251 text literals.
//
// The library's messages are CP1251 bytes, because hosts show them as such
// and tests compare them byte for byte. Source files are UTF-8, so a message
// is written readably and converted while compiling:
//
//     const char *text = "Недостаточно памяти"_cp1251;
//
// The result points at a zero-terminated array with static storage. A
// character that CP1251 cannot represent stops the compilation.
#pragma once

#include <array>
#include <cstddef>

namespace dbe {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

namespace cp1251_detail {

// The CP1251 byte for a code point; fails the constant evaluation when the
// code point has no CP1251 form.
consteval unsigned char encode(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(cp - 0x0410 + 0xC0);
    switch (cp) {
        case 0x0401: return 0xA8;  // Ё
        case 0x0451: return 0xB8;  // ё
        case 0x2116: return 0xB9;  // №
        case 0x00AB: return 0xAB;  // «
        case 0x00BB: return 0xBB;  // »
        case 0x2013: return 0x96;  // –
        case 0x2014: return 0x97;  // —
        case 0x00A0: return 0xA0;  // no-break space
        default: break;
    }
    throw "character without a CP1251 form in a message literal";
}

template <std::size_t N>
consteval std::size_t encodedLength(const Utf8Literal<N> &s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if ((static_cast<unsigned char>(s.bytes[i]) & 0xC0) != 0x80) ++n;
    return n;
}

template <Utf8Literal S>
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
        out[o++] = static_cast<char>(encode(cp));
        i += len;
    }
    return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = convert<S>();

}  // namespace cp1251_detail

template <Utf8Literal S>
constexpr const char *operator""_cp1251() {
    return cp1251_detail::kEncoded<S>.data();
}

}  // namespace dbe
