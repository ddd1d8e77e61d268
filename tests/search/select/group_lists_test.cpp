// The lists of the current group and the postings of term ranges, checked
// against a plain model of the description on random groups of both sizes
// (a small group is read through its records, a large one through the
// field's whole segment of the forward index).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "common/code_pages.h"
#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_open.h"
#include "search/engine_fixture.h"
#include "search/select/group_lists.h"
#include "search/select/term_postings.h"

using fyn::operator""_cp866;
using fyn_test::recordCode;

namespace {

// 60 is 3 * 4 * 5, so each combination of the remainders that choose branch, territory and a
// missing branch occurs exactly once.
constexpr uint32_t kRecords = 60;

// Twelve characters, the third being the kind digit '1' to '3'. Record 4 gives 4 % 3 = 1, so
// "012100000000", which lies under the tree entries "10121" and "2012100000000".
std::string branchOf(uint32_t r) {
    return std::string("01") + static_cast<char>('1' + r % 3) + "1" + std::string(8, '0');
}
// Three records of four lie under "010307" and every fourth, from record 0 on, under "010201". No
// record has a code under "0109".
std::string territoryOf(uint32_t r) { return r % 4 ? "010307000000000" : "010201000000000"; }

// Describes the same 60 records for each test; only the saved groups differ. The expected lists
// are computed again from branchOf and territoryOf, so a change to the values here must be made in
// the tests too.
fyn_test::DataSetDescription sample(const std::map<int, std::vector<uint32_t>> &groups) {
    fyn_test::DataSetDescription d;
    d.fields = {{"Name", '0', '1', 0, true}, {"Branch", '0', '1', -1, true}, {"KOD_TERR", '0', '1', 1, true}};
    for (uint32_t r = 0; r < kRecords; ++r) {
        fyn_test::BuiltRecord rec;
        rec.values = {{"Name", "Firm " + std::to_string(r)}, {"KOD_TERR", territoryOf(r)}};
        // Records 4, 9, 14 and so on have no branch, which gives the tests records without a term
        // in that field.
        if (r % 5 != 4) rec.values.push_back({"Branch", branchOf(r) + " Text"});
        d.records.push_back(rec);
    }
    // A tree word is a level digit, the code up to the first blank, then the name. "10199 Nothing"
    // here and "10109 Far" below match no record, so a list computed for a group must leave them
    // out.
    d.branchTree = {"001 Products", "10111 Group A", "2011100000000 Item A", "10121 Group B",
                    "2012100000000 Item B", "10131 Group C", "2013100000000 Item C", "10199 Nothing"};
    d.territoryTree = {"001 Russia", "10103 Moscow region", "2010307 Moscow", "10102 North",
                       "2010201 Petersburg", "10109 Far"};
    d.savedGroups = groups;
    return d;
}

// The tree words listed for a group: an entry is listed when some member's
// code begins with the entry's code.
std::set<std::string> modelTree(const std::vector<std::string> &tree, const std::vector<std::string> &codes) {
    std::set<std::string> listed;
    for (const auto &w : tree) {
        // Cuts out the code between the level digit and the blank: "10121 Group B" has its blank
        // at 5, so four characters from 1 give "0121".
        std::string code = w.substr(1, w.find(' ') - 1);
        for (const auto &c : codes)
            if (c.rfind(code, 0) == 0) listed.insert(w);
    }
    return listed;
}

// Returns a set, so comparisons made with it do not check the order of the words. The dictionary
// is closed again on return.
std::set<std::string> wordsOf(const std::string &name) {
    std::set<std::string> words;
    fyn::Dict d(name, fyn::kOpenReadOnly);
    d.walk("", [&](std::string_view w) {
        words.emplace(w);
        return true;
    });
    return words;
}

class GroupLists : public fyn_test::EngineTest {
protected:
    // Runs also when an ASSERT ends a test early, so the tests need no close of their own. The
    // data set is closed before the base class takes its turn.
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }
};

TEST_F(GroupLists, ListsAndCountsOfRandomGroupsMatchTheModel) {
    // The fixed seed repeats the same groups on each run with one standard library; std::shuffle
    // may order them differently in another.
    std::mt19937 random(7);
    std::map<int, std::vector<uint32_t>> groups;
    std::vector<uint32_t> all(kRecords);
    for (uint32_t r = 0; r < kRecords; ++r) all[r] = r;
    // Groups 1..4 small (at most a tenth), 5..8 large; 9 empty.
    for (int g = 1; g <= 8; ++g) {
        std::shuffle(all.begin(), all.end(), random);
        // Groups 1 to 4 get 2 to 5 records, below the tenth of 60, which is 6. Groups 5 to 8 get
        // 45, 50, 55 and 60, so group 8 holds every record.
        std::size_t n = g <= 4 ? 1 + static_cast<std::size_t>(g) : 20 + 5 * static_cast<std::size_t>(g);
        groups[g] = std::vector<uint32_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    }
    groups[9] = {};
    auto desc = sample(groups);
    auto built = fyn_test::writeDataSet(base(), "", desc);
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    EXPECT_EQ(_FYN55(), static_cast<int32_t>(kRecords));
    // Without "_fynm" the open makes saved group 0 (every record) current
    // and restores the full lists.
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(kRecords));
    EXPECT_EQ(wordsOf("_fynp"), wordsOf("_fynpp"));
    EXPECT_EQ(wordsOf("_fynr"), wordsOf("_fynrr"));

    // The groups are made current one after another in the same open data set, so words left over
    // from the group before would show up as extra entries. The empty group 9 follows the full
    // group 8.
    for (auto &[g, records] : groups) {
        SCOPED_TRACE("group " + std::to_string(g));
        ASSERT_EQ(_FYN58(g), 1);
        EXPECT_EQ(_FYN56(), static_cast<int32_t>(records.size()));
        std::vector<std::string> branches, territories;
        for (uint32_t r : records) {
            if (r % 5 != 4) branches.push_back(branchOf(r));
            territories.push_back(territoryOf(r));
        }
        auto expectedBranches = modelTree(desc.branchTree, branches);
        // The placeholder stands for a group without any branch, which can also be a small group
        // made only of records 4, 9, 14 and so on. The territory list has no such word and is
        // simply empty.
        if (branches.empty()) expectedBranches = {"000 <НЕТ ПРОДУКЦИИ>"_cp866};
        EXPECT_EQ(wordsOf("_fynp"), expectedBranches);
        EXPECT_EQ(wordsOf("_fynr"), modelTree(desc.territoryTree, territories));
        // Asks about all the records, so one wrongly held is found as well as one missing.
        for (uint32_t r = 0; r < kRecords; ++r)
            EXPECT_EQ(fyn::groupHoldsRecord(fyn::dataSetState().dictionaries.currentGroup, r),
                      std::count(records.begin(), records.end(), r) == 1);

        // The tree walks of the host: entries under "1" of the full tree
        // that have records in the group.
        std::vector<std::string> expectedEntries;
        for (const auto &w : desc.branchTree)
            if (w[0] == '1' && modelTree({w}, branches).size() == 1)
                expectedEntries.push_back(dbe::cp866ToCp1251(w.substr(w.find(' ') + 1)));
        // The filler makes sure that the count and the closing zero bytes read below were written
        // by the call.
        std::vector<char> buffer(4096, 'x');
        ASSERT_EQ(_FYN116(buffer.data(), "1", 1), 1);
        // The count is two bytes, low byte first, and the zero-ended texts follow from byte 2. The
        // casts to unsigned char keep a byte above 0x7F from turning negative.
        auto count = static_cast<uint16_t>(static_cast<unsigned char>(buffer[0]) |
                                           (static_cast<unsigned char>(buffer[1]) << 8));
        std::vector<std::string> got;
        const char *p = buffer.data() + 2;
        for (uint16_t i = 0; i < count; ++i, p += std::strlen(p) + 1) got.emplace_back(p);
        EXPECT_EQ(got, expectedEntries);
        // The last argument is 1 where the branch tree is asked and 0 where the territory tree is.
        EXPECT_EQ(_FYN119("1", 1), expectedEntries.empty() ? 0 : 1);
        EXPECT_EQ(_FYN119("10109", 0), 0);
        bool moscow = std::any_of(records.begin(), records.end(), [](uint32_t r) { return r % 4 != 0; });
        EXPECT_EQ(_FYN119("2010307", 0), moscow ? 1 : 0);

        // Kinds: the third code character of the group's branches.
        for (auto [text, digit] :
             std::vector<std::pair<const char *, char>>{{"Add", '1'}, {"Exp", '2'}, {"Imp", '3'}, {"Use", '5'}})
            EXPECT_EQ(_FYN93(text), std::any_of(branches.begin(), branches.end(),
                                                [&](const std::string &c) { return c[2] == digit; })
                                        ? 1
                                        : 0)
                << text;

        // The group's values of a field, with the records without one.
        {
            // The inner block closes the target before wordsOf opens it by name.
            fyn::Dict target("target", fyn::kOpenWritable);
            int32_t withTerm = _FYN62("Branch", target.handle());
            EXPECT_EQ(withTerm, static_cast<int32_t>(branches.size()));
        }
        std::set<std::string> expectedValues;
        for (uint32_t r : records) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%07u", r);
            std::string key = fyn_test::termKey("Branch", branchOf(r) + " Text");
            // A record with a branch gives its term key less the first nine bytes, then its number
            // in seven digits. One without gives the number alone: record 4 is "0000004".
            expectedValues.insert(r % 5 != 4 ? key.substr(9) + digits : std::string(digits));
        }
        EXPECT_EQ(wordsOf("target"), expectedValues);
        // Removed so that the next group does not find the values of this one.
        _DELSLV1("target");
    }
}

TEST_F(GroupLists, WithoutTheSavedFullListsTheListsAreEmpty) {
    auto desc = sample({{1, {0, 1, 2}}});
    // Only the tree is taken away; the records keep their KOD_TERR values, so an empty list cannot
    // come from a lack of territories.
    desc.territoryTree.clear();
    auto built = fyn_test::writeDataSet(base(), "", desc);
    // Must come after the data set is written and before it is opened: the open has to empty the
    // stale list, not keep it.
    makeDictionary("_fynr", {"001 stale"});
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    EXPECT_EQ(wordsOf("_fynr"), std::set<std::string>{});
    EXPECT_EQ(wordsOf("_fynp"), wordsOf("_fynpp"));
    ASSERT_EQ(_FYN58(1), 1);
    EXPECT_EQ(wordsOf("_fynr"), std::set<std::string>{});
    EXPECT_EQ(_FYN119("0", 0), 0);
}

TEST_F(GroupLists, LongestValueAndRecordCountWord) {
    auto desc = sample({});
    desc.extraFieldWords = {"nrecords"};  // an "n" word that is no count
    auto built = fyn_test::writeDataSet(base(), "", desc);
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    EXPECT_EQ(_FYN55(), static_cast<int32_t>(kRecords));
    // The longest term less its key and 3: the two first-letter bytes and
    // the "$" leave the value's length.
    EXPECT_EQ(_FYN118("Name"), static_cast<int32_t>(std::string("Firm 59").size()));
    EXPECT_EQ(_FYN118("Missing"), 0);
}

TEST_F(GroupLists, BothWaysOfReadingATermRangeAddTheSamePostings) {
    auto desc = sample({});
    auto built = fyn_test::writeDataSet(base(), "", desc);
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    auto &state = fyn::dataSetState();
    std::vector<int32_t> terms;
    // The terms of all three fields go into one list, so a range drawn from it can run from one
    // field into another.
    for (auto &[tv, t] : built.termNumber) terms.push_back(t);
    std::sort(terms.begin(), terms.end());
    std::mt19937 random(3);
    for (int round = 0; round < 12; ++round) {
        auto a = static_cast<uint32_t>(terms[random() % terms.size()]);
        auto b = static_cast<uint32_t>(terms[random() % terms.size()]);
        // The first round forces a range of a single term, an edge the random draws might miss.
        if (round == 0) b = a;
        if (b < a) std::swap(a, b);
        std::set<std::string> results[2];
        int i = 0;
        for (auto how : {fyn::PostingRead::ByNumber, fyn::PostingRead::ByPrefix}) {
            // Each way of reading starts without the result dictionary of the one before, or the
            // second could pass on the words of the first.
            _DELSLV1("5btmp");
            state.selection.resultWords.open("5btmp", fyn::kOpenWritable);
            state.selection.queryLevel = 2;
            // The mode decides the first byte of the result words: '1' gives 0x80, '0' gives the
            // query level plus 129, here 131. The two ways run in different modes, so that byte is
            // checked and cut off before the results are compared.
            state.selection.conditionMode = i == 0 ? '1' : '0';
            fyn::addTermRangePostings(state, a, b, how);
            // Closed before wordsOf opens the same dictionary by name.
            state.selection.resultWords.close();
            auto words = wordsOf("5btmp");
            for (const auto &w : words) {
                EXPECT_EQ(static_cast<unsigned char>(w[0]), i == 0 ? 0x80 : 2 + 129);
                results[i].insert(w.substr(1));
            }
            ++i;
        }
        EXPECT_EQ(results[0], results[1]);
        // The model: every record of every term in a..b.
        std::set<std::string> expected;
        // A record with several terms in the range, such as its name and its territory, counts
        // once, as the set drops repeats.
        for (auto &[tv, t] : built.termNumber)
            if (static_cast<uint32_t>(t) >= a && static_cast<uint32_t>(t) <= b)
                for (uint32_t r = 0; r < kRecords; ++r)
                    for (auto &[tag, value] : desc.records[r].values)
                        if (tag == tv.first && value == tv.second) expected.insert(recordCode(r));
        // One comparison with the model is enough for both ways, since their results were just
        // compared with each other.
        EXPECT_EQ(results[0], expected);
    }
    _DELSLV1("5btmp");
}

}  // namespace
