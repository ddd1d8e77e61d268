// Place names of the territory list and the address texts made from them.
//
// A territory word is a level digit, the territory code (digits, longer the
// deeper the territory), a blank and the place name: a region, a district,
// a town, a village or a street. The index files every record under the
// place names of its territory through address keys, "Addr1 " + name for a
// settlement (town, village, district, post office) and "Addr2 " + name for
// a street, square or highway. What a name is follows from the place words
// ("г. ", "ул. " ...) at its start or inside it; a post box ("а/я ") gets
// no address key.
//
// Two territories have a fixed address text instead of their own: the
// level-3 entries under 010307 are Moscow and those under 010201 Saint
// Petersburg; their address key is tied to every territory term under that
// code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fyn {

// Kinds of a place name.
inline constexpr int kPlaceSettlement = 1;  // "Addr1 " key
inline constexpr int kPlaceStreet = 2;      // "Addr2 " key
inline constexpr int kPlacePostBox = 3;     // no key

// Codes shorter than this are regions and districts: kept in the territory
// tree, never given an address key.
inline constexpr std::size_t kTreeOnlyCodeLength = 8;
// Settlements with codes shorter than this are kept in the territory tree;
// longer codes are streets and houses.
inline constexpr std::size_t kTreeCodeLimit = 15;

// The place words met at the start of a name, each tested where the last
// one left off.
struct LeadingPlaceWords {
    int kind = 0;                  // 0 when none matched
    std::size_t nameStart = 0;     // where the name goes on after them
    std::string_view lastWord;     // the last place word matched, with its blank
};
LeadingPlaceWords matchLeadingPlaceWords(std::string_view name);

// The kind by the place words inside a name (after a blank, a digit or a
// punctuation mark); kPlaceStreet when there is none.
int placeKind(std::string_view text);

enum class City { None, Moscow, SaintPetersburg };
inline constexpr const char *kMoscowCode = "010307";
inline constexpr const char *kSaintPetersburgCode = "010201";
inline constexpr char kCityLevel = '3';
City cityOfTerritory(char level, std::string_view code);
// "Addr1 МОСКВА" and "Addr1 САНКТ-ПЕТЕРБУРГ".
std::string_view cityAddressText(City city);
std::string_view cityCode(City city);

struct TerritoryWord {
    char level;
    std::string_view code;
    std::string_view name;
};
// Splits a word of the territory list; empty when it has no blank after a
// code of at least one character.
std::optional<TerritoryWord> splitTerritoryWord(std::string_view word);

// Which form the address text takes: a load appends the last place word to
// the name ("Addr1 Подольск г."), a re-index of present data drops it.
enum class AddressForm { KeepPlaceWord, DropPlaceWord };

// What an entry of the territory list gives when the data use its code.
struct TerritoryEntryPlan {
    City city = City::None;
    bool inTree = false;                 // the entry goes to the territory tree
    std::optional<std::string> address;  // the address text ("Addr1 " ...), if any
};
TerritoryEntryPlan planTerritoryEntry(const TerritoryWord &entry, AddressForm form);

}  // namespace fyn
