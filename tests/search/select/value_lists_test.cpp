// Field value lists checked against a plain model: the distinct values of
// the field among the records of the group, the user's changed values in
// place of the records' own, filtered by the typed prefix and the contains
// text (both folded), in the order of a scratch dictionary of the storage
// engine; on both roads (a group of at most a tenth of the data set through
// "_tt_tmp", a larger one through the postings), with the stop flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/sort_key.h"
#include "search/dataset/user_change.h"
#include "search/engine_fixture.h"

using fyn::operator""_cp866;

namespace {

constexpr uint32_t kRecords = 300;

class ValueLists : public fyn_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::mt19937 random(163);
        const std::vector<std::string> parts = {"Аль"_cp866, "бета"_cp866, "Вол"_cp866, "ga", "Al", "Дом"_cp866};
        desc.fields = {{"Name", '0', '1', 0, true}, {"Mng", '1', '1', 1, true}};
        for (uint32_t r = 0; r < kRecords; ++r) {
            fyn_test::BuiltRecord rec;
            rec.values = {{"Name", parts[random() % parts.size()] + parts[random() % parts.size()]},
                          {"Mng", parts[random() % parts.size()]}};
            desc.records.push_back(rec);
        }
        std::vector<uint32_t> all(kRecords);
        for (uint32_t r = 0; r < kRecords; ++r) all[r] = r;
        std::shuffle(all.begin(), all.end(), random);
        desc.savedGroups[1] = std::vector<uint32_t>(all.begin(), all.begin() + 25);   // small
        desc.savedGroups[2] = std::vector<uint32_t>(all.begin(), all.begin() + 150);  // large
        desc.savedGroups[3] = std::vector<uint32_t>(all.begin() + 100, all.begin() + 125);  // small too
        built = fyn_test::writeDataSet(base(), "", desc);
        { fyn::Dict q("_fynq", fyn::kOpenWritable); q.add("*1"); }
        ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
        auto &state = fyn::dataSetState();
        ASSERT_TRUE(state.dictionaries.userChanges.open("_fynq", fyn::kOpenWritable));
        // Changes of group members: to new values, to a value the index
        // holds, and of records outside every group.
        for (std::size_t i = 0; i < 30; i += 3) {
            const uint32_t r = all[i];
            user[r] = i % 2 ? "Юзер"_cp866 + std::to_string(i) : desc.records[all[200]].values[0].second;
            ASSERT_EQ(fyn::applyUserChange(state, r, "Name", user[r]), 1);
        }
        user[all[299]] = "Чужой"_cp866;
        ASSERT_EQ(fyn::applyUserChange(state, all[299], "Name", user[all[299]]), 1);
    }
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }
    static std::string valueOfKey(const std::string &key) { return key.substr(key.find(' ') + 3); }

    std::vector<std::string> model(const std::vector<uint32_t> &group, const std::string &typed,
                                   const std::string &contains) {
        std::set<std::string> keys;
        for (uint32_t r : group) {
            const std::string v = user.count(r) ? user[r] : desc.records[r].values[0].second;
            std::string key = *fyn::makeSortKey("Name " + v);
            std::string value = valueOfKey(key);
            if (value.rfind(fyn::foldKeyText(typed), 0) != 0) continue;
            if (value.find(fyn::foldKeyText(contains)) == std::string::npos) continue;
            keys.insert(key);
        }
        fyn::Dict scratch("scratch", fyn::kOpenWritable);
        for (const auto &k : keys) scratch.add(k);
        std::vector<std::string> list;
        for (const auto &k : scratch.words("")) list.push_back(valueOfKey(k));
        scratch.close();
        _DELSLV1("scratch");
        return list;
    }
    std::vector<std::string> listOf(const std::string &typed, const std::string &contains) {
        EXPECT_EQ(_FYN10("Name", typed.c_str(), contains.c_str()), 1);
        std::vector<std::string> values;
        char *v = nullptr;
        while (int r = _FYN14(&v)) {
            EXPECT_TRUE(r == 1);
            values.emplace_back(v);
            if (values.size() > kRecords) break;
        }
        EXPECT_EQ(std::string(v), "");
        return values;
    }
    fyn_test::DataSetDescription desc;
    fyn_test::BuiltDataSet built;
    std::map<uint32_t, std::string> user;
};

TEST_F(ValueLists, BothRoadsAgreeWithTheModel) {
    auto &state = fyn::dataSetState();
    for (int g : {1, 2}) {
        ASSERT_EQ(_FYN58(g), 1);
        for (auto [typed, contains] : std::vector<std::pair<std::string, std::string>>{
                 {"", ""}, {"а"_cp866, ""}, {"Аль"_cp866, ""}, {"", "ЛЬ"_cp866}, {"б"_cp866, "о"_cp866},
                 {"ю"_cp866, ""}, {"", std::string(60, 'A')}, {"AL", "a"}}) {
            SCOPED_TRACE("group " + std::to_string(g) + " typed " + typed + " contains " + contains);
            const auto expected = model(desc.savedGroups[g], typed, contains);
            EXPECT_EQ(listOf(typed, contains), expected);
            if (typed.empty() && contains.empty()) {
                // Not trivially empty: values of the records and of the user.
                EXPECT_GT(expected.size(), 5u);
                EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                        [](const std::string &v) { return v.starts_with("ЮЗЕР"_cp866); }));
            }
            EXPECT_EQ(state.lists.useSelection, g == 1);
        }
    }
}

TEST_F(ValueLists, SelectionPerFieldAndGroupAndStop) {
    auto &state = fyn::dataSetState();
    ASSERT_EQ(_FYN58(1), 1);
    listOf("", "");
    const uint64_t generation = state.selection.selectionGeneration;
    EXPECT_EQ(listOf("а"_cp866, ""), model(desc.savedGroups[1], "а"_cp866, ""));  // reused
    EXPECT_EQ(state.selection.selectionGeneration, generation);
    // Another field builds it again for that field, and back again.
    EXPECT_EQ(_FYN10("Mng", "", ""), 1);
    EXPECT_NE(state.selection.selectionField, "");
    EXPECT_EQ(listOf("", ""), model(desc.savedGroups[1], "", ""));
    // Another small group builds it again.
    EXPECT_EQ(listOf("", ""), model(desc.savedGroups[1], "", ""));
    ASSERT_EQ(_FYN58(3), 1);
    EXPECT_EQ(listOf("", ""), model(desc.savedGroups[3], "", ""));
    ASSERT_EQ(_FYN58(2), 1);
    EXPECT_EQ(listOf("", ""), model(desc.savedGroups[2], "", ""));

    // Stop: the next value is 0 with the text unchanged; _FYN10 clears it.
    ASSERT_EQ(_FYN10("Name", "", ""), 1);
    char *v = nullptr;
    ASSERT_EQ(_FYN14(&v), 1);
    const std::string first = v;
    _setStop(1);
    EXPECT_EQ(_FYN14(&v), 0);
    EXPECT_EQ(std::string(v), first);
    EXPECT_EQ(listOf("", ""), model(desc.savedGroups[2], "", ""));
}

// _FYN90 fills "_tt_tmp" with the terms of the last looked-up field that
// records of the group have, each once; the terms the user cancelled (the
// old values of changed records) are left out.
TEST_F(ValueLists, TheSelectionHoldsTheGroupsTermsOfTheField) {
    auto &state = fyn::dataSetState();
    auto terms = [&](const std::vector<uint32_t> &group, std::size_t field) {
        std::set<std::string> out;
        for (uint32_t r : group)
            if (field != 0 || !user.count(r))
                out.insert(fyn_test::termKey(desc.records[r].values[field].first, desc.records[r].values[field].second));
        return out;
    };
    auto selection = [&] {
        const auto words = state.dictionaries.selection.words("");
        return std::multiset<std::string>(words.begin(), words.end());
    };
    for (auto [g, tag, field] : std::vector<std::tuple<int, std::string, std::size_t>>{
             {1, "Name", 0}, {3, "Name", 0}, {1, "Mng", 1}, {2, "Name", 0}}) {
        SCOPED_TRACE("group " + std::to_string(g) + " " + tag);
        ASSERT_EQ(_FYN58(g), 1);
        ASSERT_EQ(fyn::getFieldCode(tag, state.fieldLookup.fieldCode), 1);
        EXPECT_EQ(_FYN90(), 1);
        const auto expected = terms(desc.savedGroups[g], field);
        EXPECT_GT(expected.size(), 5u);
        const auto got = selection();
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
        EXPECT_EQ(got.size(), expected.size());
    }
    // No field looked up: an empty selection.
    state.fieldLookup.fieldCode[0] = 0;
    EXPECT_EQ(_FYN90(), 1);
    EXPECT_TRUE(state.dictionaries.selection.isOpen());
    EXPECT_TRUE(selection().empty());
}

TEST_F(ValueLists, AFieldWithoutCodeGivesAnEmptyList) {
    EXPECT_TRUE(listOf("", "").size() > 0);
    EXPECT_TRUE(listOf("", "").size() > 0);
    EXPECT_EQ(_FYN10("Nope", "", ""), 1);
    char *v = nullptr;
    EXPECT_EQ(_FYN14(&v), 0);
    EXPECT_EQ(std::string(v), "");
    EXPECT_EQ(_FYN14(nullptr), 0);
}

}  // namespace
