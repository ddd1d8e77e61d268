// Record words: the texts that hold one field value of an enterprise.
//
// Word text: one kind digit, the field tag, one blank, the value (to the end
// of the word; an empty value ends the word with the tag's blank).
//
// In the segmented record dictionaries (the data set's "_fyny" and the
// delivered "fyn_data\_fyny") every word begins with three leading bytes: the
// segment code of the records that use it (128 + segment / 32,
// 128 + segment % 32) and a class byte; the word text follows directly.
//
//   class 0x80  the 128 texts used most often in the segment
//   class 0x81  the texts ranked 129 to 16384 by use
//   class 0x82  every distinct text of the segment
//   class 0x83  (delivered) shared texts of product lists and product names
//   class 0x85  (delivered) shared texts of amount units ("Prd2" words)
//   class 0x87  (delivered) shared texts of volume units ("Prd4" words)
//   class 0x89  (delivered) shared texts of price units ("Prd6" words)
// Words are numbered in collation order, and the class bytes code in their
// numeric order, so each class is one contiguous run of word numbers in its
// segment. A shared text is named inside a record word by its position in
// its class (0 for the first), added to the word number of the class's
// first word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fyn {

// Kind digits given by the loader.
inline constexpr char kKindPlain = '0';
inline constexpr char kKindShortTagProduct = '2';  // a kind "5" word whose tag has three letters
inline constexpr char kKindProductList = '4';
inline constexpr char kKindProduct = '5';
inline constexpr char kKindComment = '7';

inline constexpr int kLeadingByteCount = 3;

inline constexpr unsigned char kClassMostUsed = 0x80;
inline constexpr unsigned char kClassOftenUsed = 0x81;
inline constexpr unsigned char kClassEveryText = 0x82;
inline constexpr unsigned char kClassSharedListText = 0x83;
inline constexpr unsigned char kClassSharedAmountUnit = 0x85;
inline constexpr unsigned char kClassSharedVolumeUnit = 0x87;
inline constexpr unsigned char kClassSharedPriceUnit = 0x89;
// Ranks that fall into the two frequency classes.
inline constexpr uint32_t kMostUsedRankLimit = 128;
inline constexpr uint32_t kOftenUsedRankLimit = 16384;

// The three leading bytes of a word of segment s and class c.
std::string leadingBytes(uint32_t segment, unsigned char wordClass);

std::string composeWordText(char kind, std::string_view tag, std::string_view value);

struct WordTextParts {
    char kind;
    std::string_view tag;
    std::string_view value;
};
// Splits a word text (kind digit onward); empty when it has no kind digit
// or no blank after the tag.
std::optional<WordTextParts> splitWordText(std::string_view text);

// The shared-text class that a product word refers to, by the fourth
// character of its tag ("Prd1" 0x83, "Prd2" 0x85, "Prd4" 0x87, "Prd6" 0x89);
// 0 for any other tag.
unsigned char sharedClassOfProductTag(std::string_view tag);

}  // namespace fyn
