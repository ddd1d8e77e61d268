// The index steps of a load on a small data set written by the load's own
// segment writer, and the re-index of the same folder.
#include <gtest/gtest.h>

#include "fyn1.h"
#include "search/index_dump.h"
#include "search/load/delivered_files.h"
#include "search/load/load_index.h"
#include "search/rebuild/saved_groups.h"
#include "search/small_data_set.h"

using fyn::operator""_cp866;

namespace {

// Progress values in the order they were reported. The callback is a plain function with no
// context argument, so the list sits at file level and SetUp empties it before each test.
std::vector<int32_t> seen;
void note(int32_t p) { seen.push_back(p); }

class LoadIndex : public fyn_test::SmallDataSet {
protected:
    void SetUp() override {
        SmallDataSet::SetUp();
        seen.clear();
        std::filesystem::create_directories(dir.path() / "fyn_data");
        makeDictionary(fyn::kDeliveredTerritories, territories);
        // Only branch 007 has a product entry below it (076401...), so StepsFourToEight expects
        // 009 to be absent from the product tree.
        makeDictionary(fyn::kDeliveredProducts, {"007 Торговля"_cp866, "009 Строительство"_cp866,
                                                 "2076401000000 "_cp866 + tools + ":опт"_cp866});
    }
};

TEST_F(LoadIndex, StepsFourToEight) {
    fyn::DataSetState &state = fyn::dataSetState();
    ASSERT_EQ(fyn::buildLoadedIndex(state, fyn::Progress(note, &state.stopFlag)), 1);
    EXPECT_EQ(fyn_test::postingsByTerm("_fyni", "_fyns"), expectedPostings(fyn::AddressForm::KeepPlaceWord));
    // The delivered entry "2076401000000 ...:опт" comes out with its leading digit one lower, 2 to
    // 1, and without the text from the colon on.
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fynpp"),
              (std::set<std::string>{"007 Торговля"_cp866, "1076401000000 "_cp866 + tools}));
    // The last delivered territory is expected to be left out, so the order of the fixture's list
    // matters here.
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fynrr"), std::set<std::string>(territories.begin(), territories.end() - 1));
    EXPECT_EQ(fyn_test::dictionaryWords("_fyng"), fyn::savedGroupZeroWords(3));
    // The open of step 8 made the current group, the current lists and the
    // forward index.
    for (const char *file : {"_fynm.ADM", "_fynn.ADM", "_fynp.ADM", "_fynr.ADM", "_fynq.ADM"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / file)) << file;
    for (const char *file : {"_fynww.ADM", "_ii_tmp.ADM"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / file)) << file;
    auto fields = fyn_test::dictionaryWordSet("_fynk");
    for (const char *offered : {"1Addr ", "1Name ", "1Tel ", "1KOD_TERR ", "1Addr1 ", "1Servis 28"})
        EXPECT_TRUE(fields.count(offered)) << offered;
    // The whole sequence is compared, so a repeated, missing or reordered value fails. These steps
    // begin at 38, not 0.
    const std::vector<int32_t> expected = {38, 41, 42, 43, 44, 45, 46, 96, 98, 99, 100};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(state.dictionaries.index.isOpen());
}

TEST_F(LoadIndex, ReindexGivesTheSameIndexWithoutPlaceWords) {
    fyn::DataSetState &state = fyn::dataSetState();
    ASSERT_EQ(fyn::buildLoadedIndex(state, fyn::Progress(nullptr, &state.stopFlag)), 1);
    auto load = fyn_test::postingsByTerm("_fyni", "_fyns");
    // The load removed its territory list; the re-index reads the folder's.
    makeDictionary("_fynww", territories);
    ASSERT_EQ(_FYN68("", nullptr), 1);
    auto reindex = fyn_test::postingsByTerm("_fyni", "_fyns");
    // Works on a copy, so the load's postings stay as they were. Each assignment replaces the
    // records under the short key and must come before the erase of the long one. Two territories
    // that differ only in their place word would need their records merged instead.
    auto dropPlaceWord = [](std::map<std::string, std::set<uint32_t>> m) {
        m[key("Addr1 Подольск"_cp866)] = m[key("Addr1 Подольск г."_cp866)];
        m[key("Addr2 Кирова"_cp866)] = m[key("Addr2 Кирова ул."_cp866)];
        m.erase(key("Addr1 Подольск г."_cp866));
        m.erase(key("Addr2 Кирова ул."_cp866));
        return m;
    };
    EXPECT_EQ(dropPlaceWord(load), reindex);
}

// Raises the stop flag from inside the progress call for 44, so the build is already under way
// when it has to notice the flag.
void stopAt44(int32_t p) {
    if (p == 44) fyn::dataSetState().stopFlag = 1;
}

TEST_F(LoadIndex, AStopEndsTheSteps) {
    fyn::DataSetState &state = fyn::dataSetState();
    EXPECT_EQ(fyn::buildLoadedIndex(state, fyn::Progress(stopAt44, &state.stopFlag)), 0);
    // The flag lives in the shared data set state and would otherwise stay set after this call.
    state.stopFlag = 0;
    // A stopped build returns 0 and leaves neither the postings dictionary nor the temporary one
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyns.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_ii_tmp.ADM"));
}

}  // namespace
