// Opening and closing the data set: the open's steps and results, the
// builds at open (range words, field table, digit groups, forward index,
// the upgrades of old field entries and of the user's changes), and the
// failures that must leave nothing open and the files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/current_group.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/digit_group_words.h"
#include "search/dataset/field_code.h"
#include "search/dataset/range_words.h"
#include "search/dataset/user_data_upgrade.h"
#include "search/engine_fixture.h"

using fyn::operator""_cp866;
using fyn_test::bytes;
using fyn_test::recordCode;

namespace {

fyn_test::DataSetDescription sample(uint32_t records = 40) {
    fyn_test::DataSetDescription d;
    d.fields = {{"Name", '0', '1', 0, true},     {"Addr", '0', '1', 1, true},
                {"Branch", '0', '1', -1, true},  {"KOD_TERR", '0', '1', 2, true},
                {"Tel", '0', '8', 3, true},      {"Note", '3', '3', 250, false},
                {"Empty", '0', '1', 5, true},    {"Empty2", '0', '1', -1, true},
                {"Zlast", '0', '1', -1, true}};
    for (uint32_t r = 0; r < records; ++r) {
        fyn_test::BuiltRecord rec;
        rec.values = {{"Name", "Firm " + std::to_string(r)},
                      {"Addr", "Town " + std::to_string(r % 3)},
                      {"Branch", std::string(r % 2 ? "011100000000" : "012200000000") + " Text"},
                      {"KOD_TERR", r % 4 ? "010307000000000" : "010201000000000"},
                      {"Tel", "(495) 123-45-6" + std::to_string(r % 10)},
                      {"Note", "note"}};
        d.records.push_back(rec);
    }
    d.branchTree = {"001 Products", "10111 Group A", "2011100000000 Item A", "10122 Group B",
                    "2012200000000 Item B", "10133 Group C"};
    d.territoryTree = {"001 Russia", "10103 Moscow region", "2010307 Moscow", "10102 North",
                       "2010201 Petersburg", "10109 Far"};
    d.digitTexts = {"t0 (495) 123", "t0 812 3456 7 ", "t0 495 2345 ", "t0 12 34 ", "t0 77 1"};
    // A last term of a field without postings, a term of no field.
    d.extraIndexWords = {fyn_test::termKey("Name", "Zzz unposted"), fyn_test::termKey("Unlisted", "x")};
    return d;
}

std::vector<std::string> segmentWords(const fyn::Dict &d, uint32_t segment) {
    std::vector<std::string> words;
    fyn::selectSegment(segment);
    d.walk("", [&](std::string_view w) {
        words.emplace_back(w);
        return true;
    });
    fyn::selectSegment(0);
    return words;
}

class DataSetOpen : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        _FYN03r();
        fyn::dataSetState().folderPrefix.clear();
        EngineTest::TearDown();
    }
    fyn_test::BuiltDataSet build(const fyn_test::DataSetDescription &d, const std::string &folder = "") {
        if (!folder.empty()) std::filesystem::create_directories(dir.path() / folder);
        return fyn_test::writeDataSet(base(), folder.empty() ? "" : folder + "\\", d);
    }
    void writeStatistics(const std::string &text) {
        std::ofstream(dir.path() / "_fyn_stt.txt", std::ios::binary) << text;
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::vector<unsigned char>> snapshot() const {
        std::map<std::string, std::vector<unsigned char>> files;
        for (auto &e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                files[e.path().lexically_relative(dir.path()).string()] =
                    dir.readBytes(e.path().lexically_relative(dir.path()).string());
        return files;
    }
    static bool slotHeld(const std::string &name) {
        int32_t h = -1;
        return GET_NUMB(name.c_str(), &h) >= 0;
    }
    static void expectNothingOpen(const std::string &prefix = "") {
        for (const char *stem : {"_fynk", "_fyns", "_fyny", "_fynq", "_fyni", "_fynm", "_fynn", "_fyng"})
            EXPECT_FALSE(slotHeld(prefix + stem)) << stem;
    }
};

TEST_F(DataSetOpen, OpensWithTheExpectedCountsAndBuildsTheForwardIndex) {
    auto built = build(sample());
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    auto &s = fyn::dataSetState();
    EXPECT_EQ(s.segmentCount, 1);
    EXPECT_TRUE(s.dictionaries.forwardIndex.isOpen());
    EXPECT_TRUE(s.dictionaries.currentGroup.isOpen());
    EXPECT_FALSE(s.dictionaries.userChanges.isOpen());

    // Segment f of "_fynn" holds field code + record code + term of every
    // record's value of field f; a field without terms has the placeholder,
    // also two in a row ("Empty", "Empty2") and the last ("Zlast"), and the
    // fields after them keep their segments.
    auto desc = sample();
    std::vector<std::set<std::string>> expected(built.fieldNumber.size());
    for (uint32_t r = 0; r < desc.records.size(); ++r)
        for (auto &[tag, value] : desc.records[r].values) {
            auto f = built.fieldNumber.find(tag);
            if (f == built.fieldNumber.end()) continue;
            expected[f->second].insert(fyn::fieldCodeText(f->second) + recordCode(r) +
                                       fyn::num5Text(static_cast<uint32_t>(built.termNumber[{tag, value}])));
        }
    for (auto &[tag, f] : built.fieldNumber) {
        auto words = segmentWords(s.dictionaries.forwardIndex, f);
        std::set<std::string> got(words.begin(), words.end());
        if (expected[f].empty())
            EXPECT_EQ(got, (std::set<std::string>{fyn::fieldCodeText(f)})) << tag;
        else
            EXPECT_EQ(got, expected[f]) << tag;
    }
}

TEST_F(DataSetOpen, FieldTableAndShownFieldCount) {
    auto d = sample(3);
    d.extraFieldWords = {"pNoDef=0004", "pBig=0200", "pNeg=-1", "pLong" + std::string(30, 'x') + "=0006"};
    auto built = build(d);
    ASSERT_EQ(_FYN02r(""), 1);
    auto &t = fyn::dataSetState().fieldTable;
    EXPECT_EQ(t[0], "0Name ");
    EXPECT_EQ(t[1], "0Addr ");
    EXPECT_EQ(t[2], "0KOD_TERR ");
    EXPECT_EQ(t[3], "0Tel ");
    EXPECT_EQ(t[4], "pNoDef ");
    EXPECT_EQ(t[5], "0Empty ");
    EXPECT_EQ(t[6], "");
    EXPECT_EQ(fyn::dataSetState().shownFieldCount, 6);
}

TEST_F(DataSetOpen, RangeWordsOfTheStatistics) {
    // The Part's example: 12 and 5 records of one code, then 7 of another.
    std::string text = "01;a;0103;b;010307;c;11;d;2024;12\r\n01;a;0103;b;010307;c;22;d;2024;5\r\n"
                       "01;a;0102;b;010201;c;22;d;2024;7\r\n";
    // Short lines are skipped; a last line without a carriage return does not count.
    text += "01;a;0102;b;0102\r\n01;a;0102;b;01;;c;22;d;2024;9\r\n01;a;0102;b;010201;c;22;d;2024;\r\n";
    text += "01;a;0102;b;999999;c;33;d;2024;4";
    auto words = fyn::rangeWordsOfStatistics(text);
    EXPECT_EQ(words, (std::vector<std::string>{
                         "9t 010307" + recordCode(0) + recordCode(17), "9t 010201" + recordCode(17) + recordCode(24),
                         "9p 11" + recordCode(0) + recordCode(12), "9p 22" + recordCode(12) + recordCode(24)}));

    auto built = build(sample(3));
    writeStatistics(text);
    ASSERT_EQ(_FYN02r(""), 1);
    const fyn::Dict &index = fyn::dataSetState().dictionaries.index;
    EXPECT_EQ(index.range("9t ").size(), 2);
    EXPECT_TRUE(index.find(words[0]));
    EXPECT_EQ(index.range("9p ").size(), 2);
    _FYN03r();
    // A second open finds the mark and leaves "_fyni" alone.
    auto before = dir.readBytes("_fyni.ADM");
    writeStatistics("01;a;0103;b;777777;c;11;d;2024;3\r\n");
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_EQ(dir.readBytes("_fyni.ADM"), before);
}

TEST_F(DataSetOpen, DigitGroups) {
    EXPECT_EQ(fyn::digitGroupOf("(495) 123 "), std::nullopt);
    EXPECT_EQ(fyn::digitGroupOf("t0 495 2345 "), "2345");
    EXPECT_EQ(fyn::digitGroupOf("t0 495 2345"), "495");   // an unclosed run does not count
    EXPECT_EQ(fyn::digitGroupOf("t0 495 12 "), std::nullopt);  // a run starting with 1 rejects the text
    EXPECT_EQ(fyn::digitGroupOf("t0 495 (2345 "), "495");
    EXPECT_EQ(fyn::digitGroupOf("t0 44 55 "), "44");
    EXPECT_EQ(fyn::digitGroupOf("no digits "), std::nullopt);

    build(sample(3));
    ASSERT_EQ(_FYN02r(""), 1);
    const fyn::Dict &index = fyn::dataSetState().dictionaries.index;
    std::vector<std::string> got;
    index.walk("9u ", [&](std::string_view w) {
        got.emplace_back(w);
        return true;
    });
    // "t0 (495) 123" gives the run "0" before the parenthesis, "t0 812 3456 7 "
    // 3456; "t0 12 34 " and "t0 77 1" have a run that starts with 1.
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()),
              (std::set<std::string>{"9u 0", "9u 2345", "9u 3456"}));
}

TEST_F(DataSetOpen, CountsThatDifferGiveTwoAndChangeNothing) {
    auto built = build(sample());
    writeStatistics("01;a;0103;b;010307;c;11;d;2024;40\r\n");
    auto before = snapshot();
    std::vector<unsigned char> wrong = built.expectedCounts;
    wrong[1] ^= 1;
    EXPECT_EQ(_FYN02("", wrong.data()), 2);
    expectNothingOpen();
    std::vector<unsigned char> wrongCount = built.expectedCounts;
    wrongCount[0] = 2;
    EXPECT_EQ(_FYN02("", wrongCount.data()), 2);
    EXPECT_EQ(_FYN02("", nullptr), 2);
    expectNothingOpen();
    EXPECT_EQ(snapshot(), before);
    // The same data set opens with the right counts afterwards.
    EXPECT_EQ(_FYN02("", built.expectedCounts.data()), 1);
}

TEST_F(DataSetOpen, OpenCloseOpenAndReopenWithoutClose) {
    auto built = build(sample(), "data");
    ASSERT_EQ(_FYN02("data", built.expectedCounts.data()), 1);
    auto &s = fyn::dataSetState();
    EXPECT_EQ(s.folderPrefix, "data\\");
    auto table = s.fieldTable;
    auto handles = std::vector<int32_t>{s.dictionaries.fields.handle(), s.dictionaries.index.handle(),
                                        s.dictionaries.forwardIndex.handle()};
    auto files = snapshot();
    // A second open closes the first; the same data set gives the same state.
    ASSERT_EQ(_FYN02("data", built.expectedCounts.data()), 1);
    EXPECT_GE(s.dictionaries.fields.handle(), 0);
    EXPECT_GE(s.dictionaries.recordWords.handle(), 0);
    EXPECT_EQ(s.fieldTable, table);
    EXPECT_EQ(_FYN03r(), 1);
    EXPECT_EQ(_FYN03r(), 1);
    expectNothingOpen("data\\");
    EXPECT_EQ(s.segmentCount, 0);
    ASSERT_EQ(_FYN02r("data"), 1);
    EXPECT_EQ(s.fieldTable, table);
    EXPECT_EQ(snapshot(), files);
    EXPECT_EQ(s.dictionaries.fields.handle() >= 0, true);
    (void)handles;
}

TEST_F(DataSetOpen, BadInputFailsAndLeavesNoSlotOpen) {
    auto built = build(sample(3));
    // No record file.
    std::filesystem::rename(dir.path() / "_fynt.nar", dir.path() / "keep.nar");
    const auto withoutRecords = snapshot();
    EXPECT_EQ(_FYN02r(""), 0);
    expectNothingOpen();
    EXPECT_EQ(snapshot(), withoutRecords);
    // Damaged heads: a negative count, too many segments, a table past the end.
    auto good = dir.readBytes("keep.nar");
    for (std::vector<unsigned char> head : {std::vector<unsigned char>{0xFF, 0xFF}, {0xF4, 0x01}, {0x10, 0x00}}) {
        auto damaged = good;
        damaged[0] = head[0];
        damaged[1] = head[1];
        if (head[0] == 0x10) damaged.resize(20);
        dir.writeBytes("_fynt.nar", damaged);
        const auto files = snapshot();
        EXPECT_EQ(_FYN02r(""), 0);
        expectNothingOpen();
        EXPECT_EQ(snapshot(), files);  // a failed open changes no file
    }
    dir.writeBytes("_fynt.nar", good);
    ASSERT_EQ(_FYN02r(""), 1);
    _FYN03r();
    // A mandatory dictionary missing.
    for (const char *stem : {"_fyny", "_fyns", "_fynk"}) {
        std::filesystem::rename(dir.path() / (std::string(stem) + ".ADM"), dir.path() / "keep.ADM");
        const auto files = snapshot();
        EXPECT_EQ(_FYN02("", built.expectedCounts.data()), 0) << stem;
        expectNothingOpen();
        EXPECT_EQ(snapshot(), files) << stem;
        std::filesystem::rename(dir.path() / "keep.ADM", dir.path() / (std::string(stem) + ".ADM"));
    }
    // Refused names.
    EXPECT_EQ(_FYN02r("5data"), 0);
    EXPECT_EQ(_FYN02r(std::string(120, 'x').c_str()), 0);
    EXPECT_EQ(_FYN02r(""), 1);
}

TEST_F(DataSetOpen, DamagedCurrentGroupWordsAreSkipped) {
    auto built = build(sample(40));
    // A header without its count, a member word without a list, one cut
    // inside its code, and a good member word of records 33 and 35.
    makeDictionary("_fynm", {"\x80", recordCode(1).insert(0, "\x81").substr(0, 5), "\x81\x80",
                             "\x81" + recordCode(33).substr(0, 4) + recordCode(33).substr(4) + recordCode(35).substr(4)});
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    auto &s = fyn::dataSetState();
    EXPECT_EQ(_FYN56(), 0);
    EXPECT_EQ(fyn::groupRecords(s.dictionaries.currentGroup), (std::vector<uint32_t>{33, 35}));
    EXPECT_FALSE(fyn::groupHoldsRecord(s.dictionaries.currentGroup, 1));
    EXPECT_EQ(fyn::inCurrentGroup(s, "00000035 Name x"), 1);
    EXPECT_EQ(fyn::inCurrentGroup(s, "0000"), 0);
    // Saved groups outside 0..4095 have no code: no current group.
    EXPECT_EQ(_FYN58(-1), 1);
    EXPECT_FALSE(s.dictionaries.currentGroup.isOpen());
    EXPECT_EQ(_FYN58(4096), 1);
    EXPECT_FALSE(s.dictionaries.currentGroup.isOpen());
    EXPECT_EQ(_FYN56(), 0);
    EXPECT_EQ(_FYN58(0), 1);
    EXPECT_EQ(_FYN56(), 40);
}

TEST_F(DataSetOpen, WithoutAnIndexNothingIsBuiltIntoANewOne) {
    build(sample(3));
    std::filesystem::remove(dir.path() / "_fyni.ADM");
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_FALSE(fyn::dataSetState().dictionaries.index.isOpen());
    EXPECT_FALSE(fyn::dataSetState().dictionaries.forwardIndex.isOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynn.ADM"));
}

TEST_F(DataSetOpen, OldFieldEntriesAreUpgraded) {
    auto built = build(sample(5));
    // Rewrite the field entries in the old form ("$" in place of the blank).
    {
        fyn::Dict i("_fyni", fyn::kOpenWritable);
        std::vector<std::string> entries;
        i.walk("\x80", [&](std::string_view w) {
            entries.emplace_back(w);
            return true;
        });
        for (auto &e : entries) {
            ASSERT_TRUE(i.remove(e));
            i.add(e.substr(0, e.size() - 1) + "$");
        }
    }
    ASSERT_EQ(_FYN02r(""), 1);
    const fyn::Dict &index = fyn::dataSetState().dictionaries.index;
    auto first = index.restore(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->back(), ' ');
    EXPECT_EQ(index.range("\x80").size(), static_cast<int32_t>(built.fieldNumber.size()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_i_tmp.ADM"));
    // The forward index was built on the upgraded entries.
    uint32_t nameField = built.fieldNumber["Name"];
    auto words = segmentWords(fyn::dataSetState().dictionaries.forwardIndex, nameField);
    EXPECT_EQ(words.size(), 5u);
}

TEST_F(DataSetOpen, OldUserChangesAreCarriedOverForEveryRecord) {
    auto d = sample(5);
    // The current group holds record 1 only; changes of records 1 and 3 are
    // both carried over.
    d.savedGroups[0] = {1};
    build(d);
    {
        fyn::Dict q("_fynq", fyn::kOpenWritable);
        q.add("*0");
        q.add("00000001 Name New name");
        q.add("00000003 Tel 12-34, 56");
        q.add("00000003 Unknown value");
    }
    ASSERT_EQ(_FYN02r(""), 1);
    const fyn::Dict &q = fyn::dataSetState().dictionaries.userChanges;
    ASSERT_TRUE(q.isOpen());
    EXPECT_EQ(fyn::dataSetState().userDataReadOnly, 1);
    EXPECT_TRUE(q.find(fyn::userDataTitle()));
    EXPECT_EQ(q.range("*1").size(), 1);
    EXPECT_TRUE(q.find("000000010Name New name"));
    EXPECT_TRUE(q.find("000000030Tel 12-34, 56"));
    EXPECT_TRUE(q.find("00000003 Unknown value"));
    EXPECT_TRUE(q.find(*fyn::makeSortKey("1Name New name") + recordCode(1)));
    EXPECT_TRUE(q.find(*fyn::makeSortKey("1Tel 1234$") + recordCode(3)));
    EXPECT_TRUE(q.find(*fyn::makeSortKey("1Tel 56$") + recordCode(3)));
    // The record's own Name term is cancelled.
    EXPECT_EQ(q.range("3").size(), 2);
    EXPECT_EQ(q.range("2").size(), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynqq.ADM"));
    EXPECT_EQ(fyn::inCurrentGroup(fyn::dataSetState(), "00000001 Name x"), 1);
    EXPECT_EQ(fyn::inCurrentGroup(fyn::dataSetState(), "00000003 Name x"), 0);
    // A current "_fynq" is not rewritten.
    _FYN03r();
    auto before = dir.readBytes("_fynq.ADM");
    ASSERT_EQ(_FYN02r(""), 1);
    EXPECT_EQ(dir.readBytes("_fynq.ADM"), before);
}

}  // namespace
