// The user's changes of records on an open data set (_FYN16 and its
// derived address changes), the words they leave in "_fynq", the record
// texts that show them, the key list of a record (_PQ14) and the code-page
// conversion of the host's texts (_FYN01).
#include <gtest/gtest.h>

#include <set>

#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/field_code.h"
#include "search/dataset/host_code_page.h"
#include "search/dataset/record_text.h"
#include "search/dataset/user_change.h"
#include "search/dataset/user_data_upgrade.h"
#include "search/engine_fixture.h"
#include "search/record_text_pairs.h"
#include "search/index_dump.h"

using fyn::operator""_cp866;
using fyn_test::recordCode;

using fyn_test::pairsOf;
using fyn_test::valueIn;

namespace {

const std::string kLenina = "ул. Ленина"_cp866;
const std::string kPushkina = "ул. Пушкина"_cp866;
const std::string kLeninaKey = "Ленина ул."_cp866;
const std::string kPushkinaKey = "Пушкина ул."_cp866;

fyn_test::DataSetDescription sample() {
    fyn_test::DataSetDescription d;
    d.fields = {{"Name", '0', '1', 0, true},      {"Addr", '0', '1', 1, true},
                {"POST_INDEX", '0', '1', 2, true}, {"Tel", '0', '8', 3, true},
                {"Code", '2', '0', -1, true},      {"Addr2", '0', '1', -1, true},
                {"NOMER_ANK", '0', '1', -1, true}, {"KOD_OTR", '0', '1', -1, true},
                {"DATE1", '0', '9', -1, false}};
    for (uint32_t r = 0; r < 4; ++r) {
        fyn_test::BuiltRecord rec;
        const std::string n = std::to_string(r);
        rec.values = {{"Name", "Firm " + n},
                      {"Addr", "10100" + n + ", Town, " + (r % 2 ? kPushkina : kLenina) + ", " + n},
                      {"POST_INDEX", "10100" + n},
                      {"Tel", "12-3" + n},
                      {"Code", "c" + n},
                      {"Addr2", r % 2 ? kPushkinaKey : kLeninaKey},
                      {"DATE1", "01.02.200" + n},
                      {"NOMER_ANK", "000010" + n},
                      {"KOD_OTR", "0" + n + "x"}};
        d.records.push_back(rec);
    }
    fyn_test::BuiltRecord empty;
    empty.empty = true;
    d.records.push_back(empty);
    return d;
}

std::set<std::string> userWords() {
    std::set<std::string> words;
    fyn::dataSetState().dictionaries.userChanges.walk("", [&](std::string_view w) {
        words.emplace(w);
        return true;
    });
    return words;
}



class UserChange : public fyn_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        built = fyn_test::writeDataSet(base(), "", sample());
        ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    }
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }

    // The record text, which also makes the record the current one.
    fyn::RecordText text(uint32_t r) {
        char *t = nullptr;
        EXPECT_EQ(_FYN04(&t, std::to_string(r).c_str()), 1);
        return t ? pairsOf(t) : fyn::RecordText{};
    }
    static std::string change(uint32_t r, const std::string &tagAndValue) {
        return fyn::recordNumberText(r) + " " + tagAndValue;
    }

    // The cancel words of a data set value: "3" + forward word, "2" + field
    // code + the posting's word number.
    std::set<std::string> cancelWordsOf(uint32_t r, const std::string &tag, const std::string &value) {
        const std::string field = fyn::fieldCodeText(built.fieldNumber.at(tag));
        const uint32_t term = static_cast<uint32_t>(built.termNumber.at({tag, value}));
        auto posting = fyn::dataSetState().dictionaries.postings.find(fyn::num5Text(term) + recordCode(r).substr(1));
        EXPECT_TRUE(posting.has_value());
        return {"3" + field + recordCode(r) + fyn::num5Text(term),
                "2" + field + fyn::num5Text(static_cast<uint32_t>(posting.value_or(0)))};
    }

    fyn_test::BuiltDataSet built;
};

TEST_F(UserChange, ANameChangeStoresItsValueKeyAndCancelWordsAndShowsInTheText) {
    // A first change makes "_fynq", with its title.
    const std::set<std::string> before = {fyn::userDataTitle()};
    text(1);
    ASSERT_EQ(_FYN16(change(1, "Name New firm").c_str()), 1);
    std::set<std::string> expected = before;
    expected.insert("0" + fyn::recordNumberText(1) + "0Name New firm");
    expected.insert(*fyn::makeSortKey("1Name New firm") + recordCode(1));
    for (const auto &w : cancelWordsOf(1, "Name", "Firm 1")) expected.insert(w);
    EXPECT_EQ(userWords(), expected);
    EXPECT_EQ(valueIn(text(1), "Name"), "New firm");
    // On disk, and open read-only again.
    EXPECT_EQ(fyn::dataSetState().userDataReadOnly, 1);
    _FYN03r();
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fynq"), expected);
    ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);

    // A second change replaces the first, key and all.
    ASSERT_EQ(_FYN16(change(1, "Name Newer").c_str()), 1);
    expected.erase("0" + fyn::recordNumberText(1) + "0Name New firm");
    expected.erase(*fyn::makeSortKey("1Name New firm") + recordCode(1));
    expected.insert("0" + fyn::recordNumberText(1) + "0Name Newer");
    expected.insert(*fyn::makeSortKey("1Name Newer") + recordCode(1));
    EXPECT_EQ(userWords(), expected);

    // An empty value leaves nothing of the field behind: the text and the
    // index both show the data set's value again.
    ASSERT_EQ(_FYN16(change(1, "Name ").c_str()), 1);
    EXPECT_EQ(userWords(), before);
    EXPECT_EQ(valueIn(text(1), "Name"), "Firm 1");
}

TEST_F(UserChange, PhonesGetOneDigitKeyPerPart) {
    text(2);
    ASSERT_EQ(_FYN16(change(2, "Tel 1-23-45, 678").c_str()), 1);
    const std::string k1 = *fyn::makeSortKey("1Tel 12345$") + recordCode(2);
    const std::string k2 = *fyn::makeSortKey("1Tel 678$") + recordCode(2);
    auto words = userWords();
    EXPECT_TRUE(words.count(k1) && words.count(k2));
    EXPECT_EQ(valueIn(text(2), "Tel"), "1-23-45, 678");
    // Semicolons split too; the earlier keys go.
    ASSERT_EQ(_FYN16(change(2, "Tel 9;80").c_str()), 1);
    words = userWords();
    EXPECT_FALSE(words.count(k1) || words.count(k2));
    EXPECT_TRUE(words.count(*fyn::makeSortKey("1Tel 9$") + recordCode(2)));
    EXPECT_TRUE(words.count(*fyn::makeSortKey("1Tel 80$") + recordCode(2)));

    // The helpers directly: each part its key, the removal counts them.
    ASSERT_EQ(_FYN16(change(2, "Tel ").c_str()), 1);
    fyn::Dict &user = fyn::dataSetState().dictionaries.userChanges;
    ASSERT_TRUE(user.open("_fynq", fyn::kOpenWritable));
    EXPECT_EQ(fyn::addDigitGroupKeys(user, "1Tel (095) 1-2, x3;", recordCode(3)), 1);
    EXPECT_TRUE(user.find(*fyn::makeSortKey("1Tel 09512$") + recordCode(3)));
    EXPECT_TRUE(user.find(*fyn::makeSortKey("1Tel 3$") + recordCode(3)));
    EXPECT_EQ(fyn::removeDigitGroupKeys(user, "1Tel (095) 1-2, x3;", recordCode(3)), 3);  // "...$", "3$", "$"
    EXPECT_EQ(fyn::removeDigitGroupKeys(user, "1Tel (095) 1-2, x3;", recordCode(3)), 0);
}

TEST_F(UserChange, AnAddressChangeAlsoChangesThePostalIndexAndTheStreet) {
    text(0);
    const std::string newAddress = "102000, Town, " + kPushkina + ", 7";
    ASSERT_EQ(_FYN16(change(0, "Addr " + newAddress).c_str()), 1);
    auto t = text(0);
    EXPECT_EQ(valueIn(t, "Addr"), newAddress);
    EXPECT_EQ(valueIn(t, "POST_INDEX"), "102000");
    EXPECT_EQ(valueIn(t, "Addr2"), kPushkinaKey);
    auto words = userWords();
    for (const auto &w : cancelWordsOf(0, "Addr2", kLeninaKey)) EXPECT_TRUE(words.count(w));

    // An index of eight bytes leaves "POST_INDEX" as it was; a street that
    // is no term leaves "Addr2".
    ASSERT_EQ(_FYN16(change(0, "Addr 12345678, Town, " + kPushkina + ", 8").c_str()), 1);
    t = text(0);
    EXPECT_EQ(valueIn(t, "POST_INDEX"), "102000");
    ASSERT_EQ(_FYN16(change(0, "Addr 12345678, Town, ул. Новая, 8"_cp866).c_str()), 1);
    EXPECT_EQ(valueIn(text(0), "Addr2"), kPushkinaKey);

    // Taking the address back keeps the derived values the user has.
    ASSERT_EQ(_FYN16(change(0, "Addr ").c_str()), 1);
    t = text(0);
    EXPECT_EQ(valueIn(t, "Addr"), "101000, Town, " + kLenina + ", 0");
    EXPECT_EQ(valueIn(t, "POST_INDEX"), "102000");

    // _FYN123 alone stores only the derived changes.
    text(2);
    EXPECT_EQ(_FYN123(change(2, "Addr 109999, Town, " + kLenina + ", 2").c_str()), 1);
    t = text(2);
    EXPECT_EQ(valueIn(t, "POST_INDEX"), "109999");
    EXPECT_EQ(valueIn(t, "Addr"), "101002, Town, " + kLenina + ", 2");

    // The envelope switch does not change what the old address is (the
    // index stays, the street is found), and the host's record text is
    // left as it was.
    ASSERT_EQ(_setAddressFormat(1), 1);
    char *shown = nullptr;
    ASSERT_EQ(_FYN04(&shown, "3"), 1);
    const fyn::RecordText shownBefore = pairsOf(shown);
    ASSERT_EQ(_FYN16(change(3, "Addr 101003, Town, " + kLenina + ", 3").c_str()), 1);
    EXPECT_EQ(pairsOf(shown), shownBefore);
    ASSERT_EQ(_setAddressFormat(0), 1);
    for (const auto &w : userWords()) EXPECT_FALSE(w.starts_with("00000030POST_INDEX")) << w;
    EXPECT_EQ(valueIn(text(3), "Addr2"), kLeninaKey);
}

TEST_F(UserChange, BadChangeTextsStoreNothing) {
    text(1);
    ASSERT_EQ(_FYN16(change(1, "Name Kept").c_str()), 1);
    const auto before = userWords();
    const auto fileBefore = dir.readBytes("_fynq.ADM");
    const std::vector<std::string> bad = {
        change(1, "Name " + std::string(111 - 13, 'x')),  // 111 bytes
        "0000001",                                        // shorter than its head
        "0000001 ",
        "0000001 Name",                                   // no blank after the tag
        "0000001  value",                                 // an empty tag
        change(1, "Code c9"),                             // a field of kind "2"
        change(2, "Name Other record"),                   // not the current record
    };
    for (const auto &t : bad) EXPECT_EQ(_FYN16(t.c_str()), 0) << t;
    EXPECT_EQ(_FYN16(nullptr), 0);
    // A record past the data.
    fyn::dataSetState().currentRecord = "0000099";
    EXPECT_EQ(_FYN16("0000099 Name Far"), 0);
    EXPECT_EQ(userWords(), before);
    EXPECT_EQ(dir.readBytes("_fynq.ADM"), fileBefore);

    // 110 bytes are taken; a tag that "_fynk" does not define (a column of
    // the user's own) is kept with a blank kind and shown at the end.
    text(1);
    const std::string longest = change(1, "Name " + std::string(110 - 13, 'y'));
    ASSERT_EQ(longest.size(), 110u);
    EXPECT_EQ(_FYN16(longest.c_str()), 1);
    EXPECT_EQ(_FYN16(change(1, "ZZ_USR1 mine").c_str()), 1);
    EXPECT_TRUE(userWords().count("0" + fyn::recordNumberText(1) + " ZZ_USR1 mine"));
    EXPECT_EQ(text(1).back(), (fyn::TextPair{"ZZ_USR1", "mine"}));
}

TEST_F(UserChange, KeyListOfARecord) {
    char *list = nullptr;
    ASSERT_EQ(_PQ14(&list, "2"), 1);
    // In the record's order: DATE1 before NOMER_ANK here.
    EXPECT_EQ(pairsOf(list), (fyn::RecordText{{"DATE1", "01.02.2002"}, {"NOMER_ANK", "0000102"}, {"KOD_OTR", "02x"}}));
    ASSERT_EQ(_PQ14(&list, "4"), 1);  // an empty record
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(_PQ14(&list, "5"), 0);
    EXPECT_EQ(_PQ14(&list, "x"), 0);
}

TEST(HostCodePage, EveryByteBothWays) {
    auto to866 = fyn::hostCodePageTable(0);
    auto to1251 = fyn::hostCodePageTable(1);
    ASSERT_TRUE(to866 && to1251);
    EXPECT_FALSE(fyn::hostCodePageTable(2));
    for (int b = 0; b < 256; ++b) {
        int e866 = b, e1251 = b;
        if (b >= 0xC0 && b <= 0xEF) e866 = b - 0x40;
        if (b >= 0xF0) e866 = b - 0x10;
        if (b == 0xB9) e866 = 0xFC;
        if (b == 0xA8) e866 = 0xF0;
        if (b == 0xB8) e866 = 0xF1;
        if (b >= 0x80 && b <= 0xAF) e1251 = b + 0x40;
        if (b >= 0xE0 && b <= 0xEF) e1251 = b + 0x10;
        if (b == 0xFC) e1251 = 0xB9;
        if (b == 0xF0) e1251 = 0xA8;
        if (b == 0xF1) e1251 = 0xB8;
        EXPECT_EQ((*to866)[static_cast<std::size_t>(b)], e866) << b;
        EXPECT_EQ((*to1251)[static_cast<std::size_t>(b)], e1251) << b;
    }
    // Every letter of CP1251, Ё and ё and the numero sign come back.
    for (int b = 0xC0; b <= 0xFF; ++b)
        EXPECT_EQ((*to1251)[(*to866)[static_cast<std::size_t>(b)]], b) << b;
    for (int b : {0xA8, 0xB8, 0xB9}) EXPECT_EQ((*to1251)[(*to866)[static_cast<std::size_t>(b)]], b) << b;

    char *out = nullptr;
    ASSERT_EQ(_FYN01("\xC0\xFF\xB9\xA8 A", &out, 0), 1);
    EXPECT_STREQ(out, "\x80\xEF\xFC\xF0 A");
    ASSERT_EQ(_FYN01(out, &out, 1), 1);
    EXPECT_STREQ(out, "\xC0\xFF\xB9\xA8 A");
    ASSERT_EQ(_FYN01("text", &out, 7), 1);
    EXPECT_STREQ(out, "");
}

}  // namespace
