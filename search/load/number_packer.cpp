/*
 * Rewrites numbers and dates in a value so that comparing bytes orders them. toExponentForm brings
 * a leading number into the exponent form, with any remaining text behind a blank, and
 * packNumberValue can then pack that as mode "A" or "B". Both work in place and leave the value
 * untouched when they return 0.
 */
#include "search/load/number_packer.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "search/dataset/cp866_literal.h"

namespace fyn {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
    // An empty text is no number. This makes mode "C" refuse an empty value and mode "D" a value
    // that starts with a blank.
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Exponent forms: d.dddddde+0tt is 13 characters, d.ddde+0tt 10 (widened by
// three zeros after its third decimal).
constexpr std::size_t kLongExponentForm = 13;
constexpr std::size_t kShortExponentForm = 10;
constexpr std::size_t kShortFormDecimalsEnd = 5;
constexpr std::size_t kExponentDecimals = 6;
// Exponents are packed plus this bias, in two digits.
constexpr int kExponentBias = 50;
// The tens digit of a packed exponent is at most this.
constexpr char kHighestExponentTens = '4';
// Dates of mode "E": dd.mm.yyyy.
constexpr std::size_t kDateLength = 10;

// x, d and the decimals without trailing zeros of a number in exponent form;
// empty when the text does not have the form.
std::optional<std::string> exponentDigits(std::string_view text) {
    std::string n(text);
    // Puts the missing decimals before the exponent: "1.500e+003" becomes "1.500000e+003", after
    // which one set of fixed positions serves both lengths.
    if (n.size() == kShortExponentForm) n.insert(kShortFormDecimalsEnd, "000");
    if (n.size() != kLongExponentForm) return std::nullopt;
    if (!isDigit(n[0]) || n[1] != '.' || !allDigits(std::string_view(n).substr(2, kExponentDecimals)) ||
        n[8] != 'e' || (n[9] != '+' && n[9] != '-') || n[10] != '0' || !isDigit(n[11]) || !isDigit(n[12]))
        return std::nullopt;
    // With the exponent held to 49, the biased value stays between 1 and 99 and fits its two
    // digits.
    if (n[11] > kHighestExponentTens) return std::nullopt;
    const int tu = (n[11] - '0') * 10 + (n[12] - '0');
    // "1.500000e+003" gives x = 53 and the result "5315"; "2.500000e-003" gives x = 47 and "4725".
    // The exponent leads, so the smaller number collates first.
    const int x = n[9] == '+' ? kExponentBias + tu : kExponentBias - tu;
    std::string out{static_cast<char>('0' + x / 10), static_cast<char>('0' + x % 10), n[0]};
    std::string decimals = n.substr(2, kExponentDecimals);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    return out + decimals;
}

// The digit count character: base + count.
char countCharacter(char base, std::size_t count) {
    // Putting the count before the digits makes shorter numbers collate first: "99" becomes "299"
    // and "125" becomes "3125". Counts above 9 run on past the digit characters, so 12 digits with
    // base '0' give '<'.
    return static_cast<char>(static_cast<std::size_t>(static_cast<unsigned char>(base)) + count);
}

}  // namespace

int packNumberValue(std::string &value, char mode) {
    const std::size_t blank = value.find(' ');
    switch (mode) {
        case 'A': {
            auto digits = exponentDigits(value);
            if (!digits) return 0;
            value = kPackedExponentNumber + *digits;
            return 1;
        }
        case 'B': {
            if (blank == std::string::npos || blank + 1 >= value.size()) return 0;
            auto digits = exponentDigits(std::string_view(value).substr(0, blank));
            if (!digits) return 0;
            // The text goes first, so values collate by text and then by number: "1.500000e+003
            // kg" becomes 0x11 and "kg 5315".
            value = kPackedExponentWithText + value.substr(blank + 1) + " " + *digits;
            return 1;
        }
        case 'C': {
            if (!allDigits(value)) return 0;
            value = std::string{kPackedDigits, countCharacter('0', value.size())} + value;
            return 1;
        }
        case 'D': {
            if (blank == std::string::npos || blank + 1 >= value.size() ||
                !allDigits(std::string_view(value).substr(0, blank)))
                return 0;
            // "125 kg" becomes 0x13 and "kg 4125 ": the count base here is '1', so three digits
            // give '4'.
            value = kPackedDigitsWithText + value.substr(blank + 1) + " " + countCharacter('1', blank) +
                    value.substr(0, blank) + " ";
            return 1;
        }
        case 'E': {
            if (value.size() != kDateLength || value[2] != value[5]) return 0;
            // "12.05.1998" becomes 0x14 and ".19980512". The separator stands before the year, so
            // dates with different separators collate apart.
            value = std::string{kPackedDate, value[2]} + value.substr(6, 4) + value.substr(3, 2) + value.substr(0, 2);
            return 1;
        }
        default:
            return 0;
    }
}

int toExponentForm(std::string &value) {
    const std::size_t blank = value.find(' ');
    const std::string number = value.substr(0, blank);
    float f = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), f, std::chars_format::general);
    if (ec != std::errc() || end == number.data() || !std::isfinite(f)) return 0;
    std::string rest = blank == std::string::npos ? std::string() : value.substr(blank + 1);
    static const std::string kThousands = "тыс."_cp866;
    // "1.5 тыс. руб" is read as 1.5, multiplied to 1500 and ends as "1.500000e+003 руб". A rest
    // shorter than the word simply compares unequal.
    if (rest.compare(0, kThousands.size(), kThousands) == 0) {
        f *= 1000.0f;
        rest.erase(0, kThousands.size());
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
    char printed[64];
    // Six decimals and a two-digit exponent make 12 characters for a positive number; the zero
    // inserted below makes the 13 that packNumberValue expects. A finite float has a decimal
    // exponent between -45 and 38, so two digits are enough. A minus sign adds a character, and
    // such a number is not packed.
    auto res = std::to_chars(printed, printed + sizeof printed, f, std::chars_format::scientific, 6);
    if (res.ec != std::errc()) return 0;
    std::string out(printed, res.ptr);
    // The exponent gets three digits: 1.500000e+03 becomes 1.500000e+003.
    out.insert(out.size() - 2, "0");
    value = rest.empty() ? out : out + " " + rest;
    return 1;
}

}  // namespace fyn
