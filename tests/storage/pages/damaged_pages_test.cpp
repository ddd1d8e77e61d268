// Damaged pages met during a walk: every operation that reaches the damage
// gives -2, reads nothing outside the page, ends, and changes nothing. The
// pages are made by hand and each lies in a heap buffer of its own (exactly
// its size in read-only sets), so that the sanitizers see any stray read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "page_store_harness.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;
using zul::pages::test::layRoot;

using Bytes = std::vector<uint8_t>;

// Six words: АА АБ behind an external link to page 1, БВ БГ behind an
// internal link, В and ВД in an inline subtree.
//   header: 37 link(А) count 2 ref 8 | 43 link(Б) count 2 tag 0 |
//           48 inline(В) 0x82 len 3: Д | 52 sub-body 0: leaves В Г
//   page 1: entry at 2, length 7: tag counter 0, body length 4, leaves А Б
Bytes sampleBlock() {
    MemoryDictionary d;
    layRoot(d, {0x00, 2, 0, 0, 8, 0, 0x21, 2, 0, 0, 0, 0x62, 0x82, 3, 0x04}, {{0x42, 0x43}}, 6);
    PageCache cache(d.set(), d.context());
    uint8_t *page = cache.fetch(0, 1);
    const Bytes entry = {7, 0, 0, 4, 0, 0x40, 0x41};
    put16(page, 2 + 7);
    std::copy(entry.begin(), entry.end(), page + 2);
    entryCount(page) = 1;
    EXPECT_EQ(d.check(), "");
    return d.block();
}

struct Damage {
    const char *name;
    std::function<void(MemoryDictionary &)> apply;
    std::string pathWord;  // a word whose walk meets the damage
    std::string newWord;   // an absent word whose add meets it
};

std::vector<Damage> damages() {
    auto root = [](MemoryDictionary &d) { return d.page(0, 0); };
    auto page1 = [](MemoryDictionary &d) { return d.page(0, 1); };
    return {
        {"root body past the page", [=](MemoryDictionary &d) { put16(root(d) + 35, 0x0FFF); }, "\x80\x81",
         "\x83"},
        {"root body shorter than its length field", [=](MemoryDictionary &d) { put16(root(d) + 35, 1); },
         "\x80\x81", "\x83"},
        {"node runs past its body", [=](MemoryDictionary &d) { put16(root(d) + 35, 2 + 14); }, "\x82\x84",
         "\x82\x85"},
        {"reference past the last page", [=](MemoryDictionary &d) { put16(root(d) + 41, 5 * 8); }, "\x80\x81",
         "\x80\x82"},
        {"reference to page 0", [=](MemoryDictionary &d) { put16(root(d) + 41, 3); }, "\x80\x81", "\x80\x82"},
        {"reference to an entry past the last", [=](MemoryDictionary &d) { put16(root(d) + 41, 8 + 3); },
         "\x80\x81", "\x80\x82"},
        {"reference to a missing segment", [=](MemoryDictionary &d) { put16(root(d) + 41, 0x8003); },
         "\x80\x81", "\x80\x82"},
        {"entry past its page", [=](MemoryDictionary &d) { put16(page1(d) + 2, 200); }, "\x80\x81", "\x80\x82"},
        {"entry shorter than its head", [=](MemoryDictionary &d) { put16(page1(d) + 2, 3); }, "\x80\x81",
         "\x80\x82"},
        {"body past its entry", [=](MemoryDictionary &d) { put16(page1(d) + 5, 50); }, "\x80\x81", "\x80\x82"},
        {"label past its body", [=](MemoryDictionary &d) { page1(d)[7] = 0xC0; }, "\x80\x81", "\x80\x82"},
        {"long label past its body", [=](MemoryDictionary &d) { page1(d)[7] = 0xC0, page1(d)[8] = 0xFF; },
         "\x80\x81", "\x80\x82"},
        {"tag out of range", [=](MemoryDictionary &d) { root(d)[47] = 4; }, "\x81\x83", "\x81\x84"},
        {"sub-body past the page", [=](MemoryDictionary &d) { put16(root(d) + 53, 3000); }, "\x81\x83",
         "\x81\x84"},
        {"sub-body of a wrong tag", [=](MemoryDictionary &d) { root(d)[52] = 9; }, "\x81\x83", "\x81\x84"},
        {"inline length past the body", [=](MemoryDictionary &d) { root(d)[50] = 200; }, "\x82\x84",
         "\x82\x85"},
        {"inline length past the body (long flag)", [=](MemoryDictionary &d) { root(d)[49] = 0x82 | 0x40; },
         "\x82\x84", "\x82\x85"},
        {"inline count of more words than it holds", [=](MemoryDictionary &d) { root(d)[49] = 0x85; },
         "\x82\x84", "\x82\x85"},
        {"inline count of no word", [=](MemoryDictionary &d) { root(d)[49] = 0x80; }, "\x82\x84", "\x82\x85"},
        {"inline label past the subtree", [=](MemoryDictionary &d) { root(d)[51] = 0x84; }, "\x82\x84",
         "\x82\x85"},
    };
}

class DamagedPageWalks : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedPageWalks, WalksThatMeetTheDamageGiveMinusTwo) {
    const bool readOnly = GetParam();
    const Bytes block = sampleBlock();
    for (const Damage &damage : damages()) {
        SCOPED_TRACE(damage.name);
        MemoryDictionary d;
        ASSERT_EQ(d.load(block, readOnly), 1);
        d.isolatePages();
        damage.apply(d);
        const Bytes before = d.block();
        EXPECT_EQ(d.run(kOpFind, damage.pathWord).code, -2);
        EXPECT_EQ(d.run(kOpRange, damage.pathWord).code, -2);
        if (!readOnly) {
            EXPECT_EQ(d.run(kOpAdd, damage.newWord).code, -2);
            EXPECT_EQ(d.run(kOpRemove, damage.pathWord).code, -2);
        }
        EXPECT_EQ(d.block(), before);
        // Reads by number and block restores end, whatever they meet.
        for (uint32_t n = 1; n <= 7; ++n) {
            const int code = d.byNumber(kOpTextByNumber, n).code;
            EXPECT_TRUE(code == 1 || code == 0 || code == -2) << n;
        }
        Bytes out(3000, 0);
        put16(out.data(), 3000);
        const int code = d.run(kOpBlockRestore, "", 1, out.data()).code;
        EXPECT_EQ(code, -2);
        EXPECT_EQ(d.block(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(WritableAndReadOnly, DamagedPageWalks, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &readOnly) {
                             return std::string(readOnly.param ? "ReadOnly" : "Writable");
                         });

TEST(DamagedPages, UndamagedSampleAnswers) {
    MemoryDictionary d;
    ASSERT_EQ(d.load(sampleBlock(), true), 1);
    d.isolatePages();
    const std::vector<std::string> words = {"\x80\x80", "\x80\x81", "\x81\x82", "\x81\x83", "\x82", "\x82\x84"};
    for (uint32_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(d.run(kOpFind, words[n - 1]).number, n);
        EXPECT_EQ(d.byNumber(kOpTextByNumber, n).text, words[n - 1]);
    }
    Bytes out(3000, 0);
    put16(out.data(), 3000);
    EXPECT_EQ(d.run(kOpBlockRestore, "", 1, out.data()).number, 6u);
}

// Counts that do not match the words below: walks that pass through the
// whole body notice it.
TEST(DamagedPages, CountsThatLie) {
    MemoryDictionary d;
    ASSERT_EQ(d.load(sampleBlock(), false), 1);
    put24(d.page(0, 0) + 38, 5);
    put32(d.page(0, 0) + kOffWordCount, 9);
    Bytes out(3000, 0);
    put16(out.data(), 3000);
    EXPECT_EQ(d.run(kOpBlockRestore, "", 1, out.data()).code, -2);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 4).code, -2);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 2).text, "\x80\x81");
    // A removal below a link that counts no word is refused.
    MemoryDictionary z;
    ASSERT_EQ(z.load(sampleBlock(), false), 1);
    put24(z.page(0, 0) + 38, 0);
    const Bytes before = z.block();
    EXPECT_EQ(z.run(kOpRemove, "\x80\x81").code, -2);
    put32(z.page(0, 0) + kOffWordCount, 0);
    put24(z.page(0, 0) + 38, 2);
    const Bytes before2 = z.block();
    EXPECT_EQ(z.run(kOpRemove, "\x80\x81").code, -2);
    EXPECT_EQ(z.block(), before2);
    (void)before;
}

// A header page too short for the fields of its head, each page exactly its
// size: every operation gives -2 and reads nothing past the page.
TEST(DamagedPages, ShortHeaderPage) {
    for (const int used : {2, 3, 21, 36}) {
        Bytes block = {1, 0, 1, 0, static_cast<uint8_t>(used), 0};
        block.resize(block.size() + static_cast<std::size_t>(used - 2), 0);
        for (const bool readOnly : {true, false}) {
            MemoryDictionary d;
            ASSERT_EQ(d.load(block, readOnly), 1) << used;
            d.isolatePages();
            d.engine().segmentSelector = 1;
            for (const uint16_t op : {kOpFind, kOpRange, kOpFindValue, kOpTextWithSuffix})
                EXPECT_EQ(d.run(op, "\x80").code, -2) << used << " " << op;
            EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, -2) << used;
            if (!readOnly) {
                EXPECT_EQ(d.run(kOpAdd, "\x80").code, -2) << used;
            }
            EXPECT_EQ(d.block(), block) << used;
        }
    }
}

// Inline subtrees whose words are out of order: a word after its own
// extension (siblings of one first code), and siblings in falling order.
// Every operation that reads the subtree past the first word gives -2 and
// none rebuilds it (a read by number stops at its word, so the first word
// still reads).
TEST(DamagedPages, InlineWordsOutOfOrder) {
    struct Case {
        const char *name;
        Bytes body;
    };
    const Case cases[] = {
        // 0x81: words 81 81 82, then 81 81.
        {"word after its extension", {0x61, 0x02, 5, 0xA1, 0x02, 0x01}},
        // 0x81: words 81 83, then 81 82.
        {"falling siblings", {0x61, 0x02, 4, 0x23, 0x02}},
        // 0x81: words 81 82, then 81 82 again.
        {"a word twice", {0x61, 0x02, 4, 0x22, 0x02}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDictionary d;
        layRoot(d, c.body, {}, 2);
        d.isolatePages();
        const Bytes before = d.block();
        EXPECT_NE(d.check(), "");
        for (const char *w : {"\x81\x81", "\x81\x82", "\x81\x81\x82"}) {
            EXPECT_EQ(d.run(kOpFind, w).code, -2) << w;
            EXPECT_EQ(d.run(kOpRange, w).code, -2) << w;
            EXPECT_EQ(d.run(kOpRemove, w).code, -2) << w;
        }
        for (const char *w : {"\x81\x81\x83", "\x81\x80", "\x81\x84\x85"})
            EXPECT_EQ(d.run(kOpAdd, w).code, -2) << w;
        EXPECT_EQ(d.byNumber(kOpTextByNumber, 2).code, -2);
        Bytes out(3000, 0);
        put16(out.data(), 3000);
        EXPECT_EQ(d.run(kOpBlockRestore, "", 1, out.data()).code, -2);
        EXPECT_EQ(d.block(), before);
    }
}

// The root's word count bounds every word number: at the last count that
// numbers stay signed 32-bit with, reads go on and adds are refused; past it
// the page is damaged.
TEST(DamagedPages, WordCountAtAndPastTheLimit) {
    MemoryDictionary d;
    ASSERT_EQ(d.load(sampleBlock(), false), 1);
    put32(d.page(0, 0) + kOffWordCount, kMaxWordCount);
    EXPECT_EQ(d.run(kOpFind, "\x82\x84").number, 6u);
    EXPECT_EQ(d.run(kOpRange, "").second, kMaxWordCount);
    const Bytes before = d.block();
    EXPECT_EQ(d.run(kOpAdd, "\x83").code, -1);
    EXPECT_EQ(d.block(), before);
    put32(d.page(0, 0) + kOffWordCount, kMaxWordCount + 1);
    EXPECT_EQ(d.run(kOpFind, "\x82\x84").code, -2);
    EXPECT_EQ(d.run(kOpRange, "").code, -2);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, -2);
}

// An internal link whose sub-body links to itself.
TEST(DamagedPages, LinkCycleEnds) {
    MemoryDictionary d;
    layRoot(d, {0x20, 3, 0, 0, 0}, {{0x20, 2, 0, 0, 0}}, 3);
    d.isolatePages();
    const Bytes before = d.block();
    EXPECT_EQ(d.run(kOpFind, std::string(200, '\x80')).code, -2);
    EXPECT_EQ(d.run(kOpFind, "\x80\x80\x80").code, -2);
    EXPECT_EQ(d.run(kOpAdd, "\x80\x80\x80\x81").code, -2);
    EXPECT_EQ(d.run(kOpRemove, "\x80\x80\x80").code, -2);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, -2);
    EXPECT_EQ(d.block(), before);
}

// Sub-bodies that each link twice to the next, ending in an empty one: a
// walk over every path would take 2^40 steps.
TEST(DamagedPages, SharedSubBodiesEndQuickly) {
    MemoryDictionary d;
    std::vector<Bytes> subs;
    constexpr int kLevels = 40;
    for (int t = 0; t < kLevels; ++t) {
        const auto next = static_cast<uint8_t>(t + 1);
        subs.push_back({0x20, 1, 0, 0, next, 0x21, 1, 0, 0, next});
    }
    subs.push_back({});
    layRoot(d, {0x20, 2, 0, 0, 0}, subs, 2);
    d.isolatePages();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 2).code, -2);
    Bytes out(3000, 0);
    put16(out.data(), 3000);
    EXPECT_EQ(d.run(kOpBlockRestore, "", 1, out.data()).code, -2);
    EXPECT_NE(d.check(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A read-only set checks a page whole the second time its walks meet it
// and then walks its nodes without the checks: on copies of a dictionary of
// several pages with a byte changed, finds and texts by number, each asked
// three times (the page met, checked, then marked), give what the walks of
// a writable copy, which are always checked, give.
// 1500 random words over six letters, and the dictionary holding them, of
// several pages.
class SampleWords {
public:
    explicit SampleWords(unsigned seed) : rng(seed) {
        MemoryDictionary d;
        std::set<std::string> words;
        while (words.size() < 1500) {
            const std::string w = word();
            if (d.run(kOpAdd, (words.empty() ? "\x01" : "") + w).code == 1) words.insert(w);
        }
        block = d.block();
        all.assign(words.begin(), words.end());
    }
    std::string word() {
        std::string w;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 12); i < n; ++i) w += kLetters[rng() % kLetters.size()];
        return w;
    }
    // A word of the set, or now and then another.
    std::string key(int k) { return k % 3 == 2 ? word() : all[rng() % all.size()]; }
    uint32_t number() { return static_cast<uint32_t>(1 + rng() % (all.size() + 1)); }
    // Changes one random byte of one page the same way in each dictionary;
    // false when the page chosen holds no data.
    bool damage(std::initializer_list<MemoryDictionary *> copies) {
        MemoryDictionary &first = **copies.begin();
        const int segment = static_cast<int>(rng() % static_cast<std::size_t>(first.set().segmentCount));
        const int p = static_cast<int>(rng() % static_cast<std::size_t>(first.set().lastPage[segment] + 1));
        const int used = usedLength(first.page(segment, p));
        if (used <= 2) return false;
        const int at = 2 + static_cast<int>(rng() % static_cast<std::size_t>(used - 2));
        const auto value = static_cast<uint8_t>(rng());
        for (MemoryDictionary *d : copies) d->page(segment, p)[at] = value;
        return true;
    }

    std::mt19937 rng;
    Bytes block;
    std::vector<std::string> all;

private:
    inline static const std::string kLetters = "\xA0\xA1\xA2\xAE\xE0\xE1";
};

// Asks d for a find of key, the text of word n and a find of key with the
// block restore from its place three times (the page met, checked, then
// marked), and expects the answers of checked.
void expectCheckedAnswers(MemoryDictionary &d, MemoryDictionary &checked, const std::string &key, uint32_t n,
                          int &damagedAnswers) {
    Bytes checkedBlock(602, 0xCC);
    put16(checkedBlock.data(), 600);
    const Bytes empty = checkedBlock;
    const FindBlockResult keyed = checked.findAndBlock(key, checkedBlock);
    const auto find = checked.run(kOpFind, key);
    const auto text = checked.byNumber(kOpTextByNumber, n);
    damagedAnswers += find.code == -2 || text.code == -2 ? 1 : 0;
    for (int ask = 0; ask < 3; ++ask) {
        Bytes block = empty;
        const FindBlockResult got = d.findAndBlock(key, block);
        ASSERT_EQ(got.find, keyed.find) << key;
        ASSERT_EQ(got.blockRead, keyed.blockRead) << key;
        if (keyed.find != zul::Result::Damaged) {
            ASSERT_EQ(got.number, keyed.number) << key;
            ASSERT_EQ(got.block, keyed.block) << key;
            ASSERT_EQ(block, checkedBlock) << key;
        }
        // A refused request leaves the numbers and texts of the one before.
        const auto found = d.run(kOpFind, key);
        ASSERT_EQ(found.code, find.code) << key;
        if (find.code != -2) {
            ASSERT_EQ(found.number, find.number) << key;
            ASSERT_EQ(found.matched, find.matched) << key;
        }
        const auto read = d.byNumber(kOpTextByNumber, n);
        ASSERT_EQ(read.code, text.code) << n;
        if (text.code != -2) {
            ASSERT_EQ(read.text, text.text) << n;
        }
    }
}

TEST(DamagedPages, ReadOnlyCopiesAnswerAsWritableOnes) {
    SampleWords sample(41);
    int damagedAnswers = 0;
    for (int copyNo = 0; copyNo < 300; ++copyNo) {
        MemoryDictionary writable;
        writable.checkedWalks = true;
        MemoryDictionary readOnly(true);
        ASSERT_EQ(writable.load(sample.block), 1);
        ASSERT_EQ(readOnly.load(sample.block, true), 1);
        if (!sample.damage({&writable, &readOnly})) continue;
        writable.isolatePages();
        readOnly.isolatePages();
        for (int k = 0; k < 30; ++k) {
            const std::string key = sample.key(k);
            ASSERT_NO_FATAL_FAILURE(expectCheckedAnswers(readOnly, writable, key, sample.number(), damagedAnswers))
                << copyNo;
        }
    }
    EXPECT_GT(damagedAnswers, 100);
}

// Look-ups on a writable set check and mark its pages. A page damaged after
// its mark was made, once the set was changed (an add or a removal
// elsewhere) or read anew (its block loaded again, into the arena the old
// pages were freed to), is answered as the checked walks answer it.
TEST(DamagedPages, WritablePagesDamagedAfterAChangeOrAReadAnswerAsCheckedWalks) {
    SampleWords sample(43);
    int damagedAnswers = 0;
    int markedBefore = 0;
    for (int copyNo = 0; copyNo < 300; ++copyNo) {
        MemoryDictionary marked;
        MemoryDictionary checked;
        checked.checkedWalks = true;
        ASSERT_EQ(marked.load(sample.block), 1);
        ASSERT_EQ(checked.load(sample.block), 1);
        // The same requests of both (a refused request later leaves their
        // last numbers).
        for (int k = 0; k < 200; ++k) {
            const std::string key = sample.key(k);
            const uint32_t n = sample.number();
            for (MemoryDictionary *d : {&marked, &checked}) {
                d->run(kOpFind, key);
                d->byNumber(kOpTextByNumber, n);
            }
        }
        markedBefore += marked.markedPages();
        if (copyNo % 2 == 0) {
            const bool add = copyNo % 4 == 0;
            const std::string w = add ? sample.word() : sample.all[sample.rng() % sample.all.size()];
            const auto changed = marked.run(add ? kOpAdd : kOpRemove, w);
            ASSERT_EQ(changed.code, checked.run(add ? kOpAdd : kOpRemove, w).code);
        } else {
            ASSERT_EQ(marked.load(sample.block), 1);
            ASSERT_EQ(checked.load(sample.block), 1);
        }
        // The pages are not moved to buffers of their own: that would drop
        // their marks.
        if (!sample.damage({&marked, &checked})) continue;
        for (int k = 0; k < 30; ++k) {
            const std::string key = sample.key(k);
            ASSERT_NO_FATAL_FAILURE(expectCheckedAnswers(marked, checked, key, sample.number(), damagedAnswers))
                << copyNo;
        }
    }
    EXPECT_GT(markedBefore, 300);
    EXPECT_GT(damagedAnswers, 100);
}

}  // namespace
