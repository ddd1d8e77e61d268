/*
 * Turns an address text into its parts and writes them out again with the street leading.
 * Splitting trims and bounds the parts, a prefix test against a fixed list of street words finds
 * the street, and its index decides where the output starts. The street words are CP866 bytes, so
 * the parts must be in that code page to match.
 */
#include "search/dataset/envelope_address.h"

#include "search/dataset/cp866_literal.h"

namespace fyn {

namespace {

constexpr const char *kStreetTypeWords[] = {
    "пр. "_cp866,  "пер. "_cp866, "пл. "_cp866,  "просп. "_cp866, "ул. "_cp866,
    "бул. "_cp866, "наб. "_cp866, "аллея "_cp866, "туп. "_cp866,   "шоссе "_cp866,
};

constexpr std::string_view kPartSeparators = ";,";
constexpr std::string_view kEnvelopeSeparator = ", ";

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

AddressParts splitAddressParts(std::string_view value) {
    AddressParts parts;
    while (parts.size() < kMaxAddressParts) {
        std::size_t end = value.find_first_of(kPartSeparators);
        std::string_view part = trimBlanks(value.substr(0, end));
        // Blanks are trimmed before the cut, so leading blanks do not use up the length. Empty
        // parts do not count towards the limit of parts.
        if (!part.empty()) parts.emplace_back(part.substr(0, kMaxAddressPartLength));
        if (end == std::string_view::npos) break;
        value.remove_prefix(end + 1);
    }
    return parts;
}

int findStreetPart(const AddressParts &parts) {
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::string_view word : kStreetTypeWords)
            if (std::string_view(parts[i]).starts_with(word)) return static_cast<int>(i);
    return -1;
}

std::string envelopeAddress(const AddressParts &parts) {
    std::string out;
    auto append = [&out](const std::string &part) {
        if (!out.empty()) out.append(kEnvelopeSeparator);
        out.append(part);
    };
    // For the parts "101000", "ул. Мира", "5" the street is 1, and the result is "ул. Мира, 5,
    // 101000". With -1 or 0 the first loop has nothing to write and the second writes all parts
    // backwards.
    const int street = findStreetPart(parts);
    // Without a street, or with the street first, from the last part back.
    const std::size_t from = street < 1 ? parts.size() : static_cast<std::size_t>(street);
    for (std::size_t i = from; i < parts.size(); ++i) append(parts[i]);
    // The test decrements after comparing, so the unsigned index reaches 0 without wrapping inside
    // the loop.
    for (std::size_t i = from; i-- > 0;) append(parts[i]);
    return out;
}

}  // namespace fyn
