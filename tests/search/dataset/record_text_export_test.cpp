// The record text exports over a small data set written through the
// engine's exports and the record file writer: _FYN04 with its failures,
// _FYN05, the query start _FYN07/_FYN08 and the name sort text _PNp5r2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_text.h"
#include "search/record_text_print.h"
#include "search/engine_fixture.h"
#include "search/record_text_pairs.h"
#include "search/load/record_segment_writer.h"
#include "search/load/record_word.h"

using fyn::operator""_cp866;
using fyn::RecordText;
using fyn_test::bytes;

using fyn_test::pairsOf;

namespace {


class RecordTextExports : public fyn_test::EngineTest {
protected:
    // Record 0: words; record 1: empty (status 128); record 2: a word number
    // the segment does not hold, between two good ones; records 3..39 are
    // absent.
    void SetUp() override {
        EngineTest::SetUp();
        const std::string lead = fyn::leadingBytes(0, fyn::kClassEveryText);
        words_ = {"0NOMER_ANK 0000017", "0Name Alpha", "0Addr 101000, Москва, пр. Мира, 5"_cp866,
                  "0Mng Иванов Петр Сергеевич"_cp866, "0BadF " + std::string("\x13% 3", 4) + "12",
                  "2Prd Milk"};
        std::vector<std::string> stored;
        for (const std::string &w : words_) stored.push_back(lead + w);
        makeSegmentDictionary("_fyny", stored);

        fyn::DataSetState &s = fyn::dataSetState();
        ASSERT_TRUE(s.dictionaries.recordWords.open("_fyny", fyn::kOpenReadOnly));
        std::vector<uint32_t> numbers;
        for (const std::string &w : stored) {
            auto n = s.dictionaries.recordWords.find(w);
            ASSERT_TRUE(n) << w;
            numbers.push_back(static_cast<uint32_t>(*n));
        }
        fyn::SegmentRecords records(40);
        records[0] = fyn::SegmentRecord{1, numbers};
        records[1] = fyn::SegmentRecord{128, {}};
        records[2] = fyn::SegmentRecord{1, {numbers[1], 5000, numbers[2]}};
        const std::string file = base() + "_fynt.nar";
        ASSERT_TRUE(fyn::createRecordFile(file));
        {
            std::FILE *f = dbe::openFile(file, "r+b");
            ASSERT_NE(f, nullptr);
            fyn::SegmentWriteStats stats;
            ASSERT_TRUE(fyn::appendRecordSegment(f, records, stats));
            std::fclose(f);
        }
        ASSERT_TRUE(s.records.open(file));
        s.segmentCount = s.records.header().segmentCount();

        s.fieldTable[0] = "0NOMER_ANK ";
        s.fieldTable[1] = "0Name ";
        s.fieldTable[2] = "0Addr ";
        s.fieldTable[3] = "0Mng ";
        s.fieldTable[4] = "0Tel ";
        s.shownFieldCount = 5;
    }
    void TearDown() override {
        fyn::DataSetState &s = fyn::dataSetState();
        s.dictionaries = {};
        s.selection.reset();
        s.records.close();
        s.segmentCount = 0;
        s.fieldTable = {};
        s.shownFieldCount = 0;
        s.settings = {};
        s.recordTextBuffer.clear();
        EngineTest::TearDown();
    }

    static RecordText textOf(const char *record) {
        char *text = nullptr;
        EXPECT_EQ(_FYN04(&text, record), 1) << record;
        return text ? pairsOf(text) : RecordText{};
    }

    std::vector<std::string> words_;
};

TEST_F(RecordTextExports, RecordTextInDisplayOrder) {
    const RecordText want = {{"NOMER_ANK", "0000017"},
                             {"Name", "Alpha"},
                             {"Addr", "101000, Москва, пр. Мира, 5"_cp866},
                             {"Mng", "Иванов Петр Сергеевич"_cp866},
                             {"Tel", " "},
                             {"BadF", "12 %"},
                             {"Prd", "Milk"}};
    EXPECT_EQ(textOf("0"), want);
    EXPECT_EQ(textOf("0000000"), want);

    fyn::dataSetState().settings.addressFormat = 1;
    fyn::dataSetState().settings.nameFormat = 1;
    const RecordText formatted = textOf("0");
    EXPECT_EQ(formatted[2].value, "пр. Мира, 5, Москва, 101000"_cp866);
    EXPECT_EQ(formatted[3].value, "Иванову Петру Сергеевичу"_cp866);
}

TEST_F(RecordTextExports, EmptyDamagedAndMissingRecords) {
    // An empty record number gives an empty list; so does an empty record.
    EXPECT_TRUE(textOf("").empty());
    EXPECT_TRUE(textOf("1").empty());
    // A word number the segment does not hold is skipped.
    const RecordText damaged = textOf("2");
    const RecordText wantDamaged = {{"NOMER_ANK", " "},
                                    {"Name", "Alpha"},
                                    {"Addr", "101000, Москва, пр. Мира, 5"_cp866},
                                    {"Mng", " "},
                                    {"Tel", " "}};
    EXPECT_EQ(damaged, wantDamaged);
    // Records the file does not hold, segments past its count and texts
    // that are no record number fail, and the last text stays.
    char *text = nullptr;
    for (const char *bad : {"45", "8191", "8192", "99999999", "-1", "1x", "134217728"}) {
        EXPECT_EQ(_FYN04(&text, bad), 0) << bad;
    }
    EXPECT_EQ(_FYN04(nullptr, "0"), 0);
    EXPECT_EQ(_FYN04(&text, nullptr), 0);
    // With no open data set nothing can be read.
    fyn::dataSetState().records.close();
    EXPECT_EQ(_FYN04(&text, "0"), 0);
}

TEST_F(RecordTextExports, TheTextForHostsThatTakeNoResult) {
    // _FYN22 gives the text of _FYN04 and always 1; a record that cannot be
    // read leaves an empty list, not the text shown before it.
    char *text = nullptr;
    ASSERT_EQ(_FYN04(&text, "2"), 1);
    const RecordText shown = pairsOf(text);
    ASSERT_FALSE(shown.empty());
    char *same = nullptr;
    EXPECT_EQ(_FYN22(&same, "2"), 1);
    EXPECT_EQ(pairsOf(same), shown);
    EXPECT_EQ(_FYN22(&same, "45"), 1);
    EXPECT_TRUE(pairsOf(same).empty());
    EXPECT_EQ(_FYN22(&same, nullptr), 1);
    EXPECT_TRUE(pairsOf(same).empty());
    EXPECT_EQ(_FYN22(nullptr, "2"), 1);
}

TEST_F(RecordTextExports, UserValuesAndProductDetails) {
    makeDictionary("_fynq", {"Словарь данных пользователя"_cp866, "000000000Name Beta", "00000000 ZZ_USR1 mine",
                             "000000010Name Other record"});
    makeDictionary("_fynv", {"Prd$", "Name$"});
    fyn::DataSetState &s = fyn::dataSetState();
    ASSERT_TRUE(s.dictionaries.userChanges.open("_fynq", fyn::kOpenReadOnly));
    RecordText changed = textOf("0");
    EXPECT_EQ(changed[1], (fyn::TextPair{"Name", "Beta"}));

    // The product details dictionary in the first slot still filters.
    s.dictionaries.recordWords.close();
    s.dictionaries.userChanges.close();
    ASSERT_TRUE(s.dictionaries.productTexts.open("_fynv", fyn::kOpenReadOnly));
    ASSERT_TRUE(s.dictionaries.recordWords.open("_fyny", fyn::kOpenReadOnly));
    ASSERT_TRUE(s.dictionaries.userChanges.open("_fynq", fyn::kOpenReadOnly));
    ASSERT_EQ(s.dictionaries.productTexts.handle(), 0);
    const RecordText filtered = textOf("0");
    const RecordText want = {{"Name", "Beta"}, {"Prd", "Milk"}, {"ZZ_USR1", "mine"}};
    EXPECT_EQ(filtered, want);

    // _FYN05: the user's columns and the fields the dictionary names.
    std::vector<char> out(FYN_PRODUCT_LINES_SIZE, 'x');
    EXPECT_EQ(_FYN05(out.data()), 1);
    EXPECT_STREQ(out.data(), "Name Beta\nPrd Milk\nZZ_USR1 mine\n");
    s.dictionaries.userChanges.close();
    s.dictionaries.productTexts.close();
    textOf("0");
    EXPECT_EQ(_FYN05(out.data()), 1);
    EXPECT_STREQ(out.data(), "");
}

TEST_F(RecordTextExports, QueryStartAndLevels) {
    fyn::DataSetState &s = fyn::dataSetState();
    makeDictionary("5btmp", {"stale"});
    s.selection.queryLevel = 7;
    EXPECT_EQ(_FYN08("names"), 1);
    EXPECT_TRUE(s.selection.helperA.isOpen());
    EXPECT_TRUE(s.selection.resultWords.isOpen());
    EXPECT_TRUE(s.selection.resultWords.range("").empty());  // created empty
    EXPECT_EQ(s.selection.queryLevel, 0);
    EXPECT_EQ(_FYN07(), 1);
    EXPECT_EQ(_FYN07(), 2);
    EXPECT_EQ(s.selection.queryLevel, 2);
    EXPECT_EQ(_FYN08(nullptr), 0);
    EXPECT_FALSE(s.selection.names.isOpen());
}

// A name term of the index: "Name ", the two letter bytes, the folded name
// and "$".
std::string nameTerm(const std::string &folded) {
    const auto f = static_cast<unsigned char>(folded[0]);
    return "Name " + bytes({(f >> 4) + 128, (f & 15) + 128}) + folded + "$";
}

std::string entryOf(uint32_t term, uint32_t record) {
    unsigned char code[6];
    fyn::packRecCode(record, code);
    return fyn::num5Text(term) + std::string(reinterpret_cast<const char *>(code), 5);
}

TEST_F(RecordTextExports, NameSortText) {
    makeDictionary("_fyni", {bytes({0x80}) + "Name ", nameTerm("ALPHA"), nameTerm("OOO \"BETA"),
                             nameTerm("OOO \"GAMMA\""), nameTerm("ZETA")});
    fyn::DataSetState &s = fyn::dataSetState();
    ASSERT_TRUE(s.dictionaries.index.open("_fyni", fyn::kOpenReadOnly));
    auto index = [&](const std::string &term) { return static_cast<uint32_t>(*s.dictionaries.index.find(term)); };
    char out[FYN_NAME_SORT_TEXT_SIZE];

    s.fieldLookup.fieldKeyLen = 0;
    ASSERT_EQ(_PNp5r2(entryOf(index(nameTerm("ALPHA")), 12).c_str(), out), 1);
    EXPECT_EQ(std::string(out), bytes({0x84, 0x81}) + "LPHA0000012");
    EXPECT_EQ(s.fieldLookup.fieldKeyLen, 5);
    // One opening quote: a closing one after the digits; two: none.
    ASSERT_EQ(_PNp5r2(entryOf(index(nameTerm("OOO \"BETA")), 8192).c_str(), out), 1);
    EXPECT_EQ(std::string(out), bytes({0x84, 0x8F}) + "OO \"BETA0008192\"");
    ASSERT_EQ(_PNp5r2(entryOf(index(nameTerm("OOO \"GAMMA\"")), 3).c_str(), out), 1);
    EXPECT_EQ(std::string(out), bytes({0x84, 0x8F}) + "OO \"GAMMA\"0000003");
    // Texts of names that differ in the first letter sort like the letters.
    std::string alpha = (_PNp5r2(entryOf(index(nameTerm("ALPHA")), 99).c_str(), out), std::string(out));
    std::string zeta = (_PNp5r2(entryOf(index(nameTerm("ZETA")), 1).c_str(), out), std::string(out));
    EXPECT_LT(alpha, zeta);

    // A term number the index does not hold, and a short entry.
    std::strcpy(out, "old");
    EXPECT_EQ(_PNp5r2(entryOf(999, 1).c_str(), out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(_PNp5r2(entryOf(0, 1).c_str(), out), 0);
    EXPECT_EQ(_PNp5r2("\x80\x80", out), 0);
    // A user's name entry is copied through.
    const std::string user = "0" + std::string("000000120Name Mine") + "0000012";
    EXPECT_EQ(_PNp5r2(user.c_str(), out), 1);
    EXPECT_EQ(std::string(out), user);
}

}  // namespace
