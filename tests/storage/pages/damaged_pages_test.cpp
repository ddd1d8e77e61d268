// Damaged pages met during a walk: every operation that reaches the damage
// gives -2, reads nothing outside the page, ends, and changes nothing. The
// pages are made by hand and each lies in a heap buffer of its own (exactly
// its size in read-only sets), so that the sanitizers see any stray read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

}  // namespace
