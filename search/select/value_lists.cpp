/*
 * Lists the values of a field that occur in the current group, one a call, merged with values the
 * user added. An open sets up word ranges in the shared list state; nextListValue then peeks at
 * the next candidate of one index source and of the user's words, gives one and advances past it.
 * Small groups are read from a temporary dictionary built by fillSelection, larger ones from the
 * postings, and digit tags through coded terms. Some values have entries, which a second stage
 * reads from entryRange. An open must come first and discards the previous list.
 */
#include "search/select/value_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/select/group_lists.h"
#include "search/select/group_terms.h"
#include "search/select/term_postings.h"
#include "zul1.h"

namespace fyn {

namespace {

constexpr char kKeyEnd = '$';
// Bytes of a "_fynn" word before its term: field code and record code.
constexpr std::size_t kForwardTermAt = kFieldCodeLength + kRecordCodeLength;

// A value found but not yet given. The peek functions leave the range standing on it, and
// nextListValue stores next into the range only when it picks this value, so a candidate that
// loses the merge is found again by the following call.
struct Candidate {
    std::string value;
    int32_t next = 0;     // where the source goes on after this value
    uint32_t term = 0;    // the index term it came from
};

bool isDigitTag(std::string_view tag) {
    return !tag.empty() && (tag[0] == '2' || tag[0] == '4' || tag[0] == '6');
}

// One byte under kListValueSize leaves room for the terminating zero that _FYN33 copies into the
// caller's buffer.
std::string cut(std::string v) {
    if (v.size() >= kListValueSize) v.resize(kListValueSize - 1);
    return v;
}

// The value of a term text (tag, blank, two first-letter bytes, value).
std::string candidateOf(const ListState &list, std::string_view text) {
    // For kind ';' the text "XY abWATER:RIVER$" has its blank at 2, so the value starts at 5,
    // loses the "$" and ends before the colon: "WATER". Kinds '2' and '4' end at the first blank
    // instead. Without a delimiter, find gives npos and the whole text stays.
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || text.size() < blank + 3) return {};
    std::string_view v = text.substr(blank + 3);
    if (!v.empty() && v.back() == kKeyEnd) v.remove_suffix(1);
    if (list.kind == '2' || list.kind == '4') v = v.substr(0, v.find(' '));
    if (list.kind == ';') v = v.substr(0, v.find(':'));
    return cut(std::string(v));
}

// Only the value given last is compared, so repeats drop out when they follow one another. This
// also joins neighbouring terms that candidateOf shortened to the same value.
bool acceptable(const ListState &list, const std::string &v) {
    if (list.lastValue && *list.lastValue == v) return false;
    return list.contains.empty() || v.find(list.contains) != std::string::npos;
}

bool stopped(const DataSetState &state) { return state.stopFlag == 1; }

// The binary search needs ascending numbers; openValueList sorts them after loading.
bool cancelled(const ListState &list, int32_t posting) {
    return std::binary_search(list.cancelledPostings.begin(), list.cancelledPostings.end(),
                              static_cast<uint32_t>(posting));
}

std::optional<Candidate> peekSelection(DataSetState &state) {
    ListState &list = state.lists;
    // r refers to the stored range, so rejected words are passed for good and later calls do not
    // read them again.
    for (WordRange &r = list.tempRange; !r.empty(); ++r.first) {
        auto word = state.dictionaries.selection.restore(r.first);
        if (!word) continue;
        std::string v = candidateOf(list, *word);
        if (acceptable(list, v)) return Candidate{v, r.first + 1, 0};
    }
    return std::nullopt;
}

// After a posting whose record is not in the group: on to the posting
// before the term's first posting of the next member record (postings of a
// term are in record order), so that a walk does not read every posting of
// records outside the group.
void skipToNextMember(DataSetState &state, int32_t &posting) {
    const ListState &list = state.lists;
    auto word = state.dictionaries.postings.restore(posting);
    if (!word || word->size() < kPostingLength) return;
    const uint32_t term = unpackNum5(reinterpret_cast<const unsigned char *>(word->data()));
    const uint32_t record = postingRecord(*word);
    // Only members above the current record matter. With none left, the target is the first
    // posting of the next term.
    auto next = std::upper_bound(list.memberList.begin(), list.memberList.end(), record);
    const int32_t target = next == list.memberList.end()
                               ? postingAtOrAfter(state.dictionaries.postings, term + 1, 0)
                               : postingAtOrAfter(state.dictionaries.postings, term, *next);
    // The caller's loop adds one, so the skip stops one short: from posting 100 with target 140 it
    // sets 139. A target of 0 or of the very next posting leaves the number alone.
    if (target - 1 > posting) posting = target - 1;
}

std::optional<Candidate> peekPostings(DataSetState &state, bool &stop) {
    ListState &list = state.lists;
    for (WordRange &r = list.termRange; !r.empty(); ++r.first) {
        // Tested at each step because a long range can keep the loop busy. The stop argument tells
        // the caller an interruption from a used-up range, since both give nullopt.
        if (stopped(state)) {
            stop = true;
            return std::nullopt;
        }
        if (cancelled(list, r.first)) continue;
        auto t = inGroupTerm(state, r.first, &list.members);
        if (!t) {
            skipToNextMember(state, r.first);
            continue;
        }
        std::string v = candidateOf(list, t->text);
        if (acceptable(list, v)) return Candidate{v, t->lastPosting + 1, t->term};
        // The text belongs to the term, so a rejected value rules out the term's remaining
        // postings too.
        r.first = t->lastPosting;
    }
    return std::nullopt;
}

std::optional<Candidate> peekDigitTerms(DataSetState &state, bool &stop) {
    ListState &list = state.lists;
    const Dict &index = state.dictionaries.index;
    for (WordRange &r = list.digitRange; !r.empty(); ++r.first) {
        if (stopped(state)) {
            stop = true;
            return std::nullopt;
        }
        // This range holds term numbers, not posting numbers, so membership takes a look through
        // the term's postings, ended at the first member.
        const auto term = static_cast<uint32_t>(r.first);
        bool inGroup = false;
        visitTermPostings(state.dictionaries.postings, term, term, [&](std::string_view p) {
            inGroup = groupHoldsRecord(state.dictionaries.currentGroup, postingRecord(p));
            return !inGroup;
        });
        if (!inGroup) continue;
        auto word = index.restore(r.first);
        if (!word) continue;
        const std::size_t blank = word->find(' ');
        if (blank == std::string::npos || word->size() < blank + 1 + kNum5Length) continue;
        // The code after the blank is an offset into the field's entry words: with valueBase 500,
        // code 7 names index word 507.
        const uint32_t code = unpackNum5(reinterpret_cast<const unsigned char *>(word->data() + blank + 1));
        auto entry = index.restore(list.valueBase + static_cast<int32_t>(code));
        if (!entry) continue;
        std::string v = candidateOf(list, *entry);
        const bool fits = list.contains.empty() ||
                          (list.digitContains ? v.starts_with(list.contains) : v.find(list.contains) != std::string::npos);
        if (fits && (!list.lastValue || *list.lastValue != v)) return Candidate{v, r.first + 1, term};
    }
    return std::nullopt;
}

std::optional<Candidate> peekUser(DataSetState &state) {
    ListState &list = state.lists;
    for (WordRange &r = list.userRange; !r.empty(); ++r.first) {
        auto word = state.dictionaries.userChanges.restore(r.first);
        if (!word || word->size() < static_cast<std::size_t>(kRecordCodeLength)) continue;
        // The record code closes the word and is cut off first; candidateOf would otherwise take
        // it as part of the value.
        const std::size_t body = word->size() - kRecordCodeLength;
        if (!inGroupCode(state, std::string_view(*word).substr(body))) continue;
        std::string v = candidateOf(list, std::string_view(*word).substr(0, body));
        if (acceptable(list, v)) return Candidate{v, r.first + 1, 0};
    }
    return std::nullopt;
}

// The postings of the entries of a list value: terms "8" + tag + blank +
// the number code of the value's position among the field's entry words.
WordRange entryPostings(const DataSetState &state, uint32_t term) {
    const ListState &list = state.lists;
    const Dict &index = state.dictionaries.index;
    const std::string tag = list.listKey.substr(1);  // "0" + tag + blank
    // The reverse of the sum in peekDigitTerms: with valueBase 500, term 507 becomes the code of
    // 7.
    WordRange terms = index.range("8" + tag + num5Text(term - static_cast<uint32_t>(list.valueBase)));
    if (terms.empty()) return {};
    return postingsOfTerms(state.dictionaries.postings, static_cast<uint32_t>(terms.first),
                           static_cast<uint32_t>(terms.last));
}

// Leaves kind, listKey and contains alone: the opens set contains right after this call, and
// openField sets the other two. The ranges must be emptied, since a leftover termRange would make
// nextListValue read the old list.
void resetList(ListState &list) {
    list.termRange = list.tempRange = list.userRange = list.digitRange = list.entryRange = WordRange{};
    list.pending = 0;
    list.lastValue.reset();
    list.result.clear();
    list.fieldCode.clear();
    list.cancelledPostings.clear();
    list.members.clear();
    list.memberList.clear();
    list.useSelection = false;
    list.digitContains = false;
    list.valueBase = 0;
}

// Steps shared by both opens: the key, the kind and the field code of the
// tag (its leading digit left out); false when the field has no code.
bool openField(DataSetState &state, std::string_view tagName) {
    ListState &list = state.lists;
    FieldLookupResult &fl = state.fieldLookup;
    list.kind = getFieldInfo(std::string(tagName) + " ") != 0 ? fl.fieldAttr[1] : 0;
    list.listKey = std::string(tagName) + " ";
    unsigned char code[3];
    int found = 0;
    if (list.kind == '<') {
        list.listKey = "0" + list.listKey;
        WordRange entries = state.dictionaries.index.range(list.listKey);
        list.valueBase = entries.empty() ? 0 : entries.first;
        found = getFieldCode("0" + std::string(tagName), code, state.dictionaries.index, fl);
    } else {
        found = getFieldCode(tagName, code, state.dictionaries.index, fl);
    }
    // fillSelection takes its field from here and not from the list, so the code must be stored
    // before openValueList calls it.
    std::memcpy(fl.fieldCode, code, sizeof code);
    if (!found) return false;
    list.fieldCode = std::string(reinterpret_cast<const char *>(code), kFieldCodeLength);
    return true;
}

std::string digitsOf(std::string_view v) {
    std::string d;
    for (char c : v)
        if (c >= '0' && c <= '9') d.push_back(c);
    return d;
}

}  // namespace

// Collects the field's term numbers from the forward words of each group record, drops repeats and
// cancelled ones, and stores the term texts in a dictionary made anew. The old one is closed
// before it is deleted.
void fillSelection(DataSetState &state) {
    DataSetDictionaries &d = state.dictionaries;
    const unsigned char *code = state.fieldLookup.fieldCode;
    const std::string name = dataSetName(state, kStemSelection);
    d.selection.close();
    _DELSLV1(name.c_str());
    d.selection.open(name, kOpenWritable);
    // Cleared before the filling and set only at the end, together with the generation, so that
    // after an early return the mark matches no field and openValueList fills again.
    state.selection.selectionField.clear();
    if (code[0] == 0) return;
    const std::string field(reinterpret_cast<const char *>(code), kFieldCodeLength);
    const bool userCancels = !d.userChanges.range("3" + field).empty();
    std::vector<std::string> forward;
    for (uint32_t r : groupRecords(d.currentGroup)) {
        unsigned char rc[6];
        packRecCode(r, rc);
        // The field's segment is selected only for the walk. The words are copied out, so the
        // lookups further down run with segment 0 selected again.
        selectSegment(fieldNumberOf({code[0], code[1]}));
        d.forwardIndex.walk(field + reinterpret_cast<const char *>(rc), [&](std::string_view w) {
            forward.emplace_back(w);
            return true;
        });
        selectSegment(0);
    }
    std::vector<uint32_t> terms;
    for (const std::string &w : forward) {
        if (w.size() < kForwardTermAt + kNum5Length) continue;
        // The "3" word repeats the whole forward word, record code included, so it cancels the
        // term for that record only; the term stays when another group record has it.
        if (userCancels && d.userChanges.find("3" + w)) continue;
        terms.push_back(unpackNum5(reinterpret_cast<const unsigned char *>(w.data() + kForwardTermAt)));
    }
    // unique drops only neighbouring repeats, hence the sort. A term shared by 50 records is then
    // restored and added once.
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    for (uint32_t t : terms)
        if (auto text = d.index.restore(static_cast<int32_t>(t))) d.selection.add(*text);
    state.selection.selectionField = field;
    state.selection.selectionGeneration = state.groupGeneration;
}

void openValueList(DataSetState &state, std::string_view tag, std::string_view value, std::string_view contains) {
    state.stopFlag = 0;
    if (isDigitTag(tag)) {
        // Coded terms sort by code and not by name, so a start value cannot select a range of
        // them. It goes in as the contains text, and digitContains makes peekDigitTerms test it as
        // a prefix. The flag is set after the call because resetList clears it.
        if (!value.empty()) {
            openDigitValueList(state, tag, "", value);
            state.lists.digitContains = true;
        } else {
            openDigitValueList(state, tag, value, contains);
        }
        return;
    }
    ListState &list = state.lists;
    resetList(list);
    list.contains = foldKeyText(contains);
    const std::string tagName(tag.substr(!tag.empty() && static_cast<unsigned char>(tag[0]) < 'A' ? 1 : 0));
    if (openField(state, tagName)) {
        const uint32_t recordTotal = dataSetRecordCount(state);
        const uint32_t groupTotal = currentGroupCount(state);
        // With 5000 records, a group of up to 500 uses the temporary dictionary and one of 501
        // walks the postings. The division drops the remainder, so below 10 records only an empty
        // group qualifies.
        list.useSelection = recordTotal / 10 >= groupTotal;
        SelectionState &sel = state.selection;
        if (!list.useSelection) {
            // The group is kept in two forms: flags by record number for the test in inGroupTerm,
            // and the list for skipToNextMember, whose upper_bound needs it ascending.
            list.memberList = groupRecords(state.dictionaries.currentGroup);
            for (uint32_t r : list.memberList) {
                if (r >= list.members.size()) list.members.resize(r + 1, false);
                list.members[r] = true;
            }
        }
        // The dictionary is reused while it belongs to the same field and the group has not
        // changed; a different groupGeneration marks its content as stale.
        if (list.useSelection && (!state.dictionaries.selection.isOpen() || sel.selectionField != list.fieldCode ||
                                  sel.selectionGeneration != state.groupGeneration))
            fillSelection(state);
        std::optional<std::string> key = list.listKey;
        // For kind '8' only the digits of the start value count: "12-34/5" searches as "12345". If
        // makeSortKey gives no key, the index ranges stay empty.
        if (!value.empty())
            key = makeSortKey(list.listKey + (list.kind == '8' ? digitsOf(value) : std::string(value)));
        if (key) {
            if (list.useSelection) {
                list.tempRange = state.dictionaries.selection.range(*key);
            } else {
                WordRange terms = state.dictionaries.index.range(*key);
                if (!terms.empty())
                    list.termRange = postingsOfTerms(state.dictionaries.postings, static_cast<uint32_t>(terms.first),
                                                     static_cast<uint32_t>(terms.last));
            }
        }
        state.dictionaries.userChanges.walk("2" + list.fieldCode, [&](std::string_view w) {
            if (w.size() >= 1 + kFieldCodeLength + kNum5Length)
                list.cancelledPostings.push_back(
                    unpackNum5(reinterpret_cast<const unsigned char *>(w.data() + 1 + kFieldCodeLength)));
            return true;
        });
        std::sort(list.cancelledPostings.begin(), list.cancelledPostings.end());
    }
    // Done even when openField failed, so a field without a code can still list the values the
    // user added.
    auto userKey = makeSortKey("1" + tagName + " " + std::string(value));
    if (userKey) list.userRange = state.dictionaries.userChanges.range(*userKey);
}

// The tag must not be empty, since substr(1) throws when there is no leading character to drop;
// isDigitTag and _FYN10n see to that.
void openDigitValueList(DataSetState &state, std::string_view tag, std::string_view value,
                        std::string_view contains) {
    ListState &list = state.lists;
    resetList(list);
    list.contains = foldKeyText(contains);
    // The result is not needed, because the coded terms are found by tag and not by field code. A
    // valueBase set here is replaced below.
    openField(state, tag.substr(1));
    // The coded terms name the field's entry words ("0" + name) by their
    // position, whatever kind the catalogue gives the name (a product group
    // has no definition at all); without entry words there is nothing to
    // name.
    WordRange entries = state.dictionaries.index.range("0" + std::string(tag.substr(1)) + " ");
    // resetList has emptied the ranges, so nextListValue then gives 0.
    if (entries.empty()) return;
    list.valueBase = entries.first;
    if (auto key = makeSortKey(std::string(tag) + " " + std::string(value)))
        list.digitRange = state.dictionaries.index.range(*key);
}

// Gives 2 with the next entry in text, or 1 with text emptied once entryRange is used up. On
// input, text holds the entry given before, so that its repeat is passed over; an empty text
// starts afresh.
int nextValueEntry(DataSetState &state, std::string &text) {
    ListState &list = state.lists;
    for (WordRange &r = list.entryRange; !r.empty(); ++r.first) {
        auto t = inGroupTerm(state, r.first);
        if (!t) continue;
        r.first = t->lastPosting;
        std::string_view term = t->text;
        std::size_t at = term.find(' ');
        if (at == std::string_view::npos) continue;
        // From "XY abWATER:RIVER$" kind ';' takes "RIVER", the part that candidateOf leaves out.
        // Other kinds take what follows the second blank.
        if (list.kind == ';') at = term.find(':', at);
        else at = term.find(' ', at + 1);
        if (at == std::string_view::npos) continue;
        std::string entry(term.substr(at + 1));
        if (!entry.empty() && entry.back() == kKeyEnd) entry.pop_back();
        if (entry == text || (!list.contains.empty() && entry.find(list.contains) == std::string::npos)) continue;
        text = cut(entry);
        // The return bypasses the loop's increment; without this step the next call would start on
        // a posting of the term just given.
        ++r.first;
        return 2;
    }
    text.clear();
    return 1;
}

// Gives 0 at the end or when stopped, 1 for a value, 2 for a value that has entries and 3 for an
// entry. After a 2, the following calls give the entries until they run out, and then the next
// value.
int nextListValue(DataSetState &state) {
    ListState &list = state.lists;
    if (stopped(state)) return 0;
    // pending is 1 while no entry of the current value has been given and 2 afterwards, when the
    // previous entry is passed along to skip its repeat.
    if (list.pending > 0) {
        std::string text = list.pending == 1 ? std::string() : list.listKey;
        if (nextValueEntry(state, text) == 2) {
            list.listKey = text;
            list.pending = 2;
            list.result = text;
            return 3;
        }
        list.pending = 0;
    }
    bool stop = false;
    std::optional<Candidate> fromIndex;
    WordRange *range = nullptr;
    if (list.useSelection) {
        fromIndex = peekSelection(state);
        range = &list.tempRange;
    } else if (!list.termRange.empty()) {
        fromIndex = peekPostings(state, stop);
        range = &list.termRange;
    } else {
        fromIndex = peekDigitTerms(state, stop);
        range = &list.digitRange;
    }
    // Leaves before a candidate is taken, so the ranges keep their place and no value is lost.
    if (stop) return 0;
    std::optional<Candidate> fromUser = peekUser(state);
    if (fromIndex && (!fromUser || cmpBytes3(fromIndex->value, fromUser->value) != 2)) {
        // The same value from both sources is given once, so the user's copy is used up along with
        // it.
        if (fromUser && fromUser->value == fromIndex->value) list.userRange.first = fromUser->next;
        range->first = fromIndex->next;
        list.lastValue = fromIndex->value;
        list.result = fromIndex->value;
        if (list.kind == '<' && !list.useSelection) {
            list.entryRange = entryPostings(state, fromIndex->term);
            std::string probe;
            // The probe only finds out whether an entry exists, but it advances entryRange.
            // Putting the range back lets the first entry be given by the next call or by _FYN33.
            WordRange keep = list.entryRange;
            list.pending = nextValueEntry(state, probe) == 2 ? 1 : 0;
            list.entryRange = keep;
        }
        return 1 + list.pending;
    }
    if (fromUser) {
        list.userRange.first = fromUser->next;
        list.lastValue = fromUser->value;
        list.result = fromUser->value;
        return 1;
    }
    list.result.clear();
    return 0;
}

}  // namespace fyn

FYN_API int32_t _FYN10(const char *tag, const char *value, const char *contains) {
    if (!tag) return 0;
    fyn::openValueList(fyn::dataSetState(), tag, value ? value : "", contains ? contains : "");
    return 1;
}

// An empty tag is refused here, unlike in _FYN10, because the digit open drops the first
// character.
FYN_API int32_t _FYN10n(const char *tag, const char *value, const char *contains) {
    if (!tag || tag[0] == '\0') return 0;
    fyn::openDigitValueList(fyn::dataSetState(), tag, value ? value : "", contains ? contains : "");
    return 1;
}

// The caller gets a pointer into the list's own result string, not a copy. It holds until the next
// call or open changes that string, so a caller that keeps the value must copy it.
FYN_API int32_t _FYN14(char **value) {
    if (!value) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    const int result = fyn::nextListValue(state);
    *value = state.lists.result.data();
    return result;
}

// The buffer must hold kListValueSize bytes: input is read up to one byte less, and the entry
// written back has at most that length plus its zero. It advances the same entryRange as
// nextListValue.
FYN_API int32_t _FYN33(char *text) {
    if (!text) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    std::string entry(text, strnlen(text, fyn::kListValueSize - 1));
    const int result = fyn::nextValueEntry(state, entry);
    std::memcpy(text, entry.c_str(), entry.size() + 1);
    return result;
}

// Fills without the checks of openValueList, for whichever field code the last lookup left in
// fieldLookup.
FYN_API int32_t _FYN90(void) {
    fyn::fillSelection(fyn::dataSetState());
    return 1;
}
