// Re-indexing a small data set written by the load's own segment writer:
// the terms and postings it gives, again on a folder that has an index, the
// failures, and the offered fields of the data set opened after it.
#include <gtest/gtest.h>

#include <map>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_reopen.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/engine_fixture.h"
#include "search/index_dump.h"
#include "search/load/batch_word.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/dollar_key.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"
#include "search/rebuild/offered_fields.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

std::vector<int32_t> progressSeen;
void recordProgress(int32_t p) { progressSeen.push_back(p); }

class Reindex : public fyn_test::EngineTest {
protected:
    const std::string tools = "Оптовая торговля"_cp866;
    void SetUp() override {
        EngineTest::SetUp();
        fyn::dataSetState().folderPrefix.clear();
        progressSeen.clear();
        const std::vector<std::vector<std::string>> records = {
            {"0KOD_OTR 07", "0KOD_TERR 010304001000001", "0Name Альфа"_cp866, "0Tel (095) 111-22-33",
             "0Branch 076401000000", "0Branch 076401000000 " + tools, "5Prd2 076401000000 т 5"_cp866},
            {"0KOD_TERR 010304", "0Name Бета"_cp866},
            {"0Name Альфа"_cp866, "0Kpt 15"},
        };
        std::set<std::string> texts;
        std::vector<std::string> batch;
        for (uint32_t i = 0; i < records.size(); ++i) {
            batch.push_back(fyn::batchWord(i, fyn::closingOrderKey(), fyn::kRecordClosingWord));
            uint32_t running = 0;
            for (const auto &t : records[i]) {
                batch.push_back(fyn::batchWord(i, fyn::unorderedKey(running++), t));
                texts.insert(t);
            }
        }
        texts.insert(fyn::kRecordClosingWord);
        std::vector<std::string> segmentWords;
        for (const auto &t : texts) segmentWords.push_back(fyn::leadingBytes(0, fyn::kClassEveryText) + t);
        makeSegmentDictionary("_n7y_tmp", segmentWords);
        makeSegmentDictionary(fyn::kLoadBatchStem, batch);
        ASSERT_EQ(fyn::writeLoadedSegment(), 1);
        ASSERT_EQ(fyn::appendLoadedWordSegment(), 1);
        makeDictionary("_fynk", {"0Name 010 N", "0Tel 080 T", "0KOD_TERR 010 K", "0KOD_OTR 010 O",
                                 "n0000003"});
        makeDictionary("_fynvv", {"407 " + tools + "$2076401000000"});
        makeDictionary("_fynww", {"2010304 Московская обл."_cp866, "30103040010 г. Подольск"_cp866,
                                  "3010304001000001 ул. Кирова"_cp866});
    }
    static std::string key(const std::string &text) { return *fyn::makeDollarKey(text); }
};

TEST_F(Reindex, TermsAndPostingsOfTheRecords) {
    ASSERT_EQ(_FYN68("", recordProgress), 1);
    const std::string zero = fyn::num5Text(0);
    const std::string toolsKey = "ОПТОВАЯ ТОРГОВЛЯ$"_cp866;
    const std::map<std::string, std::set<uint32_t>> expected = {
        {key("Name Альфа"_cp866), {0, 2}},
        {key("Name Бета"_cp866), {1}},
        {key("Tel 0951112233"), {0}},
        {key("KOD_OTR 07"), {0}},
        {key("KOD_TERR 010304001000001"), {0}},
        {key("KOD_TERR 010304"), {1}},
        {key("Branch 076401000000"), {0}},
        {key("0Servis " + tools), {0}},
        {"8Servis " + zero + " " + toolsKey, {0}},
        {"2Servis " + zero + " " + std::string("Т 5$"_cp866), {0}},
        {key("Addr1 Подольск"_cp866), {0}},
        {key("Addr2 Кирова"_cp866), {0}},
    };
    auto postings = fyn_test::postingsByTerm("_fyni", "_fyns");
    EXPECT_EQ(postings, expected);
    std::set<std::string> entries;
    for (const auto &w : fyn_test::dictionaryWords("_fyni"))
        if (static_cast<unsigned char>(w[0]) == 0x80) entries.insert(w.substr(1));
    EXPECT_EQ(entries, (std::set<std::string>{"0Servis ", "2Servis ", "8Servis ", "Addr1 ", "Addr2 ", "Branch ",
                                              "KOD_OTR ", "KOD_TERR ", "Name ", "Tel "}));
    EXPECT_EQ(fyn_test::dictionaryWords("_fynq"), std::vector<std::string>{"Словарь данных пользователя"_cp866});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_ii_tmp.ADM"));
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), 0);
    EXPECT_EQ(progressSeen.back(), 100);
    EXPECT_EQ(std::vector<int32_t>(progressSeen.end() - 3, progressSeen.end()), (std::vector<int32_t>{96, 90, 100}));

    // Again on the folder that has an index now, and after an open made
    // its forward index: the same index, and the old forward index is gone.
    auto firstIndex = fyn_test::dictionaryWords("_fyni");
    ASSERT_EQ(_FYN51(), 1);
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "_fynn.ADM"));
    ASSERT_EQ(_FYN68("", nullptr), 1);  // closes the open data set first
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynn.ADM"));
    EXPECT_EQ(fyn_test::dictionaryWords("_fyni"), firstIndex);
    EXPECT_EQ(fyn_test::postingsByTerm("_fyni", "_fyns"), expected);
    EXPECT_EQ(fyn_test::dictionaryWords("_fynq").size(), 1u);
}

TEST_F(Reindex, OfferedFieldsOfTheReopenedDataSet) {
    ASSERT_EQ(_FYN68("", nullptr), 1);
    ASSERT_EQ(_FYN51(), 1);
    ASSERT_EQ(_FYN02r(""), 1);
    {
        fyn::Dict target("_offered", fyn::kOpenWritable);
        EXPECT_EQ(fyn::addOfferedFields(target, fyn::dataSetState()), 1);
    }
    _FYN03r();
    EXPECT_EQ(fyn_test::dictionaryWordSet("_offered"),
              (std::set<std::string>{"1Addr ", "1Addr1 ", "1Addr2 ", "1Branch ", "1KOD_OTR ", "1KOD_TERR ", "1Name ",
                                     "1Tel ", "1Servis 28"}));
}

TEST_F(Reindex, WithoutARecordFileNothingIsWritten) {
    std::filesystem::remove(dir.path() / "_fynt.nar");
    EXPECT_EQ(_FYN68("", nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyns.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynq.ADM"));
    // Nothing stays open: the record words open again for writing.
    fyn::Dict words("_fyny", fyn::kOpenWritable);
    EXPECT_TRUE(words.isOpen());
}

void askToStop(int32_t p) {
    if (p >= 38) fyn::dataSetState().stopFlag = 1;
}

TEST_F(Reindex, AStopLeavesNoIndex) {
    EXPECT_EQ(_FYN68("", askToStop), 0);
    fyn::dataSetState().stopFlag = 0;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyns.ADM"));
}

}  // namespace
