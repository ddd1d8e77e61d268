// Loads of generated deliveries through _FYN28: the index is checked against
// what the description alone says (which records carry which term), and
// the load's files, progress and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/dataset/sort_key.h"
#include "search/engine_fixture.h"
#include "search/index_dump.h"
#include "search/load/dollar_key.h"
#include "search/load/load_state.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/load_fixtures.h"
#include "tools/delivery/scale_up.h"

using fyn::operator""_cp866;

namespace {

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

// The cut-off date of a load, as yyyymmdd for the model.
std::string cutOffYmd = "19900101";

std::string key(const std::string &text) { return *fyn::makeDollarKey(text); }

std::string digitsOf(const std::string &s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

// The selection's rule, from the description: a record dated from 1990 on
// and later than the cut-off, with a branch and six leading territory
// digits.
bool isLoaded(const delivery::Enterprise &e) {
    if (e.empty || e.date.size() != 10 || e.kodOtr.empty()) return false;
    const std::string year = e.date.substr(6, 4);
    if (year < "1990") return false;
    const std::string ymd = year + e.date.substr(3, 2) + e.date.substr(0, 2);
    if (ymd <= cutOffYmd) return false;
    return e.kodTerr.size() >= 6 && digitsOf(e.kodTerr.substr(0, 6)).size() == 6;
}

// The address text of a territory of the sample's forms, or none; a load
// appends the place word, a re-index does not.
std::optional<std::string> addressOf(const delivery::Territory &t, bool load = true) {
    if (t.code.size() < 8) return std::nullopt;
    if (t.level == '3' && (t.code.starts_with("010307") || t.code.starts_with("010201"))) return std::nullopt;
    const std::string town = "г. "_cp866, street = "ул. "_cp866, avenue = "пр. "_cp866;
    for (auto [word, tag] : {std::pair{&town, "Addr1 "}, {&street, "Addr2 "}, {&avenue, "Addr2 "}})
        if (t.name.starts_with(*word))
            return tag + t.name.substr(word->size()) + (load ? " " + word->substr(0, word->size() - 1) : "");
    if (t.name.ends_with(" просп."_cp866) || t.name.ends_with(" шоссе"_cp866)) return "Addr2 " + t.name;
    ADD_FAILURE() << "a territory name outside the model: " << t.code;
    return std::nullopt;
}

// The branch codes a record carries: its branch items, and the product tree
// entries whose text its product names and product lists repeat (with the
// entry's group and branch).
std::set<std::string> branchCodesOf(const delivery::Enterprise &e, const delivery::Description &d) {
    std::set<std::string> codes(e.branches.begin(), e.branches.end());
    for (const auto &entry : d.products) {
        const char group = entry.code[2] == '6' ? entry.code[3] : entry.code[2];
        for (const auto &p : e.products)
            if (p.name == entry.text) codes.insert(entry.code);
        for (const auto &l : e.productLists)
            if (l.text == entry.text && l.group == group && l.branch == entry.code.substr(0, 2))
                codes.insert(entry.code);
    }
    return codes;
}

using TermPostings = std::map<std::string, std::set<std::string>>;  // term -> questionnaire numbers

// Product groups of the product tree: the group of an entry's product
// branch key is its code's third character (its fourth after a "6"),
// "1" Add ... "5" Use, "7" to "9" Servis; the group of a branch code in
// the links is its third character, "6" being Servis.
std::optional<std::string> groupOfEntry(const std::string &code) {
    static const char *names[] = {"Add", "Exp", "Imp", "Servis", "Use"};
    const char g = code[2] == '6' ? code[3] : code[2];
    if (g >= '1' && g <= '5') return names[g - '1'];
    if (g >= '7' && g <= '9') return "Servis";
    return std::nullopt;
}
std::optional<std::string> groupOfCode(const std::string &code) {
    static const char *names[] = {"Add", "Exp", "Imp", "Servis", "Use"};
    if (code[2] >= '1' && code[2] <= '5') return names[code[2] - '1'];
    if (code[2] == '6') return "Servis";
    return std::nullopt;
}

const delivery::ProductEntry *entryOf(const delivery::Description &d, const std::string &code) {
    for (const auto &entry : d.products)
        if (entry.code == code) return &entry;
    return nullptr;
}

std::string folded(const std::string &text) {
    std::string out = text;
    for (char &c : out) c = static_cast<char>(fyn::foldKeyByte(static_cast<unsigned char>(c)));
    return out;
}

// Group terms, branch links and product links of a record, as term texts;
// the five code bytes of a link number its group term from the group's
// first term, which the test reads from the loaded index.
std::set<std::string> productGroupTermsOf(const delivery::Enterprise &e, const delivery::Description &d,
                                          const fyn::Dict &index) {
    std::set<std::string> out;
    auto groupTerm = [&](const std::string &code) -> std::optional<std::string> {
        const auto *entry = entryOf(d, code);
        auto g = groupOfEntry(code);
        if (!entry || !g) return std::nullopt;
        return key("0" + *g + " " + entry->text);
    };
    auto link = [&](char digit, const std::string &code, const std::string &text) -> std::optional<std::string> {
        auto term = groupTerm(code);
        auto g = groupOfCode(code);
        if (!term || !g) return std::nullopt;
        auto t = index.find(*term);
        fyn::WordRange start = index.range("0" + *g + " ");
        if (!t) return std::nullopt;
        return std::string(1, digit) + *g + " " +
               fyn::num5Text(static_cast<uint32_t>(*t - (start.empty() ? 1 : start.first))) + " " + folded(text) + "$";
    };
    for (const auto &entry : d.products) {
        const char group = entry.code[2] == '6' ? entry.code[3] : entry.code[2];
        for (const auto &p : e.products) {
            if (p.name != entry.text) continue;
            if (auto t = groupTerm(entry.code)) out.insert(*t);
            for (auto [digit, amount, unit] : {std::tuple{'2', &p.amount, &p.amountUnit},
                                               {'4', &p.volume, &p.volumeUnit}, {'6', &p.price, &p.currency}})
                if (!amount->empty())
                    if (auto l = link(digit, entry.code, *unit + " " + *amount)) out.insert(*l);
        }
        for (const auto &l : e.productLists) {
            if (l.text != entry.text || l.group != group || l.branch != entry.code.substr(0, 2)) continue;
            if (auto t = groupTerm(entry.code)) out.insert(*t);
            for (const auto &item : l.items)
                if (auto w = link('8', entry.code, item)) out.insert(*w);
        }
    }
    for (const auto &code : e.branches)
        if (const auto *entry = entryOf(d, code))
            if (auto w = link('8', code, entry->text)) out.insert(*w);
    return out;
}

// What the description says the index holds for the plain fields, the
// branches and the addresses.
TermPostings expectedPostings(const delivery::Description &d) {
    TermPostings out;
    fyn::Dict index("_fyni", fyn::kOpenReadOnly);
    bool moscow = false, petersburg = false;
    for (const auto &e : d.enterprises) {
        if (!isLoaded(e)) continue;
        auto post = [&](const std::string &text) { out[key(text)].insert(e.nomerAnk); };
        post("NOMER_ANK " + e.nomerAnk);
        post("KOD_OTR " + e.kodOtr);
        post("KOD_TERR " + e.kodTerr);
        post("DATE1 " + e.date);
        for (auto [tag, value] : {std::pair{"Name", &e.name}, {"Mng", &e.mng}, {"POST_INDEX", &e.postIndex},
                                  {"Addr", &e.addr}})
            if (!value->empty()) post(std::string(tag) + " " + *value);
        for (const auto &r : d.sobstv)
            if (r.code == e.sobstv) post("SOBSTV " + r.text);
        // Counted numbers: 0x13, the unit, "1" + the number of digits, the digits.
        for (auto [tag, value, unit] : {std::tuple{"Ccm", &e.ccm, std::string(". ")},
                                        {"HotMest", &e.hotMest, std::string("мест "_cp866)},
                                        {"BadF", &e.badF, std::string("% ")}})
            if (!value->empty())
                post(std::string(tag) + " \x13" + unit + static_cast<char>('1' + value->size()) + *value);
        // Dates of "Date" + R: 0x14, "/", yyyymmdd.
        if (!e.dateR.empty())
            post("DateR \x14/" + e.dateR.substr(6, 4) + e.dateR.substr(3, 2) + e.dateR.substr(0, 2));
        // A licence gives "LicNDat" and "LicNNum" words, neither of them a
        // field of the catalogue: no term.
        for (const auto &t : e.tel) post("Tel " + digitsOf(t));
        for (const auto &f : e.fax) post("Fax " + digitsOf(f));
        for (const auto &code : branchCodesOf(e, d)) post("Branch " + code);
        for (const auto &term : productGroupTermsOf(e, d, index)) out[term].insert(e.nomerAnk);
        for (const auto &t : d.territories) {
            if (!e.kodTerr.starts_with(t.code)) continue;
            if (auto a = addressOf(t)) post(*a);
            if (t.level == '3' && t.code.starts_with("010307")) moscow = true;
            if (t.level == '3' && t.code.starts_with("010201")) petersburg = true;
        }
    }
    for (const auto &e : d.enterprises) {
        if (!isLoaded(e)) continue;
        if (moscow && e.kodTerr.starts_with("010307")) out[key("Addr1 МОСКВА"_cp866)].insert(e.nomerAnk);
        if (petersburg && e.kodTerr.starts_with("010201"))
            out[key("Addr1 САНКТ-ПЕТЕРБУРГ"_cp866)].insert(e.nomerAnk);
    }
    return out;
}

const std::set<std::string> kModelledTags = {"NOMER_ANK", "KOD_OTR", "KOD_TERR", "DATE1", "Name", "Mng",
                                             "POST_INDEX", "Addr", "Tel", "Fax", "Branch", "Addr1", "Addr2",
                                             "0Servis", "2Servis", "4Servis", "6Servis", "8Servis",
                                             "0Add", "0Exp", "0Imp", "0Use", "8Add", "8Exp", "8Imp", "8Use",
                                             "SOBSTV", "Ccm", "HotMest", "BadF", "DateR", "LicN"};

std::string tagOfTerm(const std::string &term) { return term.substr(0, term.find(' ')); }

// The loaded index's postings of the modelled tags, by questionnaire number.
TermPostings loadedPostings() {
    auto byRecord = fyn_test::postingsByTerm("_fyni", "_fyns");
    std::map<uint32_t, std::string> nomerOf;
    for (const auto &[term, records] : byRecord) {
        if (!term.starts_with("NOMER_ANK ")) continue;
        // "NOMER_ANK ", two first-letter bytes, seven digits, "$".
        for (uint32_t r : records) nomerOf[r] = term.substr(12, 7);
    }
    TermPostings out;
    for (const auto &[term, records] : byRecord) {
        if (!kModelledTags.count(tagOfTerm(term))) continue;
        for (uint32_t r : records) out[term].insert(nomerOf.count(r) ? nomerOf[r] : "record " + std::to_string(r));
    }
    return out;
}

std::set<std::string> loadedTerms() {
    std::set<std::string> out;
    for (const auto &w : fyn_test::dictionaryWords("_fyni"))
        if (kModelledTags.count(tagOfTerm(w))) out.insert(w);
    return out;
}

std::vector<int32_t> progressSeen;
void noteProgress(int32_t p) { progressSeen.push_back(p); }

class LoadDriver : public fyn_test::EngineTest {
protected:
    void deliver(const delivery::Description &d) {
        std::string error;
        description_ = d;
        plan_ = delivery::planDelivery(description_, error);
        ASSERT_TRUE(plan_) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan_, base(), error)) << error;
    }
    // Every file of the base folder but the delivery, with its bytes.
    std::map<std::string, std::vector<unsigned char>> dataSetFiles() const {
        std::map<std::string, std::vector<unsigned char>> out;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_regular_file()) out[entry.path().filename().string()] = dir.readBytes(entry.path().filename().string());
        return out;
    }
    // everyKind: the description reaches every kind of term.
    void expectIndexOfLoad(const delivery::Description &d, const std::string &cutOff, bool everyKind);
    std::optional<delivery::DeliveryPlan> plan_;
    delivery::Description description_;
};

// Loads a description with a cut-off date (dd.mm.yyyy) and compares the
// index with the description.
void LoadDriver::expectIndexOfLoad(const delivery::Description &d, const std::string &cutOff, bool everyKind) {
    deliver(d);
    cutOffYmd = cutOff.substr(6, 4) + cutOff.substr(3, 2) + cutOff.substr(0, 2);
    progressSeen.clear();
    ASSERT_EQ(_FYN28(cutOff.c_str(), noteProgress), 1);
    TermPostings expected = expectedPostings(d);
    std::set<std::string> expectedTerms;
    std::map<std::string, int> perTag;
    for (const auto &[term, _] : expected) {
        expectedTerms.insert(term);
        ++perTag[tagOfTerm(term)];
    }
    // The description reaches the group terms and every kind of link.
    if (everyKind) {
        for (const char *tag : {"0Servis", "2Servis", "4Servis", "6Servis", "8Servis", "Addr1", "Addr2", "Branch",
                                "SOBSTV", "Ccm", "HotMest", "BadF", "DateR", "Tel", "Fax"})
            EXPECT_GT(perTag[tag], 0) << tag;
    }
    EXPECT_EQ(loadedTerms(), expectedTerms);
    // Every word of the index is a field entry, a term of a modelled tag or
    // a range word that the open adds ("9t ", "9p ", "9u "), and the entries
    // are those of the tags of the terms.
    std::set<std::string> entries, tagsOfTerms;
    for (const auto &w : fyn_test::dictionaryWords("_fyni")) {
        if (static_cast<unsigned char>(w[0]) == 0x80) {
            entries.insert(w.substr(1));
            continue;
        }
        if (w.starts_with("9t ") || w.starts_with("9p ") || w.starts_with("9u ")) continue;
        EXPECT_TRUE(kModelledTags.count(tagOfTerm(w))) << w;
        tagsOfTerms.insert(tagOfTerm(w) + " ");
    }
    EXPECT_EQ(entries, tagsOfTerms);
    auto loaded = loadedPostings();
    for (const auto &[term, nomers] : expected) {
        auto it = loaded.find(term);
        ASSERT_NE(it, loaded.end()) << term;
        EXPECT_EQ(it->second, nomers) << term;
        if (HasFailure()) break;
    }
    EXPECT_EQ(loaded.size(), expected.size());
    // The product tree of the branches the records carry.
    std::set<std::string> carried, expectedTree;
    for (const auto &e : d.enterprises)
        if (isLoaded(e))
            for (const auto &code : branchCodesOf(e, d)) carried.insert(code);
    auto isCarried = [&](const std::string &prefix) {
        auto it = carried.lower_bound(prefix);
        return it != carried.end() && it->starts_with(prefix);
    };
    for (const auto &b : d.branches)
        if (isCarried(b.code)) expectedTree.insert("0" + b.code + " " + b.name);
    for (const auto &entry : d.products) {
        if (entry.level == '1' || !isCarried(entry.code)) continue;
        std::string word = std::string(1, entry.level) + entry.code + " " + entry.text;
        if (entry.level != '0') {
            word[0] = static_cast<char>(entry.level - 1);
            const char c1 = entry.code[1], c2 = entry.code[2];
            if (!((c2 == '4' && c1 != '7') || (c2 == '6' && c1 == '7'))) continue;
        }
        expectedTree.insert(word);
    }
    EXPECT_EQ(expectedTree.empty(), !everyKind);
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fynpp"), expectedTree);

    // Progress: 0 first, 100 last, and every step's value on the way.
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), 0);
    EXPECT_EQ(progressSeen.back(), 100);
    for (int32_t p : {5, 25, 41, 42, 43, 44, 45, 46, 96, 98, 99})
        EXPECT_NE(std::find(progressSeen.begin(), progressSeen.end(), p), progressSeen.end()) << p;
}

// Enterprises across the first segment boundary of the data set.
TEST_F(LoadDriver, TheIndexHoldsWhatTheDescriptionSays) {
    expectIndexOfLoad(delivery::scaleUp(sample(), 8400, 12), "01.01.1990", true);
}

// The boundary delivery: two batches, many shared texts, three-byte word
// numbers.
TEST_F(LoadDriver, TheIndexOfTheBoundaryDelivery) {
    expectIndexOfLoad(delivery::boundaryDescription(sample(), 8300), "01.01.2000", false);
}

TEST_F(LoadDriver, ASecondLoadGivesTheSameFilesAndAReindexTheSameIndex) {
    auto d = sample();
    deliver(d);
    ASSERT_EQ(_FYN28("15.06.1999", nullptr), 1);
    auto first = dataSetFiles();
    for (const char *file : {"_fynt.nar", "_fyny.ADM", "_fyni.ADM", "_fyns.ADM", "_fynk.ADM", "_fynn.ADM",
                             "_fynm.ADM", "_fyng.ADM", "_fynpp.ADM", "_fynrr.ADM", "_fynq.ADM"})
        EXPECT_TRUE(first.count(file)) << file;
    ASSERT_EQ(_FYN28("15.06.1999", nullptr), 1);
    auto second = dataSetFiles();
    EXPECT_EQ(first.size(), second.size());
    for (const auto &[name, bytes] : first) EXPECT_TRUE(second[name] == bytes) << name;

    // The re-index reads the territory list of the folder, which the load
    // removes at its end.
    auto load = fyn_test::postingsByTerm("_fyni", "_fyns");
    {
        fyn::Dict list("_fynww", fyn::kOpenWritable);
        for (const auto &w : fyn_test::dictionaryWords("fyn_data\\_fynterr")) list.add(w);
    }
    ASSERT_EQ(_FYN68("", nullptr), 1);
    auto reindex = fyn_test::postingsByTerm("_fyni", "_fyns");
    // Without its place word an address may be that of another territory
    // ("ул. Ленина", "пр. Ленина"): the re-index files both under one key.
    std::map<std::string, std::set<uint32_t>> merged;
    for (const auto &t : d.territories) {
        auto loaded = addressOf(t, true), reindexed = addressOf(t, false);
        if (!loaded || *loaded == *reindexed || !load.count(key(*loaded))) continue;
        merged[key(*reindexed)].insert(load[key(*loaded)].begin(), load[key(*loaded)].end());
        load.erase(key(*loaded));
    }
    for (auto &[term, records] : merged) load[term].insert(records.begin(), records.end());
    EXPECT_EQ(load, reindex);
}

TEST_F(LoadDriver, BadInputLeavesTheEarlierDataSet) {
    deliver(sample());
    ASSERT_EQ(_FYN28("15.06.1999", nullptr), 1);
    const auto before = dataSetFiles();
    auto unchanged = [&](const char *what) {
        auto now = dataSetFiles();
        now.erase("_fynt.prt");
        auto was = before;
        was.erase("_fynt.prt");
        EXPECT_TRUE(now == was) << what;
        // No dictionary of the load stays open: each opens again for writing.
        for (const char *stem : {"_fynk", "_fyni", "_fyny", "_fyns", "_fynvv"}) {
            fyn::Dict d(stem, fyn::kOpenWritable);
            EXPECT_TRUE(d.isOpen()) << what << " " << stem;
        }
    };
    for (const char *date : {"1999-06-15", "15.06.99", "", "15.0a.1999"}) {
        EXPECT_EQ(_FYN28(date, nullptr), 0) << date;
        unchanged(date);
    }
    for (const char *file : {"fyn_data/_fynj.txt", "fyn_data/_fynt.nar", "fyn_data/_fyny.ADM"}) {
        const std::string path = (dir.path() / file).string();
        std::filesystem::rename(path, path + ".away");
        EXPECT_EQ(_FYN28("15.06.1999", nullptr), 0) << file;
        unchanged(file);
        std::filesystem::rename(path + ".away", path);
    }
}

// A load works on the base folder whatever data folder was named before,
// and keeps the user's changes and the migration keys.
TEST_F(LoadDriver, ALoadKeepsTheUsersFilesAndWorksOnTheBaseFolder) {
    deliver(sample());
    makeDictionary("_fynq", {"Словарь данных пользователя"_cp866, "00000001 Name Своё"_cp866});
    makeDictionary("_fynnk", {"key"});
    makeDictionary("_fyng", {"old"});
    std::ofstream(dir.path() / "_fyn_stt.txt") << "old statistics";
    fyn::dataSetState().folderPrefix = "elsewhere\\";
    ASSERT_EQ(_FYN28("15.06.1999", nullptr), 1);
    EXPECT_EQ(fyn::dataSetState().folderPrefix, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fynq"),
              (std::set<std::string>{"Словарь данных пользователя"_cp866, "00000001 Name Своё"_cp866}));
    EXPECT_EQ(fyn_test::dictionaryWords("_fynnk"), std::vector<std::string>{"key"});
    EXPECT_FALSE(fyn_test::dictionaryWordSet("_fyng").count("old"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyn_stt.txt"));
}

void stopAtTheKeys(int32_t p) {
    if (p == 42) fyn::dataSetState().stopFlag = 1;
}

TEST_F(LoadDriver, AStoppedLoadLeavesNoDataSet) {
    deliver(sample());
    EXPECT_EQ(_FYN28("15.06.1999", stopAtTheKeys), 0);
    ASSERT_EQ(fyn::dataSetState().stopFlag, 1);
    for (const char *file : {"_fynt.nar", "_fyny.ADM", "_fyni.ADM", "_fyns.ADM", "_fynk.ADM", "_ii_tmp.ADM"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / file)) << file;
    // The delivery itself is still there: the load can run again, and the
    // stop asked of the first load (the flag is still set) does not end it.
    EXPECT_EQ(_FYN28("15.06.1999", nullptr), 1);
}

// A delivery of more new records than postings can name is refused before
// any record is written. Large: run with DBE_LOAD_LIMIT_TEST=1.
TEST_F(LoadDriver, MoreNewRecordsThanTheDataSetHoldsAreRefused) {
    if (!std::getenv("DBE_LOAD_LIMIT_TEST")) GTEST_SKIP() << "set DBE_LOAD_LIMIT_TEST=1";
    deliver(delivery::boundaryDescription(sample(), (1u << 18) + 1));
    EXPECT_EQ(_FYN28("01.01.2000", nullptr), 0);
    EXPECT_EQ(fyn::loadState().selection.listed, (1u << 18) + 1);
    EXPECT_EQ(fyn::loadState().conversion.batches, 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynt.nar"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyny.ADM"));
}

TEST_F(LoadDriver, AnArchiveLinkWithoutItsArchiveLoadsNothing) {
    deliver(sample());
    std::ofstream(dir.path() / "fyn_data" / "_fyn.ini") << "archive\\\r\n";
    EXPECT_EQ(_FYN28("15.06.1999", nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynt.nar"));
}

}  // namespace
