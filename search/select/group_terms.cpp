/*
 * Decides whether a posting or a record code belongs to the current group, and for a posting also
 * finds its term. Membership comes from flags the caller has read once, or else from the group
 * dictionary. Neither test changes the state.
 */
#include "search/select/group_terms.h"

#include "search/dataset/current_group.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/select/term_postings.h"

namespace fyn {

std::optional<GroupTerm> inGroupTerm(const DataSetState &state, int32_t posting, const std::vector<bool> *members) {
    const DataSetDictionaries &d = state.dictionaries;
    auto word = d.postings.restore(posting);
    if (!word || word->size() < kPostingLength) return std::nullopt;
    const uint32_t record = postingRecord(*word);
    const bool held = members ? record < members->size() && (*members)[record] : groupHoldsRecord(d.currentGroup, record);
    if (!held) return std::nullopt;
    GroupTerm t;
    t.term = unpackNum5(reinterpret_cast<const unsigned char *>(word->data()));
    t.text = d.index.restore(static_cast<int32_t>(t.term)).value_or(std::string());
    WordRange run = postingsOfTerms(d.postings, t.term, t.term);
    // The end of the run is not allowed to fall before the posting itself, so a caller that goes
    // on at lastPosting + 1 moves forward.
    t.lastPosting = run.empty() ? posting : std::max(run.last, posting);
    return t;
}

bool inGroupCode(const DataSetState &state, std::string_view recordCode) {
    if (recordCode.size() < static_cast<std::size_t>(kRecordCodeLength)) return false;
    return groupHoldsRecord(state.dictionaries.currentGroup,
                            unpackRecCode(reinterpret_cast<const unsigned char *>(recordCode.data())));
}

}  // namespace fyn
