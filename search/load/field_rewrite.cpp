/*
 * Rewrites one word text at a time: the tag prefix selects a rule, and the rule's helper replaces
 * the text and may split off a second word as pending. A helper that returns false has left the
 * text as it was. The telephone state outlives the call, so words must be passed in their record
 * order for an area code to reach the numbers that follow it.
 */
#include "search/load/field_rewrite.h"

#include <optional>
#include <string_view>

#include "search/dataset/cp866_literal.h"
#include "search/load/number_packer.h"
#include "search/load/value_encodings.h"

namespace fyn {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A range that runs past the end gives false, so callers can ask for digits without checking the
// size first.
bool digitsAt(std::string_view s, std::size_t at, std::size_t n) {
    if (at + n > s.size()) return false;
    for (std::size_t i = at; i < at + n; ++i)
        if (!isDigit(s[i])) return false;
    return true;
}
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool isDateSeparator(char c) { return c == '.' || c == '/'; }

// The counted number of a value whose length character stays a digit.
constexpr std::size_t kMaxCountedLength = 8;
constexpr std::size_t kMaxShareLength = 3;
// "№" in CP866; it does not count as a letter that begins a licence kind.
constexpr unsigned char kNumeroSign = 0xFC;
// Bytes above this begin a Cyrillic letter in CP866.
constexpr unsigned char kLastNonLetter = 0x9F;

// The length character is '1' plus the value's size: "15" gets '3', and the longest value of 8
// characters gets '9', the last digit. An empty or longer value is refused.
bool counted(std::string &text, std::size_t tagLength, std::string_view unit, std::string_view value) {
    if (value.empty() || value.size() > kMaxCountedLength) return false;
    std::string out(text.substr(0, tagLength + 1));
    out.push_back(kCountedNumberLead);
    out.append(unit);
    out.push_back(static_cast<char>('1' + value.size()));
    out.append(value);
    text = std::move(out);
    return true;
}

// For "Tel (495) 123; 456" the held area code becomes "(495) ", the text is cut to "Tel (495) 123"
// and pending becomes "Tel 456".
bool rewriteTelephone(std::string &text, std::string &pending, TelephoneState &phones) {
    const std::size_t v = text.find(' ');
    if (v == std::string::npos) return false;
    const std::size_t valueAt = v + 1;
    bool changed = false;
    if (valueAt < text.size() && text[valueAt] == '(') {
        // Only digits closed by ")" make an area code; any other text after "(" drops the held
        // one.
        std::size_t i = valueAt + 1;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i < text.size() && text[i] == ')')
            phones.areaCode = "(" + text.substr(valueAt + 1, i - valueAt - 1) + ") ";
        else
            phones.areaCode.clear();
    } else if (!phones.areaCode.empty() && phones.parenDepth == 0 && valueAt < text.size()) {
        // The inserted code has balanced parentheses, so the scan below, which passes over it too,
        // ends with the same depth.
        text.insert(valueAt, phones.areaCode);
        changed = true;
    }
    // The depth is carried to the next call: when ";" cuts the value inside an open "(", the
    // pending remainder gets no area code put into the middle of that parenthesis.
    for (std::size_t i = valueAt; i < text.size(); ++i) {
        if (text[i] == '(') ++phones.parenDepth;
        else if (text[i] == ')') --phones.parenDepth;
        else if (text[i] == ';') {
            // The character after ";" is skipped along with it; when nothing follows that, the
            // text is still cut but no word is pending.
            if (i + 2 < text.size()) pending = text.substr(0, valueAt) + text.substr(i + 2);
            text.resize(i);
            return true;
        }
    }
    return changed;
}

// dd.mm.yy (14 characters with a six-character tag and its blank) or
// dd.mm.yyyy (16) after the first six characters.
bool rewriteShortDate(std::string &text) {
    constexpr std::size_t kHead = 6, kShort = 14, kLong = 16;
    // The exact size comes first because the fixed positions below rely on it; a date with
    // anything behind it is not rewritten.
    if (text.size() != kShort && text.size() != kLong) return false;
    if (!isDateSeparator(text[8]) || text[11] != text[8]) return false;
    if (!digitsAt(text, 6, 2) || !digitsAt(text, 9, 2) || !digitsAt(text, 12, text.size() - 12)) return false;
    // "DateP 05.03.07" gives the year 2007 and so 20070305; with "98" it would be 1998.
    std::string year = text.size() == kShort ? (text[12] == '0' ? "20" : "19") + text.substr(12, 2) : text.substr(12, 4);
    auto date = dateValue(year + text.substr(9, 2) + text.substr(6, 2));
    if (!date) return false;
    text = text.substr(0, kHead) + *date;
    return true;
}

// Relies on the caller having checked that the kind letter is at 3 and the blank at 4.
bool rewriteLicence(std::string &text, std::string &pending) {
    const char x = text[3];
    const std::string lic = std::string("Lic") + x;
    // A view into text, so each branch builds its result completely before text is assigned.
    const std::string_view value = std::string_view(text).substr(5);
    if (auto date = licenceDate(value)) {
        std::string rest(value.substr(date->length));
        std::string out = lic + "Dat " + *dateValue(date->yyyymmdd);
        // The remainder goes back under the undivided tag: "LicN 05.03.07, 123" leaves "LicN 123"
        // pending, which can be rewritten in its turn as a number.
        if (startsWith(rest, " ") && rest.size() > 1) pending = lic + " " + rest.substr(1);
        else if (startsWith(rest, ",") && rest.size() > 2) pending = lic + " " + rest.substr(2);
        text = std::move(out);
        return true;
    }
    if (!value.empty() && static_cast<unsigned char>(value[0]) > kLastNonLetter &&
        static_cast<unsigned char>(value[0]) != kNumeroSign) {
        text = (x == 'N' ? std::string("Vid_Lic ") : lic + "Vid ") + std::string(value);
        return true;
    }
    // "LicB 12; 34" becomes "LicBNum 12" with "LicB 34" pending; without a separator the whole
    // value is taken.
    std::string out = lic + "Num ";
    const std::size_t sign = value.find_first_of(",;");
    out.append(value.substr(0, sign));
    if (sign != std::string_view::npos && sign + 2 < value.size())
        pending = lic + " " + std::string(value.substr(sign + 2));
    text = std::move(out);
    return true;
}

bool rewriteProfit(std::string &text) {
    constexpr std::size_t kHead = 6;  // "Prib -"
    std::string value = text.substr(kHead);
    // Packs a copy, so a value that is refused leaves text with its "-" in place.
    if (packNumberValue(value, 'B') != 1) return false;
    std::string out = "Prib " + value;
    // A blank is found even when the packed value has none, since "Prib " supplies one.
    const std::size_t last = out.rfind(' ');
    out.insert(last, " -");
    text = std::move(out);
    return true;
}

}  // namespace

// The length tells the caller where the text behind the date begins: 8 for a two-digit year, 10
// for a four-digit one.
std::optional<LicenceDate> licenceDate(std::string_view value) {
    if (value.size() < 8 || !isDateSeparator(value[2]) || value[5] != value[2]) return std::nullopt;
    if (!digitsAt(value, 0, 2) || !digitsAt(value, 3, 2) || !digitsAt(value, 6, 2)) return std::nullopt;
    std::string year;
    std::size_t length = 8;
    if (value[6] == '0') {
        year = "20" + std::string(value.substr(6, 2));
    } else if (value[6] == '2') {
        // A year beginning with "2" needs all four digits: "05.03.2007" gives 20070305, while
        // "05.03.20" is no date.
        if (!digitsAt(value, 6, 4)) return std::nullopt;
        year = std::string(value.substr(6, 4));
        length = 10;
    } else {
        year = "19" + std::string(value.substr(6, 2));
    }
    return LicenceDate{year + std::string(value.substr(3, 2)) + std::string(value.substr(0, 2)), length};
}

// Pending is cleared first, so a caller that feeds a pending word back in must pass it as a
// separate string.
int rewriteFieldWord(std::string &text, std::string &pending, TelephoneState &phones, DateRule dates) {
    pending.clear();
    if (startsWith(text, "Tel") || startsWith(text, "Fax")) return rewriteTelephone(text, pending, phones) ? 1 : 0;
    phones.areaCode.clear();
    if (startsWith(text, "Ass ")) {
        text = kServiceWordText;
        return 1;
    }
    if (startsWith(text, "BadF ")) {
        std::string value = text.substr(5);
        if (value.size() > kMaxShareLength) return 0;
        return counted(text, 4, countedUnitOfTag("BadF"), value) ? 1 : 0;
    }
    if (startsWith(text, "Ccm ")) return counted(text, 3, countedUnitOfTag("Ccm"), text.substr(4)) ? 1 : 0;
    if (startsWith(text, "HotMest ")) {
        std::string value = text.substr(8);
        // Without a blank, find gives npos and the whole value is kept.
        value = value.substr(0, value.find(' '));
        return counted(text, 7, countedUnitOfTag("HotMest"), value) ? 1 : 0;
    }
    // All three tags are six characters long with their blank, as the fixed positions of
    // rewriteShortDate require.
    if ((dates == DateRule::DatePRAndDate1 && startsWith(text, "DATE1 ")) || startsWith(text, "DateP ") ||
        startsWith(text, "DateR "))
        return rewriteShortDate(text) ? 1 : 0;
    if (startsWith(text, "Lic") && text.size() > 4 && text[4] == ' ' &&
        std::string_view("BCNR").find(text[3]) != std::string_view::npos)
        return rewriteLicence(text, pending) ? 1 : 0;
    // The tag and its blank take nine characters; text behind the date is not kept and nothing
    // becomes pending.
    if (startsWith(text, "Lic_") && text.size() > 9 && text[8] == ' ') {
        auto date = licenceDate(std::string_view(text).substr(9));
        if (!date) return 0;
        text = text.substr(0, 9) + *dateValue(date->yyyymmdd);
        return 1;
    }
    if (startsWith(text, "Prib -")) return rewriteProfit(text) ? 1 : 0;
    return 0;
}

}  // namespace fyn
