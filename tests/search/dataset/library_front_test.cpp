// The library front on an open data set (getters, views, sort question) and
// the small operations on the user's changes and the product texts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/user_change.h"
#include "search/engine_fixture.h"

using fyn_test::recordCode;

namespace {

// Six records with the differences the tests rely on: each has a name and a telephone, records 0
// to 2 also have an address, and Code and Hidden have no values. Code and Hidden differ from the
// others in kind, which decides whether a field is offered in a view and whether a user may change
// it.
fyn_test::DataSetDescription sample() {
    fyn_test::DataSetDescription d;
    d.fields = {{"Name", '0', '1', 0, true}, {"Addr", '0', '1', 1, true}, {"Tel", '0', '8', 2, true},
                {"Code", '2', '0', -1, true}, {"Hidden", '3', '0', -1, true}};
    for (uint32_t r = 0; r < 6; ++r) {
        fyn_test::BuiltRecord rec;
        rec.values = {{"Name", "Firm " + std::to_string(r)}, {"Tel", "12-3" + std::to_string(r)}};
        if (r < 3) rec.values.push_back({"Addr", "Town, Street " + std::to_string(r)});
        d.records.push_back(rec);
    }
    // "pTwice2" begins like "pTwice" to catch a lookup by bare prefix. "1Nodef" names a field that
    // d.fields does not define, and "1Addr1" and "1Addr2" are words that must not become columns
    // of the main view.
    d.extraFieldWords = {"pTwice=0007", "pTwice2=0008", "1Name 0100 Name", "1Addr 0100 Addr", "1Addr1 0100 A1",
                         "1Addr2 0100 A2", "1Code 2000 Code", "1Hidden 3000 H", "1Nodef 0100 N"};
    return d;
}

// Collects into a set, so the comparisons do not depend on the order of the walk. Each view is
// copied into a string because the set outlives the walk.
std::set<std::string> wordsIn(const fyn::Dict &d) {
    std::set<std::string> words;
    d.walk("", [&](std::string_view w) {
        words.emplace(w);
        return true;
    });
    return words;
}
// The temporary dictionary lives until wordsIn has returned its copies.
std::set<std::string> wordsOf(const std::string &name) { return wordsIn(fyn::Dict(name, fyn::kOpenReadOnly)); }
// The user's changes as the open data set holds them.
std::set<std::string> userWords() { return wordsIn(fyn::dataSetState().dictionaries.userChanges); }

class LibraryFront : public fyn_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        built = fyn_test::writeDataSet(base(), "", sample());
    }
    // The data set is closed before the engine fixture is taken down. _FYN03r also returns
    // normally when nothing is open, so a test may close by itself.
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }
    // Holds the counts that _FYN02 compares with the files. A test that writes another description
    // has to assign it again, or the open gives 2 in place of 1.
    fyn_test::BuiltDataSet built;
};

TEST_F(LibraryFront, GettersOnTheOpenDataSet) {
    {
        // Written in a block of its own, so this writable dictionary is gone before _FYN02 opens
        // "_fynq".
        fyn::Dict q("_fynq", fyn::kOpenWritable);
        q.add("000000010Name New name");
        q.add("000000010NameShort Other");
        q.add("000000020Name One");
        q.add("000000020Name Two");
    }
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    char out[220];
    ASSERT_EQ(_getOrderNum("Name", out), 1);
    EXPECT_STREQ(out, "0000");
    ASSERT_EQ(_getOrderNum("Missing", out), 1);
    // A missing tag is no failure: the call still returns 1, and "9999" is the sign of it.
    EXPECT_STREQ(out, "9999");
    // "pTwice=" begins one word, "pTwice2=" does not match "pTwice=".
    ASSERT_EQ(_getOrderNum("Twice", out), 1);
    EXPECT_STREQ(out, "0007");

    // The blank after "Name" keeps "NameShort" out; two values give 0.
    ASSERT_EQ(_getChangedName("0000001", out), 1);
    EXPECT_STREQ(out, "New name");
    // A marker text: after both calls that return 0, for two values and for none, the buffer must
    // be untouched.
    std::strcpy(out, "kept");
    EXPECT_EQ(_getChangedName("0000002", out), 0);
    EXPECT_EQ(_getChangedName("0000003", out), 0);
    EXPECT_STREQ(out, "kept");

    ASSERT_EQ(_NumRecs(out), 1);
    EXPECT_STREQ(out, "0000006");

    EXPECT_EQ(_canSort("Name"), 1);
    EXPECT_EQ(_canSort("Addr"), 1);
    EXPECT_EQ(_canSort("AddrNone"), 0);

    EXPECT_EQ(_setStop(1), 1);
    EXPECT_EQ(fyn::dataSetState().stopFlag, 1);
    EXPECT_EQ(_setAddressFormat(1), 1);
    EXPECT_EQ(_setFIOFormat(1), 1);
    EXPECT_EQ(_setPrdDetails(3), 1);
    EXPECT_EQ(fyn::dataSetState().settings.addressFormat, 1);
    EXPECT_EQ(fyn::dataSetState().settings.nameFormat, 1);
    EXPECT_EQ(fyn::dataSetState().settings.prdDetails, 3);
    // The flag and the settings live in dataSetState(), which outlasts the test, so they are put
    // back for the tests that follow.
    _setStop(0);
    _setAddressFormat(0);
    _setFIOFormat(0);
    _setPrdDetails(0);
}

TEST_F(LibraryFront, CanSortAnAddressOnlyWhenTheGroupHasOne) {
    fyn_test::DataSetDescription d = sample();
    // Saved group 0 becomes the current group at open. Addresses exist in records 0 to 2, so none
    // is left in this group, while each record has a telephone and "Tel" can still be sorted.
    d.savedGroups[0] = {4, 5};  // records without an address
    built = fyn_test::writeDataSet(base(), "", d);
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    EXPECT_EQ(_canSort("Addr"), 0);
    EXPECT_EQ(_canSort("Tel"), 1);
}

TEST_F(LibraryFront, Views) {
    // The main view is made while no data set is open.
    ASSERT_EQ(_createMainFYNV("first", "view"), 1);
    // The second call replaces the view: "Actions_first" must be gone from its words.
    ASSERT_EQ(_createMainFYNV("second", "view"), 1);
    char out[220];
    ASSERT_EQ(_getActions(out, "view"), 1);
    EXPECT_STREQ(out, "second");
    EXPECT_EQ(wordsOf("view"), (std::set<std::string>{"Name$", "Addr$", "Code$", "Hidden$", "Nodef$",
                                                      "Actions_second", "CanExport&"}));
    EXPECT_EQ(_getActions(out, "missing"), 0);

    {
        // Besides plain fields the old view holds two user columns in good form and two broken
        // ones: "ZZ_USRbad" has no "$" and "ZZ_USR3$noblank" no blank after it. The broken ones
        // must be dropped without failing the call.
        fyn::Dict old("old", fyn::kOpenWritable);
        for (const char *w : {"Name$", "Code$", "Hidden$", "Nodef$", "ZZ_USR1$y z", "_ADDFLD2$y2 z2", "ZZ_USRbad",
                              "ZZ_USR3$noblank"})
            old.add(w);
    }
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    // User columns are turned round: "ZZ_USR1$y z" becomes "z$ZZ_USR1 y", the part after the blank
    // going first. "_ADDFLD2$y2 z2" becomes "z2$2 y2", so here the tag loses its lead and keeps
    // the 2.
    ASSERT_EQ(_FYN12new("new", "old"), 1);
    // Addr is offered but not in the old view; Hidden (a1 3, a2 0) is not
    // offered; Nodef has no definition.
    EXPECT_EQ(wordsOf("new"), (std::set<std::string>{"Name title$Name 010", "Code title$Code 200", "z$ZZ_USR1 y",
                                                     "z2$2 y2"}));
    // Without an old view to choose from, every offered field comes in, so Addr appears and the
    // user columns do not.
    ASSERT_EQ(_FYN12("all"), 1);
    EXPECT_EQ(wordsOf("all"), (std::set<std::string>{"Name title$Name 010", "Addr title$Addr 010",
                                                     "Code title$Code 200"}));
    EXPECT_EQ(_FYN12new("new2", "missing"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "new2.ADM"));
}

TEST_F(LibraryFront, RemovingTheChangesOfAFieldRemovesAllWordsOfItsRecords) {
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    auto &state = fyn::dataSetState();
    // applyUserChange adds its words to this dictionary, so it is opened writable first and
    // reopened read-only before _FYN95 runs.
    state.dictionaries.userChanges.open("_fynq", fyn::kOpenWritable);
    state.dictionaries.userChanges.add("*1");
    ASSERT_EQ(fyn::applyUserChange(state, 1, "Name", "Changed"), 1);
    ASSERT_EQ(fyn::applyUserChange(state, 1, "Tel", "55-66"), 1);
    ASSERT_EQ(fyn::applyUserChange(state, 2, "Tel", "77"), 1);
    EXPECT_EQ(fyn::applyUserChange(state, 2, "Code", "x"), 0);  // not of kind "0"
    state.dictionaries.userChanges.open("_fynq", fyn::kOpenReadOnly);
    auto before = userWords();
    // Record 1: value, key and cancel words of two fields; record 2: one.
    EXPECT_EQ(before.size(), 1u + 3 * 4);
    ASSERT_EQ(_FYN95("Missing"), 1);
    EXPECT_EQ(userWords(), before);
    // Record 1 has a changed Name, so its Tel change goes too. Record 2 has only a Tel change and
    // keeps its words.
    ASSERT_EQ(_FYN95("Name"), 1);
    std::set<std::string> left = userWords();
    std::set<std::string> expected{"*1"};
    for (const auto &w : before)
        if (w.find(recordCode(2)) != std::string::npos || w.rfind("000000020", 0) == 0) expected.insert(w);
    // The "2" word of record 2 names a posting, not its record code.
    for (const auto &w : before)
        if (w[0] == '2' && left.count(w)) expected.insert(w);
    EXPECT_EQ(left, expected);
    // The loop above takes the "2" words from left itself, so this count proves that those of
    // record 1 are gone: "*1" and the four words of record 2's one change make 5.
    EXPECT_EQ(left.size(), 5u);
    EXPECT_EQ(fyn::dataSetState().userDataReadOnly, 1);
}

TEST_F(LibraryFront, ProductTextsAndCancelledPostings) {
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    EXPECT_EQ(_FYN86(), 0);
    EXPECT_FALSE(fyn::dataSetState().dictionaries.productTexts.isOpen());
    EXPECT_EQ(fyn::dataSetState().settings.prdDetails, 0);
    _FYN03r();
    makeDictionary("_fynv", {"0", "1 something"});
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    EXPECT_EQ(_FYN86(), 1);
    int32_t handle = fyn::dataSetState().dictionaries.productTexts.handle();
    EXPECT_GE(handle, 0);
    EXPECT_EQ(_FYN86(), 1);
    // An equal handle shows that a second call keeps the open dictionary.
    EXPECT_EQ(fyn::dataSetState().dictionaries.productTexts.handle(), handle);
    EXPECT_EQ(fyn::dataSetState().settings.prdDetails, 1);
    fyn::dataSetState().settings.prdDetails = 0;

    // _FYN21 with the name dictionary closed does nothing.
    EXPECT_EQ(_FYN21(), 1);
    auto &state = fyn::dataSetState();
    state.dictionaries.userChanges.open("_fynq", fyn::kOpenWritable);
    fyn::applyUserChange(state, 3, "Name", "Other");
    state.dictionaries.userChanges.open("_fynq", fyn::kOpenReadOnly);
    state.selection.names.open("names", fyn::kOpenWritable);
    EXPECT_EQ(_FYN21(), 1);
    EXPECT_FALSE(state.selection.names.isOpen());
    std::set<std::string> cancelled;
    for (const auto &w : userWords())
        if (w[0] == '2') cancelled.insert(w.substr(1));
    // Makes sure there is a word to compare, since two empty sets would be equal as well. _FYN21
    // has closed "names" by now, so it can be opened again by name.
    EXPECT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(wordsOf("names"), cancelled);
}

// _getUnits takes a plain function without a context argument, so the routine reports through
// these globals. They are reset before each call.
std::vector<std::string> reportedUnits;
int32_t acceptedUnit = 0;
int32_t unitRoutine(const char *unit) {
    reportedUnits.emplace_back(unit);
    return reportedUnits.back() == "l" ? acceptedUnit : 0;
}

TEST_F(LibraryFront, UnitsOfAValue) {
    fyn_test::DataSetDescription d = sample();
    // Unit words are filed under a packed term number. Number 0 carries kg, l and t, number 1
    // carries "box", so the reported units show which base was used.
    const std::string unitLead = "5Prod " + fyn::num5Text(0) + " ";
    d.extraTerms = {{fyn_test::termKey("0Prod", "Apple"), {}},
                    {fyn_test::termKey("0Prod", "Milk"), {}},
                    {"5Prod " + fyn::num5Text(1) + " box", {2}},
                    {unitLead + "kg", {1, 2}},
                    {unitLead + "kg extra", {3}},
                    {unitLead + "l", {4}},
                    {unitLead + "t", {5}},
                    {unitLead, {1}},
                    {fyn_test::termKey("Goods", "Milk") + "Dairy", {}},
                    {*fyn::makeSortKey("Prd5 Dairy") + " kg", {}},
                    {fyn_test::termKey("Goods", "Salt") + "Rock", {}},
                    {*fyn::makeSortKey("Prd5 Rock") + " ", {}}};
    d.fields.push_back({"Prod", '0', '<', -1, true});
    d.savedGroups[0] = {1, 2, 3, 4};
    built = fyn_test::writeDataSet(base(), "", d);
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    // Milk leads to Dairy, and "Prd5 Dairy" has the unit kg. Salt leads to Rock, whose unit is
    // empty and does not count.
    EXPECT_EQ(_hasUnits('5', "Milk", "Goods"), 1);
    EXPECT_EQ(_hasUnits('5', "Salt", "Goods"), 0);
    EXPECT_EQ(_hasUnits('6', "Milk", "Goods"), 0);
    EXPECT_EQ(_hasUnits('5', "Water", "Goods"), 0);

    // Before any selection the packed term number counts from the first
    // term of the field, the start of its unit links ("Milk" is its second
    // term).
    reportedUnits.clear();
    acceptedUnit = 0;
    EXPECT_EQ(_getUnits(unitRoutine, '5', "Milk", "Prod"), 0);
    EXPECT_EQ(reportedUnits, (std::vector<std::string>{"box"}));
    // A selection on the product group field notes that start as termBase.
    ASSERT_EQ(_FYN08("qunits"), 1);
    ASSERT_EQ(_FYN06("0Prod Milk"), 1);
    EXPECT_EQ(fyn::dataSetState().settings.termBase,
              *fyn::dataSetState().dictionaries.index.find(fyn_test::termKey("0Prod", "Apple")));
    _FYN07();

    // The packed term number counts from termBase, as the last selection
    // left it.
    auto first = fyn::dataSetState().dictionaries.index.find(fyn_test::termKey("0Prod", "Milk"));
    ASSERT_TRUE(first);
    // With Milk's own number as the base its packed number is 0, where it was 1 counted from
    // Apple, so kg and l are found in place of "box".
    fyn::dataSetState().settings.termBase = *first;
    reportedUnits.clear();
    acceptedUnit = 1;
    EXPECT_EQ(_getUnits(unitRoutine, '5', "Milk", "Prod"), 1);
    // One call per unit in the group: "kg" once for its two terms, "l";
    // "t" has no record in the group.
    EXPECT_EQ(reportedUnits, (std::vector<std::string>{"kg", "l"}));
    reportedUnits.clear();
    acceptedUnit = 0;
    // The same units are reported, but the routine accepts none, so the result is 0.
    EXPECT_EQ(_getUnits(unitRoutine, '5', "Milk", "Prod"), 0);
    EXPECT_EQ(reportedUnits.size(), 2u);
    fyn::dataSetState().settings.termBase = 0;
}

}  // namespace
