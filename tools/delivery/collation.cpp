#include "tools/delivery/collation.h"

#include <array>

namespace delivery {

namespace {

constexpr unsigned char kEscape = 0x98;
constexpr unsigned char kShiftBase = 0x98;  // shift to class k is 0x98 + k
constexpr unsigned char kBlankCode = 0x9E;
constexpr std::size_t kCodeLimit = 220;

struct Coding {
    unsigned char cls = 0;     // 1..5, 6 for the blank, 0 for none
    unsigned char code = 0;    // the code in its class, or the one-byte escape
    bool escaped = false;      // coded as 0x98 + code
};

constexpr std::array<Coding, 256> makeTable() {
    std::array<Coding, 256> t{};
    auto set = [&](int byte, unsigned char cls, int code) {
        t[static_cast<std::size_t>(byte)] = {cls, static_cast<unsigned char>(code), false};
    };
    auto esc = [&](int byte, int code) {
        t[static_cast<std::size_t>(byte)] = {0, static_cast<unsigned char>(code), true};
    };
    // Class 1: А..Ч, Я; Ш..Ю escaped.
    for (int b = 0x80; b <= 0x97; ++b) set(b, 1, b);
    set(0x9F, 1, 0x9F);
    for (int b = 0x98; b <= 0x9E; ++b) esc(b, 0x92 + (b - 0x98));
    // Class 2: а..п; р с т у х ц ч ы; я; ф ш щ ъ ь э ю escaped.
    for (int b = 0xA0; b <= 0xAF; ++b) set(b, 2, 0x80 + (b - 0xA0));
    set(0xE0, 2, 0x90); set(0xE1, 2, 0x91); set(0xE2, 2, 0x92); set(0xE3, 2, 0x93);
    set(0xE5, 2, 0x94); set(0xE6, 2, 0x95); set(0xE7, 2, 0x96); set(0xEB, 2, 0x97);
    set(0xEF, 2, 0x9F);
    esc(0xE4, 0x99); esc(0xE8, 0x9A); esc(0xE9, 0x9B); esc(0xEA, 0x9C);
    esc(0xEC, 0x9D); esc(0xED, 0x9E); esc(0xEE, 0x9F);
    // Class 3: A..P, R..Y, Z; Q escaped.
    for (int b = 'A'; b <= 'P'; ++b) set(b, 3, 0x80 + (b - 'A'));
    for (int b = 'R'; b <= 'Y'; ++b) set(b, 3, 0x90 + (b - 'R'));
    set('Z', 3, 0x9F);
    esc('Q', 0x90);
    // Class 4: a..p, q r s t u v x y, z; w escaped.
    for (int b = 'a'; b <= 'p'; ++b) set(b, 4, 0x80 + (b - 'a'));
    const char small[] = "qrstuvxy";
    for (int i = 0; i < 8; ++i) set(small[i], 4, 0x90 + i);
    set('z', 4, 0x9F);
    esc('w', 0x91);
    // Class 5: " ( ) * + , - . /, digits, : ; = @ _, and №.
    const char signs[] = "\"()*+,-./";
    for (int i = 0; i < 9; ++i) set(signs[i], 5, 0x80 + i);
    for (int b = '0'; b <= '9'; ++b) set(b, 5, 0x89 + (b - '0'));
    const char more[] = ":;=@_";
    for (int i = 0; i < 5; ++i) set(more[i], 5, 0x93 + i);
    set(0xFC, 5, 0x9F);
    set(' ', 6, kBlankCode);
    return t;
}

constexpr auto kTable = makeTable();

}  // namespace

std::optional<std::string> collationCodes(std::string_view word) {
    std::size_t i = 0;
    if (i < word.size() && word[i] == 0x01) {
        ++i;
        if (i < word.size() && word[i] == 0x02) ++i;
    }
    std::string out;
    unsigned char current = 1;
    for (; i < word.size(); ++i) {
        auto c = static_cast<unsigned char>(word[i]);
        const Coding &k = kTable[c];
        if (k.cls == 6) {
            out.push_back(static_cast<char>(kBlankCode));
        } else if (k.cls == current) {
            out.push_back(static_cast<char>(k.code));
        } else if (k.cls != 0) {
            out.push_back(static_cast<char>(kShiftBase + k.cls));
            out.push_back(static_cast<char>(k.code));
            current = k.cls;
        } else if (k.escaped) {
            out.push_back(static_cast<char>(kEscape));
            out.push_back(static_cast<char>(k.code));
        } else {
            out.push_back(static_cast<char>(kEscape));
            out.push_back(static_cast<char>(0x80 + c / 16));
            out.push_back(static_cast<char>(0x80 + c % 16));
        }
        if (out.size() >= kCodeLimit) return std::nullopt;
    }
    return out;
}

bool collatesBefore(std::string_view a, std::string_view b) {
    return collationCodes(a).value_or(std::string()) < collationCodes(b).value_or(std::string());
}

}  // namespace delivery
