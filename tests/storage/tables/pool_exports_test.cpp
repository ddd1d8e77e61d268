// Pools: filled empty or from their pool files, written, planned and freed.
// Round trips of an "L" and an "S" pool, the byte layout of a pool file,
// damaged files, and the refusals of the exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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
using zul::test::date;
using zul::test::timeOfDay;
using zul::test::txtForm;
using zul::test::digits;
using zul::test::entryKey;

namespace {

// Gives v as four bytes, low byte first, so le32(1025) is 01 04 00 00. The braced list builds the
// string from single characters and keeps the zero bytes, at which a string made from a char
// pointer would end.
std::string le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Seven texts, out of sorted order, where "AB" is also the start of "ABC" and "ABD". Their number
// counts in the tests: it sets the width of the TEXT value index and matches the r % 7 in fillS.
const char *const kTexts[] = {"ALPHA", "ABC", "ABD", "BETA", "GAMMA", "AB", "DELTA"};

// The usual path of a test is fill, snapshot, write, free, read, and compare with a second
// snapshot. An ASSERT that fails inside a helper returns from that helper and not from the test
// that called it, so the test goes on with a partly filled pool.
class PoolTest : public zul::test::TableLayerTest {
protected:
    // Pool 0 filled: FIR with fir records and their two keys, SEC with sec
    // records, THI with thi records whose NAME texts go to the value file
    // "POOL0b".
    void fillL(int fir, int sec, int thi) {
        ASSERT_EQ(_InitPull(header, 0), 0);
        // The name is the pool file's name with a "b" added, so a later _ReadPull of "POOL0" finds
        // the texts beside its pool file. Tests that read the NAME texts back must therefore write
        // the pool as "POOL0".
        std::FILE *values = std::fopen(dataFile("POOL0b").c_str(), "w+b");
        ASSERT_NE(values, nullptr);
        // Held in an optional so that the scope can be ended by hand below, before the file it
        // names is closed.
        std::optional<zul::CodecScope> codec(std::in_place, nullptr, values, uint8_t{1});
        Table &f = table("FIR");
        for (int r = 0; r < fir; ++r) {
            uint8_t *rec = zul::AddRecord(*state, f);
            ASSERT_NE(rec, nullptr);
            // KODO has 10 bits, which hold 0 to 1023. The remainder keeps the value at 999 or less
            // however many records are asked for.
            const auto kodo = static_cast<int16_t>(r % 1000);
            const int32_t nomr = r * 37 - 1000;
            // Years run from -69 to 10, months from 1 to 12 and days from 1 to 28, so every r
            // gives a date that exists. Record 1499 gets year 59 - 69 = -10, month 12 and day 16.
            const FieldDateTime d = date(r % 80 - 69, r % 12 + 1, r % 28 + 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(f, "KODO"), &kodo), 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(f, "NOMR"), &nomr), 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(f, "HRDT"), &d), 1);
            // The record number ends both index words of the record: four characters of 5 bits,
            // enough for 20 bits. Records with equal key values still get different words.
            const std::string rn = digits(static_cast<uint32_t>(r), 4);
            // AddRecord has already counted the record, so the words go in through addWord, which
            // leaves recordCount alone.
            ASSERT_EQ(addWord(f.firstDictionary, 0,
                              characterForm(FieldKind::Short, kodo, 10) + characterForm(FieldKind::Long, nomr, 20) + rn),
                      1);
            ASSERT_EQ(addWord(f.firstDictionary + 1, 0, characterForm(FieldKind::Date, d) + rn), 1);
        }
        Table &s = table("SEC");
        for (int r = 0; r < sec; ++r) {
            uint8_t *rec = zul::AddRecord(*state, s);
            ASSERT_NE(rec, nullptr);
            const int32_t nomr = 5 + r;
            const FieldDateTime t = timeOfDay(12 + r % 12, 34, 56 - r % 50);
            ASSERT_EQ(zul::storeFieldValue(rec, field(s, "NOMR"), &nomr), 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(s, "TIMS"), &t), 1);
        }
        Table &t = table("THI");
        for (int r = 0; r < thi; ++r) {
            uint8_t *rec = zul::AddRecord(*state, t);
            ASSERT_NE(rec, nullptr);
            char summ[24];
            char binn[12];
            char name[32];
            // Record 17 gets "-17.7" as its SUMM.
            std::snprintf(summ, sizeof summ, "-%d.%d", r, r % 10);
            std::snprintf(binn, sizeof binn, "%d", r * 7919);
            // Every fifth record, from r = 4 on, gets an empty name. The empty format ignores the
            // extra argument r, which the language allows.
            std::snprintf(name, sizeof name, r % 5 == 4 ? "" : "NAME %d", r);
            // Counts down from 1023, the largest value 10 bits hold, and starts again after 0, so
            // the top of the range is tested from the first record on.
            const auto kodo = static_cast<int16_t>(1023 - r % 1024);
            ASSERT_EQ(zul::storeFieldValue(rec, field(t, "SUMM"), summ), 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(t, "BINN"), binn), 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(t, "NAME"), name), 1);
            ASSERT_EQ(zul::storeFieldValue(rec, field(t, "KODO"), &kodo), 1);
        }
        // The order matters: the codec scope still names the value file, so it has to end before
        // the file is closed.
        codec.reset();
        std::fclose(values);
    }

    // Pool 10 filled: values of KODO (entry 1), HRDT (entry 0) and TEXT
    // (entry 2) in the value dictionary, and records records of ORG in its
    // all-fields key and its KODO key.
    void fillS(int kodoValues, int records) {
        ASSERT_EQ(_InitPull(header, 10), 0);
        // The first page set of a model "S" pool is its value dictionary. The page sets of ORG's
        // keys come after it.
        const int32_t d0 = zul::poolFirstPageSet(*state, 10);
        for (int v = 0; v < kodoValues; ++v)
            ASSERT_EQ(addWord(d0, 10, entryKey(1) + characterForm(FieldKind::Short, static_cast<int16_t>(v * 3), 10)), 1);
        // Ten dates, with years -60, -53 and so on up to 3. They are added after the KODO values
        // but sort before them, because their words begin with the key of entry 0.
        for (int y = -60; y < 10; y += 7) ASSERT_EQ(addWord(d0, 10, entryKey(0) + characterForm(FieldKind::Date, date(y, 2, 3))), 1);
        for (const char *text : kTexts) ASSERT_EQ(addWord(d0, 10, entryKey(2) + txtForm(text)), 1);
        Table &org = table("ORG");
        char word[zul::kSharedWordSize];
        for (int r = 0; r < records; ++r) {
            // The KODO part of a record is an index into the values added above and not the value
            // itself, so it has to stay below kodoValues, which must not be 0.
            const int kodo = r % kodoValues;
            const std::string rn = digits(static_cast<uint32_t>(r), 4);
            // The word joins the KODO index in two characters, an index below 7 in one, a DOUBLE
            // and the record number. The DOUBLE starts at -3 and reaches zero at r = 12, so
            // negative, zero and positive values all occur when there are more than 13 records.
            const std::string all = digits(static_cast<uint32_t>(kodo), 2) + digits(static_cast<uint32_t>(r % 7), 1) +
                                    characterForm(FieldKind::Double, r * 0.25 - 3) + rn;
            std::snprintf(word, sizeof word, "%s", all.c_str());
            // This addW raises recordCount for each new word, which is how a record of ORG gets
            // counted. The second key goes in through addWord, or the record would count twice.
            ASSERT_EQ(zul::addW(*state, org.firstDictionary, org, 0, word), 1);
            ASSERT_EQ(addWord(org.firstDictionary + 1, 10, digits(static_cast<uint32_t>(kodo), 2) + rn), 1);
        }
    }

    // Holds copies and no pointers into the pool, so it stays valid after _FreePull and can be
    // compared with the pool read back.
    struct Snapshot {
        std::vector<std::vector<std::string>> words;
        std::vector<int32_t> counts;
        std::vector<std::vector<std::string>> records;
    };
    Snapshot snapshot(int32_t pool) {
        Snapshot s;
        s.words = poolWords(pool);
        for (int32_t i = zul::poolFirstTableIndex(*state, pool); i < zul::poolEndTableIndex(*state, pool); ++i) {
            Table &t = *state->tables[i];
            s.counts.push_back(t.recordCount);
            // Tables without record blocks add no element here, so a position in records is not a
            // table number. Pools compare equal only if the same number of tables had blocks.
            if (t.recordBlocks) s.records.push_back(records(t));
        }
        return s;
    }
    void expectSame(const Snapshot &a, const Snapshot &b) {
        EXPECT_EQ(a.counts, b.counts);
        EXPECT_EQ(a.records, b.records);
        // This has to be an ASSERT, since the loop below indexes both vectors by the size of the
        // first.
        ASSERT_EQ(a.words.size(), b.words.size());
        for (std::size_t d = 0; d < a.words.size(); ++d) EXPECT_EQ(a.words[d], b.words[d]) << "page set " << d;
    }
    // What a freed pool and a refused read must both leave behind: the empty flag set, both file
    // pointers null, no records counted and no pages held.
    void expectEmptyPool(int32_t pool) {
        EXPECT_EQ(state->poolEmpty[pool], 1);
        EXPECT_EQ(state->poolSourceFiles[pool], nullptr);
        EXPECT_EQ(state->poolFiles[pool], nullptr);
        for (int32_t i = zul::poolFirstTableIndex(*state, pool); i < zul::poolEndTableIndex(*state, pool); ++i)
            EXPECT_EQ(state->tables[i]->recordCount, 0);
        for (int32_t d = zul::poolFirstPageSet(*state, pool); d < zul::poolEndPageSet(*state, pool); ++d)
            EXPECT_EQ(state->pageSets[d].lastPage, nullptr);
    }
    std::string fieldText(int32_t value, const char *fieldName, const char *tableName) {
        // The starting "x" shows up in the result if the export reports success without writing a
        // text.
        char out[ZUL_VALUE_TEXT_SIZE] = "x";
        if (_GetZnField(value, fieldName, out, tableName) != 1) return "<refused>";
        return out;
    }
};

TEST_F(PoolTest, ModelLRoundTripKeepsCountsRecordsWordsAndValues) {
    // 1,500 records of FIR need two record blocks, since a block holds 1,024.
    fillL(1500, 30, 40);
    const Snapshot before = snapshot(0);
    // The keys need more than one page, so reads come from the file later.
    ASSERT_GT(state->pageSets[table("FIR").firstDictionary].lastPage[0], 0);
    ASSERT_EQ(_WritePull(header, 0, "POOL0"), 0);
    // The pool is freed before it is read, because _ReadPull refuses a filled pool and because the
    // comparison should see what came from the file.
    ASSERT_EQ(_FreePull(header, 0), 0);
    expectEmptyPool(0);
    ASSERT_EQ(_ReadPull(header, 0, "POOL0"), 0);
    EXPECT_EQ(messages.count(), 0u);
    expectSame(before, snapshot(0));

    // The values read back through the field export, the CHARC texts from
    // the value file beside the pool file.
    Table &t = table("THI");
    // Records 4 and 39 have the empty name, 0 and 17 a written one. BINN comes back padded to
    // eight digits: record 17 gives 17 * 7919 = 134623, shown as "00134623".
    for (int r : {0, 4, 17, 39}) {
        const uint8_t *rec = zul::tableRecord(t, r);
        EXPECT_EQ(fieldText(code(rec, field(t, "NAME")), "NAME", "THI"),
                  r % 5 == 4 ? std::string() : "NAME " + std::to_string(r));
        EXPECT_EQ(fieldText(code(rec, field(t, "BINN")), "BINN", "THI"), zul::test::formatted("%08d", r * 7919));
        EXPECT_EQ(fieldText(code(rec, field(t, "KODO")), "KODO", "THI"), std::to_string(1023 - r));
    }
    Table &f = table("FIR");
    // Record 1499 is the last one and lies in the second block. Its year -10 is shown as -1910.
    EXPECT_EQ(fieldText(code(zul::tableRecord(f, 1499), field(f, "HRDT")), "HRDT", "FIR"), "-1910.12.16");
    Table &s = table("SEC");
    EXPECT_EQ(fieldText(code(zul::tableRecord(s, 0), field(s, "TIMS")), "TIMS", "SEC"), "12.34.56");

    // Group one is read-only.
    char word[zul::kSharedWordSize] = "\x81\x82";
    EXPECT_EQ(zul::addW(*state, f.firstDictionary, f, 0, word), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kReadOnlyDictionary);
    EXPECT_EQ(messages.last().caption, msg::kAddWCaption);

    // Freeing the pool closes its value file: the CHARC codecs keep no
    // pointer to it (the field exports name it only for their own call),
    // and a text asked for then is refused.
    ASSERT_EQ(zul::codecContext().charcFile, nullptr);
    // The code is taken while the pool is still filled, since the record it comes from goes away
    // with _FreePull.
    const int32_t nameCode = code(zul::tableRecord(t, 0), field(t, "NAME"));
    ASSERT_EQ(_FreePull(header, 0), 0);
    EXPECT_EQ(zul::codecContext().charcFile, nullptr);
    char text[ZUL_VALUE_TEXT_SIZE] = {};
    uint8_t packed[zul::kCodecSlotSize] = {};
    std::memcpy(packed, &nameCode, sizeof nameCode);
    EXPECT_EQ(zul::decodeFieldText(field(t, "NAME").codecs.decodePacked, field(t, "NAME"), packed, text, sizeof text), 0);
}

TEST_F(PoolTest, ModelSRoundTripKeepsWordsCountsAndValueIndexes) {
    fillS(40, 300);
    const Snapshot before = snapshot(10);
    ASSERT_EQ(_WritePull(header, 10, "POOL10"), 0);
    ASSERT_EQ(_FreePull(header, 10), 0);
    expectEmptyPool(10);
    ASSERT_EQ(_ReadPull(header, 10, "POOL10"), 0);
    expectSame(before, snapshot(10));
    EXPECT_EQ(table("ORG").recordCount, 300);
    // 300 records need 9 bits: two characters of a record number.
    EXPECT_EQ(table("ORG").recordNumberWidth, 2);

    // The value entries: first numbers and widths of their value indexes.
    const zul::PoolValueList &list = *state->poolValueLists[10];
    EXPECT_EQ(list.firstNumbers[0], 1);   // 10 dates sort first (key 0x80 0x80)
    // Ten indexes, 0 to 9, fit one character of 5 bits, which can tell 32 values apart.
    EXPECT_EQ(list.codeWidths[0], 1);
    EXPECT_EQ(list.firstNumbers[1], 11);  // then 40 KODO values: 6 bits, 2 characters
    EXPECT_EQ(list.codeWidths[1], 2);
    // 11 + 40 = 51: each entry starts right after the last word of the one before it. The seven
    // texts then take numbers 51 to 57 and need one character.
    EXPECT_EQ(list.firstNumbers[2], 51);
    EXPECT_EQ(list.codeWidths[2], 1);
    // The KODO key of ORG takes its width from the value entry.
    EXPECT_EQ(table("ORG").keys[1].length, 2);

    // Value indexes give the values.
    EXPECT_EQ(fieldText(0, "KODO", "ORG"), "0");
    // The export takes an index within the entry, counted from 0, and gives the value stored
    // there: 39 * 3 = 117. In the same way index 1 of HRDT is the second date, year -53.
    EXPECT_EQ(fieldText(39, "KODO", "ORG"), "117");
    EXPECT_EQ(fieldText(1, "HRDT", "ORG"), "-1953.02.03");
    EXPECT_EQ(fieldText(40, "KODO", "ORG"), "<refused>");  // past the entry: another entry's word
    // The dictionary holds 10 + 40 + 7 = 57 words, so this index lies past all of them and not
    // just past its entry.
    EXPECT_EQ(fieldText(1000, "KODO", "ORG"), "<refused>");

    // Group two stays writable.
    EXPECT_EQ(addWord(table("ORG").firstDictionary + 1, 10, digits(1, 2) + digits(999, 4)), 1);
}

TEST_F(PoolTest, WritingBackOverTheSourceFileLosesNothing) {
    fillL(1500, 3, 3);
    fillS(40, 300);
    for (int32_t pool : {0, 10}) {
        SCOPED_TRACE(pool);
        const std::string name = "POOL" + std::to_string(pool);
        const Snapshot before = snapshot(pool);
        ASSERT_EQ(_WritePull(header, pool, name.c_str()), 0);
        // The bytes of the first write are the yardstick for both writes over the same file below.
        const std::string first = dir.read("data/" + name);
        ASSERT_EQ(_FreePull(header, pool), 0);
        ASSERT_EQ(_ReadPull(header, pool, name.c_str()), 0);
        // Written back while nearly all pages are still in the file.
        ASSERT_EQ(_WritePull(header, pool, name.c_str()), 0);
        EXPECT_EQ(dir.read("data/" + name), first);
        // The second write in a row finds the source file already replaced by the first, so it
        // checks that the pool can still get at its pages afterwards.
        ASSERT_EQ(_WritePull(header, pool, name.c_str()), 0);
        EXPECT_EQ(dir.read("data/" + name), first);
        // This comparison waits until after the writes, because it walks every word and would
        // bring in pages that the writes should meet still in the file.
        expectSame(before, snapshot(pool));
        ASSERT_EQ(_FreePull(header, pool), 0);
        ASSERT_EQ(_ReadPull(header, pool, name.c_str()), 0);
        expectSame(before, snapshot(pool));
    }
}

TEST_F(PoolTest, SecondWriteWritesTheSameFileAndKeepsThePageCounts) {
    fillL(1500, 3, 3);
    // A reference into the engine's state and not a copy, so the checks below see any change a
    // write makes to the page count.
    const zul::pages::PageSet &key = state->pageSets[table("FIR").firstDictionary];
    const int16_t last = key.lastPage[0];
    ASSERT_EQ(_WritePull(header, 0, "A"), 0);
    EXPECT_EQ(key.lastPage[0], last);
    ASSERT_EQ(_WritePull(header, 0, "B"), 0);
    EXPECT_EQ(key.lastPage[0], last);
    EXPECT_EQ(dir.read("data/A"), dir.read("data/B"));
    EXPECT_FALSE(dir.read("data/A").empty());
}

// Pool 0 right after _InitPull, with one record in SEC.
std::string tinyPoolFile() {
    // Three 16-bit numbers, low byte first: one segment, one page, page length 0. The length 6 is
    // given because the bytes contain zeros.
    const std::string emptyKey("\x01\x00\x01\x00\x00\x00", 6);
    // 41 bytes in all. The counts stand at 0, 16 and 20, FIR's two keys at 4 and 10, the names at
    // 24, 28 and 37, and SEC's one record at 32. The damaged-file cases replace bytes at these
    // offsets, so a change of layout here must be carried over to them.
    return le32(0) + emptyKey + emptyKey +                       // FIR: no records, two empty keys
           le32(1) +                                             // SEC: one record, no keys
           le32(0) +                                             // THI
           std::string("FIR\0", 4) + std::string("SEC\0", 4) +  // names and records
           // NOMR 5 (+2^19) in bits 0..19, TIMS 123,456 in bits 20..39.
           std::string("\x05\x00\x08\x24\x1E", 5) + std::string("THI\0", 4);
}

TEST_F(PoolTest, PoolFileLayout) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    Table &s = table("SEC");
    uint8_t *rec = zul::AddRecord(*state, s);
    ASSERT_NE(rec, nullptr);
    const int32_t nomr = 5;
    const FieldDateTime t = timeOfDay(12, 34, 56);
    ASSERT_EQ(zul::storeFieldValue(rec, field(s, "NOMR"), &nomr), 1);
    ASSERT_EQ(zul::storeFieldValue(rec, field(s, "TIMS"), &t), 1);
    ASSERT_EQ(_WritePull(header, 0, "TINY"), 0);
    EXPECT_EQ(dir.read("data/TINY"), tinyPoolFile());

    // A model "S" pool starts with its value dictionary.
    ASSERT_EQ(_InitPull(header, 10), 0);
    ASSERT_EQ(_WritePull(header, 10, "TINYS"), 0);
    const std::string emptySet("\x01\x00\x01\x00\x00\x00", 6);
    // Value dictionary first, then ORG's record count and its two keys: 6 + 4 + 6 + 6 = 22 bytes.
    EXPECT_EQ(dir.read("data/TINYS"), emptySet + le32(0) + emptySet + emptySet);
}

TEST_F(PoolTest, GoldenStatistics) {
    dir.write("data/TINY", tinyPoolFile());
    fillL(40, 2, 2);
    ASSERT_EQ(_WritePull(header, 0, "SMALL"), 0);
    // The planner refuses a filled pool, so the pool has to be freed before the first plan.
    ASSERT_EQ(_FreePull(header, 0), 0);

    ASSERT_EQ(_PlanPull(header, 0, "TINY", "0,1,7"), 0);
    // The shares divide the 41 bytes. A count is charged to what follows it: FIR's first key has 4
    // + 6 = 10 bytes, or 24.39%, and FIR's table part has the counts of SEC and THI plus its name,
    // 12 bytes or 29.27%. Page set 7 of the list is not in the pool and gets no heading.
    EXPECT_EQ(dir.read("data/ZUL.SXM"),
              "====================== SLV =====================\n"
              "FIR(SLV0)=24.39%.[kwords=0,kpages=0,full=0.00%]\n"
              "FIR(SLV1)=14.63%.[kwords=0,kpages=0,full=0.00%]\n"
              "====================== TBL =====================\n"
              "FIR(TBL0)=29.27%\n"
              "SEC(TBL1)=21.95%\n"
              "THI(TBL2)=9.76%\n"
              "====================== SLV0 =====================\n"
              "====================== SLV1 =====================\n");
    expectEmptyPool(0);

    ASSERT_EQ(_PlanPull(header, 0, "SMALL", "1[2"), 0);
    const std::string text = dir.read("data/ZUL.SXM");
    const std::string file = dir.read("data/SMALL");
    // The words of page set 1 (the date key of FIR), in order, after the statistics.
    std::string expected = "====================== SLV1 =====================\n";
    std::vector<std::string> dates;
    for (int r = 0; r < 40; ++r)
        dates.push_back(characterForm(FieldKind::Date, date(r % 80 - 69, r % 12 + 1, r % 28 + 1)) +
                        digits(static_cast<uint32_t>(r), 4));
    // std::string compares its characters as unsigned bytes, so characters from 0x80 up sort by
    // their 5-bit value, as the dictionary orders them.
    std::sort(dates.begin(), dates.end());
    for (const std::string &w : dates) expected += w + "\n";
    // Checked first because the sizes are unsigned: a shorter text would make the subtraction
    // below wrap round and substr throw.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    EXPECT_NE(text.find("FIR(SLV0)="), std::string::npos);
    EXPECT_EQ(text.find("SLV2"), std::string::npos);  // the list ends at "["
    expectEmptyPool(0);
    EXPECT_EQ(_FreePull(header, 0), 0);
    EXPECT_EQ(messages.count(), 0u);

    // An empty file prints shares of 0.00 and stops where a table is due.
    dir.write("data/EMPTY", "");
    ASSERT_EQ(_PlanPull(header, 0, "EMPTY", ""), 0);
    EXPECT_EQ(dir.read("data/ZUL.SXM"), "====================== SLV =====================\n");
}

TEST_F(PoolTest, GoldenStatisticsOfAModelSPool) {
    ASSERT_EQ(_InitPull(header, 10), 0);
    ASSERT_EQ(addWord(zul::poolFirstPageSet(*state, 10), 10, entryKey(1) + digits(5, 2)), 1);
    ASSERT_EQ(_WritePull(header, 10, "S"), 0);
    ASSERT_EQ(_FreePull(header, 10), 0);
    const std::string file = dir.read("data/S");
    ASSERT_EQ(_PlanPull(header, 10, "S", "0"), 0);
    // What is left for the value dictionary once ORG's record count (4 bytes) and its two empty
    // keys (6 each) are taken off. The "full" figure sets the bytes of a page set against 4094 for
    // its one page.
    const double valueShare = (static_cast<double>(file.size()) - 4 - 12) * 100.0 / static_cast<double>(file.size());
    const double valueFull = (static_cast<double>(file.size()) - 4 - 12) * 100.0 / 4094.0;
    EXPECT_EQ(dir.read("data/ZUL.SXM"),
              "====================== SLV =====================\n" +
                  zul::test::formatted("PZN(SLV0)=%4.2f%%.[kpages=1,full=%4.2f%%]\n", valueShare, valueFull) +
                  zul::test::formatted("ORG(SLV1)=%4.2f%%.[kwords=0,kpages=1,full=%4.2f%%]\n",
                                       1000.0 / static_cast<double>(file.size()), 10.0 * 100 / 4094) +
                  zul::test::formatted("ORG(SLV2)=%4.2f%%.[kwords=0,kpages=1,full=%4.2f%%]\n",
                                       600.0 / static_cast<double>(file.size()), 6.0 * 100 / 4094) +
                  "====================== SLV0 =====================\n" + entryKey(1) + digits(5, 2) + "\n");
}

// ---- damaged files ---------------------------------------------------------------

TEST_F(PoolTest, DamagedPoolFilesAreRefusedAndLeaveAnEmptyPool) {
    const std::string good = tinyPoolFile();
    struct Case {
        const char *what;
        std::size_t at;
        std::string bytes;
    };
    // Each case overwrites bytes at one offset of the good file and keeps its length. Numbers are
    // low byte first: 91 01 is 401 and 88 13 is 5,000. The record counts are one past the limit in
    // blocks of 1,024: 2049 for FIR and 10241 for SEC.
    const Case cases[] = {
        {"no segments", 4, std::string("\x00\x00", 2)},
        {"401 segments", 4, "\x91\x01"},
        {"negative segments", 4, "\xFF\xFF"},
        {"no pages", 6, std::string("\x00\x00", 2)},
        {"5,000 pages", 6, "\x88\x13"},
        {"page length 1", 8, std::string("\x01\x00", 2)},
        {"page length 5,000", 8, "\x88\x13"},
        {"page data past the end", 8, "\xFE\x0F"},
        {"FIR past its capacity", 0, le32(2049)},
        {"SEC past its capacity", 16, le32(10241)},
        {"negative record count", 16, le32(0xFFFFFFFF)},
        {"more records than the file holds", 16, le32(2)},
        {"another table's name", 24, std::string("XYZ\0", 4)},
        {"name without terminator", 24, "FIRX"},
    };
    std::vector<std::string> files;
    for (const Case &c : cases) {
        std::string bytes = good;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        files.push_back(bytes);
    }
    // THI (capacity 1) with 1,025 records that are all there.
    std::string overfull = good;
    // Offset 20 is THI's count, and THI comes last in the file, so the records can simply be
    // appended. With the data present, the capacity is the reason left for refusing it.
    overfull.replace(20, 4, le32(1025));
    overfull += std::string(1025 * static_cast<std::size_t>(table("THI").recordLength), '\0');
    files.push_back(overfull);
    // Every cut of the file short of its end.
    for (std::size_t n = 0; n < good.size(); ++n) files.push_back(good.substr(0, n));

    for (std::size_t i = 0; i < files.size(); ++i) {
        // Files 0 to 13 are the table's cases, 14 is the overfull one, and the cuts follow: file
        // 15 is the cut at 0, since 15 - 14 - 1 = 0.
        SCOPED_TRACE(i <= std::size(cases) ? "case " + std::to_string(i) : "cut at " + std::to_string(i - std::size(cases) - 1));
        dir.write("data/BAD", files[i]);
        // A value file stands beside the damaged one, so the refusal is tested with both files of
        // a pool present.
        dir.write("data/BADb", "values");
        messages.clear();
        EXPECT_EQ(_ReadPull(header, 0, "BAD"), 1);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().caption, msg::kReadPullCaption);
        EXPECT_EQ(messages.last().text, zul::test::formatted(msg::kPoolFileDamaged, "data\\BAD"));
        expectEmptyPool(0);
        // The same damage stops the planner.
        messages.clear();
        const int32_t planned = _PlanPull(header, 0, "BAD", "0");
        // The planner's result is checked for the edited files but not for the cuts, because a
        // file may end where a table is due: the cut at 0 is an empty file, which plans with 0.
        if (i <= std::size(cases)) {
            EXPECT_EQ(planned, 1);
        }
        expectEmptyPool(0);
    }
    // The pool is usable again.
    dir.write("data/GOOD", good);
    EXPECT_EQ(_ReadPull(header, 0, "GOOD"), 0);
    EXPECT_EQ(table("SEC").recordCount, 1);
}

TEST_F(PoolTest, DamagedModelSFileIsRefused) {
    fillS(40, 300);
    ASSERT_EQ(_WritePull(header, 10, "POOL10"), 0);
    ASSERT_EQ(_FreePull(header, 10), 0);
    const std::string good = dir.read("data/POOL10");
    // Empty, inside the first number, one byte past the first six-byte header, in the middle, and
    // one byte short of the end.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(n);
        dir.write("data/CUT", good.substr(0, n));
        EXPECT_EQ(_ReadPull(header, 10, "CUT"), 1);
        expectEmptyPool(10);
    }
}

// ---- refusals of the exports ----------------------------------------------------

TEST_F(PoolTest, BadPoolNumbersAreRefused) {
    struct Export {
        const char *caption;
        // std::function lets exports with different parameters share one table, each lambda
        // filling in the arguments that do not matter here.
        std::function<int32_t(int32_t)> call;
    };
    const Export exports[] = {
        {msg::kInitPullCaption, [&](int32_t p) { return _InitPull(header, p); }},
        {msg::kReadPullCaption, [&](int32_t p) { return _ReadPull(header, p, "X"); }},
        {msg::kWritePullCaption, [&](int32_t p) { return _WritePull(header, p, "X"); }},
        {msg::kPlanPullCaption, [&](int32_t p) { return _PlanPull(header, p, "X", ""); }},
        {msg::kFreePullCaption, [&](int32_t p) { return _FreePull(header, p); }},
    };
    for (const Export &e : exports)
        for (int32_t pool : {1, 11, -1, 9, 20, 1000}) {
            SCOPED_TRACE(testing::Message() << e.caption << " pool " << pool);
            messages.clear();
            // No file "X" exists and both real pools are empty, yet the message is the one about
            // the number. The number is therefore checked before the file or the state of the
            // pool.
            EXPECT_EQ(e.call(pool), 1);
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().text, msg::kBadPoolNumber);
            EXPECT_EQ(messages.last().caption, e.caption);
        }
}

TEST_F(PoolTest, FilledPoolsAreNotFilledAgain) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    // A good file, so that the refusals below cannot come from a missing or damaged one.
    dir.write("data/TINY", tinyPoolFile());
    const std::pair<const char *, std::function<int32_t()>> calls[] = {
        {msg::kInitPullCaption, [&] { return _InitPull(header, 0); }},
        {msg::kReadPullCaption, [&] { return _ReadPull(header, 0, "TINY"); }},
        {msg::kPlanPullCaption, [&] { return _PlanPull(header, 0, "TINY", ""); }},
    };
    for (const auto &[caption, call] : calls) {
        messages.clear();
        EXPECT_EQ(call(), 1);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, msg::kPoolNotFree);
        EXPECT_EQ(messages.last().caption, caption);
    }
    // The refused calls leave the pool as it was: filled, though without records.
    EXPECT_EQ(state->poolEmpty[0], 0);
}

TEST_F(PoolTest, EmptyPoolsMissingFilesAndUnwritableFiles) {
    // A missing pool file: 1, no message, nothing allocated.
    EXPECT_EQ(_ReadPull(header, 0, "MISSING"), 1);
    EXPECT_EQ(messages.count(), 0u);
    expectEmptyPool(0);
    // An empty pool is not written.
    EXPECT_EQ(_WritePull(header, 0, "X"), 1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kPoolNotInitialised);
    EXPECT_EQ(messages.last().caption, msg::kWritePullCaption);
    // The refusal comes before the file is created, so no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dataFile("X")));
    // Freeing an empty pool is harmless, also twice.
    EXPECT_EQ(_FreePull(header, 0), 0);
    EXPECT_EQ(_FreePull(header, 0), 0);
    // A file that cannot be created: 1 with a message, nothing else changed.
    fillL(3, 3, 3);
    messages.clear();
    EXPECT_EQ(_WritePull(header, 0, "NOFOLDER\\POOL0"), 1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, zul::test::formatted(msg::kPoolFileNotWritten, "data\\NOFOLDER\\POOL0"));
    EXPECT_EQ(messages.last().caption, msg::kWritePullCaption);
    // The failed write leaves the records in memory, so the pool could still be written under
    // another name.
    EXPECT_EQ(table("FIR").recordCount, 3);
    // A planner without its file: 1 with a message.
    ASSERT_EQ(_FreePull(header, 0), 0);
    messages.clear();
    // Unlike _ReadPull, which returns 1 without a message for a missing file, the planner reports
    // it.
    EXPECT_EQ(_PlanPull(header, 0, "MISSING", ""), 1);
    EXPECT_EQ(messages.count(), 1u);
    expectEmptyPool(0);
}

TEST_F(PoolTest, NullNamesAndListsDoNoHarm) {
    EXPECT_EQ(_ReadPull(header, 0, nullptr), 1);  // the data folder itself
    expectEmptyPool(0);
    fillL(2, 2, 2);
    EXPECT_EQ(_WritePull(header, 0, nullptr), 1);
    EXPECT_EQ(_WritePull(header, 0, "P"), 0);
    ASSERT_EQ(_FreePull(header, 0), 0);
    // A null list is taken like an empty one: the statistics are made and no page set is listed.
    EXPECT_EQ(_PlanPull(header, 0, "P", nullptr), 0);
    expectEmptyPool(0);
}

TEST_F(PoolTest, HeaderWithoutEngineIsAQuietSuccess) {
    // All words are zero, so the header leads to no engine. The exports then return 0 without a
    // message, even for a file that does not exist.
    uintptr_t other[ZUL_HEADER_WORDS] = {};
    EXPECT_EQ(_InitPull(other, 0), 0);
    EXPECT_EQ(_ReadPull(other, 0, "X"), 0);
    EXPECT_EQ(_WritePull(other, 0, "X"), 0);
    EXPECT_EQ(_PlanPull(other, 0, "X", ""), 0);
    EXPECT_EQ(_FreePull(other, 0), 0);
    EXPECT_EQ(messages.count(), 0u);
    // _InitPull returned 0, yet pool 0 of the running engine is still empty: the calls did not
    // reach it.
    EXPECT_EQ(state->poolEmpty[0], 1);
}

TEST_F(PoolTest, InitPullGivesEmptyTablesAndDictionaries) {
    // Filled and freed first, so that anything left over from the earlier contents would show
    // after _InitPull.
    fillL(5, 5, 5);
    ASSERT_EQ(_FreePull(header, 0), 0);
    ASSERT_EQ(_InitPull(header, 0), 0);
    for (const auto &w : poolWords(0)) EXPECT_TRUE(w.empty());
    for (const char *name : {"FIR", "SEC", "THI"}) EXPECT_EQ(table(name).recordCount, 0);
    // A pool made by _InitPull can take words in its keys, while the same key is read-only once
    // the pool comes from _ReadPull.
    EXPECT_EQ(state->pageSets[table("FIR").firstDictionary].readOnly, 0);
}

}  // namespace
