#include "storage/pages/word_coding.h"

#include <array>

namespace zul::pages {
namespace {

constexpr uint8_t kEscape = 0x98;
constexpr uint8_t kShiftBase = 0x98;  // shift to class k is 0x98 + k
constexpr uint8_t kBlankCode = 0x9E;
constexpr int kBlankClass = 6;

// Class and code of one byte of a code page; class 0 means "no class".
struct ByteCode {
    uint8_t cls = 0;
    uint8_t code = 0;
    uint8_t escape = 0;  // one-byte escape (0x90..0x9F) or 0
};

struct ModeTables {
    std::array<ByteCode, 256> byByte{};
    // Character by class (1..5) and code - 0x80; 0 where none.
    std::array<std::array<uint8_t, 32>, 6> byCode{};
    // Character by one-byte escape - 0x90.
    std::array<uint8_t, 16> byEscape{};
    // What a code does when decoding in class 1..5: a character below
    // kDecodeDrop, else one of the kDecode actions.
    std::array<std::array<uint16_t, 256>, 6> decode{};
    // The code of a byte of class 1..5 in the row of its class; 0 in every
    // other row.
    std::array<std::array<uint8_t, 256>, 6> codeInClass{};
};

// Decoding actions, above every character.
constexpr uint16_t kDecodeDrop = 0x100;
constexpr uint16_t kDecodeEscape = 0x101;
constexpr uint16_t kDecodeShift = 0x200;  // + the class shifted to

// Positions of the Cyrillic letters, А = 0 .. Я = 31.
constexpr int kSha = 24, kShcha = 25, kHard = 26, kYery = 27, kSoft = 28, kE = 29, kYu = 30,
              kYa = 31, kEf = 20;

constexpr ModeTables buildTables(bool cp1251) {
    ModeTables t{};
    auto set = [&t](int byte, int cls, int code) {
        t.byByte[static_cast<std::size_t>(byte)] = ByteCode{static_cast<uint8_t>(cls),
                                                             static_cast<uint8_t>(code), 0};
        t.codeInClass[static_cast<std::size_t>(cls)][static_cast<std::size_t>(byte)] = static_cast<uint8_t>(code);
        t.byCode[static_cast<std::size_t>(cls)][static_cast<std::size_t>(code - 0x80)] =
            static_cast<uint8_t>(byte);
    };
    auto esc = [&t](int byte, int escape) {
        t.byByte[static_cast<std::size_t>(byte)] = ByteCode{0, 0, static_cast<uint8_t>(escape)};
        t.byEscape[static_cast<std::size_t>(escape - 0x90)] = static_cast<uint8_t>(byte);
    };
    auto capital = [cp1251](int i) { return cp1251 ? 0xC0 + i : 0x80 + i; };
    auto small = [cp1251](int i) { return cp1251 ? 0xE0 + i : (i < 16 ? 0xA0 + i : 0xE0 + i - 16); };

    // Class 1: А..Ч, then Я; Ш..Ю are escaped.
    for (int i = 0; i < 24; ++i) set(capital(i), 1, 0x80 + i);
    set(capital(kYa), 1, 0x9F);
    for (int i = kSha; i <= kYu; ++i) esc(capital(i), 0x92 + (i - kSha));
    // Class 2: а..п, р с т у, х ц ч, ы, я; ф ш щ ъ ь э ю are escaped.
    for (int i = 0; i < 16; ++i) set(small(i), 2, 0x80 + i);
    for (int i = 16; i < 20; ++i) set(small(i), 2, 0x90 + (i - 16));
    for (int i = 21; i < 24; ++i) set(small(i), 2, 0x94 + (i - 21));
    set(small(kYery), 2, 0x97);
    set(small(kYa), 2, 0x9F);
    esc(small(kEf), 0x99);
    esc(small(kSha), 0x9A);
    esc(small(kShcha), 0x9B);
    esc(small(kHard), 0x9C);
    esc(small(kSoft), 0x9D);
    esc(small(kE), 0x9E);
    esc(small(kYu), 0x9F);
    // Class 3: A..P, R..Y, Z; Q is escaped.
    for (int i = 0; i < 16; ++i) set('A' + i, 3, 0x80 + i);
    for (int i = 0; i < 8; ++i) set('R' + i, 3, 0x90 + i);
    set('Z', 3, 0x9F);
    esc('Q', 0x90);
    // Class 4: a..p, q..v, x, y, z; w is escaped.
    for (int i = 0; i < 16; ++i) set('a' + i, 4, 0x80 + i);
    for (int i = 0; i < 6; ++i) set('q' + i, 4, 0x90 + i);
    set('x', 4, 0x96);
    set('y', 4, 0x97);
    set('z', 4, 0x9F);
    esc('w', 0x91);
    // Class 5: signs, digits, more signs, the number sign.
    constexpr char kSigns[] = "\"()*+,-./";
    for (int i = 0; i < 9; ++i) set(kSigns[i], 5, 0x80 + i);
    for (int i = 0; i < 10; ++i) set('0' + i, 5, 0x89 + i);
    constexpr char kMore[] = ":;=@_";
    for (int i = 0; i < 5; ++i) set(kMore[i], 5, 0x93 + i);
    set(cp1251 ? 0xB9 : 0xFC, 5, 0x9F);
    // The blank.
    t.byByte[' '] = ByteCode{static_cast<uint8_t>(kBlankClass), kBlankCode, 0};
    // Decoding: the characters of the class, the escape, the shifts and the
    // blank; every other byte is dropped.
    for (int cls = 1; cls <= 5; ++cls) {
        auto &row = t.decode[static_cast<std::size_t>(cls)];
        for (int b = 0; b < 256; ++b) {
            const uint8_t c = b >= 0x80 && b <= 0x9F ? t.byCode[static_cast<std::size_t>(cls)][
                                                           static_cast<std::size_t>(b - 0x80)]
                                                     : 0;
            row[static_cast<std::size_t>(b)] = c != 0 ? c : kDecodeDrop;
        }
        row[kEscape] = kDecodeEscape;
        for (int k = 1; k <= 5; ++k) row[kShiftBase + static_cast<std::size_t>(k)] = static_cast<uint16_t>(kDecodeShift + k);
        row[kBlankCode] = ' ';
    }
    return t;
}

constexpr ModeTables kCp866 = buildTables(false);
constexpr ModeTables kCp1251 = buildTables(true);

const ModeTables &tablesFor(TextMode mode) { return mode == TextMode::Cp1251 ? kCp1251 : kCp866; }

}  // namespace

TextMode textModeFromByte(uint8_t b) {
    if (b == 1) return TextMode::Cp866;
    if (b == 2) return TextMode::Cp1251;
    return TextMode::Raw;
}

int codeText(const char *text, TextMode mode, uint8_t *out, int maxCodes) {
    auto p = reinterpret_cast<const uint8_t *>(text);
    if (*p == 0x01) ++p;
    if (*p == 0x02) ++p;
    int n = 0;
    if (mode == TextMode::Raw) {
        for (; *p != 0; ++p) {
            if (*p < 0x80 || *p > 0x9F || n >= maxCodes) return -1;
            out[n++] = *p;
        }
        out[n] = 0;
        return n;
    }
    const ModeTables &t = tablesFor(mode);
    int cls = 1;
    const uint8_t *row = t.codeInClass[1].data();
    for (; *p != 0; ++p) {
        // Most characters are of the current class: one code.
        const uint8_t same = row[*p];
        if (same != 0) {
            if (n >= maxCodes) return -1;
            out[n++] = same;
            continue;
        }
        const ByteCode bc = t.byByte[*p];
        uint8_t seq[3];
        int len = 0;
        if (bc.cls == kBlankClass) {
            seq[len++] = kBlankCode;
        } else if (bc.cls != 0) {
            seq[len++] = static_cast<uint8_t>(kShiftBase + bc.cls);
            seq[len++] = bc.code;
            cls = bc.cls;
            row = t.codeInClass[static_cast<std::size_t>(cls)].data();
        } else if (bc.escape != 0) {
            seq[len++] = kEscape;
            seq[len++] = bc.escape;
        } else {
            seq[len++] = kEscape;
            seq[len++] = static_cast<uint8_t>(0x80 + *p / 16);
            seq[len++] = static_cast<uint8_t>(0x80 + *p % 16);
        }
        // The sequence and the terminator must fit the 220-byte buffer.
        if (n + len > maxCodes) return -1;
        for (int i = 0; i < len; ++i) out[n++] = seq[i];
    }
    out[n] = 0;
    return n;
}

int decodeText(const uint8_t *src, int count, TextMode mode, char *dst) {
    int w = 0;
    if (mode == TextMode::Raw) {
        for (int i = 0; i < count; ++i) dst[w++] = static_cast<char>(src[i]);
        dst[w] = 0;
        return w;
    }
    const ModeTables &t = tablesFor(mode);
    // One look-up a code in the row of the current class.
    const uint16_t *row = t.decode[1].data();
    const uint8_t *s = src;
    const uint8_t *const stop = src + count;
    char *d = dst;
    while (s < stop) {
        const uint16_t a = row[*s++];
        if (a < kDecodeDrop) {
            *d++ = static_cast<char>(a);
            continue;
        }
        if (a == kDecodeDrop) continue;
        if (a != kDecodeEscape) {
            row = t.decode[a - kDecodeShift].data();
            continue;
        }
        if (s >= stop) break;
        const uint8_t e = *s;
        if (e >= 0x90) {
            const uint8_t c = e <= 0x9F ? t.byEscape[e - 0x90] : 0;
            if (c != 0) *d++ = static_cast<char>(c);
            s += 1;
        } else {
            if (s + 1 >= stop) break;
            const uint8_t f = s[1];
            if (e >= 0x80 && f >= 0x80 && f < 0x90) *d++ = static_cast<char>((e - 0x80) * 16 + (f - 0x80));
            s += 2;
        }
    }
    w = static_cast<int>(d - dst);
    dst[w] = 0;
    return w;
}

int writeSuffix(uint8_t value, uint8_t *out) {
    if (value < 16) {
        out[0] = static_cast<uint8_t>(0x80 + value);
        return 1;
    }
    out[0] = static_cast<uint8_t>(0x90 + value / 16);
    out[1] = static_cast<uint8_t>(0x90 + value % 16);
    return 2;
}

int readSuffix(const uint8_t *codes, int count, int &suffixLength) {
    if (count < 1) return -1;
    const uint8_t last = codes[count - 1];
    if (last >= 0x90) {
        if (count < 2 || codes[count - 2] < 0x90) return -1;
        suffixLength = 2;
        return (codes[count - 2] - 0x90) * 16 + (last - 0x90);
    }
    if (last < 0x80) return -1;
    suffixLength = 1;
    return last - 0x80;
}

}  // namespace zul::pages
