// The find with the block restore from its number in one walk
// (findAndRestoreBlock) against the two requests it stands for, a find (200)
// and a block restore (212) from the number it gave: the same results,
// numbers and block bytes, on seeded random dictionaries while words are
// added and removed (split segments and pages, and segment 0 only), for
// keys of the words, around them, before the first and past the last word,
// and on copies with damaged pages. DBE_MODEL_OPS and DBE_MODEL_SEED as in
// the model test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/word_coding.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

using zul::pages::test::modelOps;
using zul::pages::test::modelSeedOffset;

// Operations of a case unless DBE_MODEL_OPS says otherwise: enough for
// split segments and pages.
constexpr int kDefaultOps = 6000;

// Bytes of the block buffers: the smallest a restore takes and the
// statement layer's, and the word limits asked for.
constexpr uint16_t kCapacities[] = {600, 32000};
constexpr uint32_t kLimits[] = {1, 4, 37, 10000};

struct Case {
    TextMode mode;
    unsigned seed;
    bool bulk;  // adds by 252: pages split within segment 0 only
};

class FindAndBlock : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        rng.seed(GetParam().seed + modelSeedOffset());
        if (GetParam().mode == TextMode::Cp1251)
            alphabet = {"\xC0", "\xC1", "\xC2", "\xE0", "\xE1", " ", "1", "\xF8", "\xA8", "Z"};
        else
            alphabet = {"\x80", "\x81", "\x82", "\xA0", "\xA1", " ", "1", "\xE8", "\xF0", "Z"};
    }

    std::string prefixByte() const { return GetParam().mode == TextMode::Cp1251 ? "\x02" : "\x01"; }

    std::string randomText() {
        std::string t;
        if (!words.empty() && rng() % 10 < 7) t = randomWord().substr(0, rng() % (randomWord().size() + 1));
        const auto r = rng() % 100;
        const std::size_t extra = r < 80 ? 1 + rng() % 6 : r < 97 ? 1 + rng() % 40 : 100 + rng() % 130;
        for (std::size_t i = 0; i < extra; ++i) t += alphabet[rng() % alphabet.size()];
        return t;
    }

    // A number below n (n > 0).
    int pick(int n) { return static_cast<int>(rng() % static_cast<std::mt19937::result_type>(n)); }

    std::string randomWord() {
        auto it = words.begin();
        std::advance(it, static_cast<long>(rng() % words.size()));
        return *it;
    }

    // Keys to look for: words, words cut or with a letter more, random
    // texts, and keys before the first and past the last word.
    std::vector<std::string> probes() {
        std::vector<std::string> keys = {alphabet[0], std::string(3, ' '), "ZZZZZZZZ", "Z", ""};
        for (int i = 0; i < 12; ++i) {
            keys.push_back(randomText());
            if (words.empty()) continue;
            const std::string w = randomWord();
            keys.push_back(w);
            keys.push_back(w.substr(0, w.size() / 2));
            keys.push_back(w + alphabet[rng() % alphabet.size()]);
        }
        if (!words.empty()) {
            keys.push_back(*words.begin());
            keys.push_back(*words.rbegin());
            keys.push_back(*words.rbegin() + "Z");
        }
        return keys;
    }

    // One key: both ways agree.
    void compare(MemoryDictionary &dict, const std::string &key, uint16_t capacity, uint32_t limit) {
        std::vector<uint8_t> twoWalks(2u + capacity, 0xCC);
        std::vector<uint8_t> oneWalk(2u + capacity, 0xCC);
        put16(twoWalks.data(), capacity);
        put16(oneWalk.data(), capacity);
        dict.blockLimit = limit;
        const auto found = dict.run(kOpFind, key);
        zul::pages::test::Outcome restored;
        const bool reads = found.code == 1 || found.code == 0;
        if (reads) restored = dict.run(kOpBlockRestore, "", found.number, twoWalks.data());

        const FindBlockResult both = dict.findAndBlock(key, oneWalk);
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes, capacity " + std::to_string(capacity) +
                     ", limit " + std::to_string(limit));
        ASSERT_EQ(dispatcherCode(both.find), found.code);
        ASSERT_EQ(both.number, found.number);
        // A find on an empty root gives no number to read from.
        ASSERT_EQ(both.blockRead, reads && !(found.code == 0 && found.number == 0 && restored.code == 0));
        if (!both.blockRead) return;
        ++blocks;
        if (both.block != zul::Result::Found) ++refusals;
        ASSERT_EQ(dispatcherCode(both.block), restored.code);
        ASSERT_EQ(dict.engine().result.number, restored.number);
        ASSERT_EQ(oneWalk, twoWalks);
    }

    void compareAll(MemoryDictionary &dict) {
        for (const std::string &key : probes()) {
            const uint16_t capacity = kCapacities[rng() % std::size(kCapacities)];
            const uint32_t limit = kLimits[rng() % std::size(kLimits)];
            compare(dict, key, capacity, limit);
            if (HasFatalFailure()) return;
        }
    }

    // A copy of the pages with one byte of a page changed (within its used
    // length), read in pages of their own sizes.
    void compareDamaged() {
        const std::vector<uint8_t> block = d.block();
        MemoryDictionary copy;
        ASSERT_EQ(copy.load(block), 1);
        PageSet &set = copy.set();
        if (set.segmentCount == 0) return;
        const int segment = pick(set.segmentCount);
        const int page = pick(set.lastPage[segment] + 1);
        uint8_t *p = copy.page(segment, page);
        if (p == nullptr || usedLength(p) < 3) return;
        p[2 + rng() % (usedLength(p) - 2)] = static_cast<uint8_t>(rng());
        copy.isolatePages();
        compareAll(copy);
    }

    std::mt19937 rng;
    std::vector<std::string> alphabet;
    std::set<std::string> words;  // texts of the words
    int blocks = 0;    // comparisons of blocks read
    int refusals = 0;  // of them, restores refused (past the last word, damage)
    MemoryDictionary d;
};

TEST_P(FindAndBlock, AgreesWithTheFindAndTheBlockRestore) {
    const int ops = modelOps(kDefaultOps);
    for (int i = 0; i < ops; ++i) {
        const bool add = words.empty() || rng() % 100 < 65;
        if (add) {
            const std::string text = randomText();
            const auto o = d.run(GetParam().bulk ? uint16_t{kOpBulkAdd} : uint16_t{kOpAdd}, prefixByte() + text);
            if (o.code == 1) words.insert(text);
        } else {
            const std::string text = randomWord();
            ASSERT_EQ(d.run(kOpRemove, text).code, 1);
            words.erase(text);
        }
        if (i % 50 == 0) {
            compareAll(d);
            if (HasFatalFailure()) return;
        }
        if (i % 250 == 0) {
            compareDamaged();
            if (HasFatalFailure()) return;
        }
    }
    compareAll(d);
    if (std::getenv("DBE_MODEL_DEBUG"))
        std::fprintf(stderr, "words %zu segments %d pages of segment 0 %d; blocks %d, refused %d\n", words.size(),
                     d.set().segmentCount, d.set().lastPage[0] + 1, blocks, refusals);
    for (int i = 0; i < 20 && !HasFatalFailure(); ++i) compareDamaged();
}

// Every byte of the root page of a dictionary of a few inline subtrees
// (long labels, words ending inside each other) changed to values that
// break labels, kinds, order and lengths, with every word as the key: the
// restore from the find's place refuses the damage that the restore from
// the root refuses, also where the find passed it (labels off the key's
// path are not unpacked by the find).
TEST_P(FindAndBlock, AgreesOnEveryDamagedByteOfTheRootPage) {
    for (int i = 0; i < 40; ++i) {
        std::string text;
        const int length = 1 + pick(14);
        for (int j = 0; j < length; ++j) text += alphabet[rng() % 4];
        if (d.run(kOpAdd, prefixByte() + text).code == 1) words.insert(text);
    }
    const std::vector<uint8_t> block = d.block();
    std::vector<std::string> keys(words.begin(), words.end());
    keys.push_back(alphabet[0]);
    keys.push_back(alphabet[3] + alphabet[3] + alphabet[3]);
    const int used = usedLength(d.page(0, 0));
    for (int at = 2; at < used; ++at) {
        for (const int value : {0x00, 0x1F, 0x20, 0x7F, 0x80, 0x9F, 0xC1, 0xFF}) {
            MemoryDictionary copy;
            ASSERT_EQ(copy.load(block), 1);
            copy.page(0, 0)[at] = static_cast<uint8_t>(value);
            copy.isolatePages();
            for (const std::string &key : keys) {
                compare(copy, key, kCapacities[0], kLimits[static_cast<std::size_t>(at + value) % std::size(kLimits)]);
                if (HasFatalFailure()) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dictionaries, FindAndBlock,
                         ::testing::Values(Case{TextMode::Cp866, 11, false}, Case{TextMode::Cp1251, 12, false},
                                           Case{TextMode::Cp866, 13, true}));

}  // namespace
