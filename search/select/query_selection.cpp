/*
 * Turns the host's query conditions into a new current group. Each field condition writes record
 * codes, or marks for whole blocks, to resultWords under a byte for its level or for exclusion,
 * while text conditions are kept aside for textSearch. Evaluation intersects the levels with the
 * old group or runs the text search, takes the exclusions away, replaces the group and passes its
 * records to the host in name order. Conditions need an open query, and evaluateQuery closes it
 * whatever the result, so it comes last.
 */
#include "search/select/query_selection.h"

#include <algorithm>
#include <set>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fyn1.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/library_front.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/rebuild/group_runs.h"
#include "search/select/group_lists.h"
#include "search/select/term_postings.h"
#include "zul1.h"

namespace fyn {

namespace {

constexpr unsigned char kExclusionLevel = 0x80;
constexpr unsigned char kFirstLevel = 0x81;
constexpr char kBlockMark = '*';
// A "9t " or "9p " range word ends in two record codes.
constexpr std::size_t kRangeCodesLength = 2 * kRecordCodeLength;
// Texts of a territory range condition ("KOD_TERR " and 2 to 6 characters)
// and of a branch range ("Branch " and two).
constexpr std::string_view kTerritoryTag = "KOD_TERR ";
constexpr std::size_t kTerritoryTextMin = 11, kTerritoryTextMax = 15;
constexpr std::string_view kBranchTag = "Branch ";
constexpr std::size_t kBranchTextLength = 9;
// A digit value is brought to this many digits, "*" standing for those not
// given (at the front: a number given without its area code).
constexpr std::size_t kDigitValueLength = 10;
// The name pass reports its progress every this many records.
constexpr uint32_t kProgressStep = 100;

std::string codeText(uint32_t record) {
    unsigned char c[6];
    packRecCode(record, c);
    return std::string(reinterpret_cast<const char *>(c), kRecordCodeLength);
}

// Mode '0' writes at the current level, so level 0 gives 0x81 and level 1 gives 0x82. Any other
// mode writes under 0x80, whose records evaluateLevels subtracts at the end.
unsigned char levelByte(const SelectionState &sel) {
    return sel.conditionMode == '0' ? static_cast<unsigned char>((sel.queryLevel + kFirstLevel) & 0xFF)
                                    : kExclusionLevel;
}

void addWord(DataSetState &state, const std::string &recordCodeOrBlock) {
    std::string w(1, static_cast<char>(levelByte(state.selection)));
    w += recordCodeOrBlock;
    state.selection.resultWords.add(w);
}

void addTermsOfPrefix(DataSetState &state, std::string_view key) {
    WordRange terms = state.dictionaries.index.range(key);
    if (terms.empty()) return;
    addTermRangePostings(state, static_cast<uint32_t>(terms.first), static_cast<uint32_t>(terms.last));
}

std::string_view tagOf(std::string_view text) { return text.substr(0, text.find(' ')); }

std::string_view valueOf(std::string_view text) {
    std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
}

// The user's entries ("_fynq" words "1" + a sort key + record code) that
// begin with key.
void addUserEntries(DataSetState &state, std::string key) {
    if (!key.empty() && key.back() == '$') key.pop_back();
    const Dict &user = state.dictionaries.userChanges;
    std::vector<std::string> codes;
    user.walk(key, [&](std::string_view w) {
        // A word too short for both parts is passed over, since its last bytes would belong to the
        // key and not to a record code.
        if (w.size() >= key.size() + kRecordCodeLength)
            codes.emplace_back(w.substr(w.size() - kRecordCodeLength));
        return true;
    });
    for (const auto &c : codes) addWord(state, c);
}

void addUserEntriesOfText(DataSetState &state, std::string_view text, bool wholeField) {
    std::string source = "1" + (wholeField ? std::string(tagOf(text)) + " " : std::string(text));
    if (auto key = makeSortKey(source)) addUserEntries(state, *key);
}

// The digits and "*" of a digit value, brought to ten positions; empty when
// it holds no digit or more than ten positions.
std::string normalizeDigitValue(std::string_view value) {
    std::string d;
    bool anyDigit = false;
    for (char c : value) {
        if (c >= '0' && c <= '9') {
            d.push_back(c);
            anyDigit = true;
        } else if (c == kBlockMark) {
            d.push_back(c);
        }
    }
    if (!anyDigit || d.size() > kDigitValueLength) return {};
    // Missing positions are filled at the front: "123-45-67" becomes "***1234567", which stands
    // for that number under any first three digits. Eleven positions are refused above and not
    // cut.
    d.insert(0, kDigitValueLength - d.size(), kBlockMark);
    return d;
}

// The digits of a digit term or user word: after the key's two first-letter
// bytes up to the "$".
std::string_view termDigits(std::string_view word, std::size_t keyLength) {
    // With a key of 4 bytes the digits begin at byte 6. When there is no "$", the rest of the word
    // is taken.
    if (word.size() < keyLength + 2) return {};
    std::string_view d = word.substr(keyLength + 2);
    return d.substr(0, d.find('$'));
}

bool digitsAgree(std::string_view digits, std::string_view pattern) {
    // Lengths must be equal, so "***1234567" agrees with "4951234567" but not with the seven
    // digits "1234567".
    if (digits.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != kBlockMark && pattern[i] != digits[i]) return false;
    return true;
}

void selectDigitValue(DataSetState &state, std::string_view text) {
    // A value of "*" alone selects as a kind "1" field; one that begins
    // with "*" is a pattern whose first digit is open.
    const std::string tagKey = std::string(tagOf(text)) + " ";
    const std::string pattern = normalizeDigitValue(valueOf(text));
    if (pattern.empty()) return;
    if (pattern.find(kBlockMark) == std::string::npos) {
        auto key = makeSortKey(tagKey + pattern + "$");
        if (!key) return;
        addTermsOfPrefix(state, *key);
        // addUserEntries removes one closing "$". The one added here is used up by that, so the
        // walk gets the key just as makeSortKey gave it.
        addUserEntries(state, "1" + *key + "$");
        return;
    }
    // A pattern with open positions: every term of the field is compared.
    const Dict &index = state.dictionaries.index;
    WordRange all = index.range(tagKey);
    std::vector<uint32_t> matching;
    // Starts one below the first term because the walk counts before it compares; number is then
    // the term number of the word in hand.
    int32_t number = all.first - 1;
    index.walk(tagKey, [&](std::string_view w) {
        ++number;
        if (digitsAgree(termDigits(w, tagKey.size()), pattern)) matching.push_back(static_cast<uint32_t>(number));
        return true;
    });
    for (uint32_t t : matching) addTermRangePostings(state, t, t);
    const std::string userKey = "1" + tagKey;
    std::vector<std::string> codes;
    state.dictionaries.userChanges.walk(userKey, [&](std::string_view w) {
        if (w.size() < userKey.size() + kRecordCodeLength) return true;
        // The record code at the end is no part of the value and is taken off before the digits
        // are compared.
        std::string_view body = w.substr(0, w.size() - kRecordCodeLength);
        if (digitsAgree(termDigits(body, userKey.size()), pattern))
            codes.emplace_back(w.substr(w.size() - kRecordCodeLength));
        return true;
    });
    for (const auto &c : codes) addWord(state, c);
}

// The record ranges of the "9t " or "9p " words that begin with key.
void selectRangeWords(DataSetState &state, const std::string &key) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    state.dictionaries.index.walk(key, [&](std::string_view w) {
        if (w.size() < key.size() + kRangeCodesLength) return true;
        // The last two codes of the word are the start and the end of a range. addRecordRange does
        // not include the end record.
        auto codes = reinterpret_cast<const unsigned char *>(w.data() + w.size() - kRangeCodesLength);
        ranges.emplace_back(unpackRecCode(codes), unpackRecCode(codes + kRecordCodeLength));
        return true;
    });
    for (auto [start, end] : ranges) addRecordRange(state, start, end);
}

void selectByValue(DataSetState &state, std::string_view text, bool found) {
    const FieldLookupResult &fl = state.fieldLookup;
    // A field that getFieldInfo did not find has kind 0. It still passes through the territory and
    // branch tests before it is looked for among the user's entries.
    unsigned char kind = found ? fl.fieldAttr[1] : 0;
    // "Tag *" asks for the whole field. As kind '1' it avoids selectDigitValue, which would find
    // no digit in "*" and select nothing.
    if (kind == '8' && text.size() >= 2 && text.substr(text.size() - 2) == " *") kind = '1';
    const bool wholeField = fl.fieldValueLead == kBlockMark;
    // Territory and branch codes select by the record ranges of the index,
    // whether the catalogue defines the field or not (a delivered catalogue
    // has no definition of "Branch").
    if (kind != '8' && kind != '<') {
        if (text.starts_with(kTerritoryTag) && text.size() >= kTerritoryTextMin && text.size() <= kTerritoryTextMax) {
            // "KOD_TERR 4501" has 13 characters and gives the key "9t 4501". The walk goes by
            // prefix, so ranges stored under longer codes that begin with 4501 are taken too.
            selectRangeWords(state, "9t " + std::string(text.substr(kTerritoryTag.size())));
            return;
        }
        // A branch uses the range words in mode '0' alone; in other modes it goes on to the
        // look-ups by kind below.
        if (text.starts_with(kBranchTag) && text.size() == kBranchTextLength && state.selection.conditionMode == '0') {
            selectRangeWords(state, "9p " + std::string(text.substr(kBranchTag.size())));
            return;
        }
    }
    if (kind == 0) {
        addUserEntriesOfText(state, text, wholeField);
        return;
    }
    if (kind == '8') {
        selectDigitValue(state, text);
        return;
    }
    if (kind == '<') {
        // A product group field: at the first level the selection notes
        // where the field's terms start, the base of the unit links that
        // `_getUnits` reads.
        if (state.selection.queryLevel == 0)
            if (const int32_t start = productFieldStart(state, tagOf(text))) state.settings.termBase = start;
        if (auto key = makeSortKey(text)) addTermsOfPrefix(state, "0" + *key);
        return;
    }
    if (wholeField) {
        addTermsOfPrefix(state, std::string(tagOf(text)) + " ");
    } else if (auto key = makeSortKey(text)) {
        addTermsOfPrefix(state, *key);
    }
    // The user's entries join the index terms when the first attribute is '0'. A record found both
    // ways does no harm, because evaluateLevels drops duplicates.
    if (fl.fieldAttr[0] == '0') addUserEntriesOfText(state, text, wholeField);
}

// The parts of a digit value given with several numbers (";" or ","
// between them): each part selects on its own.
std::vector<std::string> splitStarPattern(std::string_view text) {
    std::vector<std::string> parts;
    const std::string tagKey = std::string(tagOf(text)) + " ";
    std::string_view value = valueOf(text);
    std::size_t at = 0;
    // The equal sign lets a value that ends in a separator finish with one empty part, which is
    // dropped. "Tag 111, 222;" gives "Tag 111" and "Tag 222".
    while (at <= value.size()) {
        std::size_t end = value.find_first_of(";,", at);
        if (end == std::string_view::npos) end = value.size();
        std::string_view part = value.substr(at, end - at);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        if (!part.empty()) parts.push_back(tagKey + std::string(part));
        at = end + 1;
    }
    return parts;
}

// The blank-separated words of a text.
std::vector<std::string> wordsOfText(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) out.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The value of a term of the tag (tag, blank, two first-letter bytes,
// value), without its closing "$".
std::string_view termValue(std::string_view term, std::size_t tagKeyLength) {
    if (term.size() < tagKeyLength + 2) return {};
    std::string_view v = term.substr(tagKeyLength + 2);
    // A "$" is removed at the very end only; termDigits, in contrast, stops at the first one.
    if (!v.empty() && v.back() == '$') v.remove_suffix(1);
    return v;
}

// Adds the postings of every term of the tag whose value `inRange` accepts;
// neighbouring terms go in one range.
template <class Accept>
void selectTermsOf(DataSetState &state, const std::string &tag, Accept &&inRange) {
    const std::string key = tag + " ";
    const Dict &index = state.dictionaries.index;
    WordRange all = index.range(key);
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    int32_t number = all.first - 1;
    index.walk(key, [&](std::string_view w) {
        ++number;
        if (!inRange(termValue(w, key.size()))) return true;
        const auto t = static_cast<uint32_t>(number);
        // Matching terms 7, 8, 9 and 12 become the runs 7 to 9 and 12 to 12, so the postings are
        // added in two calls and not four.
        if (!runs.empty() && runs.back().second + 1 == t) runs.back().second = t;
        else runs.emplace_back(t, t);
        return true;
    });
    for (auto [a, b] : runs) addTermRangePostings(state, a, b);
}

// A number of a term value: the digits behind a length character ("1" +
// the number of digits, as the load counts numbers, or "5" + the count),
// else the value's own digits; empty when it has none.
std::optional<double> termNumber(std::string_view value) {
    std::size_t blank = value.rfind(' ');
    // The last blank-separated word of the value is the one read as a number.
    std::string_view t = blank == std::string_view::npos ? value : value.substr(blank + 1);
    if (t.empty() || t.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
    std::string digits(t);
    // The length character is recognised by agreeing with the length. In "4150", '4' - '1' is 3
    // and three digits follow, so the number is 150; "415" does not fit and stays 415. In the
    // second form "5512345" has a 5 before five digits and reads 12345. The first form is tested
    // first and wins when both fit.
    if (t.size() >= 2 && static_cast<std::size_t>(t[0] - '1') == t.size() - 1) digits = std::string(t.substr(1));
    else if (t.size() >= 3 && t[0] == '5' && static_cast<std::size_t>(t[1] - '0') == t.size() - 2)
        digits = std::string(t.substr(2));
    char *end = nullptr;
    const double x = std::strtod(digits.c_str(), &end);
    // A value of dots alone passes the character test, but strtod reads nothing from it.
    if (end == digits.c_str()) return std::nullopt;
    return x;
}

// A date of a term value as yyyymmdd: "/" + yyyymmdd, or dd.mm.yyyy.
std::optional<std::string> termDate(std::string_view value) {
    auto digitsOnly = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (value.size() == 9 && value[0] == '/' && digitsOnly(value.substr(1))) return std::string(value.substr(1));
    if (value.size() >= 10 && value[2] == '.' && value[5] == '.') {
        // Year, month, day order makes text comparison the same as date order: "05.03.2001"
        // becomes "20010305". Characters after the tenth are ignored.
        std::string d = std::string(value.substr(6, 4)) + std::string(value.substr(3, 2)) + std::string(value.substr(0, 2));
        if (digitsOnly(d)) return d;
    }
    return std::nullopt;
}

// A number bound: empty for the open bounds "-1" and "-1.0001".
std::optional<double> numberBound(const std::string &text) {
    if (text == "-1" || text == "-1.0001") return std::nullopt;
    char *end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    return x;
}

// Tags, then a lower and an upper bound.
void selectNumberRange(DataSetState &state, std::string_view text) {
    auto words = wordsOfText(text);
    if (words.size() < 3) return;
    // The last two words are the bounds and the words before them are tags: "TagA TagB 10 -1"
    // selects the terms of both tags whose number is 10 or more.
    const std::string lo = words[words.size() - 2], hi = words.back();
    // A bound that is no number selects nothing.
    auto bound = [](const std::string &b, bool &valid) {
        auto x = numberBound(b);
        // numberBound returns nothing both for an open bound and for a text that is no number.
        // This flag keeps the two apart, so that a mistyped bound does not select the whole field.
        valid = x || b == "-1" || b == "-1.0001";
        return x;
    };
    bool loValid = false, hiValid = false;
    const auto low = bound(lo, loValid), high = bound(hi, hiValid);
    if (!loValid || !hiValid) return;
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
        selectTermsOf(state, words[i], [&](std::string_view v) {
            auto x = termNumber(v);
            // Both bounds are inclusive. A term without a number does not match, even when both
            // bounds are open.
            return x && (!low || *x >= *low) && (!high || *x <= *high);
        });
}

// A tag and two dates (day.month.year); a date beginning with "-" is open.
void selectDateRange(DataSetState &state, std::string_view text) {
    auto words = wordsOfText(text);
    if (words.size() != 3) return;
    auto bound = [](const std::string &d, std::optional<std::string> &out) {
        // An open date is valid but leaves out empty, which the comparison below reads as no limit
        // on that side.
        if (!d.empty() && d[0] == '-') return true;
        out = termDate(d);
        return out.has_value();
    };
    std::optional<std::string> low, high;
    if (!bound(words[1], low) || !bound(words[2], high)) return;
    selectTermsOf(state, words[0], [&](std::string_view v) {
        auto d = termDate(v);
        return d && (!low || *d >= *low) && (!high || *d <= *high);
    });
}

std::vector<uint32_t> sortedUnique(std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

std::vector<uint32_t> intersect(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    std::vector<uint32_t> out;
    // std::set_intersection needs both inputs ascending, and so does std::set_difference in
    // subtract. Lists gathered from several words therefore go through sortedUnique first.
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::vector<uint32_t> subtract(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    std::vector<uint32_t> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

void closeAndDelete(Dict &d, const std::string &name) {
    d.close();
    _DELSLV1(name.c_str());
}

// Writes a group of ascending records as the new current group (the old
// one stays when it cannot be written).
void writeCurrentGroup(DataSetState &state, const std::vector<uint32_t> &records) {
    replaceCurrentGroup(state, GroupRuns::ofRecords(records).words(""));
}

// The name entry of a record from its first "_fynn" word of the field
// "Name" (none: the record has no name term); cancelled holds the forward
// words that the user's changes cancel.
std::string nameEntryOf(const DataSetState &state, uint32_t record, const std::optional<std::string> &word,
                        const std::set<std::string> &cancelled) {
    const std::string code = codeText(record);
    const std::size_t termAt = kFieldCodeLength + kRecordCodeLength;
    // A record without a usable name word still gets an entry, with term number 0, so it is not
    // lost from the pass.
    if (!word || word->size() < termAt + kNum5Length) return num5Text(0) + code;
    // A cancelled name is replaced by the first "Name" word the user has for this record. That
    // entry has another form: "0", the word's text after the record number, then the number in
    // digits, where the others are a term number and a record code. If the user has no such word,
    // the cancelled term is still used.
    if (cancelled.count(*word)) {
        const Dict &user = state.dictionaries.userChanges;
        const std::string digits = recordNumberText(record);
        WordRange names = user.range("0" + digits + "0Name ");
        if (!names.empty())
            if (auto name = user.restore(names.first); name && name->size() > 1 + digits.size())
                return "0" + name->substr(1 + digits.size()) + digits;
    }
    return word->substr(termAt, kNum5Length) + code;
}

std::set<std::string> cancelledForwardWords(const DataSetState &state, const std::string &field) {
    std::set<std::string> cancelled;
    state.dictionaries.userChanges.walk("3" + field, [&](std::string_view w) {
        // Without its leading "3" the word is compared whole with a "_fynn" word in nameEntryOf.
        cancelled.emplace(w.substr(1));
        return true;
    });
    return cancelled;
}

// The first "_fynn" word of the field of each record: looked up one by one
// for a small set, read in one pass over the field's segment for a large
// one (more than an eighth of the data set).
std::vector<std::optional<std::string>> firstForwardWords(DataSetState &state, const std::string &field,
                                                          const std::vector<uint32_t> &records) {
    std::vector<std::optional<std::string>> words(records.size());
    const Dict &forward = state.dictionaries.forwardIndex;
    // The forward index is read in the segment of the field's number, so this must come before
    // both the walk and the single look-ups.
    selectSegment(fieldNumberOf({static_cast<unsigned char>(field[0]), static_cast<unsigned char>(field[1])}));
    const auto total = static_cast<std::size_t>(dataSetRecordCount(state));
    // With 8000 records in the data set, 1000 wanted records are looked up singly and 1001 are
    // read in one pass.
    if (records.size() * 8 > total && !records.empty()) {
        // Maps a record number to its place in records, with -1 for records not wanted. The size
        // comes from the last record, so records must be ascending.
        std::vector<int32_t> slot(static_cast<std::size_t>(records.back()) + 1, -1);
        for (std::size_t i = 0; i < records.size(); ++i) slot[records[i]] = static_cast<int32_t>(i);
        forward.walk(field, [&](std::string_view w) {
            // Also passes over the two-byte placeholder word of a segment, which has no record
            // code to unpack.
            if (w.size() < kFieldCodeLength + kRecordCodeLength + kNum5Length) return true;
            const uint32_t r = unpackRecCode(reinterpret_cast<const unsigned char *>(w.data() + kFieldCodeLength));
            // A record may have several words of the field; the first one met is kept, as in the
            // look-up branch.
            if (r < slot.size() && slot[r] >= 0 && !words[static_cast<std::size_t>(slot[r])])
                words[static_cast<std::size_t>(slot[r])] = std::string(w);
            return true;
        });
    } else {
        for (std::size_t i = 0; i < records.size(); ++i) {
            WordRange r = forward.range(field + codeText(records[i]));
            if (!r.empty()) words[i] = forward.restore(r.first);
        }
    }
    // The selected segment is shared state; other look-ups count on segment 0.
    selectSegment(0);
    return words;
}

// Passes the records to the routine in name order, with progress from
// kProgressBase on.
void passByName(DataSetState &state, const std::vector<uint32_t> &records, ProgressRoutine progress,
                RecordRoutine routine) {
    unsigned char nameCode[3];
    // This replaces the field look-up result in the state, so a caller that still needs its own
    // field must look it up again.
    getFieldCode("Name", nameCode, state.dictionaries.index, state.fieldLookup);
    std::vector<std::string> entries;
    entries.reserve(records.size());
    // Without a "Name" field all entries carry term number 0, and the sort below leaves them in
    // the order of their record codes.
    if (nameCode[0] == 0) {
        for (uint32_t r : records) entries.push_back(num5Text(0) + codeText(r));
    } else {
        const std::string field{static_cast<char>(nameCode[0]), static_cast<char>(nameCode[1])};
        const auto cancelled = cancelledForwardWords(state, field);
        const auto words = firstForwardWords(state, field, records);
        for (std::size_t i = 0; i < records.size(); ++i)
            entries.push_back(nameEntryOf(state, records[i], words[i], cancelled));
    }
    // A regular entry starts with its name term's number and ends with the record code, so records
    // that share a name stay together.
    std::sort(entries.begin(), entries.end());
    const auto total = static_cast<uint64_t>(entries.size());
    uint64_t passed = 0;
    for (const std::string &e : entries) {
        if (routine) routine(e.c_str());
        ++passed;
        // The name pass fills the span from kProgressBase to 100: after 200 of 400 records the
        // value is halfway between them. With fewer than 100 records nothing is reported here.
        if (progress && passed % kProgressStep == 0)
            progress(static_cast<int32_t>(kProgressBase + (100 - kProgressBase) * passed / total));
    }
}

// The records that "5atmp" holds at one level byte, ascending.
std::vector<uint32_t> resultRecords(const Dict &result, unsigned char lead) {
    std::vector<uint32_t> records;
    result.walk(std::string(1, static_cast<char>(lead)), [&](std::string_view w) {
        // One record is read per word and "*" is not expanded. That holds because addResult writes
        // full codes; block marks occur in resultWords, which evaluateLevels reads.
        if (w.size() >= 1 + kRecordCodeLength)
            records.push_back(unpackRecCode(reinterpret_cast<const unsigned char *>(w.data() + 1)));
        return true;
    });
    return records;
}

void addResult(const Dict &result, unsigned char lead, const std::vector<uint32_t> &records) {
    for (uint32_t r : records) result.add(std::string(1, static_cast<char>(lead)) + codeText(r));
}

}  // namespace

bool queryOpen(const DataSetState &state) {
    return state.selection.helperA.isOpen() && state.selection.resultWords.isOpen();
}

void lowerQueryLevel(DataSetState &state) {
    SelectionState &sel = state.selection;
    // At level 2 the byte tested is 0x82, which belongs to level 1. The level drops while the one
    // below it has no words, since an empty level would make the whole intersection empty.
    while (sel.queryLevel > 0 &&
           sel.resultWords.range(std::string(1, static_cast<char>((sel.queryLevel + 128) & 0xFF))).empty())
        --sel.queryLevel;
}

void addRecordRange(DataSetState &state, uint32_t start, uint32_t end) {
    // Works in three steps: single codes up to the next block boundary, then whole blocks as four
    // code bytes and "*", then the remaining single codes. The end is not included, and a start at
    // or past the end adds nothing. A short range inside one block is written by the first loop
    // alone.
    uint32_t r = start;
    while (r < end && r % kRecordsPerBlock != 0) addWord(state, codeText(r++));
    while (r + kRecordsPerBlock <= end) {
        addWord(state, codeText(r).substr(0, 4) + kBlockMark);
        r += kRecordsPerBlock;
    }
    while (r < end) addWord(state, codeText(r++));
}

int addCondition(DataSetState &state, std::string_view condition) {
    // Two characters are the least: the mode, then the first character of the tag or a digit for
    // the kind.
    if (!queryOpen(state) || condition.size() < 2) return 0;
    SelectionState &sel = state.selection;
    sel.conditionMode = condition[0];
    if (sel.conditionMode == '0') sel.newLevelFlag = 1;
    // Must run before any words are added, because levelByte takes the level from the selection.
    lowerQueryLevel(state);
    // Mode '9' makes the rest a text condition whatever its first character is. For the other
    // modes that character picks the case: "0KOD_TERR 4501" has mode '0' and lead 'K', and so goes
    // to the default.
    const char tagLead = sel.conditionMode == '9' ? '9' : condition[1];
    std::string text(condition.substr(1));
    switch (tagLead) {
    case '0':
        // Ranges drop the kind digit together with the mode. The coded fields below keep their
        // digit as part of the tag.
        selectNumberRange(state, condition.substr(2));
        break;
    case '2': case '4': case '6':
        // A coded field: "*" selects all its terms; a value is no range
        // this data set form can code.
        if (valueOf(text) == "*") addTermsOfPrefix(state, std::string(tagOf(text)) + " ");
        break;
    case '5':
        selectDateRange(state, condition.substr(2));
        break;
    case '9':
        // Kept for textSearch; nothing is selected yet. Conditions past the limit are dropped and
        // the call still returns 1.
        if (sel.textConditions.size() < kMaxTextConditions) sel.textConditions.push_back(text);
        break;
    default: {
        // Index look-ups go by prefix, and the "$" closes the value so that 12 is not also taken
        // as the start of 123.
        if (text.starts_with("NomR")) text += "$";
        const bool found = getFieldInfo(text) != 0;
        if (found && state.fieldLookup.fieldAttr[1] == '8') {
            const unsigned char lead = state.fieldLookup.fieldValueLead;
            auto parts = splitStarPattern(text);
            if (parts.size() > 1) {
                // The parts share the look-up made for the whole text. As they write under the
                // same level byte, a record that matches any one of them is selected.
                for (const auto &p : parts) selectByValue(state, p, true);
                state.fieldLookup.fieldValueLead = lead;
                break;
            }
        }
        selectByValue(state, text, found);
    }
    }
    // An excluding condition steps the level back by one as long as no mode '0' condition has set
    // newLevelFlag.
    if (sel.conditionMode == '1' && sel.queryLevel >= 1 && !sel.newLevelFlag) --sel.queryLevel;
    return 1;
}

std::vector<uint32_t> evaluateLevels(DataSetState &state) {
    SelectionState &sel = state.selection;
    // Levels count from 0, so a queryLevel of 2 needs three lists. Words with a level byte beyond
    // them are ignored.
    const auto levels = static_cast<std::size_t>(std::max(sel.queryLevel, 0)) + 1;
    std::vector<std::vector<uint32_t>> atLevel(levels);
    std::vector<uint32_t> excluded;
    sel.resultWords.walk("", [&](std::string_view w) {
        if (w.size() < 1 + kRecordCodeLength) return true;
        const auto lead = static_cast<unsigned char>(w[0]);
        std::vector<uint32_t> *into = nullptr;
        if (lead == kExclusionLevel) into = &excluded;
        else if (lead >= kFirstLevel && static_cast<std::size_t>(lead - kFirstLevel) < levels)
            into = &atLevel[lead - kFirstLevel];
        if (!into) return true;
        unsigned char code[5];
        std::copy(w.begin() + 1, w.begin() + 1 + kRecordCodeLength, code);
        // Byte 0 is the level, so the fifth code byte stands at index 5. A "*" there means a whole
        // block, which is expanded by running that byte up from 0x80.
        if (w[kRecordCodeLength] == kBlockMark) {
            for (unsigned char b = 0; b < kRecordsPerBlock; ++b) {
                code[4] = static_cast<unsigned char>(0x80 + b);
                into->push_back(unpackRecCode(code));
            }
        } else {
            into->push_back(unpackRecCode(code));
        }
        return true;
    });
    // Starting from the group keeps the query inside it: with group {1, 2, 3, 4}, level 0 {2, 3,
    // 9}, level 1 {3, 4} and no exclusions the result is {3}.
    std::vector<uint32_t> result = groupRecords(state.dictionaries.currentGroup);
    excluded = sortedUnique(std::move(excluded));
    // A query of exclusions alone has an empty level 0, and intersecting with it would leave
    // nothing. It is passed over, so group {1, 2, 3} with 2 excluded gives {1, 3}. In all other
    // cases an empty level does empty the result.
    if (!(levels == 1 && atLevel[0].empty() && !excluded.empty()))
        for (auto &level : atLevel) result = intersect(result, sortedUnique(std::move(level)));
    return subtract(result, excluded);
}

int textSearch(DataSetState &state, const std::function<void(int32_t)> &report) {
    SelectionState &sel = state.selection;
    const Dict &index = state.dictionaries.index;
    const int32_t L = std::max(sel.queryLevel, 0);
    const auto lead = static_cast<unsigned char>((kFirstLevel + L) & 0xFF);
    GroupMembers members(state.dictionaries.currentGroup);
    std::vector<uint32_t> below;
    // Above level 0 a match must also be among the records helperA holds for the level below.
    if (L > 0) below = resultRecords(sel.helperA, static_cast<unsigned char>(lead - 1));
    const WordRange entries = index.range(std::string(1, static_cast<char>(kFieldEntryLead)));
    // Words are numbered from 1, and the value terms are taken to begin after the last field
    // entry. Without field entries the search starts at word 1.
    const int32_t firstTerm = entries.empty() ? 1 : entries.last + 1;
    const WordRange all = index.range("");
    // At least 1, because the progress formula divides by it.
    const int64_t termCount = std::max<int64_t>(1, static_cast<int64_t>(all.last) - firstTerm + 1);
    const auto conditions = static_cast<int64_t>(sel.textConditions.size());
    std::vector<uint32_t> found;
    for (int64_t c = 0; c < conditions; ++c) {
        // The wanted text is folded in the same manner as the index keys, so it can be compared
        // with the stored values directly.
        const std::string wanted = foldKeyText(sel.textConditions[static_cast<std::size_t>(c)]);
        std::vector<uint32_t> terms;
        int32_t number = 0;
        index.walk("", [&](std::string_view w) {
            ++number;
            if (number < firstTerm) return true;
            const std::size_t blank = w.find(' ');
            if (blank == std::string_view::npos || w.size() < blank + 3) return true;
            // Skips the blank and the two first-letter bytes after it, so that they cannot take
            // part in a match.
            std::string_view value = w.substr(blank + 3);
            if (!value.empty() && value.back() == '$') value.remove_suffix(1);
            if (value.find(wanted) != std::string_view::npos) terms.push_back(static_cast<uint32_t>(number));
            // Progress covers all conditions together: halfway through the second of two it
            // reports 75.
            if (number % 4096 == 0 && report)
                report(static_cast<int32_t>((c * termCount + (number - firstTerm)) * 100 / (conditions * termCount)));
            return true;
        });
        for (uint32_t t : terms)
            visitTermPostings(state.dictionaries.postings, t, t, [&](std::string_view p) {
                const uint32_t r = postingRecord(p);
                // Text conditions are joined by "or": the matches of each go into one list, and
                // sortedUnique removes the repeats. The binary search relies on below being
                // ascending.
                if (members.holds(r) && (L == 0 || std::binary_search(below.begin(), below.end(), r)))
                    found.push_back(r);
                return true;
            });
    }
    addResult(sel.helperA, lead, sortedUnique(std::move(found)));
    if (report) report(100);
    return 1;
}

std::string recordNameEntry(DataSetState &state, const unsigned char nameCode[3], uint32_t record) {
    if (nameCode[0] == 0) return num5Text(0) + codeText(record);
    const std::string field{static_cast<char>(nameCode[0]), static_cast<char>(nameCode[1])};
    // Both the forward word and the cancelled words are read again on each call, so for many
    // records passByName costs far less.
    return nameEntryOf(state, record, firstForwardWords(state, field, {record})[0],
                       cancelledForwardWords(state, field));
}

int buildGroupFromResult(DataSetState &state, ProgressRoutine progress, RecordRoutine routine,
                         const std::vector<uint32_t> &evaluated) {
    SelectionState &sel = state.selection;
    // With nothing selected and nothing excluded the call returns 0, and evaluateQuery then leaves
    // the group's lists alone.
    if (evaluated.empty() && sel.helperA.range("").empty()) return 0;
    const auto lead = static_cast<unsigned char>((kFirstLevel + std::max(sel.queryLevel, 0)) & 0xFF);
    std::vector<uint32_t> excluded = resultRecords(sel.helperA, kExclusionLevel);
    std::vector<uint32_t> records = resultRecords(sel.helperA, lead);
    // Joins what an earlier text search left in helperA with the result of the levels.
    records.insert(records.end(), evaluated.begin(), evaluated.end());
    // Exclusions alone are taken from the whole group. The copy is written at the level byte that
    // is read back on the next line.
    if (records.empty() && !excluded.empty()) {
        copyGroupToResult(state);
        records = resultRecords(sel.helperA, lead);
    }
    records = subtract(sortedUnique(std::move(records)), sortedUnique(std::move(excluded)));
    // An empty result keeps the group as it was.
    if (records.empty()) return 1;
    // The group is replaced before the host's routine runs, so calls made from the routine already
    // work on the new group.
    writeCurrentGroup(state, records);
    passByName(state, records, progress, routine);
    return 1;
}

int evaluateQuery(DataSetState &state, int32_t mode, ProgressRoutine progress, RecordRoutine routine) {
    if (!queryOpen(state)) return 0;
    SelectionState &sel = state.selection;
    if (progress) progress(0);
    // The levels' result goes straight to the group's build, beside what
    // "5atmp" already holds at the result level.
    std::vector<uint32_t> evaluated;
    if (mode == 1) {
        // The search's own progress stays below the name pass's start.
        textSearch(state, [&](int32_t p) {
            if (progress) progress(p * kProgressBase / 100);
        });
    } else {
        // Text conditions are not searched on this path. Matches that _FYN18 stored beforehand are
        // still joined in by buildGroupFromResult.
        evaluated = evaluateLevels(state);
    }
    const int result = buildGroupFromResult(state, progress, routine, evaluated);
    if (result == 1) {
        // Also runs when an empty result kept the old group, since that returns 1 as well. Both
        // builders change the field look-up result in the state.
        buildBranchList(state);
        buildGroupTerritoryList(state);
    }
    sel.names.close();
    // Reset after the build, which still needs the level to find the result's byte.
    sel.queryLevel = 0;
    sel.newLevelFlag = 0;
    sel.textConditions.clear();
    closeAndDelete(sel.helperA, kStemSelectionHelperA);
    closeAndDelete(sel.resultWords, kStemSelectionHelperB);
    if (state.dictionaries.selection.isOpen())
        closeAndDelete(state.dictionaries.selection, dataSetName(state, kStemSelection));
    sel.selectionField.clear();
    if (progress) progress(100);
    return result;
}

int copyGroupToResult(DataSetState &state) {
    SelectionState &sel = state.selection;
    // Without an open helper nothing is copied, and the call still reports 1.
    if (!sel.helperA.isOpen()) return 1;
    addResult(sel.helperA, static_cast<unsigned char>((kFirstLevel + std::max(sel.queryLevel, 0)) & 0xFF),
              groupRecords(state.dictionaries.currentGroup));
    return 1;
}

int passGroupByName(DataSetState &state, ProgressRoutine progress, RecordRoutine routine) {
    SelectionState &sel = state.selection;
    // Level 0 makes copyGroupToResult write under 0x81, the byte that is read back below.
    sel.queryLevel = 0;
    sel.newLevelFlag = 0;
    // Outside a query the pass works on a helper of its own.
    const bool own = !sel.helperA.isOpen();
    if (own) {
        // Removes a helper left over from before, whose records would otherwise mix with the
        // group's.
        _DELSLV1(kStemSelectionHelperA);
        sel.helperA.open(kStemSelectionHelperA, kOpenWritable);
    }
    copyGroupToResult(state);
    std::vector<uint32_t> records = resultRecords(sel.helperA, kFirstLevel);
    // The records are in memory by now, so the helper can go before the host's routine gets
    // control.
    if (own) closeAndDelete(sel.helperA, kStemSelectionHelperA);
    passByName(state, records, progress, routine);
    return 1;
}

}  // namespace fyn

FYN_API int32_t _FYN06(const char *condition) {
    if (!condition) return 0;
    return fyn::addCondition(fyn::dataSetState(), condition);
}

FYN_API int32_t _FYN09(int32_t mode, fyn_progress_fn progress, fyn_record_fn routine) {
    return fyn::evaluateQuery(fyn::dataSetState(), mode, progress, routine);
}

FYN_API int32_t _FYN18(fyn_progress_fn progress) {
    fyn::DataSetState &state = fyn::dataSetState();
    if (!fyn::queryOpen(state)) return 0;
    // Leaves the query open, so that a later _FYN09 can build the group from the matches.
    return fyn::textSearch(state, [&](int32_t p) {
        if (progress) progress(p);
    });
}

FYN_API int32_t _FYN75(void) { return fyn::copyGroupToResult(fyn::dataSetState()); }

FYN_API int32_t _FYN76(int32_t unused, fyn_progress_fn progress, fyn_record_fn routine) {
    (void)unused;
    return fyn::passGroupByName(fyn::dataSetState(), progress, routine);
}
