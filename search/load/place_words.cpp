/*
 * Classifies place names by the abbreviations in them and decides what a territory entry
 * contributes to the index. planTerritoryEntry ties the parts together: it takes the entry as
 * split by splitTerritoryWord, checks for one of the two fixed cities, looks for place words at
 * the start of the name and then inside it, and builds the address text from the result. The word
 * tables and names are CP866 bytes, so one byte is one letter and lengths count characters.
 */
#include "search/load/place_words.h"

#include <array>
#include <span>

#include "search/dataset/cp866_literal.h"

namespace fyn {

namespace {

// A table entry: the bytes to match and the kind they give the name.
struct PlaceWord {
    std::string_view text;
    int kind;
    bool moves;  // a match moves the position past the word
};

// Rows of place words by first letter. The words at the start of a name end
// with their blank; inside a name the street words are matched without it
// ("пр." also finds "пр.Мира").
struct PlaceRow {
    unsigned char letter;
    std::span<const PlaceWord> words;
};

constexpr unsigned char letterOf(const char *cp866) { return static_cast<unsigned char>(cp866[0]); }

// The post box word does not move the position, so the name still begins with it after the match.
constexpr PlaceWord kStartA[] = {{"а/я "_cp866, kPlacePostBox, false}, {"аул "_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kStartG[] = {{"г. "_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kStartD[] = {{"д. "_cp866, kPlaceSettlement, true}};
// Each text ends with its point and blank, so "п. " does not match a name starting with "пр. ".
// The order counts, because matchLeadingPlaceWords goes through the row once.
constexpr PlaceWord kStartP[] = {{"п. "_cp866, kPlaceSettlement, true},  {"п/о "_cp866, kPlaceSettlement, true},
                                 {"пр. "_cp866, kPlaceStreet, true},     {"пер. "_cp866, kPlaceStreet, true},
                                 {"пл. "_cp866, kPlaceStreet, true},     {"просп. "_cp866, kPlaceStreet, true}};
constexpr PlaceWord kStartR[] = {{"р-н "_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kStartS[] = {{"ст. "_cp866, kPlaceSettlement, true}, {"сл. "_cp866, kPlaceSettlement, true},
                                 {"стан. "_cp866, kPlaceSettlement, true}, {"с. "_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kStartU[] = {{"ул. "_cp866, kPlaceStreet, true}};
constexpr PlaceWord kStartH[] = {{"хут. "_cp866, kPlaceSettlement, true}, {"хутор "_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kStartSh[] = {{"шоссе "_cp866, kPlaceStreet, true}};

// None of these words is the beginning of another, so at most one of them matches at a given
// position.
constexpr PlaceWord kInsideP[] = {{"п. "_cp866, kPlaceSettlement, true}, {"п/о "_cp866, kPlaceSettlement, true},
                                  {"пр."_cp866, kPlaceStreet, true},     {"пер."_cp866, kPlaceStreet, true},
                                  {"пл."_cp866, kPlaceStreet, true},     {"просп."_cp866, kPlaceStreet, true}};
// Without the blank the word is also found at the very end of a name, as in "Ленинский р-н".
constexpr PlaceWord kInsideR[] = {{"р-н"_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kInsideU[] = {{"ул."_cp866, kPlaceStreet, true}};
constexpr PlaceWord kInsideH[] = {{"хут."_cp866, kPlaceSettlement, true}, {"хутор"_cp866, kPlaceSettlement, true}};
constexpr PlaceWord kInsideSh[] = {{"шоссе"_cp866, kPlaceStreet, true}};

const std::array<PlaceRow, 9> kStartRows = {{
    {letterOf("а"_cp866), kStartA}, {letterOf("г"_cp866), kStartG}, {letterOf("д"_cp866), kStartD},
    {letterOf("п"_cp866), kStartP}, {letterOf("р"_cp866), kStartR}, {letterOf("с"_cp866), kStartS},
    {letterOf("у"_cp866), kStartU}, {letterOf("х"_cp866), kStartH}, {letterOf("ш"_cp866), kStartSh},
}};
// The letters а, г, д and с share their rows with the start table, so their words need the blank
// inside a name as well.
const std::array<PlaceRow, 9> kInsideRows = {{
    {letterOf("а"_cp866), kStartA}, {letterOf("г"_cp866), kStartG}, {letterOf("д"_cp866), kStartD},
    {letterOf("п"_cp866), kInsideP}, {letterOf("р"_cp866), kInsideR}, {letterOf("с"_cp866), kStartS},
    {letterOf("у"_cp866), kInsideU}, {letterOf("х"_cp866), kInsideH}, {letterOf("ш"_cp866), kInsideSh},
}};

std::span<const PlaceWord> rowOf(const std::array<PlaceRow, 9> &rows, unsigned char letter) {
    for (const PlaceRow &row : rows)
        if (row.letter == letter) return row.words;
    // An unlisted letter gives an empty row, and the callers' loops then find nothing.
    return {};
}

bool startsWithAt(std::string_view text, std::size_t at, std::string_view word) {
    // The length is tested first because substr throws when the position lies past the end.
    return at <= text.size() && text.substr(at).starts_with(word);
}

}  // namespace

LeadingPlaceWords matchLeadingPlaceWords(std::string_view name) {
    LeadingPlaceWords result;
    if (name.empty()) return result;
    // The row is chosen by the first letter of the name and stays the same after a match. "п. пр.
    // Мира" matches "п. " and then "пр. " at position 3, which gives a street with the name from
    // position 7. In "пр. п. Мира" only "пр. " is taken, since "п. " was tested before it.
    for (const PlaceWord &w : rowOf(kStartRows, static_cast<unsigned char>(name[0]))) {
        if (!startsWithAt(name, result.nameStart, w.text)) continue;
        result.kind = w.kind;
        result.lastWord = w.text;
        if (w.moves) result.nameStart += w.text.size();
    }
    return result;
}

int placeKind(std::string_view text) {
    // Starts at 1 because a word at the very start is the business of matchLeadingPlaceWords.
    for (std::size_t i = 1; i < text.size(); ++i) {
        // In CP866 the Russian letters lie at 0x80 and above, so this skips positions in the
        // middle of a Russian word. In "1-я ул. Мира" the "у" follows a blank and is tested.
        if (static_cast<unsigned char>(text[i - 1]) >= 0x80) continue;
        int kind = 0;
        for (const PlaceWord &w : rowOf(kInsideRows, static_cast<unsigned char>(text[i])))
            if (startsWithAt(text, i, w.text)) kind = w.kind;
        // The first position with a match decides, whatever place words come later in the text.
        if (kind != 0) return kind;
    }
    return kPlaceStreet;
}

City cityOfTerritory(char level, std::string_view code) {
    if (level != kCityLevel) return City::None;
    // Every longer code under the prefix belongs to the city as well, as long as the level is the
    // city level.
    if (code.starts_with(kSaintPetersburgCode)) return City::SaintPetersburg;
    if (code.starts_with(kMoscowCode)) return City::Moscow;
    return City::None;
}

std::string_view cityAddressText(City city) {
    switch (city) {
        case City::Moscow: return "Addr1 МОСКВА"_cp866;
        case City::SaintPetersburg: return "Addr1 САНКТ-ПЕТЕРБУРГ"_cp866;
        case City::None: break;
    }
    return {};
}

std::string_view cityCode(City city) {
    switch (city) {
        case City::Moscow: return kMoscowCode;
        case City::SaintPetersburg: return kSaintPetersburgCode;
        case City::None: break;
    }
    return {};
}

std::optional<TerritoryWord> splitTerritoryWord(std::string_view word) {
    std::size_t blank = word.find(' ');
    // The blank must stand at position 2 or later, leaving room for the level and one code
    // character. "3010307 Москва" splits into '3', "010307" and "Москва". The parts are views into
    // word, which must outlive them.
    if (word.empty() || blank == std::string_view::npos || blank < 2) return std::nullopt;
    return TerritoryWord{word[0], word.substr(1, blank - 1), word.substr(blank + 1)};
}

TerritoryEntryPlan planTerritoryEntry(const TerritoryWord &entry, AddressForm form) {
    TerritoryEntryPlan plan;
    plan.city = cityOfTerritory(entry.level, entry.code);
    if (entry.code.size() < kTreeOnlyCodeLength) {
        // The city is already set at this point, so a short code such as "010307" on level 3 gives
        // a city and a tree entry but no address.
        plan.inTree = true;
        return plan;
    }
    LeadingPlaceWords lead = matchLeadingPlaceWords(entry.name);
    // A place word at the start outranks those inside the name, which are consulted only when the
    // start has none.
    int kind = lead.kind != 0 ? lead.kind : placeKind(entry.name);
    // Codes of 8 to 14 characters go into the tree only for settlements; a street with such a code
    // stays out.
    plan.inTree = entry.code.size() < kTreeCodeLimit && kind == kPlaceSettlement;
    // Post boxes get no address, and neither do entries of the two cities, whose fixed text comes
    // from cityAddressText.
    if ((kind == kPlaceSettlement || kind == kPlaceStreet) && plan.city == City::None) {
        std::string text = kind == kPlaceSettlement ? "Addr1 " : "Addr2 ";
        text += entry.name.substr(lead.nameStart);
        // "г. Подольск" becomes "Addr1 Подольск г.", or "Addr1 Подольск" when the word is dropped.
        // A kind found inside the name adds nothing here, because the name still contains that
        // word.
        if (lead.kind != 0 && form == AddressForm::KeepPlaceWord) {
            text += ' ';
            std::string_view word = lead.lastWord;
            if (word.ends_with(' ')) word.remove_suffix(1);
            text += word;
        }
        plan.address = std::move(text);
    }
    return plan;
}

}  // namespace fyn
