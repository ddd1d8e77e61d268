// The text of one record for display: a list of tag and value pairs, ready
// for a card, a list line or an envelope.
//
// It is composed from the record's words (kind digit, tag, blank, value) in
// their stored order, which is the display order of the field table:
//   * a shown field (kind "0" in the field table) that the record lacks is
//     listed in its place with a blank value; a word whose tag has no slot
//     is listed where it stands, after the shown fields still to come when
//     no later word has a slot to find;
//   * the user's values of a field replace the record's own words of it;
//     those of fields that neither the record nor the table holds (the
//     user's own columns, "ZZ...") come last;
//   * the words of one tag that follow each other form one pair: the values
//     are joined with the separator of their kind (below); a value that ends
//     in 0x01 goes on in the next word, which begins with 0x02 (a comma
//     before the 0x01 becomes ";", the 0x01 a blank); the items of a list
//     (kind "4") or long text (kind "7") that each repeat its head, the text
//     up to its ":", give the head once; bytes 0x03 in values become blanks;
//   * packed numbers and dates read back as text;
//   * with the address format 1 the "Addr" value is given in the envelope
//     order, with the name format 1 the "Mng" value in the dative case;
//   * while the product details dictionary is open, only the words and
//     blank fields whose tag + "$" it holds are listed (the user's values
//     are listed whatever it holds); with product details 1 a "Prd" word
//     after a product group field keeps the last two parts of its value.
//
// Separators by kind digit, after "9" and "6" count as "0", "5" as "2" and
// "4" as "7": "3" ", ", "2" " ", "8" "$", "7" "; ", and "; " for "0" and
// every other kind.
//
// The record text buffer handed to the host holds each pair as two
// zero-terminated texts, tag then value, and an empty tag ends the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

struct TextPair {
    std::string tag;
    std::string value;
    bool operator==(const TextPair &) const = default;
};
using RecordText = std::vector<TextPair>;

struct RecordTextOptions {
    int32_t addressFormat = 0;
    int32_t nameFormat = 0;
    int32_t prdDetails = 0;
};

// What a record text is composed with besides the record's words.
struct RecordTextContext {
    // Slot n: kind digit, tag and blank of the field of display order n
    // (empty when unused); the slots below shownFieldCount are walked for
    // the shown fields.
    const std::array<std::string, kFieldTableSlots> *fieldTable = nullptr;
    int32_t shownFieldCount = 0;
    // The user's values of the record, in the user dictionary's order.
    RecordText userValues;
    // Set while the product details dictionary is open: true when the tag
    // is to be listed.
    std::function<bool(std::string_view tag)> productFilter;
    RecordTextOptions options;
};

// The record text of the words (each from its kind digit on). Words too
// short to hold a kind digit, a tag and a blank are skipped.
RecordText composeRecordText(const std::vector<std::string> &words, const RecordTextContext &context);

// The user's values of a record from the words of the user dictionary that
// begin with "0" + the record number in seven digits (the kind digit or a
// blank, the tag, a blank, the value follow); malformed words are skipped.
RecordText userValuesOfWords(const std::vector<std::string> &userWords);

// The buffer form: tag, zero, value, zero for every pair, and a final zero
// (the empty tag).
std::string recordTextBuffer(const RecordText &text);

// The record number of its decimal text (digits only, below 2^27); empty
// for any other text.
std::optional<uint32_t> parseRecordNumber(std::string_view text);

// The record text of a record of the open data set; empty when the record
// cannot be read. An empty record (status 128 and more) has an empty text.
std::optional<RecordText> readRecordText(DataSetState &state, uint32_t record);

// The same with the host's switches off and every field listed: the values
// as stored (the user's in place of the record's), for the operations that
// compare them.
std::optional<RecordText> readPlainRecordText(DataSetState &state, uint32_t record);

}  // namespace fyn
