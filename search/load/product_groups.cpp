// The five product groups: group terms from the product branch keys
// "_fynvv", the branch and product links that tie record texts to a group
// term, and the product tree "_fynpp".
//
// A derived word names its group term by packNum5 of the term's number less
// the first number of its group (productGroupStart), so the reference
// survives words added before the group.
#include "search/dataset/data_set_names.h"
#include "search/dataset/number_code.h"
#include "search/load/delivered_files.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"

namespace fyn {

namespace {

// A _fynvv word: group character, two characters, a blank, then the text.
constexpr std::size_t kBranchKeyTextStart = 4;
// The text of a _fynvv word is not read beyond this character.
constexpr std::size_t kBranchKeyTextLimit = 190;
// "Branch " and the two first-letter bytes: where a branch key's text begins.
constexpr std::size_t kBranchKeyCodeStart = 9;

std::string firstLetterBytes(unsigned char c) {
    return {static_cast<char>((c >> 4) + 128), static_cast<char>((c & 15) + 128)};
}

std::string groupTermTag(std::size_t group) { return "0" + std::string(productGroupName(group)) + " "; }

// The code at the start of a key text, up to and including its first blank.
std::optional<std::string_view> leadingCode(std::string_view text) {
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return text.substr(0, blank + 1);
}

constexpr std::string_view kGroupNames[kProductGroupCount] = {"Add", "Exp", "Imp", "Servis", "Use"};

}  // namespace

std::optional<std::size_t> productGroupOfKind(char kind) {
    if (kind >= '1' && kind <= '5') return static_cast<std::size_t>(kind - '1');
    return std::nullopt;
}
std::optional<std::size_t> productGroupOfBranchDigit(char digit) {
    if (digit == '6') return 3;
    return productGroupOfKind(digit);
}
std::optional<std::size_t> productGroupOfBranchKey(char lead) {
    if (lead >= '7' && lead <= '9') return 3;
    return productGroupOfKind(lead);
}
std::string_view productGroupName(std::size_t group) { return kGroupNames[group]; }

// The group term that a branch code is linked to, and the word that refers
// to it: digit + group name + " " + packNum5(term - start) + rest.
std::optional<std::string> derivedGroupWord(const IndexBuild &build, std::string_view code, char digit,
                                            std::string_view rest) {
    WordRange links = build.keys.range(code);
    if (links.empty()) return std::nullopt;
    auto link = build.keys.restore(links.first);
    if (!link || link->size() <= code.size() || link->size() < 3) return std::nullopt;
    auto group = productGroupOfBranchDigit((*link)[2]);
    if (!group) return std::nullopt;
    WordRange terms = build.index.range(std::string_view(*link).substr(code.size()));
    if (terms.empty()) return std::nullopt;
    std::string out(1, digit);
    out += productGroupName(*group);
    out += ' ';
    out += num5Text(static_cast<uint32_t>(terms.first - build.productGroupStart[*group]));
    out += rest;
    return out;
}

void noteProductGroupStarts(IndexBuild &build) {
    for (std::size_t g = 0; g < kProductGroupCount; ++g) {
        WordRange r = build.index.range(groupTermTag(g));
        build.productGroupStart[g] = r.empty() ? 1 : r.first;
    }
}

void buildProductGroupTerms(IndexBuild &build) {
    for (const std::string &word : build.work.words("")) {
        const std::string *v = &word;
        if (v->size() <= kBranchKeyTextStart) continue;
        auto group = productGroupOfBranchKey((*v)[0]);
        if (!group) continue;
        std::size_t dollar = v->find(kKeyEnd, kBranchKeyTextStart);
        if (dollar == std::string::npos || dollar > kBranchKeyTextLimit || dollar + 2 >= v->size()) continue;
        std::string text = v->substr(kBranchKeyTextStart, dollar - kBranchKeyTextStart);
        std::string tail = v->substr(dollar + 2);
        std::string probe = "Branch " + firstLetterBytes(static_cast<unsigned char>(tail[0])) + tail;
        if (build.index.range(probe).empty()) continue;
        std::string term = groupTermTag(*group) + text;
        if (!valueIsKeyed(term)) continue;
        auto key = makeDollarKey(term);
        if (!key) continue;
        build.index.add(*key);
        build.keys.add(tail + " " + *key);
    }
}

void buildProductGroupLinks(IndexBuild &build) {
    noteProductGroupStarts(build);
    for (const std::string &link : build.keys.words("Branch ")) {
        const std::string *b = &link;
        if (b->size() <= kBranchKeyCodeStart) continue;
        auto code = leadingCode(std::string_view(*b).substr(kBranchKeyCodeStart));
        if (!code) continue;
        std::string_view rest = std::string_view(*b).substr(kBranchKeyCodeStart + code->size() - 1);
        if (auto word = derivedGroupWord(build, *code, '8', rest)) build.index.add(*word);
    }
    for (const std::string &link : build.keys.words("P")) {
        const std::string *b = &link;
        if (b->size() < 3) continue;
        char digit = b->back();
        std::string_view body = std::string_view(*b).substr(1, b->size() - 2);
        auto code = leadingCode(body);
        if (!code) continue;
        if (auto word = derivedGroupWord(build, *code, digit, body.substr(code->size() - 1)))
            build.index.add(*word);
    }
}

std::optional<std::string> productGroupWord(const IndexBuild &build, std::string_view word) {
    constexpr std::size_t kDigit = 7, kKeyText = 11;
    auto key = makeDollarKey(word);
    if (!key || key->size() <= kKeyText) return std::nullopt;
    auto code = leadingCode(std::string_view(*key).substr(kKeyText));
    if (!code) return std::nullopt;
    return derivedGroupWord(build, *code, (*key)[kDigit], std::string_view(*key).substr(kKeyText + code->size() - 1));
}

void buildProductList(const std::string &folderPrefix) {
    Dict tree(kDeliveredProducts, kOpenReadOnly);
    Dict list(folderPrefix + kStemProductsSaved, kOpenWritable);
    Dict index(folderPrefix + kStemIndex, kOpenReadOnly);
    for (const std::string &word : tree.words("")) {
        const std::string *w = &word;
        std::size_t blank = w->find(' ');
        if (blank == std::string::npos || blank < 2) continue;
        std::string code = w->substr(1, blank - 1);
        if (index.range("Branch " + firstLetterBytes(static_cast<unsigned char>(code[0])) + code).empty()) continue;
        std::string entry = *w;
        if (std::size_t colon = entry.find(':', blank); colon != std::string::npos) entry.resize(colon);
        char level = entry[0];
        if (level == '1') continue;
        if (level != '0') {
            entry[0] = static_cast<char>(level - 1);
            bool kept = entry.size() > 3 && ((entry[3] == '4' && entry[2] != '7') || (entry[3] == '6' && entry[2] == '7'));
            if (!kept) continue;
        }
        list.add(entry);
    }
}

}  // namespace fyn
