// The dispatcher's checks: kinds and text modes, unknown operations, the
// segment selector, read-only sets, bulk adds and the result pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/word_coding.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

// Raw-code words А, АБ, АБВ, Б.
void fillRaw(MemoryDictionary &d, uint16_t add = kOpAdd) {
    for (const char *w : {"\x80", "\x80\x81", "\x80\x81\x82", "\x81"}) ASSERT_EQ(d.run(add, w).code, 1) << w;
}

TEST(Dispatcher, EmptyDictionaryFindsNothingAndTakesTheFirstAdd) {
    MemoryDictionary d;
    for (const uint16_t op : {kOpFind, kOpRange, kOpRemove, kOpFindValue, kOpTextWithSuffix}) {
        const auto o = d.run(op, "\x80");
        EXPECT_EQ(o.code, 0) << op;
        EXPECT_EQ(o.number, 0u) << op;
        EXPECT_EQ(d.lastResultPointer, &d.engine().result) << op;
    }
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, 0);
    EXPECT_EQ(usedLength(d.page(0, 0)), 0);
    const auto o = d.run(kOpAddValue, "\x02\xC0");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.text, "\x02");
}

TEST(Dispatcher, OperationsMustFitTheKind) {
    MemoryDictionary plain;
    fillRaw(plain);
    MemoryDictionary valued;
    fillRaw(valued, kOpAddValue);
    struct Case {
        MemoryDictionary *d;
        uint16_t op;
        bool byNumber;
    };
    for (const Case &c : {Case{&valued, kOpTextByNumber, true}, Case{&valued, kOpFind, false},
                          Case{&valued, kOpAdd, false}, Case{&valued, kOpBlockRestore, true},
                          Case{&plain, kOpTextSuffixByNumber, true}, Case{&plain, kOpFindValue, false},
                          Case{&plain, kOpAddValue, false}, Case{&plain, kOpRemoveValue, false}}) {
        const auto before = c.d->block();
        const auto o = c.byNumber ? c.d->byNumber(c.op, 1) : c.d->run(c.op, "\x82");
        EXPECT_EQ(o.code, -2) << c.op;
        EXPECT_EQ(c.d->lastResultPointer, &c.d->engine().result) << c.op;
        EXPECT_EQ(c.d->block(), before) << c.op;
    }
}

TEST(Dispatcher, ModeFiveReadsAsRawCodes) {
    MemoryDictionary d;
    fillRaw(d, kOpAddValue);
    d.page(0, 0)[kOffMode] = 5;
    // Above 219 every operation is refused; a kind-1 dictionary has nothing
    // below 220 either, so mode 5 leaves no operation that works on it.
    EXPECT_EQ(d.run(kOpFindValue, "\x80\x81").code, -2);
    EXPECT_EQ(d.byNumber(kOpTextByNumberValue, 2).code, -2);
    MemoryDictionary plain;
    fillRaw(plain);
    plain.page(0, 0)[kOffMode] = 5;
    const auto f = plain.run(kOpFind, "\x80\x81");
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.number, 2u);
    // Raw codes come back as they are (no decoding).
    EXPECT_EQ(plain.byNumber(kOpTextByNumber, 3).text, "\x80\x81\x82");
    // A CP866 text is no raw code: it cannot be coded in mode 0.
    EXPECT_EQ(plain.run(kOpFind, "\xA0").code, -1);
}

TEST(Dispatcher, CodesWithoutAnOperation) {
    MemoryDictionary d;
    fillRaw(d);
    const auto before = d.block();
    for (const int op : {0, 199, 204, 209, 213, 219, 225, 229, 233, 235, 251, 253, 65535}) {
        const auto o = d.run(static_cast<uint16_t>(op), "\x80");
        EXPECT_EQ(o.code, 0) << op;
        EXPECT_EQ(d.lastResultPointer, &d.engine().result) << op;
    }
    EXPECT_EQ(d.block(), before);
}

TEST(Dispatcher, ReadOnlySetRefusesChanges) {
    MemoryDictionary d;
    fillRaw(d);
    const auto block = d.block();
    ASSERT_EQ(d.load(block, true), 1);
    d.isolatePages();
    for (const uint16_t op : {kOpAdd, kOpBulkAdd, kOpRemove}) {
        EXPECT_EQ(d.run(op, "\x82").code, -1) << op;
        EXPECT_EQ(d.run(op, "\x80\x81").code, -1) << op;
    }
    EXPECT_EQ(d.run(kOpFind, "\x82").code, 0);
    EXPECT_EQ(d.run(kOpFind, "\x80\x81").code, 1);
    EXPECT_EQ(d.block(), block);
    // Kind 1 the same.
    MemoryDictionary v;
    fillRaw(v, kOpAddValue);
    const auto valued = v.block();
    ASSERT_EQ(v.load(valued, true), 1);
    EXPECT_EQ(v.run(kOpAddValue, "\x82").code, -1);
    EXPECT_EQ(v.run(kOpRemoveValue, "\x80").code, -1);
    EXPECT_EQ(v.block(), valued);
    // An empty read-only set takes no first word either.
    MemoryDictionary empty(true);
    EXPECT_EQ(empty.run(kOpAdd, "\x80").code, -1);
    EXPECT_EQ(usedLength(empty.page(0, 0)), 0);
}

TEST(Dispatcher, BulkAddMakesCallerChosenSegments) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpBulkAdd, "\x80").code, 1);
    EXPECT_EQ(get16(d.page(0, 0) + kOffSegmentLimit), 0);
    auto &selector = d.engine().segmentSelector;

    // A selector past the segment count finds nothing and makes nothing.
    selector = 5;
    EXPECT_EQ(d.run(kOpFind, "\x80").code, 0);
    EXPECT_EQ(d.run(kOpAdd, "\x81").code, 0);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, 0);
    EXPECT_EQ(d.set().segmentCount, 1);
    // A selector equal to the count: reads find nothing, an add makes it.
    selector = 1;
    EXPECT_EQ(d.run(kOpFind, "\x81").code, 0);
    EXPECT_EQ(d.run(kOpRemove, "\x81").code, 0);
    EXPECT_EQ(d.set().segmentCount, 1);
    // A first word that cannot be coded makes no segment.
    for (const char *bad : {"\x41", "", "\x01", "\x80\x7F"}) {
        EXPECT_EQ(d.run(kOpAdd, bad).code, -1) << bad;
        EXPECT_EQ(d.set().segmentCount, 1) << bad;
    }
    EXPECT_EQ(d.run(kOpAdd, "\x81").code, 1);
    EXPECT_EQ(d.set().segmentCount, 2);
    EXPECT_EQ(d.run(kOpAdd, "\x82").code, 1);
    const auto f = d.run(kOpFind, "\x82");
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.number, 2u);
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).text, "\x81");
    // A bulk add goes to segment 0 whatever the selector.
    EXPECT_EQ(d.run(kOpBulkAdd, "\x83").code, 1);
    EXPECT_EQ(d.run(kOpFind, "\x83").code, 0);
    selector = 0;
    EXPECT_EQ(d.run(kOpFind, "\x83").code, 1);
    EXPECT_EQ(d.run(kOpFind, "\x81").code, 0);
    EXPECT_EQ(get32(d.page(0, 0) + kOffWordCount), 2u);
    EXPECT_EQ(get32(d.page(1, 0) + kOffWordCount), 2u);
    EXPECT_EQ(d.check(), "");
    // A read-only set never opens a segment.
    const auto block = d.block();
    ASSERT_EQ(d.load(block, true), 1);
    selector = 2;
    EXPECT_EQ(d.run(kOpFind, "\x80").code, 0);
    EXPECT_EQ(d.run(kOpAdd, "\x80").code, -1);
    EXPECT_EQ(d.set().segmentCount, 2);
    selector = 1;
    EXPECT_EQ(d.run(kOpFind, "\x82").code, 1);
}

TEST(Dispatcher, SelectorIsIgnoredWithASegmentLimit) {
    MemoryDictionary d;
    fillRaw(d);
    d.engine().segmentSelector = 3;
    EXPECT_EQ(d.run(kOpFind, "\x80\x81").code, 1);
    EXPECT_EQ(d.run(kOpAdd, "\x82").code, 1);
    EXPECT_EQ(d.set().segmentCount, 1);
    EXPECT_EQ(d.check(), "");
}

// Operations on a text leave its coded form in the text buffer, whatever
// an earlier read left there; the kind-1 members hand its address out.
TEST(Dispatcher, TextBufferHoldsTheCodedText) {
    MemoryDictionary d;
    ASSERT_EQ(d.run(kOpAddValue, "\x02\xCA\xCE\xD2").code, 1);  // КОТ
    ASSERT_EQ(d.run(kOpAddValue, "\xCA\xC8\xD2").code, 1);      // КИТ
    struct Case {
        uint16_t op;
        std::string text;
        int code;
    };
    for (const Case &c : {Case{kOpFindValue, "\xCA\xCE\xD2", 1}, Case{kOpFindValue, "\xCA\xE0", 0},
                          Case{kOpRangeValue, "\xCA", 1}}) {
        ASSERT_EQ(d.byNumber(kOpTextByNumberValue, 2).text, "\xCA\xCE\xD2");
        const auto o = d.run(c.op, c.text);
        EXPECT_EQ(o.code, c.code) << c.op;
        char coded[16];
        const int n = codeText(c.text.c_str(), TextMode::Cp1251, reinterpret_cast<uint8_t *>(coded));
        EXPECT_EQ(o.text, std::string(coded, static_cast<std::size_t>(n))) << c.op;
    }
}

TEST(Dispatcher, ReadsByNumberNeedTheOneMark) {
    MemoryDictionary d;
    fillRaw(d);
    d.page(0, 0)[kOffOne] = '2';
    EXPECT_EQ(d.byNumber(kOpTextByNumber, 1).code, -2);
    std::vector<uint8_t> block(1000, 0);
    put16(block.data(), 1000);
    EXPECT_EQ(d.run(kOpBlockRestore, "", 1, block.data()).code, -2);
    EXPECT_EQ(d.run(kOpFind, "\x80").code, 1);
}

}  // namespace
