// A data set of three records in the base folder, written by the load's
// own segment writer, with the catalogue, product branch keys and territory
// list its index needs, and the postings its index must hold.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/engine_fixture.h"
#include "search/load/batch_word.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/dollar_key.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/place_words.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"

namespace fyn_test {

using fyn::operator""_cp866;

// SetUp turns the field texts into two input dictionaries, runs the segment writer over them and
// then adds the lookup dictionaries. expectedPostings names a record by its place in the records
// list, from 0, so the two must change together.
class SmallDataSet : public EngineTest {
protected:
    const std::string tools = "Оптовая торговля"_cp866;
    // SetUp puts this list into no dictionary. The code follows the first digit: KOD_TERR
    // 010304001000001 of record 0 begins with 0103040010 (Подольск) and equals the code of Кирова,
    // while 010304 of record 1 reaches only the first entry and has no address postings.
    const std::vector<std::string> territories = {"2010304 Московская обл."_cp866, "30103040010 г. Подольск"_cp866,
                                                  "3010304001000001 ул. Кирова"_cp866};
    void SetUp() override {
        EngineTest::SetUp();
        fyn::dataSetState().folderPrefix.clear();
        const std::vector<std::vector<std::string>> records = {
            {"0KOD_OTR 07", "0KOD_TERR 010304001000001", "0Name Альфа"_cp866, "0Tel (095) 111-22-33",
             "0Branch 076401000000", "0Branch 076401000000 " + tools, "5Prd2 076401000000 т 5"_cp866},
            {"0KOD_TERR 010304", "0Name Бета"_cp866},
            {"0Name Альфа"_cp866, "0Kpt 15"},
        };
        std::set<std::string> texts;
        std::vector<std::string> batch;
        for (uint32_t i = 0; i < records.size(); ++i) {
            // The closing word has an order key of its own and takes no running number, so the
            // fields of each record count from 0.
            batch.push_back(fyn::batchWord(i, fyn::closingOrderKey(), fyn::kRecordClosingWord));
            uint32_t running = 0;
            for (const auto &t : records[i]) {
                batch.push_back(fyn::batchWord(i, fyn::unorderedKey(running++), t));
                // The set keeps one copy of a repeated text, in byte order: "0Name Альфа" of
                // records 0 and 2 is one segment word but two batch words.
                texts.insert(t);
            }
        }
        texts.insert(fyn::kRecordClosingWord);
        std::vector<std::string> segmentWords;
        for (const auto &t : texts) segmentWords.push_back(fyn::leadingBytes(0, fyn::kClassEveryText) + t);
        makeSegmentDictionary("_n7y_tmp", segmentWords);
        makeSegmentDictionary(fyn::kLoadBatchStem, batch);
        // Both dictionaries above must exist by now. A failed ASSERT leaves SetUp at once, and
        // GoogleTest then skips the test body.
        ASSERT_EQ(fyn::writeLoadedSegment(), 1);
        ASSERT_EQ(fyn::appendLoadedWordSegment(), 1);
        makeDictionary("_fynk", {"0Name 010 N", "0Tel 080 T", "0KOD_TERR 010 K", "0KOD_OTR 010 O", "n0000003"});
        makeDictionary("_fynvv", {"407 " + tools + "$2076401000000"});
    }
    // The result is dereferenced unchecked, so pass only texts from which makeDollarKey builds a
    // key.
    static std::string key(const std::string &text) { return *fyn::makeDollarKey(text); }

    // The postings of the three records by term text.
    std::map<std::string, std::set<uint32_t>> expectedPostings(fyn::AddressForm form) const {
        const std::string zero = fyn::num5Text(0);
        const bool load = form == fyn::AddressForm::KeepPlaceWord;
        // Branch 076401000000 stands twice in record 0 but counts once, the telephone is reduced
        // to its digits, and Kpt 15 of record 2 gives no posting.
        return {
            {key("Name Альфа"_cp866), {0, 2}},
            {key("Name Бета"_cp866), {1}},
            {key("Tel 0951112233"), {0}},
            {key("KOD_OTR 07"), {0}},
            {key("KOD_TERR 010304001000001"), {0}},
            {key("KOD_TERR 010304"), {1}},
            {key("Branch 076401000000"), {0}},
            {key("0Servis " + tools), {0}},
            {"8Servis " + zero + " " + std::string("ОПТОВАЯ ТОРГОВЛЯ$"_cp866), {0}},
            {"2Servis " + zero + " " + std::string("Т 5$"_cp866), {0}},
            {key(load ? "Addr1 Подольск г."_cp866 : "Addr1 Подольск"_cp866), {0}},
            {key(load ? "Addr2 Кирова ул."_cp866 : "Addr2 Кирова"_cp866), {0}},
        };
    }
};

}  // namespace fyn_test
