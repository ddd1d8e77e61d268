/*
 * Answers the host's small questions about the open data set from its dictionaries. The exported
 * functions at the end turn the host's pointers into text views and pass them, with the one shared
 * state from dataSetState(), to the fyn functions above; the setters just store a value in that
 * state. A typical lookup builds a key, asks a dictionary for the range of words that begin with
 * it, and restores or walks those words. The answers of reportUnits and fieldCanSort also depend
 * on the current group.
 */
#include "search/dataset/library_front.h"

#include <cstring>
#include <vector>

#include "fyn1.h"
#include "search/dataset/host_text.h"
#include "search/dataset/current_group.h"
#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_count.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/select/term_postings.h"

namespace fyn {

namespace {

inline constexpr const char *kNoOrder = "9999";
// "0" + seven digits + kind "0" + "Name ": the user's name value follows.
inline constexpr std::size_t kChangedNameStart = 14;

// Both ends of a range are inclusive, so equal ends mean a single word; emptiness is tested first
// because the ends of an empty range say nothing.
bool exactlyOne(WordRange r) { return !r.empty() && r.first == r.last; }

}  // namespace

std::string orderNumberOf(const DataSetState &state, std::string_view tag) {
    const Dict &fields = state.dictionaries.fields;
    // The "=" closes the tag, so a tag that merely begins with this one does not match.
    WordRange r = fields.range("p" + std::string(tag) + "=");
    if (!exactlyOne(r)) return kNoOrder;
    auto word = fields.restore(r.first);
    if (!word) return kNoOrder;
    // The key itself ends in "=", so the word is known to have one: "pName=12" gives "12".
    return word->substr(word->find('=') + 1);
}

// The cut at kChangedNameStart is fixed, so recordDigits must be exactly seven characters: 1 + 7 +
// 1 + 5 = 14.
std::optional<std::string> changedNameOf(const DataSetState &state, std::string_view recordDigits) {
    const Dict &user = state.dictionaries.userChanges;
    // The blank after the tag keeps tags that begin with "Name" out.
    WordRange r = user.range("0" + std::string(recordDigits) + "0Name ");
    if (!exactlyOne(r)) return std::nullopt;
    auto word = user.restore(r.first);
    if (!word || word->size() < kChangedNameStart) return std::nullopt;
    return word->substr(kChangedNameStart);
}

std::optional<std::string> recordCountText(const DataSetState &state) {
    return recordCountDigits(state.dictionaries.fields);
}

// Works in two steps: the words under the value's key yield the products, then each product is
// looked up under "Prd" + kind. The first product with a unit ends the search.
bool valueHasUnits(const DataSetState &state, char kind, std::string_view value, std::string_view tag) {
    const Dict &index = state.dictionaries.index;
    auto key = makeSortKey(std::string(tag) + " " + std::string(value));
    if (!key) return false;
    *key += "$";
    // The products are copied out before any further lookup, since only one enumeration of the
    // index may run at a time.
    std::vector<std::string> products;
    index.walk(*key, [&](std::string_view w) {
        products.emplace_back(w.substr(key->size()));
        return true;
    });
    for (const std::string &u : products) {
        auto unitKey = makeSortKey(std::string("Prd") + kind + " " + u);
        if (!unitKey) continue;
        *unitKey += " ";
        WordRange r = index.range(*unitKey);
        if (r.size() > 1) return true;
        // A single word may be the bare key with nothing behind it, which is no unit; two or more
        // words under the key must include a longer one.
        if (r.size() == 1) {
            auto w = index.restore(r.first);
            if (w && w->size() > unitKey->size()) return true;
        }
    }
    return false;
}

// The result 0 matches the value that reportUnits reads as "no term base noted".
int32_t productFieldStart(const DataSetState &state, std::string_view tag) {
    WordRange fieldTerms = state.dictionaries.index.range("0" + std::string(tag) + " ");
    return fieldTerms.empty() ? 0 : fieldTerms.first;
}

bool reportUnits(DataSetState &state, UnitRoutine unit, char kind, std::string_view value, std::string_view tag) {
    const Dict &index = state.dictionaries.index;
    auto key = makeSortKey("0" + std::string(tag) + " " + std::string(value));
    if (!key) return false;
    *key += "$";
    // Length of the kind digit, the tag and its blank. The prefix built below relies on
    // makeSortKey leaving this part in place.
    const std::size_t keyTextStart = 1 + tag.size() + 1;
    std::string prefix = *key;
    WordRange first = index.range(*key);
    if (!first.empty()) {
        // Unit links count from the first term of their field; before any
        // selection has noted that start, it is taken from the tag's terms.
        const int32_t base = state.settings.termBase != 0 ? state.settings.termBase : productFieldStart(state, tag);
        // The value's text gives way to its term number within the field. With base 1200 and first
        // term 1234 the number is 34, coded as the bytes 80 80 80 81 82 (hex). When no term
        // matches, the prefix keeps the spelled-out value.
        prefix = key->substr(0, keyTextStart) + num5Text(static_cast<uint32_t>(first.first - base));
    }
    // Unit words share the layout of the value's key but start with the kind in place of "0".
    prefix[0] = kind;
    prefix += " ";

    // The terms under the prefix with their numbers and cut texts; the
    // postings are read after this walk (one enumeration at a time).
    struct Unit {
        uint32_t term;
        std::string text;
    };
    std::vector<Unit> units;
    WordRange all = index.range(prefix);
    // Starts one below the range because the walk callback counts up before it looks at the word.
    int32_t number = all.first - 1;
    index.walk(prefix, [&](std::string_view w) {
        // Must run for every word, including those whose unit text is empty and is not kept;
        // otherwise the later numbers would slip and the wrong postings would be tested.
        ++number;
        std::string_view rest = w.substr(prefix.size());
        // The unit ends at the next blank; whatever follows it in the word is ignored.
        rest = rest.substr(0, rest.find(' '));
        if (!rest.empty()) units.push_back({static_cast<uint32_t>(number), std::string(rest)});
        return true;
    });
    GroupMembers members(state.dictionaries.currentGroup);
    bool accepted = false;
    std::string reported;
    bool haveReported = false;
    for (const Unit &u : units) {
        // Drops repeats of the unit reported last, so equal texts must stand next to each other,
        // as they do in the sorted walk. A term outside the group is not remembered: if "kg" fails
        // at term 50 and passes at 51, it is still reported once.
        if (haveReported && u.text == reported) continue;
        if (!groupHasTermRange(state.dictionaries.postings, members, u.term, u.term)) continue;
        reported = u.text;
        haveReported = true;
        // The host is called for the remaining units even after it has accepted one. Without a
        // routine nothing is called and the result stays false.
        if (unit && unit(u.text.c_str()) == 1) accepted = true;
    }
    return accepted;
}

// For an "Addr" field this goes through the group record by record, from the field and record
// codes to a forward index word, and from the term number in that word to the term in the index.
// One non-empty value is enough; an empty group gives false.
bool fieldCanSort(DataSetState &state, std::string_view tag) {
    if (tag.substr(0, 4) != "Addr") return true;
    DataSetDictionaries &d = state.dictionaries;
    unsigned char code[3];
    if (getFieldCode(tag, code, d.index, state.fieldLookup) != 1) return false;
    const std::string field(reinterpret_cast<const char *>(code), kFieldCodeLength);
    // Read only after getFieldCode, which is handed the lookup state that holds this length.
    const std::size_t valueStart = static_cast<std::size_t>(state.fieldLookup.fieldKeyLen) + 1 + 2;
    for (uint32_t record : groupRecords(d.currentGroup)) {
        unsigned char rc[6];
        packRecCode(record, rc);
        selectSegment(fieldNumberOf({code[0], code[1]}));
        WordRange r = d.forwardIndex.range(field + std::string(reinterpret_cast<const char *>(rc), kRecordCodeLength));
        auto word = r.empty() ? std::nullopt : d.forwardIndex.restore(r.first);
        // Segment 0 is selected again before any of the exits below, so neither the index lookup
        // nor a later caller runs with the field's segment still selected.
        selectSegment(0);
        // The term number follows the field code and the record code; a shorter word has no
        // complete number to unpack.
        if (!word || word->size() < kFieldCodeLength + kRecordCodeLength + kNum5Length) continue;
        auto term = d.index.restore(static_cast<int32_t>(unpackNum5(
            reinterpret_cast<const unsigned char *>(word->data()) + kFieldCodeLength + kRecordCodeLength)));
        if (!term || term->size() <= valueStart) continue;
        std::string_view valueText = std::string_view(*term).substr(valueStart);
        // The closing "$" belongs to the term and not to the value, so a term with nothing else
        // counts as having no value.
        if (!valueText.empty() && valueText.back() == '$') valueText.remove_suffix(1);
        if (!valueText.empty()) return true;
    }
    return false;
}

}  // namespace fyn

FYN_API int32_t _setStop(int32_t flag) {
    fyn::dataSetState().stopFlag = flag;
    return 1;
}

FYN_API int32_t _setPrdDetails(int32_t value) {
    fyn::dataSetState().settings.prdDetails = value;
    return 1;
}

FYN_API int32_t _setAddressFormat(int32_t value) {
    fyn::dataSetState().settings.addressFormat = value;
    return 1;
}

FYN_API int32_t _setFIOFormat(int32_t value) {
    fyn::dataSetState().settings.nameFormat = value;
    return 1;
}

// Returns 1 even when the field has no order, so the host has to recognise that case by the text
// "9999".
FYN_API int32_t _getOrderNum(const char *tag, char *out) {
    fyn::copyToHost(out, fyn::orderNumberOf(fyn::dataSetState(), fyn::hostText(tag)));
    return 1;
}

// On 0 the out text is left untouched, so the host must not read it then.
FYN_API int32_t _getChangedName(const char *recordDigits, char *out) {
    auto name = fyn::changedNameOf(fyn::dataSetState(), fyn::hostText(recordDigits));
    if (!name) return 0;
    fyn::copyToHost(out, *name);
    return 1;
}

FYN_API int32_t _NumRecs(char *out) {
    auto count = fyn::recordCountText(fyn::dataSetState());
    if (!count) return 0;
    fyn::copyToHost(out, *count);
    return 1;
}

FYN_API int32_t _hasUnits(char kind, const char *value, const char *tag) {
    return fyn::valueHasUnits(fyn::dataSetState(), kind, fyn::hostText(value), fyn::hostText(tag)) ? 1 : 0;
}

FYN_API int32_t _getUnits(int32_t (*unit)(const char *), char kind, const char *value, const char *tag) {
    return fyn::reportUnits(fyn::dataSetState(), unit, kind, fyn::hostText(value), fyn::hostText(tag)) ? 1 : 0;
}

FYN_API int32_t _canSort(const char *tag) { return fyn::fieldCanSort(fyn::dataSetState(), fyn::hostText(tag)) ? 1 : 0; }
