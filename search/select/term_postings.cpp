/*
 * Turns a range of index terms into a range of posting numbers and reads the records from it.
 * postingsOfTerms finds both ends by searching for bare term codes, visitTermPostings reads the
 * words between them by one of two routes, and groupHasTermRange and addTermRangePostings are
 * callbacks on top of it. GroupMembers is loaded beforehand, so that testing a posting needs no
 * dictionary search.
 */
#include "search/select/term_postings.h"

#include <string>

#include "search/dataset/current_group.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "zul1.h"

namespace fyn {

namespace {

// Where a word would stand (its number when present): the first word not
// below it.
int32_t insertionPoint(const Dict &dict, const std::string &word) {
    // Gives 0 for a closed dictionary or a failed search, which postingsOfTerms treats as no
    // range.
    int32_t number = 0, length = 0;
    if (!dict.isOpen() || _YES_WORD1(dict.handle(), word.c_str(), &number, &length) < 0) return 0;
    return number;
}

std::string commonPrefix(const std::string &a, const std::string &b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return a.substr(0, n);
}

}  // namespace

uint32_t postingRecord(std::string_view posting) {
    unsigned char code[5] = {0x80, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) code[1 + i] = static_cast<unsigned char>(posting[static_cast<std::size_t>(kNum5Length + i)]);
    return unpackRecCode(code);
}

int32_t postingAtOrAfter(const Dict &postings, uint32_t term, uint32_t record) {
    unsigned char code[6];
    packRecCode(record, code);
    return insertionPoint(postings, num5Text(term) + std::string(reinterpret_cast<const char *>(code + 1), 4));
}

WordRange postingsOfTerms(const Dict &postings, uint32_t a, uint32_t b) {
    WordRange r;
    if (b < a || !postings.isOpen()) return r;
    // The bare term codes are no postings: each stands before its term's run.
    int32_t first = insertionPoint(postings, num5Text(a));
    // The search for b + 1 lands on the first word after the run of b, even when b has no
    // postings. If the run of a starts at 40 and the first term after b at 47, the range is 40 to
    // 46; equal ends mean that a..b has none.
    int32_t afterLast = insertionPoint(postings, num5Text(b + 1));
    if (first <= 0 || afterLast <= first) return r;
    r.first = first;
    r.last = afterLast - 1;
    return r;
}

int32_t visitTermPostings(const Dict &postings, uint32_t a, uint32_t b,
                          const std::function<bool(std::string_view)> &visit, PostingRead how) {
    WordRange range = postingsOfTerms(postings, a, b);
    if (range.empty()) return 0;
    std::string prefix = commonPrefix(num5Text(a), num5Text(b));
    WordRange prefixRange = postings.range(prefix);
    if (how == PostingRead::Choose) {
        how = PostingRead::ByNumber;
        // For the range 1 to 20001 the difference is 20000, so a prefix of fewer than 70000 words
        // is stepped through and a larger one is left to reading by number.
        if (range.last > range.first + kLongPostingRange &&
            prefixRange.size() < (range.last - range.first) + kPrefixSlack)
            how = PostingRead::ByPrefix;
    }
    int32_t visited = 0;
    if (how == PostingRead::ByPrefix && !prefixRange.empty()) {
        // The walk hands out words without numbers, so the count starts one below the prefix's
        // first word and must go up before any test to match each word's number.
        int32_t number = prefixRange.first - 1;
        postings.walk(prefix, [&](std::string_view w) {
            ++number;
            if (number < range.first) return true;
            if (number > range.last) return false;
            ++visited;
            return w.size() < kPostingLength || visit(w);
        });
        return visited;
    }
    for (int32_t n = range.first; n <= range.last; ++n) {
        auto w = postings.restore(n);
        if (!w) continue;
        ++visited;
        if (w->size() >= kPostingLength && !visit(*w)) break;
    }
    return visited;
}

GroupMembers::GroupMembers(const Dict &currentGroup) {
    for (uint32_t record : groupRecords(currentGroup)) {
        if (record >= flags_.size()) flags_.resize(record + 1, false);
        if (!flags_[record]) ++count_;
        flags_[record] = true;
    }
}

bool groupHasTermRange(const Dict &postings, const GroupMembers &members, uint32_t a, uint32_t b) {
    bool found = false;
    visitTermPostings(postings, a, b, [&](std::string_view p) {
        found = members.holds(postingRecord(p));
        return !found;
    });
    return found;
}

int addTermRangePostings(DataSetState &state, uint32_t a, uint32_t b, PostingRead how) {
    const SelectionState &sel = state.selection;
    const unsigned char level = sel.conditionMode == '0'
                                    ? static_cast<unsigned char>((sel.queryLevel + 129) & 0xFF)
                                    : static_cast<unsigned char>(0x80);
    // visitTermPostings holds back words under nine bytes, so the four record bytes taken here
    // exist.
    visitTermPostings(
        state.dictionaries.postings, a, b,
        [&](std::string_view p) {
            std::string word{static_cast<char>(level), static_cast<char>(0x80)};
            word.append(p.substr(kNum5Length, 4));
            sel.resultWords.add(word);
            return true;
        },
        how);
    return 1;
}

}  // namespace fyn
