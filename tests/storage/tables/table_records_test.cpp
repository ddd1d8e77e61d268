// Records of the tables, the bit packing of their fields, the dictionary add
// with its modes, and the field exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "storage/base/error_box.h"
#include "storage/tables/record_bits.h"
#include "storage/tables/value_text.h"
#include "storage/base/messages.h"
#include "field_values.h"
#include "table_layer_fixture.h"
#include "zul1.h"

namespace msg = zul::msg;
using zul::FieldDateTime;
using zul::FieldKind;
using zul::Table;
using zul::test::characterForm;
using zul::test::digits;
using zul::test::entryKey;
using zul::test::txtForm;

namespace {

class TableRecordsTest : public zul::test::TableLayerTest {
protected:
    std::string fieldText(int32_t value, const char *fieldName, const char *tableName) {
        char out[ZUL_VALUE_TEXT_SIZE] = "x";
        const int32_t r = _GetZnField(value, fieldName, out, tableName);
        if (r != 1) {
            EXPECT_STREQ(out, "") << "a refusal leaves out empty";
            return "<refused>";
        }
        return out;
    }
    // The page set and word of the next dictionary service.
    void select(int32_t d, const std::string &text) {
        selected = d;
        std::snprintf(word, sizeof word, "%s", text.c_str());
    }
    int32_t selected = -1;
    char word[zul::kSharedWordSize] = {};
    std::vector<std::string> iterate(int32_t pool, const char *name, const char *prefix = "") {
        std::vector<std::string> out;
        char text[ZUL_VALUE_TEXT_SIZE];
        while (_GetZNpzn(pool, name, text, prefix) == 1) {
            out.emplace_back(text);
            if (out.size() > 1000) break;
        }
        return out;
    }
};

// ---- records -------------------------------------------------------------------

TEST_F(TableRecordsTest, RecordsPastTheCapacityAreRefusedAndNotCounted) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    Table &t = table("THI");  // one block of 1,024 records
    ASSERT_EQ(t.capacity, 1);
    std::vector<uint8_t *> made;
    for (int r = 0; r < 1024; ++r) {
        uint8_t *rec = zul::AddRecord(*state, t);
        ASSERT_NE(rec, nullptr);
        for (int32_t i = 0; i < t.recordLength; ++i) ASSERT_EQ(rec[i], 0);
        rec[0] = static_cast<uint8_t>(r);
        made.push_back(rec);
    }
    EXPECT_EQ(messages.count(), 0u);
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(zul::AddRecord(*state, t), nullptr);
        EXPECT_EQ(t.recordCount, 1024);
    }
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_EQ(messages.last().text, msg::kTableRecordOverflow);
    EXPECT_EQ(messages.last().caption, msg::kAddRecordCaption);
    for (int r = 0; r < 1024; ++r) ASSERT_EQ(zul::tableRecord(t, r), made[static_cast<std::size_t>(r)]);
    EXPECT_EQ(zul::tableRecord(t, 1024), nullptr);
    // The pool is still written whole.
    EXPECT_EQ(_WritePull(header, 0, "FULL"), 0);
}

TEST_F(TableRecordsTest, The1025thRecordOpensTheSecondBlock) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    Table &t = table("FIR");
    for (int r = 0; r < 1025; ++r) ASSERT_NE(zul::AddRecord(*state, t), nullptr);
    EXPECT_NE(t.recordBlocks[1], nullptr);
    EXPECT_EQ(zul::tableRecord(t, 1024), t.recordBlocks[1][0]);
}

TEST_F(TableRecordsTest, RecordsOfAnEmptyPoolAreRefused) {
    EXPECT_EQ(zul::AddRecord(*state, table("SEC")), nullptr);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kPoolNotInitialised);
    EXPECT_EQ(messages.last().caption, msg::kAddRecordCaption);
    EXPECT_EQ(table("SEC").recordCount, 0);
    // A table with a pool number outside the pools is refused the same way.
    Table stray = table("SEC");
    stray.pool = 25;
    EXPECT_EQ(zul::AddRecord(*state, stray), nullptr);
    EXPECT_EQ(stray.recordCount, 0);
}

TEST_F(TableRecordsTest, FieldsKeepTheirBitsAndLeaveTheirNeighboursAlone) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    // FIR: KODO 10 bits at 0, NOMR 20 bits at 10, HRDT 15 bits at 30; THI:
    // SUMM 160 bits at 0, then BINN, NAME and KODO.
    Table &f = table("FIR");
    uint8_t *rec = zul::AddRecord(*state, f);
    std::mt19937 random(3);
    int16_t kodo = 0;
    int32_t nomr = 0;
    FieldDateTime d{};
    for (int i = 0; i < 3000; ++i) {
        switch (random() % 3) {
            case 0:
                kodo = static_cast<int16_t>(random() % 1024);
                ASSERT_EQ(zul::storeFieldValue(rec, field(f, "KODO"), &kodo), 1);
                break;
            case 1:
                nomr = static_cast<int32_t>(random() % 1048576) - 524288;
                ASSERT_EQ(zul::storeFieldValue(rec, field(f, "NOMR"), &nomr), 1);
                break;
            default:
                d = FieldDateTime{};
                d.year = static_cast<int16_t>(random() % 80 - 69);
                d.month = static_cast<int16_t>(random() % 12 + 1);
                d.day = static_cast<int16_t>(random() % 31 + 1);
                ASSERT_EQ(zul::storeFieldValue(rec, field(f, "HRDT"), &d), 1);
        }
        ASSERT_EQ(code(rec, field(f, "KODO")), kodo);
        ASSERT_EQ(code(rec, field(f, "NOMR")), nomr + 524288);
        const int32_t dateCode = d.month ? ((d.year + 69) * 12 + d.month - 1) * 32 + d.day : 0;
        ASSERT_EQ(code(rec, field(f, "HRDT")), dateCode);
        ASSERT_EQ(rec[5] & 0xE0, 0) << "bits past the last field stay clear";
    }
    // A refused value changes nothing.
    const std::vector<uint8_t> kept(rec, rec + f.recordLength);
    const int16_t tooBig = 1024;
    EXPECT_EQ(zul::storeFieldValue(rec, field(f, "KODO"), &tooBig), 0);
    EXPECT_EQ(std::vector<uint8_t>(rec, rec + f.recordLength), kept);

    // An AMOUNT keeps its 20 bytes.
    Table &t = table("THI");
    uint8_t *r2 = zul::AddRecord(*state, t);
    char amount[] = "+1234567890123456.7";
    ASSERT_EQ(zul::storeFieldValue(r2, field(t, "SUMM"), amount), 1);
    const int16_t k = 1023;
    ASSERT_EQ(zul::storeFieldValue(r2, field(t, "KODO"), &k), 1);
    char out[64] = {};
    ASSERT_EQ(zul::fieldText(r2, field(t, "SUMM"), out, sizeof out), 1);
    EXPECT_STREQ(out, amount);
    ASSERT_EQ(zul::fieldText(r2, field(t, "KODO"), out, sizeof out), 1);
    EXPECT_STREQ(out, "1023");
}

// ---- the dictionary add ----------------------------------------------------------

TEST_F(TableRecordsTest, AddModes) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    Table &org = table("ORG");
    const int32_t d = org.firstDictionary + 1;
    const std::string text = digits(3, 2) + digits(1, 4);
    struct Step {
        int32_t mode;
        int32_t result;
        int32_t count;
    };
    // New word, then the same word in every mode.
    const Step steps[] = {{0, 1, 1}, {0, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 0, 1}, {1, 1, 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.mode);
        select(d, text);
        EXPECT_EQ(zul::addW(*state, selected, org, s.mode, word), s.result);
        EXPECT_EQ(org.recordCount, s.count);
    }
    EXPECT_EQ(words(d, 10), std::vector<std::string>{text});
    select(d, digits(4, 2) + digits(2, 4));
    EXPECT_EQ(zul::addW(*state, selected, org, 4, word), 1);
    EXPECT_EQ(org.recordCount, 2);
    select(d, digits(5, 2) + digits(3, 4));
    EXPECT_EQ(zul::addW(*state, selected, org, 1, word), 1);
    EXPECT_EQ(org.recordCount, 3);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(TableRecordsTest, AddAnnouncesANewValueInMode3) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    Table &org = table("ORG");
    const int32_t d0 = zul::poolFirstPageSet(*state, 10);
    state->currentField = org.fields[fieldIndex(org, "KODO")];
    std::snprintf(state->currentFieldName, sizeof state->currentFieldName, "%s", "KODO");
    select(d0, entryKey(1) + characterForm(FieldKind::Short, int16_t{42}, 10));
    EXPECT_EQ(zul::addW(*state, selected, org, 3, word), 1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, zul::test::formatted(msg::kNewFieldValue, "KODO", "42"));
    EXPECT_EQ(messages.last().caption, msg::kAddWCaption);
    // Present now: no message.
    select(d0, entryKey(1) + characterForm(FieldKind::Short, int16_t{42}, 10));
    EXPECT_EQ(zul::addW(*state, selected, org, 3, word), 1);
    EXPECT_EQ(messages.count(), 1u);
    // A value that does not decode is not added.
    select(d0, entryKey(1) + "\x80");
    EXPECT_EQ(zul::addW(*state, selected, org, 3, word), 0);
    EXPECT_EQ(messages.last().text, msg::kFieldUnpackFailed);
    EXPECT_EQ(words(d0, 10).size(), 1u);
    // A long field name and value are cut to the message buffer.
    std::memset(state->currentFieldName, 'N', sizeof state->currentFieldName - 1);
    state->currentFieldName[sizeof state->currentFieldName - 1] = '\0';
    state->currentField = org.fields[fieldIndex(org, "TEXT")];
    select(d0, entryKey(2) + txtForm(std::string(100, 'A'), 200));
    EXPECT_EQ(zul::addW(*state, selected, org, 3, word), 1);
    EXPECT_EQ(messages.last().text.size(), zul::kMessageBufferSize - 1);
}

TEST_F(TableRecordsTest, AddRefusals) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    Table &org = table("ORG");
    const int32_t d = org.firstDictionary + 1;
    // A read-only dictionary.
    state->pageSets[d].readOnly = 1;
    select(d, digits(1, 6));
    EXPECT_EQ(zul::addW(*state, selected, org, 0, word), -1);
    EXPECT_EQ(messages.last().text, msg::kReadOnlyDictionary);
    EXPECT_EQ(messages.last().caption, msg::kAddWCaption);
    state->pageSets[d].readOnly = 0;
    EXPECT_TRUE(words(d, 10).empty());
    // A full record counter.
    org.recordCount = INT32_MAX;
    select(d, digits(1, 6));
    EXPECT_EQ(zul::addW(*state, selected, org, 0, word), -1);
    EXPECT_EQ(messages.last().caption, msg::kAddWCaption);
    EXPECT_EQ(messages.last().text, zul::test::formatted(msg::kRecordCounterFull, "ORG"));
    EXPECT_EQ(org.recordCount, INT32_MAX);
    org.recordCount = 0;
    // A word the dictionary cannot take: shown with its bytes raised by 0x40.
    messages.clear();
    select(d, "\x81\x7F");
    EXPECT_EQ(zul::addW(*state, selected, org, 1, word), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "\xC1\xBF");
    EXPECT_EQ(messages.last().caption, zul::test::formatted(msg::kAddWordFailedCaption, d));
    EXPECT_EQ(org.recordCount, 0);
    // No such page set.
    selected = state->pageSetCount;
    EXPECT_EQ(zul::addW(*state, selected, org, 0, word), -1);
}

TEST_F(TableRecordsTest, ReadByNumberAndPrefixRange) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    const int32_t d0 = zul::poolFirstPageSet(*state, 10);
    for (int v = 0; v < 5; ++v) ASSERT_EQ(addWord(d0, 10, entryKey(1) + digits(static_cast<uint32_t>(v), 2)), 1);
    ASSERT_EQ(addWord(d0, 10, entryKey(2) + digits(1, 1)), 1);
    select(d0, entryKey(1));
    uint32_t first = 0, last = 0;
    EXPECT_EQ(zul::prefixRange(*state, selected, word, first, last), zul::Result::Found);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 5u);
    EXPECT_TRUE(zul::readWordByNumber(*state, selected, 6, word));
    EXPECT_EQ(std::string(word), entryKey(2) + digits(1, 1));
    EXPECT_FALSE(zul::readWordByNumber(*state, selected, 7, word));
    EXPECT_EQ(messages.last().text, "N 7");
    EXPECT_EQ(messages.last().caption, msg::kTableRestoreWordCaption);
}

// ---- the field exports -------------------------------------------------------------

TEST_F(TableRecordsTest, FieldTexts) {
    char out[ZUL_FIELD_TEXT_SIZE] = "unchanged";
    EXPECT_EQ(_GetFieldsTbl("XYZ", out), 0);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(_GetFieldsTbl("FIR", out), 1);
    EXPECT_STREQ(out, "KODO,NOMR,HRDT");
    EXPECT_EQ(_GetFieldsTbl("ORGANISATION", out), 1);  // three characters compared
    EXPECT_STREQ(out, "NOMR,KODO,NAME,TEXT,HRDT,PRIC");
}

TEST_F(TableRecordsTest, FieldValuesByKind) {
    struct Case {
        const char *table;
        const char *field;
        int32_t value;
        const char *text;  // null: refused
    };
    const Case cases[] = {
        {"FIR", "NOMR", 1234, "1234"},       // names ORG's key field: a record number
        {"FIR", "NOMR", -5, "-5"},
        {"FIR", "KODO", 5, "5"},
        {"FIR", "HRDT", 26497, "-1900.01.01"},
        {"FIR", "HRDT", 0x8000, nullptr},    // beyond the date code
        {"SEC", "TIMS", 123456, "12.34.56"},
        {"SEC", "TIMS", 246000, nullptr},
        {"THI", "BINN", 42, "00000042"},
        {"THI", "BINN", 100000000, nullptr},
        {"THI", "KODO", 1024, nullptr},
        {"THI", "SUMM", 0x31, nullptr},      // packed form wider than 32 bits
        {"ORG", "PRIC", 0, nullptr},         // DOUBLE has no packed form
        {"FIR", "NOPE", 1, nullptr},
        {"FIR", "", 1, nullptr},
        {"XYZ", "KODO", 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "." << c.field << " " << c.value);
        EXPECT_EQ(fieldText(c.value, c.field, c.table), c.text ? c.text : "<refused>");
    }
    char out[8] = "x";
    EXPECT_EQ(_GetZnField(1, "KODO", out, nullptr), 0);
    EXPECT_EQ(_GetZnField(1, nullptr, out, "FIR"), 0);
    EXPECT_EQ(_GetZnField(1, "KODO", nullptr, "FIR"), 0);
}

// More values than one block of the iteration holds: they come a block at a
// time, each once, in order.
TEST_F(TableRecordsTest, ValueIterationReadsItsRangeInBlocks) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    const int32_t d0 = zul::poolFirstPageSet(*state, 10);
    std::vector<std::string> texts;
    for (int i = 0; i < 600; ++i) {
        std::string t;
        for (int n = i, k = 0; k < 4; ++k, n /= 26) t.insert(t.begin(), static_cast<char>('A' + n % 26));
        texts.push_back(t + std::string(40, 'Q'));
        ASSERT_EQ(addWord(d0, 10, entryKey(2) + txtForm(texts.back())), 1);
    }
    ASSERT_EQ(addWord(d0, 10, entryKey(1) + characterForm(FieldKind::Short, int16_t{5}, 10)), 1);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(iterate(10, "TEXT"), texts);
    EXPECT_EQ(iterate(10, "KODO"), std::vector<std::string>{"5"});
    EXPECT_EQ(iterate(10, "TEXT", "AAB"), std::vector<std::string>(texts.begin() + 26, texts.begin() + 52));
}

TEST_F(TableRecordsTest, ValueIterationDeliversEachValueOnceThenStartsOver) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    const int32_t d0 = zul::poolFirstPageSet(*state, 10);
    for (int v : {9, 3, 27, 0}) ASSERT_EQ(addWord(d0, 10, entryKey(1) + characterForm(FieldKind::Short, static_cast<int16_t>(v), 10)), 1);
    for (const char *text : {"ABC", "ABD", "BETA", "AB", "ALPHA"}) ASSERT_EQ(addWord(d0, 10, entryKey(2) + txtForm(text)), 1);
    const std::vector<std::string> kodo = {"0", "3", "9", "27"};
    EXPECT_EQ(iterate(10, "KODO"), kodo);
    EXPECT_EQ(iterate(10, "KODO"), kodo);  // started over
    EXPECT_EQ(iterate(10, "TEXT"), (std::vector<std::string>{"AB", "ABC", "ABD", "ALPHA", "BETA"}));
    EXPECT_EQ(iterate(10, "TEXT", "AB"), (std::vector<std::string>{"AB", "ABC", "ABD"}));
    EXPECT_EQ(iterate(10, "TEXT", "ABD  "), (std::vector<std::string>{"ABD"}));
    EXPECT_TRUE(iterate(10, "TEXT", "Q").empty());

    // One iteration for all fields: a call naming another field continues it.
    char out[ZUL_VALUE_TEXT_SIZE];
    ASSERT_EQ(_GetZNpzn(10, "KODO", out, ""), 1);
    EXPECT_STREQ(out, "0");
    ASSERT_EQ(_GetZNpzn(10, "TEXT", out, ""), 1);
    EXPECT_STREQ(out, "3");
    // A bad pool, an unknown field or an empty name resets it.
    EXPECT_EQ(_GetZNpzn(3, "KODO", out, ""), 0);
    ASSERT_EQ(_GetZNpzn(10, "KODO", out, ""), 1);
    EXPECT_STREQ(out, "0");
    EXPECT_EQ(_GetZNpzn(10, "", out, ""), 0);
    EXPECT_EQ(_GetZNpzn(10, "NOPE", out, ""), 0);
    EXPECT_EQ(_GetZNpzn(0, "KODO", out, ""), 0);     // pool 0 is empty
    EXPECT_EQ(_GetZNpzn(10, "PRIC", out, ""), 0);    // no value entry
    EXPECT_EQ(_GetZNpzn(10, "HRDT", out, ""), 0);    // an entry without values
    EXPECT_EQ(_GetZNpzn(10, "KODO", nullptr, ""), 0);
    // A prefix whose coded form would not fit a word is refused.
    const std::string longPrefix(230, 'A');
    EXPECT_EQ(_GetZNpzn(10, "TEXT", out, (longPrefix + "a").c_str()), 0);
    EXPECT_EQ(iterate(10, "KODO"), kodo);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(TableRecordsTest, TxtPrefixIsCodedAsTheFieldsValues) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    const int32_t d0 = zul::poolFirstPageSet(*state, 10);
    // TEXT keeps at most A = 60 codes: the long value is stored cut.
    ASSERT_EQ(addWord(d0, 10, entryKey(2) + txtForm(std::string(80, 'B'))), 1);
    ASSERT_EQ(addWord(d0, 10, entryKey(2) + txtForm("BETA")), 1);
    const std::vector<std::string> all = iterate(10, "TEXT");
    ASSERT_EQ(all.size(), 2u);
    const std::string stored = all[0];
    ASSERT_LT(stored.size(), 61u);
    ASSERT_EQ(stored, std::string(stored.size(), 'B'));
    // A prefix longer than the stored values is cut as they were.
    EXPECT_EQ(iterate(10, "TEXT", std::string(70, 'B').c_str()), std::vector<std::string>{stored});
    EXPECT_EQ(iterate(10, "TEXT", (stored + "B   ").c_str()), std::vector<std::string>{stored});
    EXPECT_EQ(iterate(10, "TEXT", "B"), (std::vector<std::string>{stored, "BETA"}));
    EXPECT_EQ(messages.count(), 0u);
}

// The bits of a field read back against a bit-by-bit model, at every bit
// position of a byte and widths up to an AMOUNT's 160 bits; the field ends
// the buffer, so a read past its last byte would be seen by the sanitizers.
TEST(RecordBits, ReadsEveryWidthAndPositionAsTheBitModel) {
    std::mt19937 random(11);
    for (int32_t width = 1; width <= 160; ++width) {
        for (int32_t bit = 0; bit < 16; ++bit) {
            const auto bytes = static_cast<std::size_t>((bit + width + 7) / 8);
            std::vector<uint8_t> record(bytes);
            for (uint8_t &b : record) b = static_cast<uint8_t>(random());
            uint8_t target[zul::kPackedFormSize + 1];
            std::memset(target, 0xA5, sizeof target);
            zul::readBits(record.data(), bit, target, width);
            for (int32_t i = 0; i < width; ++i) {
                const int32_t at = bit + i;
                ASSERT_EQ((target[i / 8] >> (i % 8)) & 1, (record[static_cast<std::size_t>(at / 8)] >> (at % 8)) & 1)
                    << "width " << width << " at " << bit << ", bit " << i;
            }
            const int32_t used = (width + 7) / 8;
            if (width % 8) {
                ASSERT_EQ(target[used - 1] >> (width % 8), 0) << "bits past the width are cleared";
            }
            ASSERT_EQ(target[used], 0xA5) << "bytes past the last one are left";
        }
    }
}

// A field written into a record against a bit-by-bit model, at every bit
// position of a byte and widths up to an AMOUNT's 160 bits: its bits take
// the source's, every other bit stays; the field ends the buffer, so a
// write past its last byte would be seen by the sanitizers.
TEST(RecordBits, WritesEveryWidthAndPositionAsTheBitModel) {
    std::mt19937 random(13);
    for (int32_t width = 1; width <= 160; ++width) {
        for (int32_t bit = 0; bit < 16; ++bit) {
            const auto bytes = static_cast<std::size_t>((bit + width + 7) / 8);
            std::vector<uint8_t> record(bytes);
            for (uint8_t &b : record) b = static_cast<uint8_t>(random());
            const std::vector<uint8_t> before = record;
            uint8_t source[zul::kPackedFormSize];
            for (uint8_t &b : source) b = static_cast<uint8_t>(random());
            zul::writeBits(record.data(), bit, source, width);
            for (int32_t at = 0; at < static_cast<int32_t>(bytes) * 8; ++at) {
                const auto byte = static_cast<std::size_t>(at / 8);
                const int32_t i = at - bit;
                const int want = i >= 0 && i < width ? (source[i / 8] >> (i % 8)) & 1 : (before[byte] >> (at % 8)) & 1;
                ASSERT_EQ((record[byte] >> (at % 8)) & 1, want) << "width " << width << " at " << bit << ", bit " << at;
            }
        }
    }
}

// A SHORT or LONG field's text read from a record is the text its packed
// decoder and its kind give (the general way through the work record), for
// every form its bits can hold, at any bit position, refusals included.
TEST_F(TableRecordsTest, WholeNumberFieldTextsAreTheDecodersTexts) {
    struct Case {
        FieldKind kind;
        int16_t a;
        int16_t b;
        int16_t width;  // bits the record holds (wider than A: forms the decoder refuses)
    };
    const Case cases[] = {
        {FieldKind::Short, 10, 0, 10},  {FieldKind::Short, 16, 0, 16},  {FieldKind::Short, 16, 100, 16},
        {FieldKind::Short, 7, -50, 7},  {FieldKind::Short, 4, 3, 8},    {FieldKind::Long, 15, 0, 15},
        {FieldKind::Long, 20, 0, 20},   {FieldKind::Long, 30, 0, 30},   {FieldKind::Long, 25, 0, 32},
    };
    std::mt19937 random(11);
    for (const Case &c : cases) {
        zul::TableField f{};
        f.kind = c.kind;
        f.kindCode = c.kind == FieldKind::Short ? zul::kKindCodeShort : zul::kKindCodeLong;
        f.codecs = zul::codecsOf(c.kind);
        f.a = c.a;
        f.b = c.b;
        f.firstWidth = c.width;
        for (int i = 0; i < 200; ++i) {
            f.bytePosition = static_cast<int32_t>(random() % 3);
            f.bitPosition = static_cast<uint8_t>(random() % 8);
            uint8_t record[16];
            for (uint8_t &byte : record) byte = static_cast<uint8_t>(random());
            // The extremes of the width among the random forms.
            if (i < 2) {
                const uint32_t form = i == 0 ? 0u : static_cast<uint32_t>((uint64_t{1} << c.width) - 1);
                for (int32_t b = 0; b < c.width; ++b) {
                    const int32_t at = f.bytePosition * 8 + f.bitPosition + b;
                    record[at / 8] = static_cast<uint8_t>((record[at / 8] & ~(1u << (at % 8))) |
                                                          (((form >> b) & 1u) << (at % 8)));
                }
            }
            SCOPED_TRACE(testing::Message() << "A " << c.a << " B " << c.b << " width " << c.width << " at "
                                            << f.bytePosition << "." << int{f.bitPosition} << " case " << i);
            uint8_t packed[zul::kCodecSlotSize] = {};
            zul::loadFieldCode(record, f, packed);
            char expected[ZUL_VALUE_SIZE] = "x";
            const size_t before = messages.count();
            const int32_t want = zul::decodeFieldText(f.codecs.decodePacked, f, packed, expected, sizeof expected);
            const size_t shown = messages.count() - before;
            char got[ZUL_VALUE_SIZE] = "x";
            ASSERT_EQ(zul::fieldText(record, f, got, sizeof got), want);
            EXPECT_EQ(messages.count() - before, 2 * shown) << "a refusal shows its message once more";
            if (want == 1) {
                EXPECT_STREQ(got, expected);
            }
            char cut[4] = "xxx";
            ASSERT_EQ(zul::fieldText(record, f, cut, sizeof cut), want);
            if (want == 1) {
                EXPECT_EQ(std::string(cut), std::string(expected).substr(0, 3));
            }
        }
    }
}

// SHORT and LONG values print as "%d" and "%ld" do, cut to the output's size.
TEST(ValueText, WholeNumbersPrintAsDecimalAndAreCut) {
    const int32_t longs[] = {0, 7, -1, 123456, INT32_MIN, INT32_MAX};
    for (const int32_t v : longs) {
        uint8_t work[32] = {};
        std::memcpy(work, &v, sizeof v);
        char out[32] = {};
        zul::formatFieldValue(work, zul::kKindCodeLong, out, sizeof out);
        EXPECT_EQ(std::string(out), std::to_string(v));
        char cut[4] = "xxx";
        zul::formatFieldValue(work, zul::kKindCodeLong, cut, sizeof cut);
        EXPECT_EQ(std::string(cut), std::to_string(v).substr(0, 3));
    }
    const int16_t shorts[] = {0, -5, INT16_MIN, INT16_MAX};
    for (const int16_t v : shorts) {
        uint8_t work[32] = {};
        std::memcpy(work, &v, sizeof v);
        char out[8] = {};
        zul::formatFieldValue(work, zul::kKindCodeShort, out, sizeof out);
        EXPECT_EQ(std::string(out), std::to_string(v));
    }
    char untouched[2] = "x";
    const uint8_t work[32] = {1};
    zul::formatFieldValue(work, zul::kKindCodeShort, untouched, 0);
    EXPECT_STREQ(untouched, "x");
}

}  // namespace
