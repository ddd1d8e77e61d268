// Re-indexing a small data set written by the load's own segment writer:
// the terms and postings it gives, again on a folder that has an index, the
// failures, and the offered fields of the data set opened after it.
#include <gtest/gtest.h>

#include <map>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/engine_fixture.h"
#include "search/index_dump.h"
#include "search/small_data_set.h"
#include "search/load/batch_word.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"
#include "search/rebuild/offered_fields.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

std::vector<int32_t> progressSeen;
void recordProgress(int32_t p) { progressSeen.push_back(p); }

class Reindex : public fyn_test::SmallDataSet {
protected:
    void SetUp() override {
        SmallDataSet::SetUp();
        progressSeen.clear();
        makeDictionary("_fynww", territories);
    }
};

TEST_F(Reindex, TermsAndPostingsOfTheRecords) {
    ASSERT_EQ(_FYN68("", recordProgress), 1);
    const auto expected = expectedPostings(fyn::AddressForm::DropPlaceWord);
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

// A data folder below the base folder: its dictionaries by the folder
// prefix, its record file by the full prefix, the link words in the base
// folder (and removed).
TEST_F(Reindex, ADataFolderOfItsOwn) {
    std::filesystem::create_directories(dir.path() / "set");
    for (const char *file : {"_fyny.ADM", "_fynt.nar", "_fynk.ADM", "_fynvv.ADM", "_fynww.ADM"})
        std::filesystem::rename(dir.path() / file, dir.path() / "set" / file);
    ASSERT_EQ(_FYN68("set", nullptr), 1);
    EXPECT_EQ(fyn::dataSetState().folderPrefix, "set\\");
    EXPECT_EQ(fyn_test::postingsByTerm("set\\_fyni", "set\\_fyns"), expectedPostings(fyn::AddressForm::DropPlaceWord));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "set" / "_fynq.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_ii_tmp.ADM"));
    fyn::dataSetState().folderPrefix.clear();
}

TEST_F(Reindex, OfferedFieldsOfTheReopenedDataSet) {
    ASSERT_EQ(_FYN68("", nullptr), 1);
    ASSERT_EQ(_FYN51(), 1);
    ASSERT_EQ(_FYN02r(""), 1);
    {
        fyn::Dict target("_offered", fyn::kOpenWritable);
        EXPECT_EQ(fyn::addOfferedFields(target.target(), fyn::dataSetState()), 1);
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

// The postings of one record, made alone, are those the whole build gave
// it (record 1 lies at a region code: no address links are needed).
TEST_F(Reindex, OneRecordsPostingsAreThoseOfTheWholeBuild) {
    ASSERT_EQ(_FYN68("", nullptr), 1);
    fyn::IndexBuild build;
    build.recordWords.open("_fyny", fyn::kOpenReadOnly);
    build.index.open("_fyni", fyn::kOpenReadOnly);
    fyn::OpenRecordFile records;
    ASSERT_TRUE(records.open(base() + "_fynt.nar"));
    fyn::RecordReader reader(records.source());
    ASSERT_TRUE(reader.loadBlockTable(records.header().segmentBase[0] + 1024));
    build.work.open("_fyns_one", fyn::kOpenWritable);
    fyn::noteProductGroupStarts(build);
    EXPECT_EQ(fyn::addRecordPostings(build, reader, 1), 1);
    EXPECT_EQ(fyn::addRecordPostings(build, reader, 100), 0);  // its block was never written
    build.work.close();
    build.index.close();
    auto all = fyn_test::postingsByTerm("_fyni", "_fyns");
    std::map<std::string, std::set<uint32_t>> ofRecord1;
    for (const auto &[term, recs] : all)
        if (recs.count(1)) ofRecord1[term] = {1};
    EXPECT_EQ(ofRecord1.size(), 2u);
    EXPECT_EQ(fyn_test::postingsByTerm("_fyni", "_fyns_one"), ofRecord1);
}

// A damaged block table: the records of the block get no postings, the
// terms of their words are there all the same.
TEST_F(Reindex, ADamagedBlockGivesNoPostingsAndNoFailure) {
    auto file = dir.readBytes("_fynt.nar");
    const uint32_t table = 2000 + 1024;
    for (std::size_t i = 0; i < 4; ++i) file[table + 4 + i] = 0;  // block 0 ends at 0
    dir.writeBytes("_fynt.nar", file);
    ASSERT_EQ(_FYN68("", nullptr), 1);
    EXPECT_TRUE(fyn_test::postingsByTerm("_fyni", "_fyns").empty());
    EXPECT_TRUE(fyn_test::dictionaryWordSet("_fyni").count(key("Name Альфа"_cp866)));
}

TEST_F(Reindex, AStopLeavesNoIndex) {
    EXPECT_EQ(_FYN68("", askToStop), 0);
    fyn::dataSetState().stopFlag = 0;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyns.ADM"));
}

}  // namespace

namespace {

// Records 8191 and 8192, the last of segment 0 and the first of segment 1,
// each written by its own batch.
class SegmentBoundary : public fyn_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fyn::dataSetState().folderPrefix.clear();
        writeBatch(0, 8191, "0Name Альфа"_cp866);
        writeBatch(1, 0, "0Name Альфа"_cp866);
        makeDictionary("_fynk", {"0Name 010 N", "n0008193"});
    }
    void writeBatch(uint32_t segment, uint32_t index, const std::string &text) {
        makeSegmentDictionary("_n7y_tmp", {fyn::leadingBytes(segment, fyn::kClassEveryText) + text});
        makeSegmentDictionary(fyn::kLoadBatchStem,
                              {fyn::batchWord(index, fyn::closingOrderKey(), fyn::kRecordClosingWord),
                               fyn::batchWord(index, fyn::unorderedKey(0), text)});
        ASSERT_EQ(fyn::writeLoadedSegment(), 1);
        ASSERT_EQ(fyn::appendLoadedWordSegment(), 1);
    }
};

TEST_F(SegmentBoundary, PostingsAndForwardIndexAcrossTheBoundary) {
    ASSERT_EQ(_FYN68("", nullptr), 1);
    const std::string term = *fyn::makeDollarKey("Name Альфа"_cp866);
    EXPECT_EQ(fyn_test::postingsByTerm("_fyni", "_fyns"),
              (std::map<std::string, std::set<uint32_t>>{{term, {8191, 8192}}}));
    ASSERT_EQ(_FYN51(), 1);
    ASSERT_EQ(_FYN02r(""), 1);
    _FYN03r();
    // "_fynn": segment 0 is the field Name (entry 1), with the record codes
    // of both records and the term's code.
    fyn::Dict index("_fyni", fyn::kOpenReadOnly);
    const uint32_t termNumber = static_cast<uint32_t>(*index.find(term));
    index.close();
    fyn::Dict forward("_fynn", fyn::kOpenReadOnly);
    fyn::selectSegment(0);
    const std::string field = bytes({0x80, 0x80});
    EXPECT_TRUE(forward.find(field + bytes({0x80, 0x80, 0x87, 0x9F, 0x9F}) + fyn::num5Text(termNumber)));
    EXPECT_TRUE(forward.find(field + bytes({0x80, 0x81, 0x80, 0x80, 0x80}) + fyn::num5Text(termNumber)));
    EXPECT_EQ(forward.range(field).size(), 2);
}

TEST_F(SegmentBoundary, MoreRecordsThanPostingsCanNameAreRefused) {
    // 33 segments: records from 2^18 on, beyond the four code bytes.
    std::vector<unsigned char> head(2000, 0);
    head[0] = 33;
    dir.writeBytes("_fynt.nar", head);
    EXPECT_EQ(_FYN68("", nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));
}

}  // namespace
