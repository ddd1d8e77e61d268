#include "storage/dict/word_recoding.h"

#include <array>
#include <cstring>


namespace zul {
namespace {

// Shift bytes, in the order in which they name a target group.
constexpr std::array<uint8_t, 4> kShiftBytes{0x9A, 0x9B, 0x9D, 0x9E};
// The blank's code, taken for a refused character in lenient mode.
constexpr uint8_t kBlankCode = 0x70;
// What a code without a character decodes to.
constexpr char kNoCharacter = 0x11;

struct Tables {
    std::array<uint8_t, 256> code{};   // CP1251 byte -> code (0: none)
    std::array<char, 256> character{}; // code -> CP1251 byte
};

constexpr Tables makeTables() {
    Tables t{};
    auto set = [&t](unsigned ch, unsigned code) {
        t.code[ch] = static_cast<uint8_t>(code);
        t.character[code] = static_cast<char>(ch);
    };
    for (unsigned d = 0; d < 10; ++d) set('0' + d, 0x60 + d);
    const char *punct = ":=,-./ \"$%&()*";
    for (unsigned i = 0; punct[i]; ++i) set(static_cast<unsigned char>(punct[i]), 0x6A + i);
    for (unsigned i = 0; i < 26; ++i) {
        set('A' + i, 0x80 + i);
        set('a' + i, 0xA0 + i);
    }
    for (unsigned c = 0xC0; c <= 0xFF; ++c) set(c, c);
    // Ъ Ы Э Ю and ъ ы э ю fall on shift positions; they move to other groups.
    set(0xDA, 0x78);  // Ъ
    set(0xDB, 0x79);  // Ы
    set(0xDD, 0x7C);  // Э
    set(0xDE, 0x7F);  // Ю
    set(0xFA, 0x9C);  // ъ
    set(0xFB, 0x9F);  // ы
    set(0xFD, 0xBC);  // э
    set(0xFE, 0xBF);  // ю
    for (unsigned code = 0; code < 256; ++code)
        if (t.character[code] == 0) t.character[code] = kNoCharacter;
    // The shift positions of groups 3 and 4 hold no character.
    for (unsigned code : {0xDAu, 0xDBu, 0xDDu, 0xDEu, 0xFAu, 0xFBu, 0xFDu, 0xFEu})
        t.character[code] = kNoCharacter;
    return t;
}

constexpr Tables kTables = makeTables();

}  // namespace

bool writeCodes(std::string_view codes, char *out, std::size_t capacity, std::size_t &length);

namespace {

int shiftIndex(uint8_t byte) {
    for (std::size_t k = 0; k < kShiftBytes.size(); ++k)
        if (kShiftBytes[k] == byte) return static_cast<int>(k);
    return -1;
}

}  // namespace

uint8_t recodingCode(uint8_t cp1251) { return kTables.code[cp1251]; }

// Writes a sequence of codes with their shift bytes; false when it does not
// fit capacity bytes with the terminator.
bool writeCodes(std::string_view codes, char *out, std::size_t capacity, std::size_t &length) {
    std::size_t n = 0;
    unsigned group = 0;
    for (char ch : codes) {
        auto code = static_cast<uint8_t>(ch);
        unsigned target = (code - 0x60u) / 32u;
        if (target != group) {
            unsigned k = target < group ? target : target - 1;
            if (n + 1 >= capacity) return false;
            out[n++] = static_cast<char>(kShiftBytes[k]);
            group = target;
        }
        if (n + 1 >= capacity) return false;
        out[n++] = static_cast<char>(0x80u + (code - 0x60u) % 32u);
    }
    if (n >= capacity) return false;
    out[n] = '\0';
    length = n;
    return true;
}

std::optional<std::size_t> recodeWord(std::string_view text, bool strict, char *out,
                                      std::size_t capacity) {
    std::string codes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint8_t code = kTables.code[static_cast<uint8_t>(text[i])];
        if (code == 0) {
            if (strict) return std::nullopt;
            code = kBlankCode;
        }
        codes[i] = static_cast<char>(code);
    }
    std::size_t n = 0;
    if (!writeCodes(codes, out, capacity, n)) return std::nullopt;
    return n;
}

std::optional<std::string> recodeWord(std::string_view text, bool strict) {
    std::string out(2 * text.size() + 1, '\0');
    auto n = recodeWord(text, strict, out.data(), out.size());
    if (!n) return std::nullopt;
    out.resize(*n);
    return out;
}

std::string decodeWord(std::string_view coded) {
    std::string out;
    out.reserve(coded.size());
    unsigned group = 0;
    for (char ch : coded) {
        auto byte = static_cast<uint8_t>(ch);
        int k = shiftIndex(byte);
        if (k >= 0) {
            group = static_cast<unsigned>(k) < group ? static_cast<unsigned>(k)
                                                     : static_cast<unsigned>(k) + 1;
            continue;
        }
        auto code = static_cast<uint8_t>((group * 32u + byte - 0x80u + 0x60u) & 0xFFu);
        out.push_back(kTables.character[code]);
    }
    return out;
}

// On caller buffers: text is replaced in place by its codes (callers pass
// a copy), output must hold 2 * strlen(text) + 1 bytes.
bool codeInPlace(char *text, char *output, bool strict) {
    if (!text || !output) return false;
    std::size_t length = std::strlen(text);
    // The text holds its codes afterwards, up to the first refused
    // character in strict mode.
    for (std::size_t i = 0; i < length; ++i) {
        uint8_t code = recodingCode(static_cast<uint8_t>(text[i]));
        if (code == 0) {
            if (strict) return false;
            code = 0x70;
        }
        text[i] = static_cast<char>(code);
    }
    std::size_t written = 0;
    writeCodes(std::string_view(text, length), output, 2 * length + 1, written);
    return true;
}

void decodeInto(const char *coded, char *output) {
    if (!output) return;
    if (!coded) {
        output[0] = '\0';
        return;
    }
    std::string text = decodeWord(coded);
    std::memcpy(output, text.data(), text.size());
    output[text.size()] = '\0';
}

}  // namespace zul
