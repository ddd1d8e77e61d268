/*
 * Turns an address into a territory code by looking up its comma-separated components one after
 * another, each under the code built so far, so that a later match depends on the earlier ones.
 * Each match also puts the new code and its place name into the places dictionary when that is
 * open. The list builder then reads this dictionary and writes every place behind its parent
 * places, so it has to run after the addresses.
 */
#include "search/load/archive_territory.h"

#include "search/dataset/cp866_literal.h"
#include "search/load/delivered_files.h"

namespace fyn {

namespace {

// The longest address component; a longer one ends the address.
constexpr std::size_t kLongestComponent = 80;
constexpr std::size_t kPlainIndexLength = 6;
// The prefix lengths of the territory levels.
constexpr std::size_t kLevelPrefixes[] = {2, 4, 6, 7, 8, 11};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool beginsWithIndex(std::string_view address, std::string_view index) {
    if (!index.empty()) return address.substr(0, index.size()) == index;
    if (address.size() < kPlainIndexLength) return false;
    for (std::size_t i = 0; i < kPlainIndexLength; ++i)
        if (!isDigit(address[i])) return false;
    return true;
}

// The one word that begins with key, or none.
std::optional<std::string> onlyWordOf(const Dict &dict, const std::string &key) {
    selectSegment(0);
    const WordRange r = dict.range(key);
    if (r.size() != 1) return std::nullopt;
    return dict.restore(r.first);
}

}  // namespace

std::string addressToTerritory(std::string_view address, std::string_view postalIndex, const Dict &addressCodes,
                               const Dict &places) {
    std::string code;
    std::size_t at = 0;
    if (beginsWithIndex(address, postalIndex)) {
        const std::size_t comma = address.find(',');
        at = comma == std::string_view::npos ? address.size() : comma + 1;
    }
    const std::string_view town = "г."_cp866;
    while (at < address.size()) {
        while (at < address.size() && address[at] == ' ') ++at;
        if (at >= address.size()) break;
        std::size_t end = address.find(',', at);
        if (end == std::string_view::npos) end = address.size();
        std::size_t next = end + 1;
        std::string_view component = address.substr(at, end - at);
        // Only the first such hyphen cuts, and the rest up to the comma is then tried as a
        // component of its own. The unsigned comparison keeps CP866 letters, which are above 127,
        // from passing as characters below ":".
        if (component.substr(0, town.size()) == town)
            for (std::size_t i = 0; i + 1 < component.size(); ++i)
                if (component[i] == '-' && static_cast<unsigned char>(component[i + 1]) < ':') {
                    component = component.substr(0, i);
                    next = at + i + 1;
                    break;
                }
        if (component.size() > kLongestComponent) break;
        // Moving on before the lookups lets both "continue" lines below advance, so an unknown
        // component cannot stall the loop.
        at = next;
        if (component.empty()) continue;
        const std::string key = code + " " + std::string(component) + ",";
        auto word = onlyWordOf(addressCodes, key);
        if (!word) continue;
        // With " Москва,010307" the code becomes "010307"; "010307 ул. Тверская,00012" then makes
        // it "01030700012".
        code += word->substr(key.size());
        const std::size_t blank = word->find(' ');
        if (places.isOpen()) {
            selectSegment(0);
            // The first blank of the word ends the old code, so this piece is the blank and the
            // component without its comma: "010307 Москва".
            places.add(code + word->substr(blank, key.size() - 1 - blank));
        }
    }
    return code;
}

int buildTerritoryList() {
    Dict places(kStemArchivePlaces, kOpenReadOnly);
    Dict list(kDeliveredTerritories, kOpenWritable);
    if (!places.isOpen() || !list.isOpen()) return 0;
    selectSegment(0);
    for (const std::string &place : places.words("")) {
        const std::size_t blank = place.find(' ');
        if (blank == std::string::npos || blank == 0) continue;
        char level = '0';
        for (std::size_t length : kLevelPrefixes) {
            if (length >= blank) break;
            // The level digit rises only for a prefix that has a place, so levels stay
            // consecutive. If "01030700012" has a parent only at "010307", the parent gets "0" and
            // the place itself "1".
            if (auto hit = places.words(place.substr(0, length) + " "); !hit.empty())
                list.add(std::string(1, level++) + hit.front());
        }
        list.add(std::string(1, level) + place);
    }
    return 1;
}

}  // namespace fyn
