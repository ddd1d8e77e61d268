// Compile-time CP866 text literals.
//
// Every text of the directory's dictionaries is CP866. Source files are
// UTF-8, so a fixed text of the data set is written readably and converted
// while compiling:
//
//     const char *title = "Словарь данных пользователя"_cp866;
//
// The result points at a zero-terminated array with static storage. A
// character that CP866 cannot represent stops the compilation.
#pragma once

#include <array>
#include <cstddef>

namespace fyn {

template <std::size_t N>
struct Utf8Text {
    char bytes[N]{};
    constexpr Utf8Text(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

namespace cp866_detail {

// The CP866 byte of a code point, or -1 when it has none.
constexpr int encode(char32_t cp) {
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

consteval unsigned char encodeOrFail(char32_t cp) {
    int b = encode(cp);
    if (b < 0) throw "character without a CP866 form in a text literal";
    return static_cast<unsigned char>(b);
}

template <std::size_t N>
consteval std::size_t encodedLength(const Utf8Text<N> &s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if ((static_cast<unsigned char>(s.bytes[i]) & 0xC0) != 0x80) ++n;
    return n;
}

template <Utf8Text S>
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
        out[o++] = static_cast<char>(encodeOrFail(cp));
        i += len;
    }
    return out;
}

template <Utf8Text S>
inline constexpr auto kEncoded = convert<S>();

}  // namespace cp866_detail

template <Utf8Text S>
constexpr const char *operator""_cp866() {
    return cp866_detail::kEncoded<S>.data();
}

}  // namespace fyn
