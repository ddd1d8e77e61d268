// Statements run through the exports: inserts, keyed and scanned selects,
// joins, counts, the fetch forms, the pump's stop, updates by key and by
// cursor, and the refusals.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "statement_fixture.h"
#include "storage/base/messages.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/page_set.h"
#include "storage/statements/statement_values.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/table_dictionary.h"

namespace zul::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class RunTest : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        ASSERT_EQ(_InitPull(header, 0), 0);
        ASSERT_EQ(host.save("insert into ORG ( ORGNOMR, ORGKODO )", kInsertOrg), 0);
        ASSERT_EQ(host.save("insert into ADR ( ADRNOMR, ADRSUMM )", kInsertAdr), 0);
    }
    void TearDown() override {
        zul_set_pump(nullptr, nullptr);
        StatementTest::TearDown();
    }
    // ORG rows NOMR 100..100+n-1 with KODO = NOMR mod 3.
    void fillOrg(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(host.insert(kInsertOrg, {std::to_string(100 + i), std::to_string((100 + i) % 3)}), 1);
    }
    Rows select(const std::string &text, int columns, const std::vector<std::string> &inputs = {},
                int32_t *last = nullptr) {
        EXPECT_EQ(host.save(text, kSelect), 0) << text;
        for (std::size_t i = 0; i < inputs.size(); ++i) host.input(static_cast<int>(i), inputs[i]);
        return host.rows(kSelect, columns, last);
    }

    static constexpr int kInsertOrg = 0;
    static constexpr int kInsertAdr = 1;
    static constexpr int kSelect = 2;
    static constexpr int kUpdate = 3;
};

TEST_F(RunTest, EmptyTableHasNoRows) {
    int32_t last = 0;
    EXPECT_TRUE(select("select ORGNOMR from ORG", 1, {}, &last).empty());
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"1"}, &last).empty());
    EXPECT_EQ(last, 1);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(RunTest, KeyedAndScannedSelects) {
    fillOrg(10);
    // By the KODO index: in index order (KODO, then NOMR).
    EXPECT_EQ(select("select ORGNOMR, ORGKODO from ORG where ORGKODO=?", 2, {"1"}),
              (Rows{{"100", "1"}, {"103", "1"}, {"106", "1"}, {"109", "1"}}));
    // A range without a key, and a residual test: in the order of the index
    // that serves both fields (KODO, then NOMR).
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGNOMR>? AND ORGKODO<>?", 1, {"104", "2"}),
              (Rows{{"105"}, {"108"}, {"106"}, {"109"}}));
    // A table without an index is scanned.
    ASSERT_EQ(host.save("insert into EMP ( EMPKODO, EMPSUMM )", 5), 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(host.insert(5, {std::to_string(i), std::to_string(50 - i)}), 1);
    EXPECT_EQ(select("select EMPKODO from EMP where EMPSUMM<=?", 1, {"47"}), (Rows{{"3"}, {"4"}}));
    EXPECT_EQ(select("select EMPSUMM from EMP", 1).size(), 5u);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(RunTest, JoinsWithBlockReadsOnEveryLevel) {
    fillOrg(6);
    // 2,500 ADR rows for each of NOMR 100 and 103: the inner level reads
    // several blocks for each outer row, and the outer level's block must
    // survive them.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(host.insert(kInsertAdr, {i % 2 ? "100" : "103", std::to_string(i)}), 1);
    _GetKol(header);
    EXPECT_TRUE(select("select ORGNOMR from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR", 1, {"1"}).empty());
    EXPECT_EQ(host.outputText(0), "5000");
    const Rows rows = select("select ORGNOMR, ADRSUMM from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR", 2, {"1"});
    ASSERT_EQ(rows.size(), 5000u);
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"100", "1"}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"103", "4998"}));
}

// Inner ranges of 0 to 5 words around the first block of a range found by
// one look-up, a key that sorts after every word, and words added while the
// select runs, which the later levels find.
TEST_F(RunTest, InnerRangesOfEveryLengthAndWordsAddedMeanwhile) {
    fillOrg(6);
    const int perNomr[] = {0, 1, 3, 4, 5, 0};
    for (int n = 0; n < 6; ++n)
        for (int i = 0; i < perNomr[n]; ++i)
            ASSERT_EQ(host.insert(kInsertAdr, {std::to_string(100 + n), std::to_string(10 * n + i)}), 1);
    ASSERT_EQ(host.save("select ORGNOMR, ADRSUMM from ORG, ADR where ORGNOMR>=? AND ORGNOMR=ADRNOMR", kSelect), 0);
    host.input(0, "0");
    Rows rows;
    int32_t r = _ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, kSelect);
    ASSERT_EQ(r, 3);
    rows.push_back({host.outputText(0), host.outputText(1)});
    // NOMR 105 sorts after every ADR word so far.
    for (const char *summ : {"50", "51"}) ASSERT_EQ(host.insert(kInsertAdr, {"105", summ}), 1);
    while ((r = _ZULGetData(1, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, kSelect)) == 3)
        rows.push_back({host.outputText(0), host.outputText(1)});
    EXPECT_EQ(r, 1);
    EXPECT_EQ(rows, (Rows{{"101", "10"}, {"102", "20"}, {"102", "21"}, {"102", "22"}, {"103", "30"}, {"103", "31"},
                          {"103", "32"}, {"103", "33"}, {"104", "40"}, {"104", "41"}, {"104", "42"}, {"104", "43"},
                          {"104", "44"}, {"105", "50"}, {"105", "51"}}));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(RunTest, CountOnlyDeliversOneNumber) {
    fillOrg(10);
    _GetKol(header);
    int32_t last = 0;
    EXPECT_TRUE(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"2"}, &last).empty());
    EXPECT_EQ(last, 1);
    EXPECT_EQ(host.outputText(0), "3");
    _GetKol(header);
    EXPECT_TRUE(select("select ORGNOMR from ORG where ORGNOMR>=?", 1, {"0"}).empty());
    EXPECT_EQ(host.outputText(0), "10");
    // The count went to one statement only.
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"2"}).size(), 3u);
}

int stopAfter = 0;
int stoppingPump(void *) { return --stopAfter <= 0 ? 1 : 0; }

TEST_F(RunTest, PumpStopEndsTheSelect) {
    fillOrg(30);
    stopAfter = 5;
    zul_set_pump(stoppingPump, nullptr);
    int32_t last = 0;
    const Rows rows = select("select ORGNOMR from ORG", 1, {}, &last);
    EXPECT_EQ(last, 1);
    EXPECT_LT(rows.size(), 5u);
    EXPECT_EQ(messages.count(), 0u);
}

int rowsSeen = 0;
int finalStatus = 0;
int32_t countRows(int32_t status) {
    if (status == 0) ++rowsSeen;
    else finalStatus = status;
    return 0;
}

TEST_F(RunTest, FetchForms) {
    fillOrg(9);
    ASSERT_EQ(host.save("select ORGNOMR from ORG where ORGKODO=?", kSelect), 0);
    host.input(0, "0");
    // A callback of the host: every row, then the final status.
    host.slot(kSelect).complete = 1;
    rowsSeen = 0;
    EXPECT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, countRows, header, 0, kSelect), 1);
    EXPECT_EQ(rowsSeen, 3);
    EXPECT_EQ(finalStatus, -1);
    EXPECT_EQ(header[ZUL_HEADER_FETCH_STATE], reinterpret_cast<uintptr_t>(&host.slot(kSelect).fetchState));
    // One row, then the slot is stopped.
    uint8_t status = 7;
    EXPECT_EQ(_ZULGetData(0, 0, &status, 0, 0, ZUL_FETCH_ONE, header, 0, kSelect), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host.outputText(0), "102");
    EXPECT_EQ(host.slot(kSelect).fetchState, ZUL_FETCH_STOPPED);
    EXPECT_EQ(_ZULGetData(1, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, kSelect), 1);
    // No row at all: 2.
    host.input(0, "3");
    EXPECT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_ONE, header, 0, kSelect), 2);
    // Fetch mode 3 stops after one row.
    host.input(0, "0");
    host.slot(kSelect).fetchMode = ZUL_FETCH_STOPPED;
    EXPECT_EQ(host.rows(kSelect, 1).size(), 1u);
}

TEST_F(RunTest, SelectStoredUnparsedIsParsedAtItsFirstFetch) {
    fillOrg(4);
    ZulStatementSlot &s = host.slot(4);
    (void)s;
    EXPECT_EQ(_saveLnk("select ORGNOMR from ORG where ORGKODO=?", 16, nullptr, 16, nullptr, header, 0, 4), 1);
    EXPECT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, 4), 2);  // no inputs given
    messages.clear();
    host.input(0, "1");
    ASSERT_EQ(host.save("select ORGNOMR from ORG where ORGKODO=?", 5), 0);  // inputs of the host
    const ZulStatementSlot copy = host.slot(5);
    host.slot(4).inputs = copy.inputs;
    host.slot(4).outputs = copy.outputs;
    EXPECT_EQ(_saveLnk("select ORGNOMR from ORG where ORGKODO=?", 16, copy.inputs, 16, copy.outputs, header, 0, 4), 1);
    EXPECT_EQ(host.rows(4, 1), (Rows{{"100"}, {"103"}}));
    EXPECT_EQ(_saveLnk("select ORGNOMR from", 16, copy.inputs, 16, copy.outputs, header, 0, 4), 1);
    EXPECT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, 4), 2);
    EXPECT_EQ(messages.messages()[0].caption, formatted(msg::kParseErrorCaption, 7));
}

TEST_F(RunTest, UpdateOfAKeyedFieldKeepsTheIndex) {
    fillOrg(6);
    ASSERT_EQ(host.save("update ORG set ORGKODO=? where ORGNOMR=?", kUpdate), 0);
    host.input(0, "2");
    host.input(1, "103");
    EXPECT_EQ(host.exec(kUpdate), 1);
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"2"}), (Rows{{"101"}, {"103"}, {"104"}}));
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"0"}), (Rows{{"102"}, {"105"}}));
    // A keyed update whose key is absent: 2; an update of every record.
    host.input(1, "999");
    messages.clear();
    EXPECT_EQ(host.exec(kUpdate), 2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, msg::kExecSqlCaption);
    ASSERT_EQ(host.save("update ORG set ORGKODO=?", kUpdate), 0);
    host.input(0, "1");
    EXPECT_EQ(host.exec(kUpdate), 1);
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"1"}).size(), 6u);
}

TEST_F(RunTest, UpdateThroughACursor) {
    fillOrg(9);
    EXPECT_EQ(_setCursorZUL(header, 1, 1, 2), 0);
    ASSERT_EQ(host.save("select ORGNOMR from ORG where ORGKODO=?", kSelect), 0);
    host.input(0, "0");
    ASSERT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, kSelect), 3);
    ASSERT_EQ(_ZULGetData(1, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, kSelect), 3);
    EXPECT_EQ(host.outputText(0), "105");
    ASSERT_EQ(host.save("update ORG set ORGKODO=? where current of TUMBAR 2", kUpdate), 0);
    host.input(0, "1");
    EXPECT_EQ(host.exec(kUpdate), 1);
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"0"}), (Rows{{"102"}, {"108"}}));
    // A cursor that delivered no row updates nothing.
    ASSERT_EQ(host.save("update ORG set ORGKODO=? where current of TUMBAR 7", kUpdate), 0);
    messages.clear();
    EXPECT_EQ(host.exec(kUpdate), 2);
    EXPECT_EQ(messages.last().text, formatted(msg::kRunFailed, "update ORG set ORGKODO=? where current of TUMBAR 7"));
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"1"}).size(), 4u);
}

// A cursor of a join stands on a record of every table of the row: an
// update takes the record of its own table, not the innermost table's.
TEST_F(RunTest, UpdateThroughTheCursorOfAJoin) {
    fillOrg(6);
    for (const char *n : {"105", "102", "104"}) ASSERT_EQ(host.insert(kInsertAdr, {n, "7"}), 1);
    _setCursorZUL(header, 1, 1, 1);
    ASSERT_EQ(host.save("select ORGNOMR, ADRSUMM from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR", kSelect), 0);
    host.input(0, "0");
    ASSERT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, kSelect), 3);
    ASSERT_EQ(host.outputText(0), "102");
    ASSERT_EQ(host.save("update ORG set ORGKODO=? where current of TUMBAR 1", kUpdate), 0);
    host.input(0, "1");
    EXPECT_EQ(host.exec(kUpdate), 1);
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGKODO=?", 1, {"0"}), (Rows{{"105"}}));
    // A table the cursor's row does not hold: nothing is updated.
    ASSERT_EQ(host.save("update EMP set EMPKODO=? where current of TUMBAR 1", kUpdate), 0);
    EXPECT_EQ(host.exec(kUpdate), 2);
}

TEST_F(RunTest, RefusedInsertsLeaveTheTableUnchanged) {
    fillOrg(3);
    Table &org = *table("ORG");
    // A value the field's encoder refuses (SHORT of 10 bits).
    EXPECT_EQ(host.insert(kInsertOrg, {"500", "5000"}), 0);
    EXPECT_EQ(host.insert(kInsertOrg, {"x", "1"}), 0);
    EXPECT_EQ(org.recordCount, 3);
    _GetKol(header);
    select("select ORGNOMR from ORG where ORGNOMR>=?", 1, {"0"});
    EXPECT_EQ(host.outputText(0), "3");
    // The record number's four characters: the 1,048,577th record is refused.
    const int32_t count = org.recordCount;
    org.recordCount = 1 << 20;
    messages.clear();
    EXPECT_EQ(host.insert(kInsertOrg, {"500", "1"}), 0);
    EXPECT_EQ(messages.last().text, msg::kTableRecordOverflow);
    EXPECT_EQ(messages.last().caption, msg::kAddRecordCaption);
    org.recordCount = count;
}

// An index word that cannot be added takes the record back and removes the
// words already added; an update that must change a read-only index is
// refused before it changes anything.
TEST_F(RunTest, ReadOnlyIndexes) {
    fillOrg(3);
    Table &org = *table("ORG");
    pages::PageSet &second = state->pageSets[org.firstDictionary + 1];
    second.readOnly = 1;
    messages.clear();
    EXPECT_EQ(host.insert(kInsertOrg, {"500", "1"}), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kReadOnlyDictionary);
    EXPECT_EQ(messages.last().caption, msg::kInsertCaption);
    EXPECT_EQ(org.recordCount, 3);
    uint32_t first = 0;
    uint32_t last = 0;
    ASSERT_EQ(prefixRange(*state, org.firstDictionary, "", first, last), Result::Found);
    EXPECT_EQ(last - first + 1, 3u) << "the first index keeps no word of the refused record";
    ASSERT_EQ(host.save("update ORG set ORGKODO=? where ORGNOMR=?", kUpdate), 0);
    host.input(0, "2");
    host.input(1, "101");
    messages.clear();
    EXPECT_EQ(host.exec(kUpdate), 0);
    EXPECT_EQ(messages.last().text, msg::kReadOnlyDictionary);
    EXPECT_EQ(messages.last().caption, msg::kRunUpdateCaption);
    second.readOnly = 0;
    EXPECT_EQ(select("select ORGKODO from ORG where ORGNOMR=?", 1, {"101"}), (Rows{{"2"}}));
}

// Index words that name no record of the table are passed over.
TEST_F(RunTest, WordsOfRecordsBeyondTheCountArePassedOver) {
    fillOrg(2);
    Table &org = *table("ORG");
    // NOMR 100 (the 30-bit code 100 + 2^29) and record numbers 2 and 1,000.
    for (uint32_t r : {2u, 1000u}) {
        std::string word;
        const uint32_t code = 100u + (1u << 29);
        for (int i = 5; i >= 0; --i) word += static_cast<char>(0x80 + ((code >> (5 * i)) & 0x1F));
        for (int i = 3; i >= 0; --i) word += static_cast<char>(0x80 + ((r >> (5 * i)) & 0x1F));
        ASSERT_EQ(tableDispatch(*state, org.firstDictionary, pages::kOpAdd, word.c_str()), Result::Found);
    }
    EXPECT_EQ(select("select ORGNOMR, ORGKODO from ORG where ORGNOMR=?", 2, {"100"}), (Rows{{"100", "1"}}));
}

// CHARC fields compare their texts.
TEST_F(RunTest, ConditionsOnTextsOfTheValueFile) {
    std::FILE *values = std::tmpfile();
    ASSERT_NE(values, nullptr);
    state->poolFiles[0] = values;
    ASSERT_EQ(host.save("insert into ORG ( ORGNOMR, ORGKODO, ORGNAME )", 6), 0);
    for (const char *name : {"Alpha", "Beta  ", "Alpha", "Gamma"})
        ASSERT_EQ(host.insert(6, {std::to_string(table("ORG")->recordCount), "1", name}), 1);
    EXPECT_EQ(select("select ORGNOMR, ORGNAME from ORG where ORGNAME=?", 2, {"Alpha"}),
              (Rows{{"0", "Alpha"}, {"2", "Alpha"}}));
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGNAME=?", 1, {"Beta"}), (Rows{{"1"}}));
    EXPECT_EQ(select("select ORGNOMR from ORG where ORGNAME>?", 1, {"Beta"}), (Rows{{"3"}}));
    // A text longer than a value slot is cut at 255 bytes on its way in and
    // on its way out, and terminated.
    host.output(0, "4");
    host.output(1, "1");
    host.outputUnterminated(2, 'Z');
    ASSERT_EQ(host.exec(6), 1);
    EXPECT_EQ(select("select ORGNAME from ORG where ORGNOMR=?", 1, {"4"}), (Rows{{std::string(255, 'Z')}}));
    EXPECT_EQ(host.save("select ORGNOMR from ORG where ORGNAME=?", kSelect), 0);
    host.inputUnterminated(0, 'Z');
    EXPECT_EQ(host.rows(kSelect, 1), (Rows{{"4"}}));
    releasePool(*state, 0);
}

TEST_F(RunTest, RefusedCallsAndNumbers) {
    fillOrg(2);
    // Connections and slots outside the host's store.
    EXPECT_EQ(_saveLink("select ORGNOMR from ORG", 1, nullptr, 1, nullptr, header, 2, 0), 1);
    EXPECT_EQ(_saveLink("select ORGNOMR from ORG", 1, nullptr, 1, nullptr, header, 0, 8), 1);
    EXPECT_EQ(_saveLink("select ORGNOMR from ORG", 1, nullptr, 1, nullptr, header, -1, 0), 1);
    EXPECT_EQ(_ZULexecSQL(1, header, 0, -1), 0);
    EXPECT_EQ(_ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 5, 0), 2);
    uintptr_t inactive[ZUL_HEADER_WORDS] = {};
    EXPECT_EQ(_saveLink("select ORGNOMR from ORG", 1, nullptr, 1, nullptr, inactive, 0, 0), 1);
    EXPECT_EQ(messages.count(), 0u);
    // Cursor numbers outside 1..128 set no cursor.
    _setCursorZUL(header, 1, 1, 129);
    ASSERT_EQ(host.save("select ORGNOMR from ORG", kSelect), 0);
    EXPECT_EQ(host.rows(kSelect, 1).size(), 2u);
    // A select given to _ZULexecSQL, and a statement whose parse failed.
    EXPECT_EQ(host.exec(kSelect), 0);
    EXPECT_EQ(messages.last().text, msg::kNoUniqueStatements);
    EXPECT_EQ(messages.last().caption, msg::kExecSqlCaption);
    EXPECT_EQ(host.save("update ORG set ORGKODO=? where ORGNOMR=", kUpdate), 1);
    messages.clear();
    EXPECT_EQ(host.exec(kUpdate), 0);
    EXPECT_EQ(messages.last().text, msg::kNoUniqueStatements);
    // Small-model tables: a select of a pool not filled fails, of an empty
    // one finds no rows; updates refused, inserts only in a load run.
    ASSERT_EQ(host.save("select SMLNOMR, SMLKODO from SML", kSelect), 0);
    int32_t last = 0;
    EXPECT_TRUE(host.rows(kSelect, 2, &last).empty());
    EXPECT_EQ(last, 2);
    EXPECT_EQ(messages.last().text, formatted(msg::kRunFailed, "select SMLNOMR, SMLKODO from SML"));
    ASSERT_EQ(_InitPull(header, 10), 0);
    EXPECT_TRUE(host.rows(kSelect, 2, &last).empty());
    EXPECT_EQ(last, 1);
    ASSERT_EQ(host.save("update SML set SMLKODO=?", kUpdate), 0);
    EXPECT_EQ(host.exec(kUpdate), 0);
    EXPECT_EQ(messages.last().text, msg::kUpdateSmallModel);
    EXPECT_EQ(messages.last().caption, msg::kRunUpdateCaption);
    ASSERT_EQ(host.save("insert into SML ( SMLKODO )", 6), 0);
    EXPECT_EQ(host.insert(6, {"1"}), 0);
    EXPECT_EQ(messages.last().text, formatted(msg::kNoLoadRun, 10));
    EXPECT_EQ(messages.last().caption, msg::kInsertCaption);
    EXPECT_EQ(table("SML")->recordCount, 0);
}


// SHORT and LONG value texts are read as strtol reads them (leading white
// space, a sign, trailing blanks), within the kind's range.
TEST(StatementValues, WholeNumbersAreReadAsStrtolReadsThem) {
    const char *texts[] = {"0",          "-0",          "007",          "+5",          " 5",           "\t-5",
                           "5 ",         "5  ",         "5x",           "5 x",         "-",            "",
                           "--5",        "- 5",         "32767",        "32768",       "-32768",       "-32769",
                           "2147483647", "2147483648",  "-2147483648",  "-2147483649", "1234567890123456789",
                           "99999999999999999999",      "-99999999999999999999",      "000000000000000000000012"};
    for (const FieldKind kind : {FieldKind::Short, FieldKind::Long}) {
        TableField field{};
        field.kind = kind;
        const long lo = kind == FieldKind::Short ? INT16_MIN : INT32_MIN;
        const long hi = kind == FieldKind::Short ? INT16_MAX : INT32_MAX;
        for (const char *text : texts) {
            SCOPED_TRACE(testing::Message() << "\"" << text << "\" kind " << static_cast<int>(kind));
            errno = 0;
            char *end = nullptr;
            const long n = std::strtol(text, &end, 10);
            const bool range = errno == 0 && n >= lo && n <= hi;
            while (*end == ' ') ++end;
            const bool expected = end != text && range && *end == '\0';
            FieldValue value;
            ASSERT_EQ(valueFromText(field, text, value), expected);
            if (expected) {
                EXPECT_EQ(kind == FieldKind::Short ? value.shortValue : value.longValue, n);
            }
        }
    }
}

// The short way of SHORT and LONG value texts to stored codes and key
// characters gives what the kind's packed encoder and appendDigits give,
// refusals included, at the edges of the kinds' widths and biases.
TEST(StatementValues, WholeKeyCodesAgreeWithThePackedEncoder) {
    struct Kind {
        FieldKind kind;
        int16_t a;
        int16_t b;
    };
    const Kind kinds[] = {{FieldKind::Short, 1, 0},   {FieldKind::Short, 10, 0}, {FieldKind::Short, 10, -5},
                          {FieldKind::Short, 16, 0},  {FieldKind::Short, 16, -32768}, {FieldKind::Short, 8, 100},
                          {FieldKind::Short, 0, 0},   {FieldKind::Short, 17, 0}, {FieldKind::Long, 15, 0},
                          {FieldKind::Long, 20, 0},   {FieldKind::Long, 25, 0},  {FieldKind::Long, 30, 0},
                          {FieldKind::Long, 16, 0}};
    const char *texts[] = {"0",      "1",      "-1",     "5 ",          " 7",          "x",           "",
                           "127",    "128",    "255",    "1023",        "1024",        "-5",          "-6",
                           "32767",  "-32768", "65535",  "16383",       "-16384",      "16384",       "524287",
                           "-524288", "524288", "16777215", "-16777216", "536870911",  "-536870912",  "536870912",
                           "2147483647", "-2147483648", "99999999999"};
    for (const Kind &k : kinds) {
        TableField field{};
        field.kind = k.kind;
        field.a = k.a;
        field.b = k.b;
        field.codecs = codecsOf(k.kind);
        for (const char *text : texts) {
            SCOPED_TRACE(testing::Message() << "\"" << text << "\" kind " << static_cast<int>(k.kind) << " A "
                                            << k.a << " B " << k.b);
            // The general way: the value, the encoder into a cleared slot.
            FieldValue value;
            uint8_t expected[kCodecSlotSize] = {};
            bool encoded = valueFromText(field, text, value);
            if (encoded) {
                CodecScope scope(expected);
                encoded = field.codecs.encodePacked(value.address(), field.a, field.b) == 1;
            }
            uint8_t packed[kCodecSlotSize];
            std::memset(packed, 0xAA, sizeof packed);
            ASSERT_EQ(codeFromText(field, text, packed), encoded);
            if (encoded) {
                EXPECT_EQ(std::memcmp(packed, expected, sizeof packed), 0);
            }
            // The number a published text prints gives the same key.
            char *end = nullptr;
            const long long printed = std::strtoll(text, &end, 10);
            const bool canonical = *text != '\0' && *end == '\0' && std::to_string(printed) == text;
            for (const int32_t width : {0, 1, 3, 6, 7, 12, 13}) {
                std::string want = "k";
                if (encoded) appendDigits(want, expected, width);
                std::string got = "k";
                EXPECT_EQ(appendKeyDigits(got, field, text, width), encoded) << "width " << width;
                EXPECT_EQ(got, want) << "width " << width;
                if (!canonical) continue;
                const int64_t number = printed;
                std::string fromNumber = "k";
                EXPECT_EQ(appendKeyDigits(fromNumber, field, text, width, &number), encoded) << "width " << width;
                EXPECT_EQ(fromNumber, want) << "width " << width;
            }
        }
    }
}

}  // namespace
}  // namespace zul::test
