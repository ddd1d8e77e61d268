// Place words, the city rule and the territory keys of the index build, on
// real Russian region, district, town and street names.
#include <gtest/gtest.h>

#include <set>

#include "search/dataset/cp866_literal.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/engine_fixture.h"
#include "search/load/dollar_key.h"
#include "search/load/index_build.h"
#include "search/load/place_words.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

struct PlanCase {
    const char *word;            // level, code, blank, name (CP866)
    bool inTree;
    const char *loadAddress;     // nullptr: no address key
    const char *reindexAddress;
};

TEST(TerritoryEntryPlan, PlaceWordsAndCodeLengths) {
    const PlanCase cases[] = {
        // Regions and districts: tree only, whatever the name says.
        {"2010304 Московская обл."_cp866, true, nullptr, nullptr},
        {"10104 Поволжский район"_cp866, true, nullptr, nullptr},
        {"2010401 р-н Нижегородский"_cp866, true, nullptr, nullptr},
        // A ten-digit town: tree and "Addr1 " + name + town word.
        {"30103040010 г. Подольск"_cp866, true, "Addr1 Подольск г."_cp866, "Addr1 Подольск"_cp866},
        {"30106010050 г. Бердск"_cp866, true, "Addr1 Бердск г."_cp866, "Addr1 Бердск"_cp866},
        // Fifteen digits and a street word: no tree, "Addr2 ".
        {"3010304001000001 ул. Кирова"_cp866, false, "Addr2 Кирова ул."_cp866, "Addr2 Кирова"_cp866},
        {"3010203001000002 пр. 25 Октября"_cp866, false, "Addr2 25 Октября пр."_cp866, "Addr2 25 Октября"_cp866},
        // A settlement word on a fifteen-character code: a key, no tree.
        {"3010501004000009 п. Горноуральский"_cp866, false, "Addr1 Горноуральский п."_cp866,
         "Addr1 Горноуральский"_cp866},
        // Street words inside the name; the name stays whole.
        {"3010304002000002 Олимпийский просп."_cp866, false, "Addr2 Олимпийский просп."_cp866,
         "Addr2 Олимпийский просп."_cp866},
        {"3010203002000002 Ленинградское шоссе"_cp866, false, "Addr2 Ленинградское шоссе"_cp866,
         "Addr2 Ленинградское шоссе"_cp866},
        // No place word at all on a ten-digit code: a street.
        {"30104010099 Заречье"_cp866, false, "Addr2 Заречье"_cp866, "Addr2 Заречье"_cp866},
        // A settlement word inside the name: a settlement of the tree.
        {"30104020077 Высокогорский р-н"_cp866, true, "Addr1 Высокогорский р-н"_cp866,
         "Addr1 Высокогорский р-н"_cp866},
        // Several words at the start, each where the last left off.
        {"30106010031 ст. с. Каргат"_cp866, true, "Addr1 Каргат с."_cp866, "Addr1 Каргат"_cp866},
        {"30105010088 хутор Красный"_cp866, true, "Addr1 Красный хутор"_cp866, "Addr1 Красный"_cp866},
        {"30104020099 п/о Айша"_cp866, true, "Addr1 Айша п/о"_cp866, "Addr1 Айша"_cp866},
        // A post box: no key; tree only below 8 characters.
        {"30104010001 а/я 15"_cp866, false, nullptr, nullptr},
        {"3010401 а/я 15"_cp866, true, nullptr, nullptr},
        // Moscow and Saint Petersburg at level 3: no key of their own.
        {"30103070001 г. Москва"_cp866, true, nullptr, nullptr},
        {"3010307000100005 Варшавское шоссе"_cp866, false, nullptr, nullptr},
        {"3010201000100002 ул. Садовая"_cp866, false, nullptr, nullptr},
        // Level 2 under the city codes is no city.
        {"2010307 Москва"_cp866, true, nullptr, nullptr},
    };
    for (const PlanCase &c : cases) {
        auto entry = fyn::splitTerritoryWord(c.word);
        ASSERT_TRUE(entry) << c.word;
        auto load = fyn::planTerritoryEntry(*entry, fyn::AddressForm::KeepPlaceWord);
        auto reindex = fyn::planTerritoryEntry(*entry, fyn::AddressForm::DropPlaceWord);
        EXPECT_EQ(load.inTree, c.inTree) << c.word;
        EXPECT_EQ(load.address.value_or("-"), c.loadAddress ? c.loadAddress : "-") << c.word;
        EXPECT_EQ(reindex.address.value_or("-"), c.reindexAddress ? c.reindexAddress : "-") << c.word;
    }
}

TEST(TerritoryEntryPlan, CityRule) {
    EXPECT_EQ(fyn::cityOfTerritory('3', "0103070001"), fyn::City::Moscow);
    EXPECT_EQ(fyn::cityOfTerritory('3', "010201000100001"), fyn::City::SaintPetersburg);
    EXPECT_EQ(fyn::cityOfTerritory('2', "010307"), fyn::City::None);
    EXPECT_EQ(fyn::cityOfTerritory('3', "0103040010"), fyn::City::None);
    EXPECT_EQ(fyn::cityAddressText(fyn::City::Moscow), std::string("Addr1 МОСКВА"_cp866));
}

TEST(PlaceKind, WordsInsideAName) {
    EXPECT_EQ(fyn::placeKind(""), fyn::kPlaceStreet);
    EXPECT_EQ(fyn::placeKind("Заречье"_cp866), fyn::kPlaceStreet);
    EXPECT_EQ(fyn::placeKind("Ленинский просп."_cp866), fyn::kPlaceStreet);
    EXPECT_EQ(fyn::placeKind("Красногорский р-н"_cp866), fyn::kPlaceSettlement);
    EXPECT_EQ(fyn::placeKind("Октябрьский,д. Малое"_cp866), fyn::kPlaceSettlement);
    EXPECT_EQ(fyn::placeKind("1 а/я 15"_cp866), fyn::kPlacePostBox);
    // A word glued to a letter is no place word; the first byte is never tested.
    EXPECT_EQ(fyn::placeKind("Гр-н"_cp866), fyn::kPlaceStreet);
    EXPECT_EQ(fyn::placeKind("р-н"_cp866), fyn::kPlaceStreet);
}

// The dictionary steps: territory list, terms and links in the engine.
class TerritoryKeys : public fyn_test::EngineTest {
protected:
    static std::string term(const std::string &code) { return *fyn::makeDollarKey("KOD_TERR " + code); }
    static std::vector<std::string> words(const std::string &name) {
        fyn::Dict d(name, fyn::kOpenReadOnly);
        std::vector<std::string> out;
        fyn::WordRange r = d.range("");
        for (int32_t n = r.first; n <= r.last; ++n) out.push_back(*d.restore(n));
        return out;
    }
    static std::set<std::string> wordSet(const std::string &name) {
        auto w = words(name);
        return {w.begin(), w.end()};
    }
    void SetUp() override {
        EngineTest::SetUp();
        makeDictionary("_fynww", {
            "001 Россия"_cp866, "10103 Центральный район"_cp866, "2010307 Москва"_cp866,
            "30103070001 г. Москва"_cp866, "3010307000100001 ул. Тверская"_cp866,
            "2010304 Московская обл."_cp866, "30103040010 г. Подольск"_cp866,
            "3010304001000001 ул. Кирова"_cp866, "30103040020 г. Мытищи"_cp866,
            "30103040030 а/я 15"_cp866, "2010201 Санкт-Петербург"_cp866,
        });
        // The data use these codes (a record of 010304 itself, F46).
        makeDictionary("_fyni", {term("010307000100001"), term("0103070001"), term("010304"),
                                 term("010304001000001"), term("0103040030"), *fyn::makeDollarKey("Name X")});
    }
};

TEST_F(TerritoryKeys, TreeKeysLinksAndFieldEntries) {
    fyn::IndexBuild build;
    ASSERT_TRUE(build.keys.open("_ii_tmp", fyn::kOpenWritable));
    fyn::buildTerritoryKeys(build);
    build.keys.close();

    // Entries used by the data; Мытищи and Санкт-Петербург have no terms.
    EXPECT_EQ(wordSet("_fynrr"), (std::set<std::string>{
        "001 Россия"_cp866, "10103 Центральный район"_cp866, "2010307 Москва"_cp866,
        "30103070001 г. Москва"_cp866, "2010304 Московская обл."_cp866, "30103040010 г. Подольск"_cp866,
    }));
    const std::string podolsk = *fyn::makeDollarKey("Addr1 Подольск г."_cp866);
    const std::string kirova = *fyn::makeDollarKey("Addr2 Кирова ул."_cp866);
    const std::string moscow = *fyn::makeDollarKey("Addr1 МОСКВА"_cp866);
    std::set<std::string> links = wordSet("_ii_tmp");
    EXPECT_EQ(links, (std::set<std::string>{
        "T010304001000001$" + podolsk, "T010304001000001$" + kirova,
        "T0103070001$" + moscow, "T010307000100001$" + moscow,
    }));
    std::set<std::string> index = wordSet("_fyni");
    for (const auto &k : {podolsk, kirova, moscow}) EXPECT_TRUE(index.count(k)) << k;
    EXPECT_FALSE(index.count(*fyn::makeDollarKey("Addr1 САНКТ-ПЕТЕРБУРГ"_cp866)));
    // A field entry per tag, the address tags included, and nothing else
    // begins with 0x80.
    std::set<std::string> entries;
    for (const auto &w : index)
        if (static_cast<unsigned char>(w[0]) == 0x80) entries.insert(w.substr(1));
    EXPECT_EQ(entries, (std::set<std::string>{"Addr1 ", "Addr2 ", "KOD_TERR ", "Name "}));
    auto ordered = words("_fyni");
    EXPECT_EQ(ordered[0], bytes({0x80}) + "Addr1 ");
}

TEST_F(TerritoryKeys, ReindexDropsPlaceWordsAndKeepsTheTree) {
    fyn::IndexBuild build;
    ASSERT_TRUE(build.keys.open("_ii_tmp", fyn::kOpenWritable));
    fyn::rebuildAddressKeys(build);
    build.keys.close();
    EXPECT_TRUE(words("_fynrr").empty());
    std::set<std::string> index = wordSet("_fyni");
    EXPECT_TRUE(index.count(*fyn::makeDollarKey("Addr1 Подольск"_cp866)));
    EXPECT_TRUE(index.count(*fyn::makeDollarKey("Addr2 Кирова"_cp866)));
    EXPECT_FALSE(index.count(*fyn::makeDollarKey("Addr1 Подольск г."_cp866)));
}

TEST_F(TerritoryKeys, FieldEntriesOfAnIndexThatHasThemAlready) {
    // An index opened before holds entries and range words: their groups
    // get no entries of their own, so the field numbers stay.
    makeDictionary("_fyni", {bytes({0x80}) + "Name ", "9t " + bytes({0x80, 0x81}), "9u 495"});
    fyn::Dict index("_fyni", fyn::kOpenWritable);
    fyn::addFieldEntries(index);
    index.close();
    std::set<std::string> entries;
    for (const auto &w : wordSet("_fyni"))
        if (static_cast<unsigned char>(w[0]) == 0x80) entries.insert(w.substr(1));
    EXPECT_EQ(entries, (std::set<std::string>{"KOD_TERR ", "Name "}));
}

TEST_F(TerritoryKeys, AddressPostingsOfACodeAreNotThoseOfDeeperCodes) {
    fyn::IndexBuild build;
    ASSERT_TRUE(build.keys.open("_ii_tmp", fyn::kOpenWritable));
    fyn::buildTerritoryKeys(build);
    ASSERT_TRUE(build.index.open("_fyni", fyn::kOpenReadOnly));
    ASSERT_TRUE(build.work.open("_fyns", fyn::kOpenWritable));
    unsigned char code[6];
    fyn::packRecCode(5, code);
    const std::string lead = bytes({128, 128, 0x82}) + "0KOD_TERR ";
    // A record at 010304: its deeper code's links are not its own.
    fyn::addAddressPostings(build, lead + "010304", code);
    EXPECT_EQ(build.work.range("").size(), 0);
    // A record on ул. Кирова is filed under the street and the town.
    fyn::addAddressPostings(build, lead + "010304001000001", code);
    EXPECT_EQ(build.work.range("").size(), 2);
    // A record whose territory has no address key gets no posting.
    fyn::addAddressPostings(build, lead + "0103040030", code);
    EXPECT_EQ(build.work.range("").size(), 2);
    auto podolsk = build.index.find(*fyn::makeDollarKey("Addr1 Подольск г."_cp866));
    ASSERT_TRUE(podolsk);
    std::string posting = fyn::num5Text(static_cast<uint32_t>(*podolsk)) + bytes({128, 128, 128, 133});
    EXPECT_TRUE(build.work.find(posting));
}

}  // namespace
