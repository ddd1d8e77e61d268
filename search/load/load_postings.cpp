// The postings of "_fyns": one word per (term, record), packNum5 of the
// term's number in "_fyni" and the record code less its first byte.
#include "common/little_endian.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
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

void addPosting(IndexBuild &build, std::string_view key, const unsigned char code[6]) {
    auto term = build.index.find(key);
    if (!term) return;
    std::string posting = num5Text(static_cast<uint32_t>(*term));
    posting.append(reinterpret_cast<const char *>(code) + 1, kRecordCodeLength - 1);
    build.work.add(posting);
}

void addBranchGroupPosting(IndexBuild &build, std::string_view word, const unsigned char code[6]) {
    auto key = makeDollarKey(word);
    if (!key || key->size() <= kBranchKeyText) return;
    std::string_view text = std::string_view(*key).substr(kBranchKeyText);
    if (word.size() < kLongBranchWord) {
        std::string probe(text);
        probe.back() = ' ';
        WordRange links = build.keys.range(probe);
        if (links.empty()) return;
        if (auto link = build.keys.restore(links.first); link && link->size() > probe.size())
            addPosting(build, std::string_view(*link).substr(probe.size()), code);
        return;
    }
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return;
    if (auto linkWord = derivedGroupWord(build, text.substr(0, blank + 1), '8', text.substr(blank)))
        addPosting(build, *linkWord, code);
}

void addAddressPostings(IndexBuild &build, std::string_view word, const unsigned char code[6]) {
    if (word.size() <= kTerritoryValue) return;
    // The links of exactly this code: "T" + code + "$", never those of the
    // deeper codes that begin with it.
    std::string prefix = "T";
    prefix += word.substr(kTerritoryValue);
    prefix += kKeyEnd;
    WordRange links = build.keys.range(prefix);
    for (int32_t n = links.first; n <= links.last; ++n)
        if (auto link = build.keys.restore(n); link && link->size() > prefix.size())
            addPosting(build, std::string_view(*link).substr(prefix.size()), code);
}

int addRecordPostings(IndexBuild &build, RecordReader &reader, uint32_t record) {
    if (reader.readRecordInSegment(indexInSegment(record)) != 1) return 0;
    unsigned char code[6];
    packRecCode(record, code);
    RestoredRecord restored = restoreRecordWords(reader.currentRecord(), segmentOfRecord(record), build.recordWords);
    bool addressPosted = false;
    for (std::string &stored : restored.words) {
        if (stored.size() <= kTagStart) continue;
        std::string_view tag = tagOf(stored);
        std::string w = tag == "Kpt" ? applyKptRule(stored) : stored;
        std::string_view tagAndValue = std::string_view(w).substr(kTagStart);
        std::optional<std::string> key;
        if (tag.starts_with("Tel") || tag.starts_with("Fax")) {
            key = makeDollarKey(digitsOnlyWord(tagAndValue));
        } else if (tag == "Addr") {
            if (!addressPosted) {
                addressPosted = true;
                std::string_view value = tagAndValue.substr(tag.size() + 1);
                if (auto index = makeDollarKey("POST_INDEX " + std::string(value.substr(0, value.find(',')))))
                    addPosting(build, *index, code);
            }
            key = makeDollarKey(tagAndValue);
        } else if (tag.starts_with("Prd")) {
            if (tag.size() >= 4 && (tag[3] == '2' || tag[3] == '4' || tag[3] == '6')) key = productGroupWord(build, w);
        } else if (tag.starts_with("Branch")) {
            addBranchGroupPosting(build, w, code);
            key = makeDollarKey(tagAndValue);
        } else if (tag.starts_with("KOD_TERR")) {
            addAddressPostings(build, w, code);
            key = makeDollarKey(tagAndValue);
        } else {
            key = makeDollarKey(tagAndValue);
        }
        if (key) addPosting(build, *key, code);
    }
    return 1;
}

bool buildLoadPostings(IndexBuild &build, const Progress &progress) {
    noteProductGroupStarts(build);
    RecordReader reader(*build.records);
    const int32_t segments = build.header.segmentCount();
    for (int32_t s = 0; s < segments; ++s) {
        const uint32_t segment = static_cast<uint32_t>(s);
        if (auto base = build.header.baseOf(segment)) {
            unsigned char bitmap[kSegmentBitmapSize];
            if (build.records->readAt(*base, bitmap, sizeof bitmap) &&
                reader.loadBlockTable(*base + kBlockTableDisplacement)) {
                for (uint32_t j = 0; j < kRecordsPerSegment; ++j)
                    if ((bitmap[j / 8] & (0x80 >> (j % 8))) == 0)
                        addRecordPostings(build, reader, segment * kRecordsPerSegment + j);
            }
        }
        if (!progress.report(46 + (s + 1) * 50 / segments)) return false;
    }
    return true;
}

}  // namespace fyn
