// The postings of a range of index terms, and the records they name.
//
// A posting of "_fyns" is packNum5(term) + record code bytes 1..4; all
// postings of one term form one run, the runs in term order. The postings of
// the terms a..b are therefore one range of word numbers P1..P2, from the
// first posting of a to the last posting of b. Two ways read it: by word
// number (one restore a posting), or by stepping through the words of the
// terms' common code prefix, which the engine reads in blocks and which is
// cheaper when the range is long and the prefix's words not many more.
//
// Postings reach records below 2^18 (their record code has no byte 0).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// A posting's length: five term-code bytes, four record-code bytes.
inline constexpr std::size_t kPostingLength = 9;

// The record a posting names (its bytes 5..8 as record code bytes 1..4).
uint32_t postingRecord(std::string_view posting);

// The word numbers of the postings of terms a..b (empty when none).
WordRange postingsOfTerms(const Dict &postings, uint32_t a, uint32_t b);

// The number of the first posting of the term whose record is at least
// `record` (the number after the term's run when there is none); 0 when the
// postings are not open.
int32_t postingAtOrAfter(const Dict &postings, uint32_t term, uint32_t record);

enum class PostingRead {
    Choose,    // step through the prefix when the range is long, as below
    ByNumber,  // restore each posting by its number
    ByPrefix,  // step through the words of the common prefix
};

// The thresholds of the choice: stepping is taken when the range holds more
// than 10,000 postings and the prefix holds fewer than the range's length
// plus 50,000 words.
inline constexpr int32_t kLongPostingRange = 10000;
inline constexpr int32_t kPrefixSlack = 50000;

// Calls visit(posting) for each posting of the terms a..b in order; stops
// when visit returns false. Returns the postings visited.
int32_t visitTermPostings(const Dict &postings, uint32_t a, uint32_t b,
                          const std::function<bool(std::string_view)> &visit,
                          PostingRead how = PostingRead::Choose);

// The members of the current group as flags by record number (loaded once
// for the loops that test many postings).
class GroupMembers {
public:
    explicit GroupMembers(const Dict &currentGroup);
    bool holds(uint32_t record) const { return record < flags_.size() && flags_[record]; }
    uint32_t count() const { return count_; }

private:
    std::vector<bool> flags_;
    uint32_t count_ = 0;
};

// Whether some posting of the terms a..b names a member.
bool groupHasTermRange(const Dict &postings, const GroupMembers &members, uint32_t a, uint32_t b);

// Adds to the query's result dictionary ("5btmp") one word per posting of
// the terms a..b: a level byte and the posting's record code (0x80 and its
// four bytes). The level byte is 0x80, or the query level + 129 (modulo
// 256) when the current condition's mode character is "0". Returns 1.
int addTermRangePostings(DataSetState &state, uint32_t a, uint32_t b, PostingRead how = PostingRead::Choose);

}  // namespace fyn
