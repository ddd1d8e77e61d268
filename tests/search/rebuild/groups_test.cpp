// Groups of records on data sets loaded from generated deliveries: one
// record in and out of the current group and of saved groups 0 and 1023,
// saving and deleting groups, the set operations against a plain model
// (std::set of record numbers) on random groups of the sample and of a
// scaled delivery of several segments, the group the host builds, and a
// group carried to another data set by the enterprises' keys. The words of
// "_fynm" and "_fyng" are checked byte for byte where their form matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/index_dump.h"
#include "search/rebuild/group_runs.h"
#include "search/rebuild/groups.h"
#include "search/rebuild/loaded_delivery.h"
#include "search/rebuild/saved_groups.h"
#include "search/rebuild/word_edits.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

using Records = std::set<uint32_t>;

std::string digits7(uint32_t r) { return fyn::recordNumberText(r); }
// The record code of r, less its zero byte.
std::string code(uint32_t r) {
    unsigned char c[6];
    fyn::packRecCode(r, c);
    return std::string(reinterpret_cast<const char *>(c), 5);
}
std::string run(uint32_t r) { return code(r).substr(0, 4); }
std::string num5(uint32_t n) { return fyn::num5Text(n); }
const std::string kGroup0 = bytes({0x80, 0x80});
const std::string kGroup1023 = bytes({0x9F, 0x9F});
const std::string kHeader = bytes({0x80});
const std::string kMember = bytes({0x81});

fyn::DataSetState &state() { return fyn::dataSetState(); }

// The words of a dictionary that the state holds open.
std::vector<std::string> wordsOf(const fyn::Dict &d) {
    std::vector<std::string> out;
    d.walk("", [&](std::string_view w) {
        out.emplace_back(w);
        return true;
    });
    return out;
}
std::vector<std::string> currentWords() { return wordsOf(state().dictionaries.currentGroup); }
std::vector<std::string> savedWords() { return fyn_test::dictionaryWords("_fyng"); }
Records currentMembers() {
    auto r = fyn::groupRecords(state().dictionaries.currentGroup);
    return {r.begin(), r.end()};
}
Records savedMembers(int32_t g) {
    fyn::Dict groups("_fyng", fyn::kOpenReadOnly);
    auto r = fyn::GroupRuns::read(groups, *fyn::groupCode(g)).records();
    return {r.begin(), r.end()};
}
std::set<std::string> runsOf(const Records &records) {
    std::set<std::string> out;
    for (uint32_t r : records) out.insert(run(r));
    return out;
}
// The runs that the member words of the current group name.
std::set<std::string> currentRuns() {
    std::set<std::string> out;
    for (const auto &w : currentWords())
        if (w[0] == kMember[0]) out.insert(w.substr(1, 4));
    return out;
}

// Saved group 0 of n records and group 1023 with the member word of one
// run whose list is empty, as "_fyng" then holds them.
std::vector<std::string> groupZeroAndEmptyTakenOut(uint32_t n, uint32_t record) {
    auto w = fyn::savedGroupZeroWords(n);
    w.push_back(kHeader + kGroup1023 + num5(0));
    w.push_back(kMember + kGroup1023 + run(record));
    std::sort(w.begin(), w.end());
    return w;
}

// The current group made by the host, record by record.
void makeCurrent(const Records &records) {
    ASSERT_EQ(_FYN97(), 1);
    for (uint32_t r : records) ASSERT_EQ(_FYN98(std::to_string(r).c_str()), 1);
    ASSERT_EQ(_FYN99(static_cast<int32_t>(records.size())), 1);
}
void makeSaved(int32_t g, const Records &records) {
    makeCurrent(records);
    ASSERT_EQ(_FYN94(g), g);
}

// Replaces a dictionary of the closed data set by the words.
void writeWords(const std::string &name, const std::vector<std::string> &words) {
    _DELSLV1(name.c_str());
    fyn::Dict d(name, fyn::kOpenWritable);
    ASSERT_TRUE(d.isOpen());
    for (const auto &w : words) ASSERT_EQ(d.add(w), 1) << name;
}

// The branch and territory lists of the current group.
std::pair<std::vector<std::string>, std::vector<std::string>> groupLists() {
    return {fyn_test::dictionaryWords("_fynp"), fyn_test::dictionaryWords("_fynr")};
}
// The lists that _FYN58 builds for the members of the current group.
std::pair<std::vector<std::string>, std::vector<std::string>> listsBuiltAfresh() {
    EXPECT_EQ(_FYN94(900), 900);
    EXPECT_EQ(_FYN58(900), 1);
    auto lists = groupLists();
    EXPECT_EQ(_FYN91(900), 1);
    return lists;
}

Records randomRecords(std::mt19937 &random, uint32_t records, uint32_t wanted) {
    Records out;
    if (records == 0) return out;
    // Runs of neighbours as well as scattered records, so that the runs of
    // two groups overlap in every way.
    while (out.size() < std::min(wanted, records)) {
        uint32_t r = static_cast<uint32_t>(random() % records);
        const uint32_t span = 1 + static_cast<uint32_t>(random() % 40);
        for (uint32_t i = 0; i < span && r + i < records && out.size() < wanted; ++i)
            if (random() % 3) out.insert(r + i);
    }
    return out;
}

Records model(fyn::SetOperation op, const Records &a, const Records &b) {
    Records out;
    switch (op) {
    case fyn::SetOperation::Union: std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end())); break;
    case fyn::SetOperation::SymmetricDifference:
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
        break;
    case fyn::SetOperation::Intersection:
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
        break;
    }
    return out;
}

int32_t runOperation(fyn::SetOperation op, int32_t g) {
    switch (op) {
    case fyn::SetOperation::Union: return _FYN80(g);
    case fyn::SetOperation::SymmetricDifference: return _FYN801(g);
    case fyn::SetOperation::Intersection: return _FYN81(g);
    }
    return -2;
}

class Groups : public fyn_test::OnLoadedDelivery<fyn_test::SampleDelivery> {
protected:
    Records all() const {
        Records out;
        for (uint32_t r = 0; r < records(); ++r) out.insert(r);
        return out;
    }
    // Closes the data set, lets change() write its files, opens it again.
    template <class Change>
    void whileClosed(Change change) {
        _FYN03r();
        change();
        ASSERT_EQ(_FYN02r(""), 1);
    }
    // Checks random set operations against the model.
    void checkSetOperations(uint32_t trials, uint32_t seed, bool checkLists) {
        std::mt19937 random(seed);
        const fyn::SetOperation ops[] = {fyn::SetOperation::Union, fyn::SetOperation::SymmetricDifference,
                                         fyn::SetOperation::Intersection};
        for (uint32_t t = 0; t < trials; ++t) {
            const fyn::SetOperation op = ops[t % 3];
            const uint32_t sizeA = t % 7 == 0 ? 0 : static_cast<uint32_t>(random() % (records() + 1));
            const uint32_t sizeB = t % 11 == 5 ? 0 : static_cast<uint32_t>(random() % (records() + 1));
            const Records a = randomRecords(random, records(), sizeA), b = randomRecords(random, records(), sizeB);
            const int32_t g = 1 + static_cast<int32_t>(random() % 40);
            makeSaved(g, b);
            makeCurrent(a);
            SCOPED_TRACE(testing::Message() << "trial " << t << " op " << static_cast<int>(op) << " |a| " << a.size()
                                            << " |b| " << b.size());
            ASSERT_EQ(runOperation(op, g), 0);
            const Records expected = model(op, a, b);
            EXPECT_EQ(currentMembers(), expected);
            EXPECT_EQ(_FYN56(), static_cast<int32_t>(expected.size()));
            EXPECT_EQ(currentWords().front(), kHeader + num5(static_cast<uint32_t>(expected.size())));
            // The runs of both (intersection) or of either group keep their words.
            std::set<std::string> runsA = runsOf(a), runsB = runsOf(b), runs;
            if (op == fyn::SetOperation::Intersection)
                std::set_intersection(runsA.begin(), runsA.end(), runsB.begin(), runsB.end(),
                                      std::inserter(runs, runs.end()));
            else
                std::set_union(runsA.begin(), runsA.end(), runsB.begin(), runsB.end(), std::inserter(runs, runs.end()));
            EXPECT_EQ(currentRuns(), runs);
            EXPECT_EQ(savedMembers(g), b);  // the saved group is only read
            if (checkLists) {
                auto lists = groupLists();
                EXPECT_EQ(lists, listsBuiltAfresh());
            }
        }
    }
};

// ---- One record ------------------------------------------------------------

TEST_F(Groups, RecordArgument) {
    EXPECT_EQ(fyn::recordArgument("0000012"), 12u);
    EXPECT_EQ(fyn::recordArgument("ЗАО Альфа0000012\""), 12u);  // the end of a name sort text
    EXPECT_EQ(fyn::recordArgument("Beta0000012"), 12u);
    EXPECT_EQ(fyn::recordArgument("12"), 12u);  // shorter than seven: the whole text
    EXPECT_EQ(fyn::recordArgument("12\""), 12u);
    for (const char *bad : {"", "\"", "00000a2", "Name 12", "0000012\"\"", "-000012"})
        EXPECT_FALSE(fyn::recordArgument(bad)) << bad;
}

TEST_F(Groups, RecordOutOfTheCurrentGroup) {
    const uint32_t n = records();
    ASSERT_GT(n, 64u);
    ASSERT_EQ(_FYN56(), static_cast<int32_t>(n));  // the open made group 0 current
    const uint64_t generation = state().groupGeneration;
    EXPECT_EQ(_FYN17(("Name" + digits7(5) + "\"").c_str()), 1);
    EXPECT_GT(state().groupGeneration, generation);
    std::string list;
    for (int b = 0x80; b <= 0x9F; ++b)
        if (b != 0x85) list.push_back(static_cast<char>(b));
    auto words = currentWords();
    EXPECT_EQ(words[0], kHeader + num5(n - 1));
    EXPECT_EQ(words[1], kMember + run(0) + list);
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(n - 1));
    // Again: nothing changes.
    EXPECT_EQ(_FYN17(digits7(5).c_str()), 1);
    EXPECT_EQ(currentWords(), words);
    // The whole run of records 32..63: its word stays with an empty list.
    for (uint32_t r = 32; r < 64; ++r) ASSERT_EQ(_FYN17(digits7(r).c_str()), 1);
    words = currentWords();
    EXPECT_EQ(words[0], kHeader + num5(n - 33));
    EXPECT_EQ(words[2], kMember + run(32));
    Records expected = all();
    expected.erase(5);
    for (uint32_t r = 32; r < 64; ++r) expected.erase(r);
    EXPECT_EQ(currentMembers(), expected);
    // "_fynm" is open read-only again, and the change is on disk.
    _FYN03r();
    EXPECT_EQ(fyn_test::dictionaryWords("_fynm"), words);
}

TEST_F(Groups, OneRecordFailuresChangeNothing) {
    const auto group = currentWords();
    const auto saved = savedWords();
    const std::string past = digits7(static_cast<uint32_t>(state().segmentCount) * fyn::kRecordsPerSegment);
    for (const char *bad : {"", "abc", "12x4567", past.c_str()}) {
        EXPECT_EQ(_FYN17(bad), 0) << bad;
        EXPECT_EQ(_FYN20(bad), 0) << bad;
        EXPECT_EQ(_FYN79(bad), 0) << bad;
    }
    EXPECT_EQ(_FYN17(nullptr), 0);
    EXPECT_EQ(currentWords(), group);
    EXPECT_EQ(savedWords(), saved);
    // No current group.
    ASSERT_EQ(_FYN57(), 1);
    EXPECT_EQ(_FYN17("1"), 0);
    // No data set.
    _FYN03r();
    EXPECT_EQ(_FYN17("1"), 0);
    EXPECT_EQ(_FYN20("1"), 0);
    EXPECT_EQ(_FYN79("1"), 0);
    EXPECT_EQ(savedWords(), saved);
}

TEST_F(Groups, FirstSavedGroupAndTheTakenOutGroup) {
    const uint32_t n = records();
    const auto groupZero = fyn::savedGroupZeroWords(n);
    ASSERT_EQ(savedWords(), groupZero);  // as the load left it
    auto expectWords = [&](const std::vector<std::string> &firstChanged, const std::vector<std::string> &taken) {
        std::vector<std::string> expected = groupZero;
        for (const auto &w : firstChanged)
            for (auto &e : expected)
                if (w[0] == kHeader[0] ? e[0] == kHeader[0] : e.compare(0, 7, w, 0, 7) == 0) e = w;
        expected.insert(expected.end(), taken.begin(), taken.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(savedWords(), expected);
    };
    std::string run0;
    for (int b = 0x80; b <= 0x9F; ++b) run0.push_back(static_cast<char>(b));
    auto without = [&](std::initializer_list<int> out) {
        std::string l;
        for (char c : run0)
            if (std::find(out.begin(), out.end(), static_cast<unsigned char>(c)) == out.end()) l.push_back(c);
        return l;
    };
    const std::string head0 = kHeader + kGroup0, member0 = kMember + kGroup0 + run(0);
    const std::string head1023 = kHeader + kGroup1023, member1023 = kMember + kGroup1023 + run(0);

    EXPECT_EQ(_FYN79(digits7(3).c_str()), 1);
    expectWords({head0 + num5(n - 1), member0 + without({0x83})}, {head1023 + num5(1), member1023 + "\x83"});
    EXPECT_EQ(_FYN79(digits7(3).c_str()), 1);  // no longer in group 0: nothing
    EXPECT_EQ(_FYN79(digits7(4).c_str()), 1);
    expectWords({head0 + num5(n - 2), member0 + without({0x83, 0x84})}, {head1023 + num5(2), member1023 + "\x83\x84"});
    EXPECT_EQ(_FYN20(digits7(3).c_str()), 1);
    expectWords({head0 + num5(n - 1), member0 + without({0x84})}, {head1023 + num5(1), member1023 + "\x84"});
    EXPECT_EQ(_FYN20(digits7(4).c_str()), 1);
    expectWords({}, {head1023 + num5(0), member1023});  // group 0 whole again; 1023 empty
    EXPECT_EQ(_FYN20(digits7(4).c_str()), 1);
    expectWords({}, {head1023 + num5(0), member1023});
    EXPECT_EQ(savedMembers(0), all());
    EXPECT_TRUE(savedMembers(1023).empty());

    // A record in group 0 and in group 1023: _FYN20 only takes it out of 1023.
    whileClosed([&] {
        auto words = savedWords();
        words.erase(std::remove_if(words.begin(), words.end(),
                                   [&](const std::string &w) { return w.substr(1, 2) == kGroup1023; }),
                    words.end());
        words.push_back(head1023 + num5(1));
        words.push_back(member1023);
        words.push_back(kMember + kGroup1023 + run(40) + "\x88");  // record 40
        writeWords("_fyng", words);
    });
    EXPECT_EQ(_FYN20(digits7(40).c_str()), 1);
    expectWords({}, {head1023 + num5(0), member1023, kMember + kGroup1023 + run(40)});
}

TEST_F(Groups, MissingAndDamagedSavedGroupWords) {
    const uint32_t n = records();
    ASSERT_EQ(_FYN79(digits7(10).c_str()), 1);
    // Group 0 without its header: adding a record makes it with the count
    // of the group's members.
    whileClosed([&] {
        auto words = savedWords();
        words.erase(std::remove_if(words.begin(), words.end(),
                                   [&](const std::string &w) { return w.rfind(kHeader + kGroup0, 0) == 0; }),
                    words.end());
        writeWords("_fyng", words);
    });
    EXPECT_EQ(_FYN20(digits7(10).c_str()), 1);
    EXPECT_EQ(savedWords(), groupZeroAndEmptyTakenOut(n, 10));
    // Two member words of one run, or a header whose count is cut short:
    // nothing changes.
    for (int damage = 0; damage < 2; ++damage) {
        std::vector<std::string> damaged;
        whileClosed([&] {
            damaged = fyn::savedGroupZeroWords(n);
            if (damage == 0) damaged.push_back(kMember + kGroup0 + run(0) + "\x85");
            else damaged[0] = kHeader + kGroup0 + num5(n).substr(0, 3);
            writeWords("_fyng", damaged);
        });
        std::sort(damaged.begin(), damaged.end());
        EXPECT_EQ(_FYN79(digits7(damage == 0 ? 5 : 7).c_str()), 0);
        EXPECT_EQ(_FYN20(digits7(damage == 0 ? 5 : 7).c_str()), 0);
        EXPECT_EQ(savedWords(), damaged);
    }
    // A group with two headers is deleted whole.
    whileClosed([&] {
        writeWords("_fyng", {kHeader + "\x80\x85" + num5(1), kHeader + "\x80\x85" + num5(2),
                             kMember + "\x80\x85" + run(0) + "\x81", kMember + kGroup0 + run(0) + "\x81"});
    });
    EXPECT_EQ(_FYN91(5), 1);
    EXPECT_EQ(savedWords(), (std::vector<std::string>{kMember + kGroup0 + run(0) + "\x81"}));
}

TEST_F(Groups, DamagedCurrentGroupWords) {
    std::vector<std::string> damaged{kHeader + num5(3), kMember + run(0) + "\x81\x83", kMember + run(0) + "\x85",
                                     kMember + run(32) + "A\x82\xA5"};
    whileClosed([&] { writeWords("_fynm", damaged); });
    std::sort(damaged.begin(), damaged.end());
    // A run named twice: no one-record change.
    EXPECT_EQ(_FYN17(digits7(1).c_str()), 0);
    EXPECT_EQ(currentWords(), damaged);
    // A set operation reads every word of a run and passes over bytes that
    // name no record; the group it writes is sound.
    makeSaved(4, {});
    whileClosed([&] { writeWords("_fynm", damaged); });
    EXPECT_EQ(_FYN80(4), 0);
    EXPECT_EQ(currentWords(), (std::vector<std::string>{kHeader + num5(4), kMember + run(0) + "\x81\x83\x85",
                                                        kMember + run(32) + "\x82"}));
    // A header without a readable count.
    whileClosed([&] { writeWords("_fynm", {kHeader + "\x80\x80", kMember + run(0) + "\x81"}); });
    EXPECT_EQ(_FYN17(digits7(1).c_str()), 0);
    EXPECT_EQ(currentMembers(), (Records{1}));
    // A count already at 0 stays there.
    whileClosed([&] { writeWords("_fynm", {kHeader + num5(0), kMember + run(0) + "\x81"}); });
    EXPECT_EQ(_FYN17(digits7(1).c_str()), 1);
    EXPECT_EQ(currentWords(), (std::vector<std::string>{kHeader + num5(0), kMember + run(0)}));
}

// ---- Saving and deleting --------------------------------------------------

TEST_F(Groups, SaveAndDeleteGroups) {
    const uint32_t n = records();
    // The current group (group 0) saved: its words under the next number.
    ASSERT_EQ(_FYN59(), 1);
    std::vector<std::string> expected = fyn::savedGroupZeroWords(n);
    for (const auto &w : fyn::savedGroupZeroWords(n)) expected.push_back(w.substr(0, 1) + "\x80\x81" + w.substr(3));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(savedWords(), expected);

    makeSaved(3, {1, 2, 70});
    EXPECT_EQ(_FYN59(), 2);  // 0, 1, 3 taken
    EXPECT_EQ(_FYN59(), 4);  // 0 .. 3 taken
    EXPECT_EQ(_FYN91(2), 1);
    EXPECT_EQ(_FYN59(), 2);
    // Saving under a number that is taken replaces that group.
    makeCurrent({5, 6});
    EXPECT_EQ(_FYN94(3), 3);
    EXPECT_EQ(savedMembers(3), (Records{5, 6}));
    {
        fyn::Dict groups("_fyng", fyn::kOpenReadOnly);
        EXPECT_EQ(groups.range(kHeader + "\x80\x83").size(), 1);
        EXPECT_EQ(groups.range(kMember + "\x80\x83").size(), 1);
    }
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fyng").count(kHeader + "\x80\x83" + num5(2)), 1u);
    EXPECT_EQ(_FYN58(3), 1);
    EXPECT_EQ(currentMembers(), (Records{5, 6}));

    // Deleting: no such group, no code.
    const auto before = savedWords();
    EXPECT_EQ(_FYN91(7), 0);
    EXPECT_EQ(_FYN91(-1), 0);
    EXPECT_EQ(_FYN91(4096), 0);
    EXPECT_EQ(_FYN94(-1), -1);
    EXPECT_EQ(_FYN94(4096), -1);
    EXPECT_EQ(savedWords(), before);
    EXPECT_EQ(_FYN91(3), 1);
    EXPECT_TRUE(savedMembers(3).empty());
    EXPECT_EQ(fyn_test::dictionaryWords("_fyng").size(), before.size() - 2);

    // No current group, no data set: nothing saved.
    ASSERT_EQ(_FYN57(), 1);
    EXPECT_EQ(_FYN59(), -1);
    EXPECT_EQ(_FYN94(9), -1);
    _FYN03r();
    EXPECT_EQ(_FYN59(), -1);
    EXPECT_EQ(_FYN91(0), 0);
    EXPECT_EQ(savedWords(), [&] {
        auto w = before;
        w.erase(std::remove_if(w.begin(), w.end(), [](const std::string &x) { return x.substr(1, 2) == "\x80\x83"; }),
                w.end());
        return w;
    }());
}

TEST_F(Groups, FreeGroupNumbers) {
    // Without saved groups the first is 0.
    whileClosed([] { _DELSLV1("_fyng"); });
    EXPECT_EQ(_FYN59(), 0);
    EXPECT_EQ(_FYN59(), 1);
    // Words left of a group without its header go when that number is taken.
    whileClosed([&] {
        auto w = savedWords();
        w.push_back(kMember + "\x80\x82" + run(64) + "\x81");
        writeWords("_fyng", w);
    });
    makeCurrent({7});
    EXPECT_EQ(_FYN59(), 2);
    EXPECT_EQ(savedMembers(2), (Records{7}));
    // Group 1023 keeps the records taken out of group 0: never chosen.
    whileClosed([] {
        std::vector<std::string> words;
        for (int32_t g = 0; g < 1023; ++g) words.push_back(kHeader + *fyn::groupCode(g) + num5(0));
        writeWords("_fyng", words);
    });
    EXPECT_EQ(_FYN59(), 1024);
    // Every number with a code taken: nothing is saved.
    whileClosed([] {
        std::vector<std::string> words;
        for (int32_t g = 0; g < fyn::kGroupCodeLimit; ++g)
            if (g != 1023) words.push_back(kHeader + *fyn::groupCode(g) + num5(0));
        writeWords("_fyng", words);
    });
    const auto full = savedWords();
    EXPECT_EQ(_FYN59(), -1);
    EXPECT_EQ(savedWords(), full);
}

// ---- Set operations --------------------------------------------------------

TEST_F(Groups, SetOperationsAgainstTheModel) { checkSetOperations(30, 7, true); }

TEST_F(Groups, SetOperationEdges) {
    const Records a{1, 2, 3, 40, 100};
    makeSaved(6, a);
    makeCurrent(a);
    // The symmetric difference of a group with itself: member words with
    // empty lists and a count of 0.
    ASSERT_EQ(_FYN801(6), 0);
    EXPECT_EQ(currentWords(),
              (std::vector<std::string>{kHeader + num5(0), kMember + run(0), kMember + run(32), kMember + run(96)}));
    EXPECT_EQ(_FYN56(), 0);
    // An empty intersection rebuilds the lists too.
    makeCurrent({200});
    ASSERT_EQ(_FYN81(6), 0);
    EXPECT_EQ(currentWords(), (std::vector<std::string>{kHeader + num5(0)}));
    EXPECT_EQ(groupLists(), listsBuiltAfresh());
    EXPECT_EQ(groupLists().first, (std::vector<std::string>{"000 <НЕТ ПРОДУКЦИИ>"_cp866}));
    // A saved group that does not exist, or has no code: the group stays.
    makeCurrent(a);
    const auto words = currentWords();
    for (int32_t g : {77, -1, 4096}) {
        EXPECT_EQ(_FYN80(g), -1);
        EXPECT_EQ(_FYN801(g), -1);
        EXPECT_EQ(_FYN81(g), -1);
    }
    EXPECT_EQ(currentWords(), words);
    // No current group, no data set.
    ASSERT_EQ(_FYN57(), 1);
    EXPECT_EQ(_FYN80(6), -1);
    _FYN03r();
    EXPECT_EQ(_FYN81(6), -1);
}

// ---- The group the host builds ---------------------------------------------

TEST_F(Groups, BuiltGroup) {
    const uint32_t past = static_cast<uint32_t>(state().segmentCount) * fyn::kRecordsPerSegment;
    ASSERT_EQ(_FYN97(), 1);
    for (const std::string &r : {std::string("5"), std::string("3"), std::string("5"), std::string("40"),
                                 std::to_string(past), std::string("x")})
        ASSERT_EQ(_FYN98(r.c_str()), 1);
    // The count is of the records added, whatever the host says.
    ASSERT_EQ(_FYN99(99), 1);
    EXPECT_EQ(currentWords(), (std::vector<std::string>{kHeader + num5(3), kMember + run(0) + "\x83\x85",
                                                        kMember + run(40) + "\x88"}));
    EXPECT_EQ(groupLists(), listsBuiltAfresh());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_m_tmp.ADM"));
    // Without a started group the current group stays.
    const auto words = currentWords();
    EXPECT_EQ(_FYN99(3), 0);
    EXPECT_EQ(currentWords(), words);
    // A build started again starts empty.
    ASSERT_EQ(_FYN97(), 1);
    ASSERT_EQ(_FYN98("7"), 1);
    ASSERT_EQ(_FYN97(), 1);
    ASSERT_EQ(_FYN98("8"), 1);
    ASSERT_EQ(_FYN99(1), 1);
    EXPECT_EQ(currentMembers(), (Records{8}));
    // An empty build gives an empty group.
    makeCurrent({});
    EXPECT_EQ(currentWords(), (std::vector<std::string>{kHeader + num5(0)}));
    // A build is dropped with its data set.
    ASSERT_EQ(_FYN97(), 1);
    ASSERT_EQ(_FYN98("9"), 1);
    _FYN03r();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_m_tmp.ADM"));
    EXPECT_EQ(_FYN97(), 0);
    EXPECT_EQ(_FYN99(1), 0);
}

// ---- Transfer by the enterprises' keys -------------------------------------

TEST_F(Groups, TransferKeys) {
    std::mt19937 random(3);
    const Records group = randomRecords(random, records(), records() / 3);
    makeCurrent(group);
    ASSERT_EQ(_FYN126(), 1);
    std::set<std::string> keys;
    for (uint32_t r : group) keys.insert(enterprise(r).kodOtr.substr(0, 2) + enterprise(r).nomerAnk);
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fyn_out"), keys);
    for (uint32_t r : group) EXPECT_EQ(fyn::recordKey(state(), r), enterprise(r).kodOtr.substr(0, 2) + enterprise(r).nomerAnk);

    // Back on the same data set: the members of group 0 with those keys.
    makeCurrent({0});
    ASSERT_EQ(_FYN128(), 1);
    EXPECT_EQ(currentMembers(), group);
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(group.size()));
    EXPECT_EQ(groupLists(), listsBuiltAfresh());

    // A record past the data (no key) is neither written nor taken.
    const uint32_t past = records();
    ASSERT_LT(past, static_cast<uint32_t>(state().segmentCount) * fyn::kRecordsPerSegment);
    EXPECT_FALSE(fyn::recordKey(state(), past));
    Records withPast = group;
    withPast.insert(past);
    makeCurrent(withPast);
    ASSERT_EQ(_FYN126(), 1);
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fyn_out"), keys);
    ASSERT_EQ(_FYN20(digits7(past).c_str()), 1);
    ASSERT_EQ(_FYN128(), 1);
    EXPECT_EQ(currentMembers(), group);

    // An empty group leaves no keys, and then nothing is taken.
    makeCurrent({});
    ASSERT_EQ(_FYN126(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyn_out.ADM"));
    makeCurrent({1, 2});
    ASSERT_EQ(_FYN128(), 1);
    EXPECT_EQ(currentMembers(), (Records{1, 2}));
    // Without group 0 nothing can be taken.
    makeCurrent(group);
    ASSERT_EQ(_FYN126(), 1);
    makeCurrent({1, 2});
    ASSERT_EQ(_FYN91(0), 1);
    EXPECT_EQ(_FYN128(), 0);
    EXPECT_EQ(currentMembers(), (Records{1, 2}));
    // No current group or no data set.
    ASSERT_EQ(_FYN57(), 1);
    EXPECT_EQ(_FYN126(), 0);
    _FYN03r();
    EXPECT_EQ(_FYN126(), 0);
    EXPECT_EQ(_FYN128(), 0);
}

// A group carried to another release of the directory in a data folder of
// its own: other record numbers, some enterprises gone; the keys stay in
// the base folder.
class GroupTransfer : public Groups {
protected:
    static void SetUpTestSuite() {
        Groups::SetUpTestSuite();
        delivery::Description next = fyn_test::sampleDescription();
        std::vector<delivery::Enterprise> kept;
        for (std::size_t i = 0; i < next.enterprises.size(); ++i)
            if (i % 4 != 1) kept.push_back(next.enterprises[i]);
        next.enterprises = kept;
        for (auto &e : next.enterprises) e.record.reset();
        if (!nextRelease()) nextRelease() = fyn_test::loadDelivery(next);
    }
    static std::unique_ptr<fyn_test::LoadedDelivery> &nextRelease() {
        static std::unique_ptr<fyn_test::LoadedDelivery> next;
        return next;
    }
};

TEST_F(GroupTransfer, ToAnotherDataSet) {
    const auto &other = nextRelease();
    ASSERT_TRUE(other);

    std::mt19937 random(5);
    const Records group = randomRecords(random, records(), records() / 2);
    makeCurrent(group);
    ASSERT_EQ(_FYN126(), 1);
    std::set<std::string> numbers;
    for (uint32_t r : group) numbers.insert(enterprise(r).nomerAnk);

    _FYN03r();
    std::filesystem::create_directories(dir.path() / "next");
    for (const auto &entry : std::filesystem::directory_iterator(other->folder.path()))
        if (entry.is_regular_file() && entry.path().filename() != "zul_arx.ini")
            std::filesystem::copy_file(entry.path(), dir.path() / "next" / entry.path().filename());
    ASSERT_EQ(_FYN02r("next"), 1);
    ASSERT_EQ(_FYN128(), 1);
    Records expected;
    for (uint32_t r = 0; r < other->recordOf.size(); ++r)
        if (numbers.count(other->recordOf[r]->nomerAnk)) expected.insert(r);
    EXPECT_FALSE(expected.empty());
    EXPECT_NE(expected, group);
    EXPECT_EQ(currentMembers(), expected);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "next" / "_fynm.ADM"));
}

// ---- A delivery of several segments ------------------------------------------

class GroupsOfRealSize : public fyn_test::OnLoadedDelivery<fyn_test::ScaledDelivery> {};

TEST_F(GroupsOfRealSize, SetOperationsAgainstTheModel) {
    ASSERT_GT(records(), fyn::kRecordsPerSegment);
    ASSERT_GE(state().segmentCount, 2);
    std::mt19937 random(11);
    const fyn::SetOperation ops[] = {fyn::SetOperation::Union, fyn::SetOperation::SymmetricDifference,
                                     fyn::SetOperation::Intersection};
    Records all;
    for (uint32_t r = 0; r < records(); ++r) all.insert(r);
    for (uint32_t t = 0; t < 6; ++t) {
        const fyn::SetOperation op = ops[t % 3];
        const Records a = t == 0 ? all : randomRecords(random, records(), records() / (2 + t));
        const Records b = randomRecords(random, records(), records() / (1 + t % 3) - 7);
        makeSaved(12, b);
        makeCurrent(a);
        ASSERT_EQ(runOperation(op, 12), 0);
        const Records expected = model(op, a, b);
        EXPECT_EQ(currentMembers(), expected) << t;
        EXPECT_EQ(_FYN56(), static_cast<int32_t>(expected.size())) << t;
    }
}

// Counts of 8192 and more, where the number code and the record-code
// layout of five bytes differ.
TEST_F(GroupsOfRealSize, LargeCounts) {
    const uint32_t n = records();
    ASSERT_GT(n, 8192u);
    ASSERT_EQ(_FYN56(), static_cast<int32_t>(n));
    ASSERT_EQ(_FYN17(digits7(8191).c_str()), 1);
    EXPECT_EQ(currentWords().front(), kHeader + num5(n - 1));
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(n - 1));
    ASSERT_EQ(_FYN79(digits7(8192).c_str()), 1);
    ASSERT_EQ(_FYN20(digits7(8192).c_str()), 1);
    EXPECT_EQ(savedWords(), groupZeroAndEmptyTakenOut(n, 8192));
    ASSERT_EQ(_FYN59(), 1);
    ASSERT_EQ(_FYN58(1), 1);
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(n - 1));
}

}  // namespace

namespace {

// A change that the engine refuses (a word too long for it) takes back
// every change made before it.
class WordEditsTest : public fyn_test::EngineTest {};

TEST_F(WordEditsTest, ARefusedChangeTakesTheEarlierOnesBack) {
    makeDictionary("words", {"alpha", "beta", "gamma"});
    fyn::Dict d("words", fyn::kOpenWritable);
    fyn::WordEdits edits(d);
    ASSERT_TRUE(edits.replace("alpha", "alpha2"));
    ASSERT_TRUE(edits.remove("beta"));
    ASSERT_TRUE(edits.add("delta"));
    const std::string tooLong(fyn::kWordBufferSize, 'x');
    EXPECT_FALSE(edits.replace("gamma", tooLong));
    EXPECT_EQ(d.words(""), (std::vector<std::string>{"alpha2", "delta", "gamma"}));
    edits.rollback();
    EXPECT_EQ(d.words(""), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_TRUE(edits.replace("beta", "beta"));  // equal: nothing to do
    EXPECT_EQ(d.words(""), (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

}  // namespace
