// The parts of the data set that go through the engine: the full prefix,
// the existence test, the field look-ups, dollar keys and the restore of a
// record's words.
#include <gtest/gtest.h>

#include <filesystem>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/record_word_restore.h"
#include "search/engine_fixture.h"
#include "search/load/dollar_key.h"
#include "search/load/record_word.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

class DataSetLookups : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        fyn::DataSetState &s = fyn::dataSetState();
        s.dictionaries.index.close();
        s.dictionaries.fields.close();
        s.folderPrefix.clear();
        s.fieldLookup = {};
        EngineTest::TearDown();
    }
};

TEST_F(DataSetLookups, FullPrefixFollowsTheBaseFolderAndTheDataFolder) {
    char *first = nullptr;
    EXPECT_EQ(_FYN131(&first), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), base());
    fyn::dataSetState().folderPrefix = "set\\";
    char *second = nullptr;
    EXPECT_EQ(_FYN131(&second), 1);
    EXPECT_EQ(std::string(second), base() + "set\\");
    _SET_PRNT("other\\");
    EXPECT_EQ(fyn::fullPrefix(), "other\\set\\");
}

TEST_F(DataSetLookups, DictExistsWhenTheFileHoldsMoreThanTwoZeroBytes) {
    std::filesystem::create_directory(dir.path() / "set");
    fyn::dataSetState().folderPrefix = "set\\";
    EXPECT_EQ(fyn::dictExists("_fynk"), 0);
    dir.writeBytes("set/_fynk.ADM", {0, 0});
    EXPECT_EQ(fyn::dictExists("_fynk"), 0);
    makeDictionary("set\\_fynk", {"n0000012"});
    EXPECT_EQ(fyn::dictExists("_fynk"), 1);
    // The existence test does not look in the base folder itself.
    makeDictionary("_fyni", {"x"});
    EXPECT_EQ(fyn::dictExists("_fyni"), 0);
}

TEST_F(DataSetLookups, FieldCodesFromTheIndexEntries) {
    const std::string lead = bytes({0x80});
    // Field entries code first in the index, before every term.
    makeDictionary("_fyni", {"Name " + bytes({0x84, 0x81}) + "ABC$", lead + "Name ", lead + "Branch ",
                             lead + "KOD_TERR ", lead + "NameX ", "9t 010307" + bytes({128, 128, 128, 128, 128})});
    fyn::DataSetState &s = fyn::dataSetState();
    ASSERT_TRUE(s.dictionaries.index.open("_fyni", fyn::kOpenReadOnly));
    fyn::Dict &index = s.dictionaries.index;
    struct Case {
        const char *tag;
        int result;
        int32_t keyLength;
    } cases[] = {{"Branch", 1, 7}, {"Branch ", 1, 7}, {"Name", 1, 5}, {"NameX", 1, 6},
                 {"KOD_TERR", 1, 9}, {"Addr", 0, 5}, {"Nam", 0, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        unsigned char out[3] = {9, 9, 9};
        EXPECT_EQ(fyn::getFieldCode(c.tag, out), c.result);
        EXPECT_EQ(s.fieldLookup.fieldKeyLen, c.keyLength);
        if (!c.result) {
            EXPECT_EQ(out[0], 0);
            continue;
        }
        std::string key = lead + c.tag + (std::string(c.tag).back() == ' ' ? "" : " ");
        int32_t number = index.find(key).value_or(0);
        ASSERT_GE(number, 1);
        EXPECT_LE(number, 4);  // the entries are words 1..4
        EXPECT_EQ(out[0], (static_cast<uint32_t>(number - 1) >> 5) + 128);
        EXPECT_EQ(out[1], (static_cast<uint32_t>(number - 1) & 31) + 128);
        EXPECT_EQ(out[2], 0);
    }
    // A tag whose key does not fit the key buffer.
    unsigned char out[3] = {9, 9, 9};
    EXPECT_EQ(fyn::getFieldCode(std::string(250, 'T'), out), 0);
    EXPECT_EQ(out[0], 0);
    // No index open: not found.
    index.close();
    EXPECT_EQ(fyn::getFieldCode("Name", out), 0);
}

TEST_F(DataSetLookups, FieldInfoFromTheDefinitions) {
    makeDictionary("_fynk", {"0Name 010 Наименование"_cp866, "0Tel 080", "0Short 0", "0Neg 00" + bytes({0xA0}),
                             "0Two 1", "0Two 200", "pName=0001"});
    fyn::DataSetState &s = fyn::dataSetState();
    ASSERT_TRUE(s.dictionaries.fields.open("_fynk", fyn::kOpenReadOnly));
    EXPECT_EQ(fyn::getFieldInfo("Name Иванов"_cp866), '0');
    EXPECT_EQ(std::string(reinterpret_cast<char *>(s.fieldLookup.fieldAttr)), "010");
    EXPECT_EQ(s.fieldLookup.fieldValueLead, static_cast<unsigned char>("И"_cp866[0]));
    EXPECT_EQ(fyn::getFieldInfo("Tel "), '0');
    EXPECT_EQ(s.fieldLookup.fieldAttr[1], '8');
    EXPECT_EQ(s.fieldLookup.fieldValueLead, 0);
    // A definition that ends early reads its missing attributes as 0.
    EXPECT_EQ(fyn::getFieldInfo("Short "), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(s.fieldLookup.fieldAttr)), "0");
    EXPECT_EQ(fyn::getFieldInfo("Neg x"), static_cast<signed char>(0xA0));
    EXPECT_LT(fyn::getFieldInfo("Neg x"), 0);
    // Not found, or found twice, or no blank: 0 and the attributes stay.
    for (const char *text : {"Addr ", "Nam", "Two "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fyn::getFieldInfo(text), 0);
        EXPECT_EQ(s.fieldLookup.fieldAttr[0], '0');
        EXPECT_EQ(s.fieldLookup.fieldAttr[2], 0xA0);
    }
}

TEST_F(DataSetLookups, DollarKeysGoToTheIndex) {
    fyn::Dict index("_fyni", fyn::kOpenWritable);
    ASSERT_TRUE(index.isOpen());
    const std::string lead = fyn::leadingBytes(0, fyn::kClassEveryText);
    EXPECT_EQ(fyn::addDollarKey(lead + "0Name abc", index), 1);
    EXPECT_EQ(fyn::addDollarKey(lead + "0Name \"" + "Ж"_cp866 + "\",\x01", index), 1);
    for (const std::string &unkeyed : {lead + "0Name ", lead + "0Name \x01", lead + "7CommR \x02rest"})
        EXPECT_EQ(fyn::addDollarKey(unkeyed, index), 1);
    EXPECT_EQ(fyn::addDollarKey(lead, index), 0);
    fyn::WordRange all = index.range("");
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(index.find("Name " + bytes({0x84, 0x81}) + "ABC$"));
    std::string zh = "Ж"_cp866;
    auto f = static_cast<unsigned char>(zh[0]);
    EXPECT_TRUE(index.find("Name " + bytes({(f >> 4) + 128, (f & 15) + 128}) + zh + "\"$"));
}

TEST_F(DataSetLookups, RecordWordsRestoredFromTheirSegment) {
    std::vector<std::string> words;
    for (int i = 0; i < 200; ++i) words.push_back(fyn::leadingBytes(0, fyn::kClassEveryText) + "0Name " + std::to_string(1000 + i));
    makeSegmentDictionary("_fyny", words);
    fyn::Dict dict("_fyny", fyn::kOpenReadOnly);
    ASSERT_TRUE(dict.isOpen());
    int32_t n1 = dict.find(words[0]).value_or(0), n2 = dict.find(words[199]).value_or(0);
    ASSERT_GE(n2, 128);  // a two-byte code
    // Length, status 1, numbers n1 (one byte), n2 (two bytes), 250 (no word).
    std::string rec = bytes({0, 0, 1, n1, 0x80 + (n2 >> 8), n2 & 0xFF, 0x80, 250});
    rec[0] = static_cast<char>(rec.size());
    std::vector<unsigned char> record(rec.begin(), rec.end());
    fyn::RestoredRecord got = fyn::restoreRecordWords(record, 0, dict);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.words, (std::vector<std::string>{words[0], words[199]}));
    EXPECT_EQ(got.missing, 1u);
    // An empty record has no words, whatever follows its status.
    record[2] = 128;
    got = fyn::restoreRecordWords(record, 0, dict);
    EXPECT_EQ(got.status, 128);
    EXPECT_TRUE(got.words.empty());
}

// The kept words are those of the dictionary the Dict holds now: after it
// opened another dictionary, the same numbers give that one's words.
TEST_F(DataSetLookups, KeptRecordWordsFollowTheOpenDictionary) {
    auto wordsOf = [](const std::string &tag) {
        std::vector<std::string> words;
        for (int i = 0; i < 3; ++i)
            words.push_back(fyn::leadingBytes(0, fyn::kClassEveryText) + "0" + tag + " " + std::to_string(i));
        return words;
    };
    makeSegmentDictionary("_fyny", wordsOf("Name"));
    makeSegmentDictionary("other", wordsOf("Addr"));
    // Status 1, words 1 to 3; the record is restored often enough for its
    // words to be kept.
    const std::vector<unsigned char> record = {6, 0, 1, 1, 2, 3};
    fyn::RecordWordCache cache;
    fyn::Dict dict("_fyny", fyn::kOpenReadOnly);
    ASSERT_TRUE(dict.isOpen());
    ASSERT_EQ(dict.find(wordsOf("Name")[2]), 3);
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(fyn::restoreRecordWords(record, 0, dict, cache).words, wordsOf("Name")) << pass;
    ASSERT_TRUE(dict.open("other", fyn::kOpenReadOnly));
    EXPECT_EQ(fyn::restoreRecordWords(record, 0, dict, cache).words, wordsOf("Addr"));
    // A Dict moved in is another dictionary too.
    dict = fyn::Dict("_fyny", fyn::kOpenReadOnly);
    EXPECT_EQ(fyn::restoreRecordWords(record, 0, dict, cache).words, wordsOf("Name"));
    dict.close();
    EXPECT_TRUE(fyn::restoreRecordWords(record, 0, dict, cache).words.empty());
}

}  // namespace

namespace {

// A handle kept across a stop and a new start of the engine is dropped at its
// close: the dictionary that now sits in the same slot stays open.
TEST_F(DataSetLookups, HandlesOfAStoppedEngineAreDroppedAtTheirClose) {
    makeDictionary("_fyni", {"A"_cp866});
    makeDictionary("other", {"B"_cp866});
    fyn::DataSetState &s = fyn::dataSetState();
    ASSERT_TRUE(s.dictionaries.index.open("_fyni", fyn::kOpenReadOnly));
    const int32_t slot = s.dictionaries.index.handle();

    STOP_SYST();
    ASSERT_NE(INIT_SYST(".\\"), 0u);
    _SET_PRNT(base().c_str());
    fyn::Dict other("other", fyn::kOpenReadOnly);
    ASSERT_EQ(other.handle(), slot);

    s.dictionaries.index.close();
    EXPECT_FALSE(s.dictionaries.index.isOpen());
    int32_t h = -1;
    EXPECT_EQ(GET_NUMB("other", &h), 1);
    EXPECT_EQ(h, slot);
    EXPECT_EQ(other.find("B"_cp866), 1);

    // While the engine runs, the close ends the dictionary as before.
    other.close();
    EXPECT_EQ(GET_NUMB("other", &h), -1);
}

}  // namespace
