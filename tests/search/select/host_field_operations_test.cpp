// The small field and group operations of the host on a written data set,
// with the edges: short texts, one segment, a list value without entries,
// an empty group, a field used only by a user's entry; and the release of
// the selection helpers while they are open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/sort_key.h"
#include "search/engine_fixture.h"

using fyn::operator""_cp866;
using fyn_test::recordCode;

namespace {

std::vector<std::string> passed;
void onRecord(const char *text) { passed.emplace_back(text); }
int progressCalls = 0;
void onProgress(int32_t) { ++progressCalls; }

class HostFieldOperations : public fyn_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        desc.fields = {{"Name", '0', '1', 0, true}, {"Tel", '0', '8', 1, true}, {"Mng", '0', '1', 2, true},
                       {"CommR", '7', ';', -1, true}};
        const std::vector<std::string> comm = {"Мука:ржаная"_cp866, "Мука:пшеничная"_cp866, "Сахар:песок"_cp866};
        for (uint32_t r = 0; r < 40; ++r) {
            fyn_test::BuiltRecord rec;
            rec.values = {{"Name", "Firm " + std::to_string(r)}, {"CommR", comm[r % 3]}};
            if (r >= 20) rec.values.push_back({"Tel", "095" + std::to_string(1000000 + r)});
            if (r >= 30) rec.values.push_back({"Mng", "Boss"});
            desc.records.push_back(rec);
        }
        // A name longer than a list value may be.
        desc.records.push_back({{{"Name", std::string(205, 'Z')}}, false});
        // Group 1: records 0..19 (no phone, no manager, no "ржаная");
        // group 2: none.
        for (uint32_t r = 0; r < 20; ++r)
            if (r % 3 != 0) desc.savedGroups[1].push_back(r);
        desc.savedGroups[2] = {};
        built = fyn_test::writeDataSet(base(), "", desc);
        {
            fyn::Dict q("_fynq", fyn::kOpenWritable);
            q.add("1" + *fyn::makeSortKey("Mng Chief") + recordCode(4));
        }
        ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    }
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }
    fyn_test::DataSetDescription desc;
    fyn_test::BuiltDataSet built;
};

TEST_F(HostFieldOperations, AttributesTailsAndTheSegmentTable) {
    char out[8] = "xxxxxxx";
    EXPECT_EQ(_FYN31("Name", out), 1);
    EXPECT_EQ(std::string(out), "010");
    EXPECT_EQ(_FYN31("CommR", out), 1);
    EXPECT_EQ(std::string(out), "7;0");
    std::strcpy(out, "keep");
    EXPECT_EQ(_FYN31("Nope", out), 1);
    EXPECT_EQ(std::string(out), "keep");

    char *tail = nullptr;
    for (auto [text, expected] : std::vector<std::pair<std::string, std::string>>{
             {"record 0001234", "0001234"}, {"0001234", "0001234"}, {"12", "12"}, {"", ""}}) {
        EXPECT_EQ(_FYN35(text.c_str(), &tail), 1);
        EXPECT_EQ(std::string(tail), expected);
    }

    // One segment: byte 0 is 1, one entry, the rest zero.
    std::vector<unsigned char> table(256, 0xEE);
    EXPECT_EQ(_FYN42(table.data()), 1);
    std::vector<unsigned char> expected(256, 0);
    std::copy(built.expectedCounts.begin(), built.expectedCounts.end(), expected.begin());
    EXPECT_EQ(table, expected);
    EXPECT_EQ(table[0], 1);
}

TEST_F(HostFieldOperations, TheEnginesBaseFolder) {
    std::filesystem::create_directory(dir.path() / "other");
    const std::string other = base() + "other/";
    EXPECT_EQ(_FYN41(other.c_str()), 1);
    EXPECT_EQ(std::string(_GET_PRNT(nullptr)), other);
    // Dictionaries are then made in that folder.
    { fyn::Dict probe("probe", fyn::kOpenWritable); }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "other" / "probe.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "probe.ADM"));
    EXPECT_EQ(_FYN41(nullptr), 0);
    EXPECT_EQ(std::string(_GET_PRNT(nullptr)), other);
    EXPECT_EQ(_FYN41(base().c_str()), 1);
    EXPECT_EQ(std::string(_GET_PRNT(nullptr)), base());
}

TEST_F(HostFieldOperations, EntryListsOfTheGroup) {
    char *entry = nullptr;
    ASSERT_EQ(_FYN58(1), 1);
    EXPECT_EQ(_FYN71("CommR", "Мука"_cp866), 1);
    // Only the entries of the group's records, in term order, folded.
    EXPECT_EQ(_FYN70(&entry), 1);
    EXPECT_EQ(std::string(entry), "ПШЕНИЧНАЯ"_cp866);
    EXPECT_EQ(_FYN70(&entry), 0);
    EXPECT_EQ(std::string(entry), "");
    ASSERT_EQ(_FYN58(0), 1);
    EXPECT_EQ(_FYN71("CommR", "Мука"_cp866), 1);
    EXPECT_EQ(_FYN70(&entry), 1);
    EXPECT_EQ(_FYN70(&entry), 1);
    EXPECT_EQ(std::string(entry), "РЖАНАЯ"_cp866);
    EXPECT_EQ(_FYN70(&entry), 0);
    // A value without entries ends at once.
    EXPECT_EQ(_FYN71("CommR", "Соль"_cp866), 1);
    EXPECT_EQ(_FYN70(&entry), 0);
}

TEST_F(HostFieldOperations, FieldsTheGroupUses) {
    auto &state = fyn::dataSetState();
    ASSERT_EQ(_FYN58(1), 1);
    fyn::getFieldCode("Tel", state.fieldLookup.fieldCode);
    EXPECT_EQ(_FYN83("Tel"), 0);
    fyn::getFieldCode("Name", state.fieldLookup.fieldCode);
    EXPECT_EQ(_FYN83("Name"), 1);
    state.fieldLookup.fieldCode[0] = 0;
    EXPECT_EQ(_FYN83("Name"), 0);
    {
        fyn::Dict offered("offered", fyn::kOpenWritable);
        EXPECT_EQ(_FYN84(offered.handle()), 1);
        // "Mng" has no term in the group, but a user's entry of record 4.
        EXPECT_EQ(offered.words(""), (std::vector<std::string>{"1Addr ", "1CommR ", "1Mng ", "1Name "}));
    }
    ASSERT_EQ(_FYN58(0), 1);
    fyn::Dict all("offered2", fyn::kOpenWritable);
    EXPECT_EQ(_FYN84(all.handle()), 1);
    EXPECT_EQ(all.words(""), (std::vector<std::string>{"1Addr ", "1CommR ", "1Mng ", "1Name ", "1Tel "}));
}

TEST_F(HostFieldOperations, ListValuesAreCutToTheirSize) {
    ASSERT_EQ(_FYN58(0), 1);
    ASSERT_EQ(_FYN10("Name", "ZZ", ""), 1);
    char *v = nullptr;
    ASSERT_EQ(_FYN14(&v), 1);
    EXPECT_EQ(std::string(v), std::string(FYN_LIST_VALUE_SIZE - 1, 'Z'));
    EXPECT_EQ(_FYN14(&v), 0);
    // _FYN33 at the end of a list writes an empty text, whatever it held.
    std::vector<char> text(FYN_LIST_VALUE_SIZE + 8, 'x');
    text[10] = 0;
    EXPECT_EQ(_FYN33(text.data()), 1);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[FYN_LIST_VALUE_SIZE], 'x');
}

TEST_F(HostFieldOperations, GroupPassesAndTheBuiltGroup) {
    auto &state = fyn::dataSetState();
    // _FYN75 outside a query does nothing.
    EXPECT_EQ(_FYN75(), 1);
    EXPECT_FALSE(state.selection.helperA.isOpen());
    // An empty group passes nothing and reports no progress.
    ASSERT_EQ(_FYN58(2), 1);
    passed.clear();
    progressCalls = 0;
    EXPECT_EQ(_FYN76(0, onProgress, onRecord), 1);
    EXPECT_TRUE(passed.empty());
    EXPECT_EQ(progressCalls, 0);
    // Inside a query _FYN75 adds the group at the query's level.
    ASSERT_EQ(_FYN58(1), 1);
    ASSERT_EQ(_FYN08("qnames"), 1);
    EXPECT_EQ(_FYN75(), 1);
    EXPECT_EQ(state.selection.helperA.words("\x81").size(), desc.savedGroups[1].size());
    // The copy is the query's result: the group stays the same records.
    EXPECT_EQ(_FYN09(0, nullptr, onRecord), 1);
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(desc.savedGroups[1].size()));

    EXPECT_EQ(_FYN98("0000012"), 1);  // no group being built: nothing
    ASSERT_TRUE(state.dictionaries.groupBeingBuilt.open("_m_tmp", fyn::kOpenWritable));
    EXPECT_EQ(_FYN98("0000012"), 1);
    EXPECT_EQ(state.dictionaries.groupBeingBuilt.words(""), (std::vector<std::string>{"\x81" + recordCode(12)}));
    state.dictionaries.groupBeingBuilt.close();

    {
        fyn::Dict v("_fynv", fyn::kOpenWritable);
        v.add("0");
    }
    EXPECT_EQ(_FYN86(), 1);
    EXPECT_TRUE(state.dictionaries.productTexts.isOpen());
    EXPECT_EQ(_FYN87(), 1);
    EXPECT_FALSE(state.dictionaries.productTexts.isOpen());
}

TEST_F(HostFieldOperations, ReleaseOfTheSelectionHelpersClosesThemFirst) {
    auto &state = fyn::dataSetState();
    {
        fyn::Dict v("_fynv", fyn::kOpenWritable);
        v.add("0");
    }
    ASSERT_EQ(_FYN86(), 1);
    ASSERT_EQ(_FYN08("qnames"), 1);
    ASSERT_EQ(_FYN06("0Name Firm"), 1);
    EXPECT_EQ(_FYN44(), 1);
    EXPECT_FALSE(state.dictionaries.productTexts.isOpen());
    EXPECT_FALSE(state.selection.helperA.isOpen());
    EXPECT_FALSE(state.selection.resultWords.isOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "5atmp.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "5btmp.ADM"));
    // The query is over: its calls do nothing.
    EXPECT_EQ(_FYN06("0Name Firm"), 0);
}

}  // namespace
