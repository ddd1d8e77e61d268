/*
 * Cuts a price text into a name followed by pairs of number and unit, and turns the pairs into
 * field items. priceTextTokens does the cutting; splitPriceText then reads the tokens by position
 * and uses the catalogue's unit lists to tell amounts of money from volumes.
 */
#include "search/load/price_text.h"

namespace fyn {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// An exponent ends this many characters after its sign ("e+003").
constexpr std::size_t kExponentDigits = 3;
}  // namespace

std::vector<std::string> priceTextTokens(std::string_view v) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // The scan runs one character ahead of start, so a separator in a token's first place does not
    // cut it.
    std::size_t i = 1;
    while (i < v.size()) {
        // A blank cuts only when a point follows one character later, as before "2.500000e+001".
        // Other blanks stay inside the token, so a name may have several words.
        if (v[i] == ' ' && i + 2 < v.size() && v[i + 2] == '.') {
            tokens.emplace_back(v.substr(start, i - start));
            start = i + 1;
            i = start + 1;
        } else if (v[i] == ';' && i + 1 < v.size() && v[i + 1] == ' ') {
            tokens.emplace_back(v.substr(start, i - start));
            start = i + 2;
            i = start + 1;
        } else if (v[i] == 'e' && i + 2 < v.size() && (v[i + 1] == '+' || v[i + 1] == '-') && isDigit(v[i + 2])) {
            // The number ends after its three exponent digits, and the one character behind it is
            // skipped. "Bread 2.500000e+001 rub" gives "Bread", "2.500000e+001" and "rub".
            std::size_t end = std::min(v.size(), i + 2 + kExponentDigits);
            tokens.emplace_back(v.substr(start, end - start));
            start = end + 1;
            i = start + 1;
        } else {
            ++i;
        }
    }
    if (start < v.size()) tokens.emplace_back(v.substr(start));
    return tokens;
}

int splitPriceText(std::string_view value, const FieldCatalogue &catalogue, std::vector<std::string> &items) {
    items.clear();
    const std::vector<std::string> t = priceTextTokens(value);
    // The name item is written even for an empty value. When the result is
    // kPriceTextNotUnderstood, items keeps what was added up to then.
    items.push_back(".NamePrd " + (t.empty() ? std::string() : t[0]));
    bool amountFirst = false, priceWritten = false, comma = false;
    if (t.size() >= 3) {
        std::string unit = t[2];
        // A comma after the first unit means that the next pair is the price, not a second amount:
        // in "kg, 2.500000e+001 rub" the number goes to ".BrPrice".
        if (!unit.empty() && unit.back() == ',') {
            unit.pop_back();
            comma = true;
        }
        if (isUnitIn(catalogue.currencyUnits, unit)) {
            items.push_back(".BrCurr " + t[1]);
            items.push_back(".UnitCurr " + unit);
            amountFirst = true;
        } else if (isUnitIn(catalogue.volumeUnits, unit)) {
            items.push_back(".BrVol " + t[1]);
            items.push_back(".UnitVol " + unit);
        } else {
            return kPriceTextNotUnderstood;
        }
    }
    if (t.size() >= 5 && !comma) {
        std::string unit = t[4];
        if (!unit.empty() && unit.back() == ',') unit.pop_back();
        if (amountFirst) {
            // After an amount of money, a second unit that is no volume is passed over without an
            // item. After a volume, the second unit must be a currency or the text is refused.
            if (isUnitIn(catalogue.volumeUnits, unit)) {
                items.push_back(".BrVol " + t[3]);
                items.push_back(".UnitVol " + unit);
            }
        } else if (isUnitIn(catalogue.currencyUnits, unit)) {
            items.push_back(".BrCurr " + t[3]);
            items.push_back(".UnitCurr " + unit);
        } else {
            return kPriceTextNotUnderstood;
        }
    }
    if (t.size() >= 5 && comma) {
        if (!isUnitIn(catalogue.currencyUnits, t[4])) return kPriceTextNotUnderstood;
        items.push_back(".BrPrice " + t[3]);
        items.push_back(".PriceCurr " + t[4]);
        priceWritten = true;
    }
    if (t.size() >= 7) {
        if (isUnitIn(catalogue.currencyUnits, t[6])) {
            items.push_back(".BrPrice " + t[5]);
            items.push_back(".PriceCurr " + t[6]);
        } else if (!priceWritten) {
            // An unknown unit in the seventh token is refused only if the comma form has not
            // already supplied a price.
            return kPriceTextNotUnderstood;
        }
    }
    return 0;
}

}  // namespace fyn
