/*
 * Answers small host calls about fields, texts, segments and the group being built. Most of the
 * exported functions at the end check their pointers and pass the shared state to helpers in the
 * namespace. The entry list takes two calls: _FYN71 leaves a kind, a key length and a range in the
 * state, and _FYN70 uses up that range one entry at a time until it returns 0. Texts handed to the
 * host live in the list state, so a pointer holds until that text is next replaced.
 */
#include "search/select/host_field_operations.h"

#include <cstdio>
#include <cstring>

#include "common/little_endian.h"
#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/rebuild/offered_fields.h"
#include "search/select/group_field_use.h"
#include "search/select/group_lists.h"
#include "search/select/group_terms.h"
#include "search/select/term_postings.h"
#include "zul1.h"

namespace fyn {

namespace {

constexpr std::size_t kTailLength = 7;
constexpr char kKeyEnd = '$';
// Words of "_fyny" of segments below 32 begin with 0x80, the high byte of
// their segment code.
constexpr char kCountedWordLead[] = "\x80";
// The tag whose entries are keyed by a colon.
constexpr std::string_view kColonListTag = "CommR";

std::string withoutKeyEnd(std::string text) {
    if (!text.empty() && text.back() == kKeyEnd) text.pop_back();
    return text;
}

}  // namespace

std::array<unsigned char, kSegmentTableSize> segmentTable(DataSetState &state) {
    std::array<unsigned char, kSegmentTableSize> table{};
    // The count keeps its low eight bits while the entries stop at 63: with 70 segments this byte
    // is 70, and segments 0 to 62 have an entry.
    table[0] = static_cast<unsigned char>(state.segmentCount & 0xFF);
    const auto entries = std::min<std::size_t>(static_cast<std::size_t>(std::max(state.segmentCount, 0)),
                                               kSegmentTableEntries);
    for (std::size_t s = 0; s < entries; ++s) {
        selectSegment(static_cast<uint32_t>(s));
        WordRange r = state.dictionaries.recordWords.range(kCountedWordLead);
        // Entry s starts at byte 1 + 4 * s, so segment 2 fills bytes 9 to 12. A negative last is
        // stored as 0.
        dbe::put32(table.data() + 1 + 4 * s, static_cast<uint32_t>(std::max(r.last, 0)));
    }
    selectSegment(0);
    return table;
}

std::optional<std::string> fieldAttributeBytes(const DataSetState &state, std::string_view tag) {
    const std::string key = std::string(1, kFieldDefinitionLead) + std::string(tag) + " ";
    const Dict &fields = state.dictionaries.fields;
    WordRange r = fields.range(key);
    // The key must match a single definition; none or several give no attributes.
    if (r.empty() || r.first != r.last) return std::nullopt;
    auto word = fields.restore(r.first);
    if (!word) return std::nullopt;
    FieldAttributes a = fieldAttributesOf(*word, key.size());
    std::string out{static_cast<char>(a.a1), static_cast<char>(a.a2), static_cast<char>(a.a3)};
    // A definition that ends early gives no more bytes than it has.
    return std::string(out.c_str());
}

std::string_view textTail(std::string_view text) {
    return text.size() <= kTailLength ? text : text.substr(text.size() - kTailLength);
}

void openEntryList(DataSetState &state, std::string_view tag, std::string_view value) {
    ListState &list = state.lists;
    const Dict &index = state.dictionaries.index;
    // Cleared first, so that each early return below leaves an empty list and nextEntry ends at
    // once.
    list.entryListRange = WordRange{};
    list.entryKeyLen = 0;
    if (tag == kColonListTag) {
        // For this kind the range counts index terms, while for "<" it counts postings. nextEntry
        // has to look at entryKind before it uses the numbers.
        list.entryKind = ';';
        list.listKey = std::string(tag) + " ";
        auto key = makeSortKey(list.listKey + std::string(value));
        if (!key) return;
        *key += ':';
        list.entryListRange = index.range(*key);
        // The length includes the colon, so nextEntry returns what follows it.
        list.entryKeyLen = key->size();
        return;
    }
    list.entryKind = '<';
    list.listKey = "0" + std::string(tag) + " ";
    auto key = makeSortKey(list.listKey + std::string(value));
    if (!key) return;
    auto number = index.find(*key + kKeyEnd);
    WordRange entries = index.range(list.listKey);
    if (!number || entries.empty()) return;
    // A value is linked to its entries by its position among the "0" words of the tag, counted
    // from 0. If the tag's words start at 500 and the value is word 502, the entries begin with
    // "8", the tag, a blank and num5Text(2).
    std::string entryKey = "8" + std::string(tag) + " " + num5Text(static_cast<uint32_t>(*number - entries.first));
    WordRange terms = index.range(entryKey);
    if (terms.empty()) return;
    list.entryListRange = postingsOfTerms(state.dictionaries.postings, static_cast<uint32_t>(terms.first),
                                          static_cast<uint32_t>(terms.last));
}

std::optional<std::string> nextEntry(DataSetState &state) {
    ListState &list = state.lists;
    WordRange &range = list.entryListRange;
    for (; !range.empty(); ++range.first) {
        if (list.entryKind == '<') {
            auto t = inGroupTerm(state, range.first);
            if (!t) continue;
            // Jumps past the other postings of the term, so that an entry shared by several
            // records of the group is returned once.
            range.first = t->lastPosting + 1;
            // The entry's text follows the term's second blank.
            std::size_t blank = t->text.find(' ');
            blank = blank == std::string::npos ? blank : t->text.find(' ', blank + 1);
            if (blank == std::string::npos) continue;
            return withoutKeyEnd(t->text.substr(blank + 1));
        }
        const auto term = static_cast<uint32_t>(range.first);
        bool inGroup = false;
        // One record in the group is enough: the visitor returns false at the first hit, which
        // ends the visit.
        visitTermPostings(state.dictionaries.postings, term, term, [&](std::string_view p) {
            inGroup = groupHoldsRecord(state.dictionaries.currentGroup, postingRecord(p));
            return !inGroup;
        });
        if (!inGroup) continue;
        auto text = state.dictionaries.index.restore(range.first);
        ++range.first;
        if (!text || text->size() < list.entryKeyLen) continue;
        return withoutKeyEnd(text->substr(list.entryKeyLen));
    }
    return std::nullopt;
}

void addToBuiltGroup(DataSetState &state, uint32_t record) {
    unsigned char code[6];
    packRecCode(record, code);
    // The code is appended up to its first zero byte, so the record must be small enough to have
    // no zero byte inside its code. _FYN98 checks this against the record count before it calls.
    state.dictionaries.groupBeingBuilt.add(std::string(1, static_cast<char>(kGroupMemberLead)) +
                                           reinterpret_cast<const char *>(code));
}

}  // namespace fyn

FYN_API int32_t _FYN31(const char *tag, char *out) {
    if (!tag || !out) return 0;
    // At most four bytes are written, three attributes and the closing zero. Without a single
    // matching definition, out is left as it was and the call still returns 1.
    if (auto a = fyn::fieldAttributeBytes(fyn::dataSetState(), tag)) std::memcpy(out, a->c_str(), a->size() + 1);
    return 1;
}

FYN_API int32_t _FYN35(const char *text, char **tail) {
    if (!text || !tail) return 0;
    fyn::ListState &lists = fyn::dataSetState().lists;
    // The tail is copied into the state because the caller's text may be gone when the host reads
    // the pointer.
    lists.tail = std::string(fyn::textTail(text));
    *tail = lists.tail.data();
    return 1;
}

FYN_API int32_t _FYN41(const char *folder) {
    if (!folder) return 0;
    _SET_PRNT(folder);
    return 1;
}

FYN_API int32_t _FYN42(unsigned char *buffer) {
    if (!buffer) return 0;
    auto table = fyn::segmentTable(fyn::dataSetState());
    // The whole table is copied whatever the segment count, so the host's buffer must hold 256
    // bytes.
    std::memcpy(buffer, table.data(), table.size());
    return 1;
}

FYN_API int32_t _FYN70(char **entry) {
    if (!entry) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    auto next = fyn::nextEntry(state);
    // The entry takes the place of the key that openEntryList stored. nextEntry does not read
    // listKey, so the walk is not disturbed. At the end the host gets an empty text together with
    // 0.
    state.lists.listKey = next.value_or(std::string());
    *entry = state.lists.listKey.data();
    return next ? 1 : 0;
}

FYN_API int32_t _FYN71(const char *tag, const char *value) {
    if (!tag || !value) return 0;
    fyn::openEntryList(fyn::dataSetState(), tag, value);
    return 1;
}

FYN_API int32_t _FYN83(const char *tag) {
    (void)tag;  // the field is the one of the last field code look-up
    return fyn::groupUsesField(fyn::dataSetState());
}

FYN_API int32_t _FYN84(int32_t target) {
    fyn::DataSetState &state = fyn::dataSetState();
    return fyn::addOfferedFields(fyn::WordTarget{target}, state);
}

FYN_API int32_t _FYN87(void) {
    fyn::dataSetState().dictionaries.productTexts.close();
    return 1;
}

FYN_API int32_t _FYN98(const char *recordText) {
    if (!recordText) return 0;
    unsigned long record = 0;
    fyn::DataSetState &state = fyn::dataSetState();
    // Only a record of the data set: a larger number has no record code (its
    // first byte would wrap to the zero byte and cut the word short).
    if (std::sscanf(recordText, "%lu", &record) != 1 || record >= fyn::dataSetRecordCount(state)) return 1;
    fyn::addToBuiltGroup(state, static_cast<uint32_t>(record));
    return 1;
}
