// The in-place search and selection of a leaf or inline node against the
// plain search of its decoded words: for random word sets encoded as one
// node and keys near and between their words, the index, the found flag and
// the common prefix agree, and every word taken by its index is the decoded
// one. The in-place add of a word into an inline subtree gives the bytes of
// the node rebuilt from all its words and the new one, and refuses every
// damaged node that a read of its words refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/node_format.h"
#include "storage/pages/trie_access.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

// A word of the first code 0x85 and fewer than longest more codes over the
// alphabet's codes from 0x80 on; with stray, now and then a code past them.
std::basic_string<uint8_t> randomWord(std::mt19937 &random, int alphabet, int longest, bool stray = false) {
    std::basic_string<uint8_t> w(1, 0x85);
    const int length = static_cast<int>(random() % static_cast<unsigned>(longest));
    for (int i = 0; i < length; ++i) {
        const auto code = static_cast<uint8_t>(0x80 + random() % static_cast<unsigned>(alphabet));
        w += stray && random() % 9 == 0 ? static_cast<uint8_t>(code + 1) : code;
    }
    return w;
}

// The words in order, with the values 1, 2, ... or none.
void fillWords(WordSet &set, const std::set<std::basic_string<uint8_t>> &words, bool values) {
    set.count = 0;
    for (const auto &w : words) {
        std::copy(w.begin(), w.end(), set.text[set.count]);
        set.length[set.count] = static_cast<uint8_t>(w.size());
        set.value[set.count] = values ? static_cast<uint8_t>(set.count + 1) : uint8_t{0};
        ++set.count;
    }
}

TEST(InlineSearch, AgreesWithTheSearchOfTheDecodedWords) {
    MemoryDictionary d;
    PageCache cache(d.set(), d.context());
    std::mt19937 random(17);
    std::vector<uint8_t> page(4096, 0);
    WordSet &set = d.engine().words;
    WordSet &decoded = d.engine().words2;
    int nodes = 0;
    for (int round = 0; round < 3000; ++round) {
        const bool values = round % 4 == 3;
        // Words of a few codes over a small alphabet, all with one first code.
        const int alphabet = 2 + static_cast<int>(random() % 4);
        auto code = [&] { return static_cast<uint8_t>(0x80 + random() % static_cast<unsigned>(alphabet)); };
        std::set<std::basic_string<uint8_t>> words;
        const int want = 1 + static_cast<int>(random() % 40);
        while (static_cast<int>(words.size()) < want) {
            std::basic_string<uint8_t> w(1, 0x85);
            const int length = static_cast<int>(random() % 7);
            for (int i = 0; i < length; ++i) w += code();
            words.insert(w);
        }
        fillWords(set, words, true);
        const int size = encodeBodyNode(set, 0, set.count, 0, values, page.data() + 2);
        if (size < 0) continue;
        put16(page.data(), static_cast<uint32_t>(2 + size));
        NodeView node;
        ASSERT_TRUE(parseNode(page.data(), 2, static_cast<uint16_t>(2 + size), values, node));
        Trie trie(cache, values);
        BodyLoc body{page.data(), 0, 0, 0, 0, 0};
        ASSERT_EQ(trie.nodeWords(body, node, decoded), kFound);
        ASSERT_EQ(decoded.count, set.count);
        ++nodes;
        // Each word taken by its index in place is the decoded one.
        for (int i = 0; i < decoded.count; ++i) {
            uint8_t path[kCodedRoom];
            int length = 0;
            uint8_t value = 0;
            ASSERT_EQ(trie.selectNode(body, node, i, path, 0, length, value), kFound);
            ASSERT_EQ(std::basic_string<uint8_t>(path, static_cast<std::size_t>(length)),
                      std::basic_string<uint8_t>(decoded.text[i], decoded.length[i]));
            ASSERT_EQ(value, decoded.value[i]);
        }
        uint8_t past[kCodedRoom];
        int pastLength = 0;
        uint8_t pastValue = 0;
        ASSERT_EQ(trie.selectNode(body, node, decoded.count, past, 0, pastLength, pastValue), kDamaged);
        std::vector<std::basic_string<uint8_t>> keys(words.begin(), words.end());
        for (int k = 0; k < 30; ++k) {
            std::basic_string<uint8_t> key(1, 0x85);
            const int length = static_cast<int>(random() % 8);
            for (int i = 0; i < length; ++i) key += static_cast<uint8_t>(code() + (random() % 9 == 0 ? 1 : 0));
            keys.push_back(key);
        }
        for (const auto &key : keys) {
            bool found = false;
            int lcp = 0;
            const int index = searchWordSet(decoded, key.data(), static_cast<int>(key.size()), found, lcp);
            bool foundInPlace = false;
            int lcpInPlace = -1;
            int indexInPlace = -1;
            ASSERT_EQ(trie.searchNode(body, node, key.data(), static_cast<int>(key.size()), indexInPlace,
                                      lcpInPlace, foundInPlace),
                      kFound);
            ASSERT_EQ(indexInPlace, index) << round;
            ASSERT_EQ(foundInPlace, found) << round;
            ASSERT_EQ(lcpInPlace, lcp) << round;
        }
    }
    EXPECT_GT(nodes, 2000);
}

// The walks of a read-only set check a page whole when they meet it the
// second time, and then search and select in its nodes without the checks.
// For random nodes, sound and with damaged bytes, on a page of one entry,
// after paths of several lengths, the walks of a set that checks pages (the
// first, the one that checks and the later ones, in either order of
// searches and selections) give what the checked walks give.
TEST(InlineSearch, ChecksOfAPageGiveTheAnswersOfTheCheckedWalks) {
    MemoryDictionary writable;
    MemoryDictionary readOnly(true);
    PageCache checkedCache(writable.set(), writable.context());
    PageCache cache(readOnly.set(), readOnly.context());
    std::mt19937 random(29);
    std::vector<uint8_t> page(4096, 0);
    std::vector<uint8_t> damaged;
    WordSet &set = writable.engine().words;
    int checkedPages = 0;
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        const bool values = round % 4 == 3;
        const int alphabet = 2 + static_cast<int>(random() % 4);
        const int longest = round % 3 == 2 ? 24 : 7;
        auto word = [&] { return randomWord(random, alphabet, longest, true); };
        std::set<std::basic_string<uint8_t>> words;
        const int want = 2 + static_cast<int>(random() % 40);
        while (static_cast<int>(words.size()) < want) words.insert(word());
        fillWords(set, words, true);
        // An ordinary page of one entry whose main body holds the node.
        constexpr int kNode = 7;
        const int size = encodeBodyNode(set, 0, set.count, 0, values, page.data() + kNode);
        if (size < 0) continue;
        put16(page.data(), static_cast<uint32_t>(kNode + size));
        put16(page.data() + 2, static_cast<uint32_t>(kNode - 2 + size));
        page[4] = 0;
        put16(page.data() + 5, static_cast<uint32_t>(2 + size));
        std::vector<std::basic_string<uint8_t>> keys(words.begin(), words.end());
        for (int k = 0; k < 20; ++k) keys.push_back(word());
        const int paths[] = {0, 4, kMaxCodes - 20};
        const int pathLength = paths[round % 3];
        for (int variant = 0; variant < 4; ++variant) {
            // The sound node, then copies with one or two bytes changed, in
            // a buffer of the page and the byte before it (a read-only
            // page's check mark).
            damaged.assign(1, 0);
            damaged.insert(damaged.end(), page.begin(), page.begin() + kNode + size);
            uint8_t *bytes = damaged.data() + 1;
            for (int k = 0; k < (variant == 0 ? 0 : 1 + variant % 2); ++k)
                bytes[kNode + random() % static_cast<unsigned>(size)] = static_cast<uint8_t>(random());
            NodeView node;
            if (!parseNode(bytes, kNode, static_cast<uint16_t>(kNode + size), values, node) ||
                node.kind != kKindInline)
                continue;
            BodyLoc body{bytes, 0, 1, 2, 5, 0};
            struct Answers {
                std::vector<std::vector<int>> searches;
                std::vector<std::basic_string<uint8_t>> selections;
            };
            auto answer = [&](Trie &trie, bool selectFirst) {
                Answers a;
                auto search = [&] {
                    for (const auto &key : keys) {
                        int i = -1;
                        int lcp = -1;
                        bool found = false;
                        const int r = trie.searchNode(body, node, key.data(), static_cast<int>(key.size()), i, lcp,
                                                      found);
                        a.searches.push_back(r == kFound ? std::vector<int>{r, i, lcp, found ? 1 : 0}
                                                         : std::vector<int>{r});
                    }
                };
                auto select = [&] {
                    for (int i = 0; i <= static_cast<int>(node.words()); ++i) {
                        uint8_t path[kCodedRoom];
                        std::fill(path, path + pathLength, uint8_t{0x81});
                        int length = 0;
                        uint8_t value = 0;
                        const int r = trie.selectNode(body, node, i, path, pathLength, length, value);
                        std::basic_string<uint8_t> got(1, static_cast<uint8_t>(r + 2));
                        if (r == kFound) got += std::basic_string<uint8_t>(path, static_cast<std::size_t>(length)) + value;
                        a.selections.push_back(got);
                    }
                };
                if (selectFirst) select();
                search();
                if (!selectFirst) select();
                return a;
            };
            Trie checked(checkedCache, values);
            const Answers expected = answer(checked, false);
            ASSERT_EQ(damaged[0], 0);
            Trie marking(cache, values);
            for (int pass = 0; pass < 2; ++pass) {
                const Answers got = answer(marking, (round + pass) % 2 == 0);
                ASSERT_EQ(got.searches, expected.searches) << round << " " << variant << " " << pass;
                ASSERT_EQ(got.selections, expected.selections) << round << " " << variant << " " << pass;
            }
            if (damaged[0] > 2)  // checked, with room
                ++checkedPages;
            else
                ++refused;
        }
    }
    EXPECT_GT(checkedPages, 1500);
    EXPECT_GT(refused, 300);
}

using Codes = std::basic_string<uint8_t>;

// Random word sets of one inline node: short words over a small alphabet
// from code 0x80 on (a last node of code 0x80 without a label is written
// 0x20 0x00), all beginning with 0x85, some long enough for labels of
// every form.
class RandomWords {
  public:
    explicit RandomWords(unsigned seed) : random_(seed) {}
    // A new alphabet of 2 to 5 codes, and words of up to longest codes.
    void newRound(int longest) {
        alphabet_ = 2 + static_cast<int>(random_() % 4);
        longest_ = longest;
    }
    Codes word() { return randomWord(random_, alphabet_, longest_); }
    // 2 to 41 words.
    std::set<Codes> words() {
        std::set<Codes> all;
        const int want = 2 + static_cast<int>(random_() % 40);
        while (static_cast<int>(all.size()) < want) all.insert(word());
        return all;
    }
    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  private:
    std::mt19937 random_;
    int alphabet_ = 2;
    int longest_ = 7;
};

// The words as set and as one node of a kind-0 dictionary in out.
int encodeWords(const std::set<Codes> &all, WordSet &set, uint8_t *out) {
    fillWords(set, all, false);
    return encodeBodyNode(set, 0, set.count, 0, false, out);
}

// The words as the node of a body that begins at offset 2 of page (its
// length in front); false when they make no inline subtree.
bool placeInlineNode(const std::set<Codes> &all, WordSet &set, std::vector<uint8_t> &page, NodeView &node) {
    const int size = encodeWords(all, set, page.data() + 2);
    if (size < 0) return false;
    put16(page.data(), static_cast<uint32_t>(2 + size));
    EXPECT_TRUE(parseNode(page.data(), 2, static_cast<uint16_t>(2 + size), false, node));
    return node.kind == kKindInline;
}

// A page for one node, the engine's word sets, and room for the bytes of
// the add in place and of the rebuilt node.
class InlineAdd : public ::testing::Test {
  protected:
    MemoryDictionary d;
    std::vector<uint8_t> page = std::vector<uint8_t>(4096, 0);
    WordSet &set = d.engine().words;
    WordSet &scratch = d.engine().words2;
    uint8_t rebuilt[4096] = {};
    uint8_t spliced[4096] = {};
};

TEST_F(InlineAdd, GivesTheBytesOfTheRebuiltNode) {
    RandomWords random(23);
    int inPlace = 0;
    int present = 0;
    for (int round = 0; round < 4000; ++round) {
        random.newRound(round % 5 == 4 ? 24 : 7);
        const std::set<Codes> words = random.words();
        NodeView node;
        if (!placeInlineNode(words, set, page, node)) continue;
        for (int k = 0; k < 8; ++k) {
            const Codes key = random.word();
            bool there = false;
            const int length = addToInlineNode(page.data(), node, key.data(), static_cast<int>(key.size()), scratch,
                                               spliced, there);
            // A word that is there is told, or left to the rebuild (the
            // node's own word).
            if (words.count(key) == 1) {
                ASSERT_TRUE(there || length < 0) << round;
                present += there ? 1 : 0;
                continue;
            }
            ASSERT_FALSE(there) << round;
            std::set<Codes> more = words;
            more.insert(key);
            const int expected = encodeWords(more, set, rebuilt);
            if (length < 0) continue;  // left to the rebuild
            ASSERT_GE(expected, 0) << round;
            ++inPlace;
            ASSERT_EQ(Codes(spliced, static_cast<std::size_t>(length)), Codes(rebuilt, static_cast<std::size_t>(expected)))
                << round;
        }
    }
    EXPECT_GT(inPlace, 10000);
    EXPECT_GT(present, 1000);
}

// Nodes with one byte of their inline part changed: wherever the read of
// the node's words (which a rebuild makes first) finds it damaged, the add
// in place refuses it too and tells no present word, so that the add goes
// on to that read and gives -2; elsewhere it gives the bytes of the node
// rebuilt from the words read.
TEST_F(InlineAdd, RefusesTheNodesTheReadOfItsWordsRefuses) {
    PageCache cache(d.set(), d.context());
    Trie trie(cache, false);
    RandomWords random(29);
    int damaged = 0;
    for (int round = 0; round < 6000; ++round) {
        random.newRound(round % 3 == 2 ? 20 : 7);
        NodeView node;
        if (!placeInlineNode(random.words(), set, page, node)) continue;
        const int size = node.size;
        // One byte of the inline nodes (after the count byte and length).
        const int from = node.inlineNodesPos();
        const int span = node.inlineEnd() - from;
        if (span <= 0) continue;
        page[static_cast<std::size_t>(from + random.below(span))] = static_cast<uint8_t>(random.below(256));
        BodyLoc body{page.data(), 0, 0, 0, 0, 0};
        const bool sound = trie.nodeWords(body, node, set) == kFound;
        // A changed byte may leave a readable node that is not the canonical
        // one of its words: the add keeps its other bytes as they are.
        const bool canonical =
            sound && encodeBodyNode(set, 0, set.count, 0, false, rebuilt) == size &&
            std::equal(rebuilt, rebuilt + size, page.begin() + 2);
        for (int k = 0; k < 6; ++k) {
            const Codes key = random.word();
            bool there = false;
            const int length = addToInlineNode(page.data(), node, key.data(), static_cast<int>(key.size()), scratch,
                                               spliced, there);
            if (!sound) {
                ++damaged;
                ASSERT_LT(length, 0) << round;
                ASSERT_FALSE(there) << round;
                continue;
            }
            if (length < 0 || !canonical) continue;  // left to the rebuild
            // What the rebuild makes of the words read and the new one.
            bool found = false;
            int lcp = 0;
            const int position = searchWordSet(set, key.data(), static_cast<int>(key.size()), found, lcp);
            ASSERT_FALSE(found) << round;
            auto more = std::make_unique<WordSet>(set);
            insertWord(*more, position, key.data(), static_cast<int>(key.size()), 0);
            const int expected = encodeBodyNode(*more, 0, more->count, 0, false, rebuilt);
            ASSERT_EQ(Codes(spliced, static_cast<std::size_t>(length)), Codes(rebuilt, static_cast<std::size_t>(expected)))
                << round;
        }
    }
    EXPECT_GT(damaged, 5000);
}

}  // namespace
