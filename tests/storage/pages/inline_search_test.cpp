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
        set.count = 0;
        for (const auto &w : words) {
            std::copy(w.begin(), w.end(), set.text[set.count]);
            set.length[set.count] = static_cast<uint8_t>(w.size());
            set.value[set.count] = static_cast<uint8_t>(set.count + 1);
            ++set.count;
        }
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
    Codes word() {
        Codes w(1, 0x85);
        const int length = static_cast<int>(random_() % static_cast<unsigned>(longest_));
        for (int i = 0; i < length; ++i) w += static_cast<uint8_t>(0x80 + random_() % static_cast<unsigned>(alphabet_));
        return w;
    }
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
    set.count = 0;
    for (const auto &w : all) {
        std::copy(w.begin(), w.end(), set.text[set.count]);
        set.length[set.count] = static_cast<uint8_t>(w.size());
        set.value[set.count] = 0;
        ++set.count;
    }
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
