/*
 * Applies a user's change of one field value to the user dictionary: the old value word and its
 * keys go, the new ones are added, and words cancelling the data set's own index entries are kept
 * beside them. storeHostChange() takes a change of the current record, opens the dictionary for
 * writing, writes it back and checks the result by reading; applyCarriedChange() works on the
 * dictionary as it is already open. Both end in applyUserChange(), and for an address they first
 * derive changes of the postal index and the street from the old address.
 */
#include "search/dataset/user_change.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/host_text.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_keys.h"
#include "search/dataset/record_text.h"
#include "search/dataset/sort_key.h"
#include "search/dataset/user_data_upgrade.h"

namespace fyn {

namespace {

inline constexpr char kListAttribute = '8';
inline constexpr char kKindChangeable = '0';
inline constexpr char kKindUndefined = ' ';
inline constexpr std::size_t kRecordDigits = 7;

constexpr std::string_view kAddressTag = "Addr";
constexpr std::string_view kPostIndexTag = "POST_INDEX";
constexpr std::string_view kStreetTag = "Addr2";
// A postal index that the derived change takes: at most seven ASCII bytes.
constexpr std::size_t kMaxPostIndexLength = 7;

// What the definition of a tag in "_fynk" says about changing it.
struct FieldRule {
    // These defaults stand for a tag without exactly one definition word: it may change, and a
    // blank takes the place of the kind digit in its value word.
    bool changeable = true;
    char a1 = kKindUndefined;
    char a2 = 0;
};

FieldRule fieldRuleOf(const DataSetState &state, std::string_view tag) {
    FieldRule rule;
    const Dict &fields = state.dictionaries.fields;
    std::string definitionKey = "0" + std::string(tag) + " ";
    WordRange def = fields.range(definitionKey);
    if (def.empty() || def.first != def.last) return rule;
    auto word = fields.restore(def.first);
    FieldAttributes a = fieldAttributesOf(word ? *word : std::string(), definitionKey.size());
    rule.changeable = a.a1 == kKindChangeable;
    rule.a1 = static_cast<char>(a.a1);
    rule.a2 = static_cast<char>(a.a2);
    return rule;
}

// Removes a word only when present: the engine reports every failed removal.
bool removeIfPresent(const Dict &dict, const std::string &word) { return dict.find(word) && dict.remove(word); }

std::string codeText(uint32_t record) {
    unsigned char codeBytes[6];
    packRecCode(record, codeBytes);
    return std::string(reinterpret_cast<const char *>(codeBytes), kRecordCodeLength);
}

// The index keys of one value, each ending in the record code. With tag "Addr2" and value "Main"
// the key is "1Addr2 ", the bytes 0x84 0x8D (from M, 0x4D), "MAIN", then the code; a list field
// gives one key per digit group instead.
std::vector<std::string> keyWords(std::string_view tag, std::string_view value, char a2,
                                  const std::string &recordCode) {
    std::string tagKey = "1" + std::string(tag) + " ";
    if (a2 == kListAttribute) return digitGroupKeys(tagKey, value, recordCode);
    std::vector<std::string> keys;
    if (auto key = makeSortKey(tagKey + std::string(value))) keys.push_back(*key + recordCode);
    return keys;
}

// The words that cancel the data set's index entries of the field of the
// record: "3" + each forward word, "2" + field code + the number of its
// posting.
std::vector<std::string> cancelWords(const DataSetState &state, std::string_view tag, const std::string &code,
                                     FieldLookupResult &lookup) {
    const DataSetDictionaries &d = state.dictionaries;
    std::vector<std::string> out;
    unsigned char fieldCode[3];
    if (getFieldCode(tag, fieldCode, d.index, lookup) != 1) return out;
    const std::string field(reinterpret_cast<const char *>(fieldCode), kFieldCodeLength);
    std::vector<std::string> forward;
    // The forward index is read with the field's own segment selected. The words are copied out
    // first, so that segment 0 is back before the postings are searched.
    selectSegment(fieldNumberOf({fieldCode[0], fieldCode[1]}));
    d.forwardIndex.walk(field + code, [&](std::string_view w) {
        forward.emplace_back(w);
        return true;
    });
    selectSegment(0);
    for (const std::string &w : forward) {
        out.push_back("3" + w);
        if (w.size() < field.size() + code.size() + kNum5Length) continue;
        // A posting is spelled as the number inside the forward word followed by the record code
        // without its first byte; only one that is found yields a "2" word.
        std::string posting = w.substr(field.size() + code.size(), kNum5Length) + code.substr(1);
        if (auto number = d.postings.find(posting)) out.push_back("2" + field + num5Text(static_cast<uint32_t>(*number)));
    }
    return out;
}

bool isSevenDigits(std::string_view t) {
    return t.size() == kRecordDigits && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The change from the record digits at `at`: tag eight bytes on, up to a
// blank; the value after it.
std::optional<ChangeText> changeAt(std::string_view text, std::size_t at) {
    // Room for at least one tag byte and its blank; the value may be empty, which means that the
    // user's change is taken back.
    if (text.size() < at + kChangeTagStart + 2) return std::nullopt;
    const std::string_view digits = text.substr(at, kRecordDigits);
    if (!isSevenDigits(digits)) return std::nullopt;
    const std::size_t tagAt = at + kChangeTagStart;
    const std::size_t blank = text.find(' ', tagAt);
    if (blank == std::string_view::npos || blank == tagAt) return std::nullopt;
    const std::string_view tag = text.substr(tagAt, blank - tagAt);
    if (std::any_of(tag.begin(), tag.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    ChangeText c;
    c.record = static_cast<uint32_t>(std::stoul(std::string(digits)));
    c.tag = std::string(tag);
    c.value = std::string(text.substr(blank + 1));
    return c;
}

// A change that may be stored: a record of the data set and a field that
// may change.
bool mayStore(DataSetState &state, const ChangeText &c) {
    if (!readStoredRecord(state, c.record)) return false;
    return fieldRuleOf(state, c.tag).changeable;
}

// The street with its leading type word moved behind its name.
std::string streetWithTypeBehind(std::string_view street) {
    static const std::string kTypes[] = {"пр. "_cp866, "пер. "_cp866, "пл. "_cp866, "просп. "_cp866,
                                         "ул. "_cp866, "шоссе "_cp866};
    for (const std::string &type : kTypes) {
        // "ул. Мира" becomes "Мира ул.", the blank of the type being dropped; a street that is
        // nothing but the type stays as it is.
        if (!street.starts_with(type) || street.size() == type.size()) continue;
        return std::string(street.substr(type.size())) + " " + type.substr(0, type.size() - 1);
    }
    return std::string(street);
}

// The parts behind the first comma, without their leading blanks: "101000, Tver,  Main" gives
// "Tver" and "Main". An address without a comma gives none, and a final comma gives an empty last
// part. The parts are views into address, which must outlive them.
std::vector<std::string_view> partsAfterIndex(std::string_view address) {
    std::vector<std::string_view> parts;
    std::size_t comma = address.find(',');
    if (comma == std::string_view::npos) return parts;
    std::string_view rest = address.substr(comma + 1);
    while (true) {
        const std::size_t start = rest.find_first_not_of(' ');
        rest = start == std::string_view::npos ? std::string_view() : rest.substr(start);
        const std::size_t next = rest.find(',');
        parts.push_back(rest.substr(0, next));
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
    }
    return parts;
}

// True when exactly one index word begins with the street's sort key and "$"; with none or several
// the caller derives no street.
bool isSingleStreetTerm(const DataSetState &state, const std::string &street) {
    auto key = makeSortKey(std::string(kStreetTag) + " " + street);
    if (!key) return false;
    WordRange r = state.dictionaries.index.range(*key + "$");
    return !r.empty() && r.first == r.last;
}

// Opens "_fynq" for writing (created with its title when absent); false,
// with "_fynq" open read-only again when it exists, when it cannot be.
bool openUserChangesForWriting(DataSetState &state) {
    Dict &user = state.dictionaries.userChanges;
    const std::string name = dataSetName(state, kStemUserChanges);
    if (user.isOpen() && state.userDataReadOnly == 0) return true;
    user.close();
    const bool present = dictExists(state, kStemUserChanges) == 1;
    if (!user.open(name, kOpenWritable)) {
        if (present) user.open(name, kOpenReadOnly);
        return false;
    }
    state.userDataReadOnly = 0;
    if (!present && user.add(userDataTitle()) < 0) return false;
    return true;
}

// Writes "_fynq" back and opens it read-only again.
bool writeBackUserChanges(DataSetState &state) {
    Dict &user = state.dictionaries.userChanges;
    user.close();
    // Set before the open, so that the flag reads 1 even if reopening fails and the next
    // openUserChangesForWriting() opens the dictionary anew.
    state.userDataReadOnly = 1;
    return user.open(dataSetName(state, kStemUserChanges), kOpenReadOnly);
}

}  // namespace

// A comma, a semicolon or the end of the value closes a group, and other non-digits are dropped
// without splitting: "12-34, 56" gives the keys of "1234$" and "56$". A value without digits still
// gives the key of "$" alone, so adding and removing must both go through here to agree.
std::vector<std::string> digitGroupKeys(std::string_view tagKey, std::string_view value,
                                        std::string_view recordCode) {
    std::vector<std::string> keys;
    std::string part(tagKey);
    auto finish = [&]() {
        if (auto key = makeSortKey(part + "$")) keys.push_back(*key + std::string(recordCode));
        part = std::string(tagKey);
    };
    for (char c : value) {
        if (c >= '0' && c <= '9') part.push_back(c);
        else if (c == ',' || c == ';') finish();
    }
    finish();
    return keys;
}

namespace {

// The tag key ("1" + tag + " ") and the value of "1" + tag + " " + value.
std::optional<std::pair<std::string_view, std::string_view>> splitKeyText(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, blank + 1), text.substr(blank + 1)};
}

}  // namespace

int addDigitGroupKeys(const Dict &userChanges, std::string_view text, std::string_view recordCode) {
    auto parts = splitKeyText(text);
    if (!parts) return 1;
    for (const std::string &k : digitGroupKeys(parts->first, parts->second, recordCode)) userChanges.add(k);
    return 1;
}

// Returns how many keys were removed; a group repeated in the value counts once, since its key is
// gone by the second try.
int removeDigitGroupKeys(const Dict &userChanges, std::string_view text, std::string_view recordCode) {
    auto parts = splitKeyText(text);
    if (!parts) return 0;
    int removed = 0;
    for (const std::string &k : digitGroupKeys(parts->first, parts->second, recordCode))
        if (removeIfPresent(userChanges, k)) ++removed;
    return removed;
}

// An empty value takes the user's change back. The result is 0, with nothing touched, when the
// dictionary is closed or the field may not change, and otherwise 1, whatever the single adds and
// removals report.
int applyUserChange(DataSetState &state, uint32_t record, std::string_view tag, std::string_view value) {
    DataSetDictionaries &d = state.dictionaries;
    if (!d.userChanges.isOpen()) return 0;
    const FieldRule rule = fieldRuleOf(state, tag);
    if (!rule.changeable) return 0;
    const std::string code = codeText(record);

    // Past the test above a1 is '0' for a defined field and a blank for an undefined one, which
    // gets no cancelling words.
    if (rule.a1 != kKindUndefined) {
        for (const std::string &w : cancelWords(state, tag, code, state.fieldLookup)) {
            if (value.empty()) removeIfPresent(d.userChanges, w);
            else d.userChanges.add(w);
        }
    }

    // Record 42 with the undefined tag "ZZ1" gives "00000042 ZZ1 ": the lead "0", seven digits,
    // the blank kind, the tag and its blank.
    const std::string valuePrefix = "0" + recordNumberText(record) + rule.a1 + std::string(tag) + " ";
    const std::string tagKey = "1" + std::string(tag) + " ";
    // Old keys can only be rebuilt from the old value, so they are removed along with its word.
    // This must precede the add below: the new word has the same prefix and would be removed too.
    for (const std::string &w : d.userChanges.words(valuePrefix)) {
        d.userChanges.remove(w);
        const std::string keyText = tagKey + w.substr(valuePrefix.size());
        if (rule.a2 == kListAttribute) removeDigitGroupKeys(d.userChanges, keyText, code);
        else
            for (const std::string &k : keyWords(tag, std::string_view(w).substr(valuePrefix.size()), rule.a2, code))
                removeIfPresent(d.userChanges, k);
    }
    if (value.empty()) {
        // No key of the field is left for the record, whatever value made it.
        for (const std::string &k : d.userChanges.words(tagKey))
            if (k.size() >= code.size() && k.compare(k.size() - code.size(), code.size(), code) == 0)
                d.userChanges.remove(k);
        return 1;
    }
    d.userChanges.add(valuePrefix + std::string(value));
    if (rule.a2 == kListAttribute) addDigitGroupKeys(d.userChanges, tagKey + std::string(value), code);
    else
        for (const std::string &k : keyWords(tag, value, rule.a2, code)) d.userChanges.add(k);
    return 1;
}

std::optional<ChangeText> parseHostChange(std::string_view text, std::string_view currentRecord) {
    // The digits test also refuses an empty current record, which find() would report at position
    // 0 of any text.
    if (text.size() > kMaxChangeTextLength || !isSevenDigits(currentRecord)) return std::nullopt;
    const std::size_t at = text.find(currentRecord);
    if (at == std::string_view::npos) return std::nullopt;
    return changeAt(text, at);
}

std::optional<ChangeText> parseCarriedChange(std::string_view text) { return changeAt(text, 0); }

// Must run before the address itself is stored: the plain text gives the user's values in place of
// the record's, so afterwards the old address would read the same as the new one and nothing would
// be derived.
int applyAddressDerivedChanges(DataSetState &state, const ChangeText &change) {
    // Taking an address change back derives nothing: the user's own values
    // of the derived fields stay.
    if (change.value.empty()) return 1;
    // The old address as stored, with the host's switches off.
    std::string oldAddress;
    if (auto text = readPlainRecordText(state, change.record))
        for (const TextPair &p : *text)
            if (p.tag == kAddressTag) {
                // A lone blank is the value listed for a shown field that the record lacks.
                oldAddress = p.value == " " ? std::string() : p.value;
                break;
            }
    const std::string_view newAddress = change.value;
    // Without a comma the whole address counts as the index.
    const std::string_view oldIndex = std::string_view(oldAddress).substr(0, oldAddress.find(','));
    const std::string_view newIndex = newAddress.substr(0, newAddress.find(','));
    // An empty new index passes these tests too, and applyUserChange() then takes the user's index
    // back.
    if (oldIndex != newIndex && newIndex.size() <= kMaxPostIndexLength &&
        std::all_of(newIndex.begin(), newIndex.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        applyUserChange(state, change.record, kPostIndexTag, newIndex);

    const auto oldParts = partsAfterIndex(oldAddress);
    const auto newParts = partsAfterIndex(newAddress);
    const std::size_t n = std::max(oldParts.size(), newParts.size());
    // Only the first differing part is looked at: from "101000, Tver, Main" to "101000, Tver,
    // Park" that is "Park", and later differences are ignored.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view o = i < oldParts.size() ? oldParts[i] : std::string_view();
        const std::string_view v = i < newParts.size() ? newParts[i] : std::string_view();
        if (o == v) continue;
        if (v.empty()) return 1;
        const std::string newStreet = streetWithTypeBehind(v);
        // Old and new part must both be single street terms of the index, so a differing part that
        // is no such term is not stored as a street.
        if (!isSingleStreetTerm(state, newStreet) || !isSingleStreetTerm(state, streetWithTypeBehind(o))) return 1;
        applyUserChange(state, change.record, kStreetTag, newStreet);
        return 1;
    }
    return 1;
}

int applyCarriedChange(DataSetState &state, std::string_view text) {
    auto change = parseCarriedChange(text);
    // All tests come before the derived changes, so a refused address leaves the index and the
    // street alone as well.
    if (!change || !state.dictionaries.userChanges.isOpen() || !mayStore(state, *change)) return 0;
    if (change->tag == kAddressTag) applyAddressDerivedChanges(state, *change);
    return applyUserChange(state, change->record, change->tag, change->value);
}

int storeHostChange(DataSetState &state, std::string_view text) {
    auto change = parseHostChange(text, state.currentRecord);
    if (!change || !mayStore(state, *change)) return 0;
    if (!openUserChangesForWriting(state)) return 0;
    if (change->tag == kAddressTag) applyAddressDerivedChanges(state, *change);
    const int applied = applyUserChange(state, change->record, change->tag, change->value);
    // The write-back stands first in the condition so that it runs even when the change was not
    // applied; otherwise the dictionary would stay open for writing.
    if (!writeBackUserChanges(state) || applied != 1) return 0;
    // The change counts once it is read back from the file.
    const FieldRule rule = fieldRuleOf(state, change->tag);
    // This must match the prefix built in applyUserChange(), kind character included, or a stored
    // change would read as failed.
    const std::string valuePrefix = "0" + recordNumberText(change->record) + rule.a1 + change->tag + " ";
    const Dict &user = state.dictionaries.userChanges;
    if (change->value.empty()) return user.range(valuePrefix).empty() ? 1 : 0;
    return user.find(valuePrefix + change->value) ? 1 : 0;
}

}  // namespace fyn

FYN_API int32_t _FYN16(const char *changeText) {
    return fyn::storeHostChange(fyn::dataSetState(), fyn::hostText(changeText));
}

FYN_API int32_t _PQ18(const char *changeText) {
    return fyn::applyCarriedChange(fyn::dataSetState(), fyn::hostText(changeText));
}

FYN_API int32_t _FYN123(const char *changeText) {
    fyn::DataSetState &state = fyn::dataSetState();
    auto change = fyn::parseHostChange(fyn::hostText(changeText), state.currentRecord);
    if (!change || change->tag != fyn::kAddressTag || !fyn::readStoredRecord(state, change->record)) return 1;
    // Each derived change is stored as a change of its own.
    const bool wasWritable = state.userDataReadOnly == 0 && state.dictionaries.userChanges.isOpen();
    if (!fyn::openUserChangesForWriting(state)) return 1;
    fyn::applyAddressDerivedChanges(state, *change);
    if (!wasWritable) fyn::writeBackUserChanges(state);
    return 1;
}

FYN_API int32_t _PQ19(const char *changeText) {
    fyn::DataSetState &state = fyn::dataSetState();
    auto change = fyn::parseCarriedChange(fyn::hostText(changeText));
    // Unlike _FYN123, this neither opens nor writes back the dictionary; a closed one derives
    // nothing, and the result is 1 all the same.
    if (!change || change->tag != fyn::kAddressTag || !state.dictionaries.userChanges.isOpen()) return 1;
    fyn::applyAddressDerivedChanges(state, *change);
    return 1;
}
