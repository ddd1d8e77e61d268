// Byte layouts of pages after adds, label forms, and the reads of a small
// dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/node_format.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

// Half-open range: to - from bytes are copied by count, so zero bytes survive. Expected strings
// holding a zero byte pass their length for the same reason, since a bare literal would stop at
// the first zero.
std::string bytes(const uint8_t *p, int from, int to) {
    return std::string(reinterpret_cast<const char *>(p + from), static_cast<std::size_t>(to - from));
}

// CP866 words behind the byte that makes a new dictionary CP866.
const std::string kKot = "\x01\x8A\x8E\x92";        // КОТ
const std::string kKotik = "\x01\x8A\x8E\x92\x88\x8A";  // КОТИК
const std::string kKit = "\x01\x8A\x88\x92";        // КИТ

TEST(PageLayout, FirstWordLaysOutTheHeaderPage) {
    MemoryDictionary d;
    EXPECT_EQ(d.run(kOpAdd, kKot).code, 1);
    const uint8_t *h = d.page(0, 0);
    // The used length covers the whole page: the root body starts at 35 and takes 5 bytes, so 35 +
    // 5 = 40.
    EXPECT_EQ(get16(h), 40);
    EXPECT_EQ(get32(h + 3), 1u);
    EXPECT_EQ(h[12], '1');
    EXPECT_EQ(h[13], '.');
    EXPECT_EQ(h[14], 1);
    EXPECT_EQ(h[15], 0);
    EXPECT_EQ(bytes(h, 18, 22), "\xFE\x0F\x8F\x01");
    // 05 00 is the body length and counts its own two bytes. In the node byte, CA = 0x80 (a label
    // follows) + 0x40 (leaf) + 0x0A, the low five bits of 0x8A. The label 2E 92 carries 0x0E and
    // 0x12 the same way.
    EXPECT_EQ(bytes(h, 35, 40), std::string("\x05\x00\xCA\x2E\x92", 5));
    EXPECT_EQ(d.check(), "");
}

TEST(PageLayout, LeafBecomesInlineSubtree) {
    MemoryDictionary d;
    d.run(kOpAdd, kKot);
    EXPECT_EQ(d.run(kOpAdd, kKotik).code, 1);
    const uint8_t *h = d.page(0, 0);
    // The node byte goes from CA to EA: same label and code, but the kind bits are now those of an
    // inline subtree. In 82 the top bit marks that КОТ itself ends here; 04 is the length of the
    // subtree from 82 to the end. 88 0A is the rest of КОТИК.
    EXPECT_EQ(bytes(h, 35, 44), std::string("\x09\x00\xEA\x2E\x92\x82\x04\x88\x0A", 9));
    EXPECT_EQ(get16(h), 35 + 9);
    EXPECT_EQ(get32(h + 3), 2u);
    EXPECT_EQ(d.check(), "");
}

TEST(PageLayout, SiblingsInsideAnInlineSubtree) {
    MemoryDictionary d;
    d.run(kOpAdd, kKot);
    EXPECT_EQ(d.run(kOpAdd, kKit).code, 1);
    const uint8_t *h = d.page(0, 0);
    // К has no label now, as the words part right after it, and 02 lacks the top bit because К
    // alone is no word. The length 06 spans 02 to the last 12. Of the two sibling nodes, only the
    // first has bit 0x20 set.
    EXPECT_EQ(bytes(h, 35, 44), std::string("\x09\x00\x6A\x02\x06\xA8\x12\x8E\x12", 9));
    EXPECT_EQ(d.check(), "");
}

TEST(PageLayout, LabelsOfFiveAndSixCodes) {
    const uint8_t five[] = {0x81, 0x82, 0x83, 0x84, 0x85};
    const uint8_t six[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86};
    uint8_t out[16];
    const int n5 = packLabel(five, 5, out);
    EXPECT_EQ(n5, 4);
    EXPECT_LT(out[0], 0x80);
    // Short form: bits 5 and 6 of the first byte count the bytes after it, here 3 of 4. Two bits
    // can count no further, so a sixth code forces the other form.
    EXPECT_EQ((out[0] >> 5) & 3, 3);
    uint8_t back[8];
    EXPECT_EQ(unpackLabel(out, n5, back), 5);
    EXPECT_EQ(bytes(back, 0, 5), bytes(five, 0, 5));
    const int n6 = packLabel(six, 6, out);
    EXPECT_EQ(n6, 5);
    // Long form: 0x80 plus the label's size in bytes, head included. Two triples of two bytes each
    // and the head make 5.
    EXPECT_EQ(out[0], 0x85);
    EXPECT_EQ(unpackLabel(out, n6, back), 6);
    EXPECT_EQ(bytes(back, 0, 6), bytes(six, 0, 6));
}

TEST(PageLayout, LongestLabelFitsItsCountByte) {
    uint8_t codes[kMaxLabelCodes];
    for (int i = 0; i < kMaxLabelCodes; ++i) codes[i] = static_cast<uint8_t>(0x80 + i % 32);
    uint8_t out[200];
    // 127 is the largest size seven bits can hold, so the head is 0x80 + 127 = 255.
    EXPECT_EQ(packLabel(codes, kMaxLabelCodes, out), 127);
    EXPECT_EQ(out[0], 255);
    uint8_t back[200];
    EXPECT_EQ(unpackLabel(out, 127, back), kMaxLabelCodes);
}

TEST(PageLayout, WordOfMaximalLengthInAnEmptyDictionary) {
    MemoryDictionary d;
    // The leading \x02 is not part of the word: the text read back lacks it, and the limit of 219
    // codes is counted without it. One node cannot hold so many codes, so this also covers a word
    // spread over several nodes.
    const std::string word = "\x02" + std::string(219, '\xC0');
    EXPECT_EQ(d.run(kOpAdd, word).code, 1);
    EXPECT_EQ(d.check(), "");
    EXPECT_EQ(d.run(kOpFind, word).code, 1);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).text, std::string(219, '\xC0'));
    EXPECT_EQ(d.run(kOpAdd, "\x02" + std::string(220, '\xC0')).code, -1);
}

// The fixture is rebuilt for each test, so removals do not leak. АБ starts as number 1 and АБВ as
// number 2.
class TwoWords : public ::testing::Test {
protected:
    // АБ and АБВ in a raw-code dictionary.
    void SetUp() override {
        ASSERT_EQ(d.run(kOpAdd, "\x80\x81").code, 1);
        ASSERT_EQ(d.run(kOpAdd, "\x80\x81\x82").code, 1);
    }
    MemoryDictionary d;
};

TEST_F(TwoWords, FindGivesNumberOrPlace) {
    struct Case {
        std::string word;
        int code;
        uint32_t number;
    };
    // For an absent word, code 0 comes with the number it would get if added: 1 for \x80, before
    // both words, and 3 for \x81, after them.
    for (const Case &c : {Case{"\x80", 0, 1}, Case{"\x80\x81", 1, 1}, Case{"\x80\x81\x82", 1, 2},
                          Case{"\x80\x81\x82\x83", 0, 3}, Case{"\x81", 0, 3}}) {
        const auto o = d.run(kOpFind, c.word);
        EXPECT_EQ(o.code, c.code) << c.word.size();
        EXPECT_EQ(o.number, c.number) << c.word.size();
    }
}

TEST_F(TwoWords, RangesOfPrefixes) {
    auto o = d.run(kOpRange, "\x80\x81");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.number, 1u);
    EXPECT_EQ(o.second, 2u);
    o = d.run(kOpRange, "\x81");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.number, 3u);
    // No match gives an empty range, its end one below its start: 3 to 2.
    EXPECT_EQ(o.second, 2u);
    o = d.run(kOpRange, "");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.number, 1u);
    EXPECT_EQ(o.second, 2u);
}

TEST_F(TwoWords, TextByNumber) {
    // Number 0 succeeds with an empty text, whereas 3, one past the last word, fails.
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 0).code, 1);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 0).text, "");
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 2).text, "\x80\x81\x82");
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 3).code, 0);
}

TEST_F(TwoWords, RemovingThePrefixLeavesTheLongerWordAsLeaf) {
    EXPECT_EQ(d.run(kOpRemove, "\x80\x81").code, 1);
    EXPECT_EQ(d.run(kOpFind, "\x80\x81\x82").number, 1u);
    const uint8_t *h = d.page(0, 0);
    // Offset 37 is the first node, right behind the two length bytes of the root body.
    EXPECT_EQ(h[37] & 0x60, kKindLeaf);
    EXPECT_EQ(d.check(), "");
}

TEST_F(TwoWords, RemovingTheLongerWordRebuildsTheLeaf) {
    EXPECT_EQ(d.run(kOpRemove, "\x80\x81\x82").code, 1);
    const uint8_t *h = d.page(0, 0);
    // C0 is a labelled leaf for code 0x80, and the single label byte 01 stands for 0x81.
    EXPECT_EQ(bytes(h, 35, 39), std::string("\x04\x00\xC0\x01", 4));
    EXPECT_EQ(d.run(kOpFind, "\x80\x81").code, 1);
    EXPECT_EQ(d.check(), "");
}

TEST_F(TwoWords, RemovingAnAbsentWordChangesNothing) {
    const auto before = d.block();
    // \x80 lies on the path of both words but ends none, so it counts as absent.
    EXPECT_EQ(d.run(kOpRemove, "\x80").code, -1);
    EXPECT_EQ(d.run(kOpRemove, "\x80\x81\x82\x83").code, -1);
    EXPECT_EQ(d.block(), before);
}

TEST_F(TwoWords, AddingAPresentWordChangesNothing) {
    const auto before = d.block();
    // This search yields 3, so a number left over from it could not pass for the 2 expected from
    // the add.
    EXPECT_EQ(d.run(kOpFind, "\x85").number, 3u);
    const auto o = d.run(kOpAdd, "\x80\x81");
    EXPECT_EQ(o.code, kPresent);
    EXPECT_EQ(o.number, 2u) << "the word count, as after an add";
    EXPECT_EQ(d.block(), before);
    // The number is 2 here too, though a third word goes in: it is the count before the add.
    EXPECT_EQ(d.run(kOpAdd, "\x85").number, 2u);
}

TEST(Removal, OnlyWordLeavesAnEmptyRoot) {
    MemoryDictionary d;
    d.run(kOpAdd, "\x80\x81");
    EXPECT_EQ(d.run(kOpRemove, "\x80\x81").code, 1);
    const uint8_t *h = d.page(0, 0);
    EXPECT_EQ(get32(h + 3), 0u);
    // A length of 2 means just the length field itself, with no nodes.
    EXPECT_EQ(get16(h + 35), 2);
    EXPECT_EQ(h[12], '1');
    EXPECT_EQ(d.run(kOpFind, "\x80\x81").code, 0);
    EXPECT_EQ(d.run(kOpAdd, "\x80").code, 1);
    EXPECT_EQ(d.check(), "");
}

TEST(Conversion, SixtyThirdWordMakesAnInternalLink) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpAdd, "\x80").code, 1);
    for (int i = 0; i < 62; ++i) {
        // i / 8 and i % 8 give 62 distinct three-code words in ascending order; the last, i = 61,
        // is \x80\x87\x85, looked up at the end.
        const std::string w = std::string("\x80") + static_cast<char>(0x80 + i / 8) + static_cast<char>(0x80 + i % 8);
        ASSERT_EQ(d.run(kOpAdd, w).code, 1);
        const uint8_t *h = d.page(0, 0);
        // After i = 60 there are 62 words with \x80 itself, still inline; the next add brings the
        // 63rd.
        if (i < 61) {
            ASSERT_EQ(h[37] & 0x60, kKindInline) << i;
        }
    }
    const uint8_t *h = d.page(0, 0);
    // The node of "А" becomes an internal link on the same page: 62 words
    // below it, its own word marked, tag 0 of a tag counter of 1; the root
    // page is not split, so no page 1 exists.
    EXPECT_EQ(bytes(h, 35, 42), std::string("\x07\x00\x20\x3E\x00\x80\x00", 7));
    EXPECT_EQ(h[kOffTagCounter], 1);
    // The root body ends at 35 + 7 = 42, so the sub-body follows at once.
    EXPECT_EQ(h[42], 0);  // the sub-body's tag
    EXPECT_EQ(d.set().lastPage[0], 0);
    EXPECT_EQ(d.check(), "");
    EXPECT_EQ(d.run(kOpFind, "\x80\x87\x85").code, 1);
}

}  // namespace
