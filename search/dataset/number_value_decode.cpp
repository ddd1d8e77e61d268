/*
 * Turns the packed numbers and dates inside record words into readable text. decodeNumberValue
 * finds the first byte of the packed form and passes the rest of the word to decodePackedNumber,
 * which chooses a reader by that byte. A reader that meets a malformed body returns nothing, and
 * this travels back up until decodeNumberValue returns the word unchanged.
 */
#include "search/dataset/number_value_decode.h"

#include <cstddef>

#include "search/dataset/cp866_literal.h"

namespace fyn {

namespace {

constexpr unsigned char kFormNumber = 0x10;
constexpr unsigned char kFormNumberWithText = 0x11;
constexpr unsigned char kFormInteger = 0x12;
constexpr unsigned char kFormIntegerWithText = 0x13;
constexpr unsigned char kFormDate = 0x14;
// The exponent is stored plus this bias, as two digits.
constexpr int kExponentBias = 50;
// Exponents from which the number reads in thousands and in millions.
constexpr int kThousandsExponent = 3;
constexpr int kMillionsExponent = 6;
constexpr std::size_t kDateDigits = 8;
constexpr std::string_view kMovedSign = " -";

bool allDigits(std::string_view s) {
    // An empty text is refused here, so callers need no separate check for missing digits.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// x d f: the number with a decimal comma, scaled.
std::optional<std::string> readNumber(std::string_view digits) {
    // Two exponent digits and at least one mantissa digit are required.
    if (digits.size() < 3 || !allDigits(digits)) return std::nullopt;
    // "5412345" has exponent 54 - 50 = 4 and mantissa 12345. In thousands the shift becomes 1, so
    // two digits are whole and the result is 12,345 thousand.
    const int exponent = (digits[0] - '0') * 10 + (digits[1] - '0') - kExponentBias;
    std::string mantissa(digits.substr(2));
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    const char *unit = "";
    int shift = exponent;
    // Millions are tested first, because such exponents also pass the test for thousands. There is
    // no larger unit: exponent 10 leaves a shift of 4 and reads as tens of thousands of millions.
    if (exponent >= kMillionsExponent) {
        shift -= kMillionsExponent;
        unit = " млн."_cp866;
    } else if (exponent >= kThousandsExponent) {
        shift -= kThousandsExponent;
        unit = " тыс."_cp866;
    }
    // The first mantissa digit stands at the power `shift` of ten.
    std::string whole, fraction;
    if (shift < 0) {
        whole = "0";
        // "4825" has exponent -2, so one zero goes before the mantissa: 0,025.
        fraction = std::string(static_cast<std::size_t>(-shift - 1), '0') + mantissa;
    } else {
        const auto wholeDigits = static_cast<std::size_t>(shift) + 1;
        if (wholeDigits >= mantissa.size()) {
            // The mantissa lost its trailing zeros, so whole places are filled up again: "525" has
            // exponent 2 and mantissa 5 and gives 500.
            whole = mantissa + std::string(wholeDigits - mantissa.size(), '0');
        } else {
            whole = mantissa.substr(0, wholeDigits);
            fraction = mantissa.substr(wholeDigits);
        }
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string out = whole;
    if (!fraction.empty()) out += "," + fraction;
    return out + unit;
}

// ("0"+n) digits, or ("1"+n) digits: the digits when the count agrees.
std::optional<std::string> readCountedDigits(std::string_view counted, char countBase) {
    if (counted.size() < 2) return std::nullopt;
    const std::string_view digits = counted.substr(1);
    // The count is a character offset from countBase, so "3123" with base "0" and "4123" with base
    // "1" both give 123. Ten digits are counted by the character after "9".
    if (!allDigits(digits) || counted[0] - countBase != static_cast<int>(digits.size())) return std::nullopt;
    return std::string(digits);
}

// text " " number: the text and the number, split at the last blank.
struct TextAndNumber {
    std::string_view text;
    std::string_view number;
};
// The text may contain blanks itself but the number has none, hence the last blank. The two views
// point into the argument and are valid only as long as its text is.
std::optional<TextAndNumber> splitAtLastBlank(std::string_view s) {
    const std::size_t blank = s.rfind(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return TextAndNumber{s.substr(0, blank), s.substr(blank + 1)};
}

}  // namespace

std::optional<std::string> decodePackedNumber(std::string_view packed) {
    if (packed.empty()) return std::nullopt;
    const auto form = static_cast<unsigned char>(packed[0]);
    const std::string_view body = packed.substr(1);
    switch (form) {
        case kFormNumber: return readNumber(body);
        case kFormNumberWithText: {
            auto parts = splitAtLastBlank(body);
            if (!parts) return std::nullopt;
            auto number = readNumber(parts->number);
            if (!number) return std::nullopt;
            // A negative number keeps its sign behind the text (the profit
            // field's " -"), so that the text still sorts first.
            std::string_view text = parts->text;
            // The text "rub -" with the number "5115" reads as "-15 rub".
            if (text.ends_with(kMovedSign)) {
                text.remove_suffix(kMovedSign.size());
                number->insert(0, "-");
            }
            return *number + " " + std::string(text);
        }
        case kFormInteger: return readCountedDigits(body, '0');
        case kFormIntegerWithText: {
            std::string_view s = body;
            // An optional closing blank has to go first, or the split at the last blank would find
            // an empty number.
            if (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            auto parts = splitAtLastBlank(s);
            if (!parts) return std::nullopt;
            auto digits = readCountedDigits(parts->number, '1');
            if (!digits) return std::nullopt;
            return *digits + " " + std::string(parts->text);
        }
        case kFormDate: {
            // The separator byte takes up one place and is not examined; the eight digits after it
            // are reordered, so 20240131 becomes 31.01.2024.
            if (body.size() != 1 + kDateDigits || !allDigits(body.substr(1))) return std::nullopt;
            const std::string_view ymd = body.substr(1);
            return std::string(ymd.substr(6, 2)) + "." + std::string(ymd.substr(4, 2)) + "." +
                   std::string(ymd.substr(0, 4));
        }
        default: return std::nullopt;
    }
}

std::string decodeNumberValue(std::string_view wordText) {
    const std::size_t blank = wordText.find(' ');
    if (wordText.empty() || blank == std::string_view::npos) return std::string(wordText);
    std::size_t at = blank + 1;
    // In these words the bytes from 0x20 up are passed over. The comparison must be unsigned,
    // since CP866 letters lie above 0x7F and could otherwise count as control bytes.
    if (wordText[0] == '5') {
        while (at < wordText.size() && static_cast<unsigned char>(wordText[at]) >= 0x20) ++at;
    }
    if (at >= wordText.size()) return std::string(wordText);
    const auto lead = static_cast<unsigned char>(wordText[at]);
    if (lead < kFormNumber || lead > kFormDate) return std::string(wordText);
    auto decoded = decodePackedNumber(wordText.substr(at));
    if (!decoded) return std::string(wordText);
    // Everything before the packed form is kept; the form itself has to reach to the end of the
    // word.
    return std::string(wordText.substr(0, at)) + *decoded;
}

}  // namespace fyn
