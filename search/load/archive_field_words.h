// The word builder of archive records: every field of a decoded archive
// record (a tag and a CP1251 value) becomes the words of one record of the
// loader's batch dictionary "_fynnn" (batch_word.h for the 11-character
// head: index in the batch, order text, running number "%03d").
//
// The field's catalogue slot (field_catalogue.h) chooses the treatment: a
// field whose attribute 1 is "1" or attribute 2 is "0" gives no words; the
// kind digit (attribute 1, "0" for "N") cuts the value into pieces:
//
//   kind  pieces end at        breaks (blank -> 0x01, piece  hard limit
//                               ends, the next begins 0x02)
//   "0"   0x01, end of value   a blank past 70 characters;   120: ends, next
//                               every blank when the tag     begins 0x02
//                               begins with 0x03
//   "2"   every blank          a blank past 80               120: a break
//   "3"   every ","            as "2"                        120: a boundary
//   "7"   every ";"            as "2"                        120: a boundary
//   "4"   every ";"            none; tag + group suffix + " " (list items)
//   "5"   one piece per price item (price_text.h); tag + group suffix +
//         item; a line not understood, or one whose name would make the
//         word longer than 119 characters, is written as kind "2"
//   other nothing
// Lengths count from the word's first character. Pieces of kind "4" and
// "5" become product words (formatProductWord, writeProductWord): "5Prd "
// names, "5Prd2 "/"5Prd4 "/"5Prd6 " amount, volume and price words made of
// the product code tail, the unit and the packed number, "4PrdList " items,
// and "0Branch " words (order key beginning "2") for names and items found
// in the product keys "_fynv1"; each key found is added to "_fynvv".
//
// A product word of 150 characters or more is cut at a blank from its
// 121st character (the blank becomes 0x01), or hard at 150 when there is
// none there; the rest continues behind the tag, its blank and 0x02.
// Every word written takes the next running number; a record's words
// beyond 999 have no number and are counted, not written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/dictionary_handle.h"
#include "search/load/field_catalogue.h"
#include "search/load/field_rewrite.h"

namespace fyn {

// Where the builder writes and where it finds product keys.
class ArchiveWordTarget {
public:
    virtual ~ArchiveWordTarget() = default;
    // Adds a word to the batch; the engine's result (1 added, 2 present,
    // -1 refused).
    virtual int32_t addBatchWord(std::string_view word) = 0;
    // The first and the last product key that begin with prefix.
    struct KeyMatch {
        std::string first, last;
    };
    virtual std::optional<KeyMatch> productKeys(std::string_view prefix) = 0;
    // Records a product key found ("_fynvv").
    virtual void addFoundProductKey(std::string_view word) = 0;
};

// The target of a load: "_fynnn", "_fynv1" and "_fynvv" (not owned).
class DictArchiveWordTarget final : public ArchiveWordTarget {
public:
    DictArchiveWordTarget(const Dict &batch, const Dict &productKeys, const Dict &foundKeys)
        : batch_(batch), keys_(productKeys), found_(foundKeys) {}
    int32_t addBatchWord(std::string_view word) override;
    std::optional<KeyMatch> productKeys(std::string_view prefix) override;
    void addFoundProductKey(std::string_view word) override;

private:
    const Dict &batch_;
    const Dict &keys_;
    const Dict &found_;
};

struct ArchiveBuilderStats {
    uint32_t wordsOverLimit = 0;  // words of a record beyond running number 999
    uint32_t wordsRefused = 0;    // words the batch dictionary refused (too long)
};

// The running number of a record's words has three digits.
inline constexpr int32_t kMaxRunningNumber = 999;

// Builder state: kept from field to field and from record to record, but
// for the word counter, which the record reader sets to 0 at each record.
struct ArchiveWordBuilder {
    ArchiveWordBuilder(const FieldCatalogue &c, ArchiveWordTarget &t) : catalogue(c), target(t) {}

    const FieldCatalogue &catalogue;
    ArchiveWordTarget &target;

    int32_t wordCounter = 0;
    int currentSlot = kNoSlot;
    std::string groupSuffix;
    std::string branchCode;
    int32_t tradeMode = 0;
    std::vector<std::string> priceList;
    TelephoneState phones;
    std::string productCodeTail;
    std::string pendingAmount, pendingVolume, pendingPrice;
    ArchiveBuilderStats stats;
};

// Adds the opening word of the record at indexInBatch ("%04u" + "00000000A
// 1k") unless the record has words already (wordCounter not 0); the first
// field that writes does it, and a record whose fields write nothing gets
// it all the same, so that it keeps its place in the batch.
void openArchiveRecord(ArchiveWordBuilder &b, uint32_t indexInBatch);
// Writes the words of one field of the record at indexInBatch; 1.
int addArchiveFieldWords(ArchiveWordBuilder &b, std::string_view tag, std::string_view valueCp1251,
                         uint32_t indexInBatch);
// Writes one piece (a batch word) with its packed value and split-off parts;
// kinds "4" and "5" go to formatProductWord. 1.
int writeFieldWord(ArchiveWordBuilder &b, std::string word);
// Turns a price item or list item into a product word for writeProductWord;
// the item number (0 for a word that is neither).
int formatProductWord(ArchiveWordBuilder &b, const std::string &word);
// Writes product, amount, list and "0Branch " words and product keys. 1.
int writeProductWord(ArchiveWordBuilder &b, const std::string &word, int item);

// The trade mode that a "Mode" value sets while the branch is "07"; empty
// when no prefix of the table matches.
std::optional<int32_t> tradeModeOf(std::string_view modeValueCp866);

}  // namespace fyn
