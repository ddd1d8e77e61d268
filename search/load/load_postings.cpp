// The postings of "_fyns": one word per (term, record), packNum5 of the
// term's number in "_fyni" and the record code less its first byte.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_walk.h"
#include "search/dataset/record_word_restore.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"
#include "search/load/record_word.h"

namespace fyn {

namespace {

constexpr std::size_t kTagStart = kLeadingByteCount + 1;
// A branch word of this length and more (leading bytes counted) carries a
// text behind its code.
constexpr std::size_t kLongBranchWord = 25;
// Where the value's key text begins in the key of a whole branch word
// (leading bytes, "0Branch ", two first-letter bytes) and where the value
// of a territory word begins (leading bytes, "0KOD_TERR ").
constexpr std::size_t kBranchKeyText = 13;
constexpr std::size_t kTerritoryValue = 13;

std::string_view tagOf(std::string_view word) {
    if (word.size() <= kTagStart) return {};
    std::string_view rest = word.substr(kTagStart);
    return rest.substr(0, rest.find(' '));
}

}  // namespace

namespace {

// A posting: packNum5 of the term's number, then bytes 1..4 of the record code.
using Posting = std::array<char, kNum5Length + kRecordCodeLength - 1>;

Posting postingOf(int32_t term, const unsigned char code[6]) {
    Posting p;
    unsigned char num[6];
    packNum5(static_cast<uint32_t>(term), num);
    std::copy(num, num + kNum5Length, p.begin());
    std::copy(code + 1, code + kRecordCodeLength, p.begin() + kNum5Length);
    return p;
}

std::optional<int32_t> termOf(const IndexBuild &build, std::string_view key) { return build.index.find(key); }

// The group term or branch link of a branch word.
void branchGroupTerms(const IndexBuild &build, std::string_view word, std::vector<int32_t> &terms) {
    auto key = makeDollarKey(word);
    if (!key || key->size() <= kBranchKeyText) return;
    std::string_view text = std::string_view(*key).substr(kBranchKeyText);
    if (word.size() < kLongBranchWord) {
        std::string probe(text);
        probe.back() = ' ';
        WordRange links = build.keys.range(probe);
        if (links.empty()) return;
        if (auto link = build.keys.restore(links.first); link && link->size() > probe.size())
            if (auto t = termOf(build, std::string_view(*link).substr(probe.size()))) terms.push_back(*t);
        return;
    }
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return;
    if (auto linkWord = derivedGroupWord(build, text.substr(0, blank + 1), '8', text.substr(blank)))
        if (auto t = termOf(build, *linkWord)) terms.push_back(*t);
}

// The address keys of a territory word: the links of exactly its code,
// "T" + code + "$", never those of the deeper codes that begin with it.
void addressTerms(const IndexBuild &build, std::string_view word, std::vector<int32_t> &terms) {
    if (word.size() <= kTerritoryValue) return;
    std::string prefix = "T";
    prefix += word.substr(kTerritoryValue);
    prefix += kKeyEnd;
    WordRange links = build.keys.range(prefix);
    for (int32_t n = links.first; n <= links.last; ++n)
        if (auto link = build.keys.restore(n); link && link->size() > prefix.size())
            if (auto t = termOf(build, std::string_view(*link).substr(prefix.size()))) terms.push_back(*t);
}

// What one record word is posted under; the same for every record that
// has the word, but for the postal index of an address, which only the
// first address of a record gives.
struct WordPostings {
    std::vector<int32_t> terms;
    bool isAddress = false;
    std::optional<int32_t> postIndex;
};

WordPostings postingsOfWord(const IndexBuild &build, const std::string &stored) {
    WordPostings out;
    if (stored.size() <= kTagStart) return out;
    std::string_view tag = tagOf(stored);
    std::string w = tag == "Kpt" ? applyKptRule(stored) : stored;
    std::string_view tagAndValue = std::string_view(w).substr(kTagStart);
    std::optional<std::string> key;
    if (tag.starts_with("Tel") || tag.starts_with("Fax")) {
        key = makeDollarKey(digitsOnlyWord(tagAndValue));
    } else if (tag == "Addr") {
        out.isAddress = true;
        std::string_view value = tagAndValue.substr(tag.size() + 1);
        if (auto index = makeDollarKey("POST_INDEX " + std::string(value.substr(0, value.find(',')))))
            out.postIndex = termOf(build, *index);
        key = makeDollarKey(tagAndValue);
    } else if (tag.starts_with("Prd")) {
        if (tag.size() >= 4 && (tag[3] == '2' || tag[3] == '4' || tag[3] == '6')) key = productGroupWord(build, w);
    } else if (tag.starts_with("Branch")) {
        branchGroupTerms(build, w, out.terms);
        key = makeDollarKey(tagAndValue);
    } else if (tag.starts_with("KOD_TERR")) {
        addressTerms(build, w, out.terms);
        key = makeDollarKey(tagAndValue);
    } else {
        key = makeDollarKey(tagAndValue);
    }
    if (key)
        if (auto t = termOf(build, *key)) out.terms.push_back(*t);
    return out;
}

// The postings of one record from the postings of its words.
void appendRecordPostings(const std::vector<const WordPostings *> &words, const unsigned char code[6],
                          std::vector<Posting> &out) {
    bool addressPosted = false;
    for (const WordPostings *w : words) {
        if (w->isAddress && !addressPosted) {
            addressPosted = true;
            if (w->postIndex) out.push_back(postingOf(*w->postIndex, code));
        }
        for (int32_t t : w->terms) out.push_back(postingOf(t, code));
    }
}

// The words of one segment of "_fyny" by word number, with their postings
// made when first needed.
class SegmentWords {
public:
    SegmentWords(const IndexBuild &build, uint32_t segment) : build_(build), segment_(segment) {
        selectSegment(segment);
        const SegmentCode sc = segmentCode(segment);
        const std::string prefix{static_cast<char>(sc.high), static_cast<char>(sc.low)};
        const WordRange all = build.recordWords.range(prefix);
        first_ = all.first;
        texts_ = build.recordWords.words(prefix);
        if (static_cast<int32_t>(texts_.size()) != all.size()) texts_.clear();  // read one by one instead
        selectSegment(0);
        postings_.resize(static_cast<std::size_t>(all.size()));
    }
    // The postings of word number n, or null when the segment has no such word.
    const WordPostings *postingsOf(int32_t n) {
        if (n < first_ || n - first_ >= static_cast<int32_t>(postings_.size())) return nullptr;
        auto &slot = postings_[static_cast<std::size_t>(n - first_)];
        if (!slot) {
            std::optional<std::string> text;
            if (!texts_.empty()) {
                text = texts_[static_cast<std::size_t>(n - first_)];
            } else {
                selectSegment(segment_);
                text = build_.recordWords.restore(n);
                selectSegment(0);
            }
            slot = text ? postingsOfWord(build_, *text) : WordPostings{};
        }
        return &*slot;
    }

private:
    const IndexBuild &build_;
    uint32_t segment_;
    int32_t first_ = 1;
    std::vector<std::string> texts_;
    std::vector<std::optional<WordPostings>> postings_;
};

}  // namespace

void addPosting(IndexBuild &build, std::string_view key, const unsigned char code[6]) {
    if (auto term = termOf(build, key)) {
        Posting p = postingOf(*term, code);
        build.work.add(std::string_view(p.data(), p.size()));
    }
}

void addBranchGroupPosting(IndexBuild &build, std::string_view word, const unsigned char code[6]) {
    std::vector<int32_t> terms;
    branchGroupTerms(build, word, terms);
    for (int32_t t : terms) {
        Posting p = postingOf(t, code);
        build.work.add(std::string_view(p.data(), p.size()));
    }
}

void addAddressPostings(IndexBuild &build, std::string_view word, const unsigned char code[6]) {
    std::vector<int32_t> terms;
    addressTerms(build, word, terms);
    for (int32_t t : terms) {
        Posting p = postingOf(t, code);
        build.work.add(std::string_view(p.data(), p.size()));
    }
}

int addRecordPostings(IndexBuild &build, RecordReader &reader, uint32_t record) {
    if (reader.readRecordInSegment(indexInSegment(record)) != 1) return 0;
    unsigned char code[6];
    packRecCode(record, code);
    RestoredRecord restored = restoreRecordWords(reader.currentRecord(), segmentOfRecord(record), build.recordWords);
    std::vector<WordPostings> words;
    for (const std::string &w : restored.words) words.push_back(postingsOfWord(build, w));
    std::vector<const WordPostings *> pointers;
    for (const auto &w : words) pointers.push_back(&w);
    std::vector<Posting> postings;
    appendRecordPostings(pointers, code, postings);
    for (const Posting &p : postings) build.work.add(std::string_view(p.data(), p.size()));
    return 1;
}

bool buildLoadPostings(IndexBuild &build, const Progress &progress) {
    noteProductGroupStarts(build);
    RecordReader reader(*build.records);
    // The postings are gathered and added in their order, which keeps the
    // adds on the pages they fill.
    std::vector<Posting> postings;
    const int32_t segments = build.header.segmentCount();
    for (int32_t s = 0; s < segments; ++s) {
        const uint32_t segment = static_cast<uint32_t>(s);
        unsigned char bitmap[kSegmentBitmapSize];
        auto base = build.header.baseOf(segment);
        if (base && build.records->readAt(*base, bitmap, sizeof bitmap) &&
            reader.loadBlockTable(*base + kBlockTableDisplacement)) {
            SegmentWords words(build, segment);
            std::vector<const WordPostings *> recordWords;
            for (uint32_t j = 0; j < kRecordsPerSegment; ++j) {
                if ((bitmap[j / 8] & (0x80 >> (j % 8))) != 0) continue;
                if (reader.readRecordInSegment(j) != 1) continue;
                const uint32_t record = segment * kRecordsPerSegment + j;
                unsigned char code[6];
                packRecCode(record, code);
                recordWords.clear();
                for (uint32_t n : recordWordNumbers(reader.currentRecord()))
                    if (const WordPostings *w = words.postingsOf(static_cast<int32_t>(n))) recordWords.push_back(w);
                appendRecordPostings(recordWords, code, postings);
            }
        }
        if (!progress.report(46 + (s + 1) * 50 / segments)) return false;
    }
    std::sort(postings.begin(), postings.end(), [](const Posting &a, const Posting &b) {
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    postings.erase(std::unique(postings.begin(), postings.end()), postings.end());
    for (const Posting &p : postings) build.work.add(std::string_view(p.data(), p.size()));
    return true;
}

}  // namespace fyn
