// Record conversion: every record listed in "_fyn_nn" is read from the
// delivery, its words rewritten into the directory's record words and
// written, record by record, into a batch (the words of the batch
// dictionary "_fynnn", held in memory); each batch of 8192 records becomes
// the next segment of the base folder's record file "_fynt.nar" and of its
// record words "_fyny" (writeBatch).
//
// Per delivered word, in record order (a word split off the previous one
// first, as kind "0"):
//   - the field rewriting rules (field_rewrite.h; "DATE1" stays plain);
//   - kind "5" with a three-letter tag becomes kind "2";
//   - "4PrdLs n": "4PrdList" + the shared list text n (class 0x83) from its
//     fourth character, less its terminator; the text up to its ":" (":" as
//     "$") found in "_fynvv" gives a "0Branch " word and, with a ":", the
//     list's branch; a ":" makes the word a list, cut into one word per item;
//   - "5Prd1 n": "5Prd" + the shared name text; its key (up to two characters
//     before its ":") found in "_fynvv" gives a "0Branch " word and the
//     product branch (else "."); "5Prd2/4/6 n. v": "5PrdN " + product branch
//     + " " + the unit text + " " + v;
//   - "7CommR" with a ":": a long text, cut into items like a list;
//   - the field catalogue of "_fynk": a definition with a2 "0" and a1 other
//     than "2" drops the word; "SOBSTV" codes are replaced through "v" words;
//     a2 "5" packs the value as a date (mode "E");
//   - the order key from the "p" word of the tag.
// Lists and long texts: the parts of a text continued with 0x01 are joined
// (a blank in place of each 0x01); the head (up to and including the ":")
// is repeated before each item, items are cut after each ", " outside
// parentheses, each but the last ends with "," and 0x01; an item of more
// than 100 characters is cut at the first blank from its 91st character
// (0x01 appended) and continued behind the tag, its blank and 0x02. List
// items with a branch also give "0Branch " + branch + " " + item words.
// A word that follows one ending with 0x01 is written as a continuation
// (0x02 after the tag's blank). Each record ends with its closing word
// "0Mask 0" (order key "0000000"), also when the record cannot be read, so
// that records keep their places in the batch.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/load/field_rewrite.h"
#include "search/load/load_state.h"

namespace fyn {

inline constexpr uint32_t kRecordsPerBatch = 8192;

struct ConversionContext {
    ConversionContext(LoadState &s, const Dict &k) : state(s), branchKeys(k) {}

    LoadState &state;
    const Dict &branchKeys;  // "_fynvv"

    // Per record.
    TelephoneState phones;
    bool continued = false;
    uint32_t running = 0;
    std::string productBranch = ".";

    // Catalogue look-ups, by tag and by key.
    struct Definition {
        bool found = false;
        char a1 = 0, a2 = 0;
    };
    std::map<std::string, Definition, std::less<>> definitions;
    std::map<std::string, std::optional<std::string>, std::less<>> orderTexts;
    std::map<std::string, std::optional<std::string>, std::less<>> replacements;

    // The words added to the batch, for its segment.
    std::vector<std::string> batchWords;
};

// Converts record r into the batch at indexInBatch: 0 when the record could
// not be read (its closing word is written all the same), else 1.
int convertRecord(ConversionContext &ctx, uint32_t record, uint32_t indexInBatch);

// Writes the batch "_fynnn" of the base folder as segment `batch` of
// "_fyny" and "_fynt.nar": the record words by segment with their classes
// 0x80 (the 128 texts used by most records), 0x81 (ranks 129 to 16384) and
// 0x82 (every text). 1, or 0 when the segment could not be appended.
int writeBatch(uint32_t batch);
// The same for the words of the batch as the caller holds them (each word
// of "_fynnn", in the batch's order); refused, when given, counts the texts
// the segment's words refused (too long for the engine).
int writeBatch(uint32_t batch, const std::vector<std::string> &batchWords, uint32_t *refused = nullptr);

// The conversion of all listed records (the body of _FYN23): progress 25
// to 50; adds "n" + "%07lu" of the number of records to "_fynk". A load
// without listed records writes no batch. 1.
int convertDeliveredRecords(LoadState &state, ProgressFn progress);

// The items of a long text after its head: cut after each ", " that is not
// inside parentheses.
std::vector<std::string> splitListItems(std::string_view text);

}  // namespace fyn
