// The terms of every distinct record text, and the branch and product links
// that the product groups are built from.
#include <map>
#include <vector>

#include "search/dataset/field_code.h"
#include "search/dataset/record_code.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"
#include "search/load/record_word.h"

namespace fyn {

namespace {

// With its three leading bytes a record word has its kind digit at 3 and
// its tag from 4.
constexpr std::size_t kTagStart = kLeadingByteCount + 1;
// Branch words of this length and more (leading bytes counted) carry a text
// behind their code.
constexpr std::size_t kLongBranchWord = 25;
// Where a long branch word is cut: after its 12-character code, or one
// character later.
constexpr std::size_t kBranchCodeEnd = 23;
// The tag's digit of "Prd2", "Prd4", "Prd6" words (leading bytes counted).
constexpr std::size_t kProductTagDigit = 7;
// A key of a whole record word: leading bytes, kind, a four-letter tag and
// its blank, the two first-letter bytes; its key text begins here.
constexpr std::size_t kProductKeyTextStart = 11;

std::string_view tagOf(std::string_view word) {
    if (word.size() <= kTagStart) return {};
    std::string_view rest = word.substr(kTagStart);
    return rest.substr(0, rest.find(' '));
}

bool isProductLinkTag(std::string_view tag) { return tag == "Prd2" || tag == "Prd4" || tag == "Prd6"; }

}  // namespace

std::string applyKptRule(std::string_view word) {
    std::string out;
    bool skipping = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (skipping) {
            if (c != ')') continue;
            skipping = false;
            while (i + 1 < word.size() && word[i + 1] == ' ') ++i;
            if (i + 1 < word.size()) out.push_back(word[++i]);
            continue;
        }
        if (c == '(') skipping = true;
        else out.push_back(c);
    }
    if (out.empty() || out.back() != '0') out.push_back('0');
    return out;
}

std::string digitsOnlyWord(std::string_view word) {
    std::size_t blank = word.find(' ');
    if (blank == std::string_view::npos) return std::string(word);
    std::string out(word.substr(0, blank + 1));
    for (char c : word.substr(blank + 1))
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

std::string addBranchKeys(IndexBuild &build, std::string_view word) {
    std::string out(word);
    if (word.size() < kLongBranchWord) return out;
    if (auto key = makeDollarKey(word.substr(kTagStart))) build.keys.add(*key);
    if (out[kBranchCodeEnd] == ' ') out.resize(kBranchCodeEnd);
    else if (out[kBranchCodeEnd + 1] == ' ') out.resize(kBranchCodeEnd + 1);
    return out;
}

void addProductTextKey(IndexBuild &build, std::string_view word) {
    auto key = makeDollarKey(word);
    if (!key || key->size() <= kProductKeyTextStart || word.size() <= kProductTagDigit) return;
    std::string link = "P";
    link.append(*key, kProductKeyTextStart, std::string::npos);
    link.push_back(word[kProductTagDigit]);
    build.keys.add(link);
}

namespace {

// How the words of a tag are keyed, by the index mode a2 of its definition.
enum class Keying { None, Generic, Digits, BranchOrGeneric, BranchOrProduct };

Keying keyingOf(const IndexBuild &build, const std::string &tag) {
    selectSegment(0);
    const std::string definition = std::string(1, kFieldDefinitionLead) + tag + " ";
    WordRange def = build.fields.range(definition);
    if (def.size() != 1) return Keying::BranchOrProduct;
    auto word = build.fields.restore(def.first);
    if (!word) return Keying::BranchOrProduct;
    const unsigned char a2 = fieldAttributesOf(*word, definition.size()).a2;
    if (a2 == '0') return Keying::BranchOrGeneric;
    if (a2 == '8') return Keying::Digits;
    if (a2 != 0 && std::string_view("12459;").find(static_cast<char>(a2)) != std::string_view::npos)
        return Keying::Generic;
    return Keying::None;
}

void addTermsOfWord(IndexBuild &build, Keying keying, const std::string &tag, const std::string &word) {
    switch (keying) {
        case Keying::None:
            return;
        case Keying::Digits:
            addDollarKey(digitsOnlyWord(word), build.index);
            return;
        case Keying::BranchOrProduct:
            if (tag == "Branch") addDollarKey(addBranchKeys(build, word), build.index);
            else if (isProductLinkTag(tag)) addProductTextKey(build, word);
            return;
        case Keying::BranchOrGeneric:
            if (tag == "Branch") {
                addDollarKey(addBranchKeys(build, word), build.index);
                return;
            }
            break;
        case Keying::Generic:
            break;
    }
    addDollarKey(tag == "Kpt" ? applyKptRule(word) : word, build.index);
}

}  // namespace

bool buildFieldTerms(IndexBuild &build, const Progress &progress) {
    const int32_t segments = build.header.segmentCount();
    std::map<std::string, Keying> keyings;  // by tag, from the catalogue
    for (int32_t s = 0; s < segments; ++s) {
        const uint32_t segment = static_cast<uint32_t>(s);
        // Every distinct text of the segment, tag after tag.
        selectSegment(segment);
        const std::vector<std::string> texts = build.recordWords.words(leadingBytes(segment, kClassEveryText));
        selectSegment(0);
        for (const std::string &word : texts) {
            const std::string tag(tagOf(word));
            if (tag.empty() || word.find(' ', kTagStart) == std::string::npos) continue;
            auto known = keyings.find(tag);
            if (known == keyings.end()) known = keyings.emplace(tag, keyingOf(build, tag)).first;
            addTermsOfWord(build, known->second, tag, word);
        }
        if (!progress.report(38 + 3 * s / segments)) return false;
    }
    return true;
}

}  // namespace fyn
