// Loads of update archives written by the archive writer of tools/delivery:
// the loaded data set is read back and compared with what the archive's
// description alone says (which records are taken, in which order, with
// which words), and damaged archives are loaded without reading past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>

#include "common/code_pages.h"
#include "fyn1.h"
#include "search/data_set_reader.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/data_set_state.h"
#include "search/engine_fixture.h"
#include "search/index_dump.h"
#include "search/load/archive_format.h"
#include "search/load/archive_load.h"
#include "search/load/archive_territory.h"
#include "search/load/load_state.h"
#include "tools/delivery/archive_writer.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "zul1.h"

using fyn::operator""_cp866;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The places of the address codes below: town, then street.
struct Place {
    std::string town, townPart, street, streetPart;
};
const std::vector<Place> kPlaces = {
    {"Тверь"_cp866, "0128", "ул. Ленина"_cp866, "01"},
    {"Тверь"_cp866, "0128", "ул. Мира"_cp866, "02"},
    {"Клин"_cp866, "0112", "пл. Победы"_cp866, "07"},
    // Codes the directory does not take: first digit "2", third digit "3".
    {"Омск"_cp866, "2045", "ул. Ленина"_cp866, "01"},
    {"Псков"_cp866, "0138", "ул. Мира"_cp866, "02"},
};

struct Enterprise {
    std::string nomer, branch, table = "R03", date, postIndex;
    std::size_t place = 0;
    std::string name;
    bool deleted = false;
    std::string house = "1";
};

std::string addressOf(const Enterprise &e) {
    const Place &p = kPlaces[e.place];
    return e.postIndex + ", " + p.town + ", " + p.street + ", " + e.house;
}

Fields fieldsOf(const Enterprise &e) {
    return {{"NOMER_ANK", e.nomer}, {"KOD_OTR", e.branch}, {"NameTbl", e.table},  {"KOD_TERR", "000000"},
            {"DATE1", e.date},      {"Name", e.name},      {"Addr", addressOf(e)}, {"POST_INDEX", e.postIndex}};
}

// The model of the selection: dated after the cut-off (yyyymmdd), of the
// directory's table and of a territory whose code it takes.
std::string ymdOf(const std::string &date) {
    if (date.size() == 8) return (date[6] == '0' ? "20" : "19") + date.substr(6, 2) + date.substr(3, 2) + date.substr(0, 2);
    return date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2);
}
std::string codeOf(const Enterprise &e) { return kPlaces[e.place].townPart + kPlaces[e.place].streetPart; }
bool isTaken(const Enterprise &e, const std::string &cutOffYmd) {
    const std::string code = codeOf(e);
    return !e.deleted && e.table == "R03" && ymdOf(e.date) > cutOffYmd && code[0] <= '1' && code[2] <= '2';
}

std::vector<int32_t> progressSeen;
void noteProgress(int32_t p) { progressSeen.push_back(p); }

class ArchiveLoad : public fyn_test::EngineTest {
protected:
    void SetUp() override {
        fyn_test::EngineTest::SetUp();
        // The lists of "fyn_data" and the constants come with a delivery.
        delivery::Description d;
        d.fields = {{"NOMER_ANK", "010", std::nullopt, "N"}, {"KOD_OTR", "010", std::nullopt, "B"},
                    {"KOD_TERR", "010", std::nullopt, "T"},  {"DATE1", "090", std::nullopt, "D"},
                    {"Name", "010", 1, "Name"},              {"Addr", "010", 2, "Addr"},
                    {"POST_INDEX", "010", 3, "Index"}};
        d.territories = {{'0', "01", "Россия"_cp866}};
        d.branches = {{"05", "Связь"_cp866}};
        d.digitTexts = {"t"_cp866};
        delivery::Enterprise one;
        one.nomerAnk = "0000001";
        one.kodOtr = "05";
        one.kodTerr = "010000";
        one.date = "01.01.2000";
        d.enterprises = {one};
        std::string error;
        auto plan = delivery::planDelivery(d, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
        // Places of the constants: "a" + code + " " + name.
        makeDictionary("fyn_data\\_fynh", {"a01 Центральный округ"_cp866});
    }

    delivery::ArchiveDescription archiveOf(const std::vector<Enterprise> &es) const {
        delivery::ArchiveDescription a;
        for (const auto &e : es) a.records.push_back({e.deleted, e.deleted ? Fields{} : fieldsOf(e)});
        std::set<std::string> towns;
        for (const auto &p : kPlaces) {
            if (towns.insert(p.town).second) a.addressCodes.push_back({"", p.town, p.townPart});
            a.addressCodes.push_back({p.townPart, p.street, p.streetPart});
        }
        return a;
    }
    std::string archiveFolder() const { return base() + "arch\\"; }
    void writeArchive(const delivery::ArchiveDescription &a) {
        std::string error;
        ASSERT_TRUE(delivery::writeArchive(a, base(), archiveFolder(), offsets_, error)) << error;
    }
    std::filesystem::path archivePath(const char *name) const { return dir.path() / "arch" / name; }

    std::vector<uint32_t> offsets_;
};

// Enterprises in an archive order that is not their key order.
std::vector<Enterprise> sampleEnterprises() {
    return {
        {"0000010", "05", "R03", "01.03.2004", "170001", 1, "Связь-Мира"_cp866},
        {"0000011", "05", "R03", "02.03.2004", "170000", 0, "Связь-Ленина"_cp866},
        {"0000012", "03", "R03", "01.02.03", "170000", 0, "Строитель"_cp866},
        {"0000013", "05", "R04", "01.03.2004", "170000", 0, "Другая таблица"_cp866},
        {"0000014", "05", "R03", "15.06.1999", "170000", 0, "В день отсечки"_cp866},
        {"0000015", "05", "R03", "01.02.93", "170000", 0, "Девяносто третий"_cp866},
        {"0000016", "05", "R03", "01.03.2004", "644000", 3, "Омск"_cp866},
        {"0000017", "05", "R03", "01.03.2004", "180000", 4, "Псков"_cp866},
        {"0000018", "05", "R03", "01.03.2004", "170000", 0, "Удалённая"_cp866, true},
        {"0000019", "02", "R03", "05.05.2005", "141600", 2, "Клин"_cp866},
        {"0000020", "05", "R03", "01.03.2001", "170000", 0, "Раньше по году"_cp866},
        {"0000021", "05", "R03", "01.03.2004", "170000", 0, "Второй на Ленина"_cp866, false, "2"},
    };
}

const std::string kCutOff = "15.06.1999", kCutOffYmd = "19990615";

// The words the description says a taken record has.
std::vector<std::string> expectedWords(const Enterprise &e) {
    const std::string ymd = ymdOf(e.date);
    // The record's opening word "0A 1k" only marks its start: it is no
    // word of the record.
    std::vector<std::string> w = {"0NOMER_ANK " + e.nomer,
                                  "0KOD_OTR " + e.branch,
                                  "0NameTbl " + e.table,
                                  "0DATE1 \x14/" + ymd,
                                  "0Name " + e.name,
                                  "0Addr " + addressOf(e),
                                  "0POST_INDEX " + e.postIndex,
                                  "0KOD_TERR " + codeOf(e)};
    std::sort(w.begin(), w.end());
    return w;
}

// The taken enterprises in the data set's order: territory, branch, year,
// archive place.
std::vector<Enterprise> takenInOrder(const std::vector<Enterprise> &es) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    for (std::size_t i = 0; i < es.size(); ++i)
        if (isTaken(es[i], kCutOffYmd)) keys.emplace_back(codeOf(es[i]) + es[i].branch + ymdOf(es[i].date).substr(0, 4), i);
    std::stable_sort(keys.begin(), keys.end(), [](auto &a, auto &b) { return a.first < b.first; });
    std::vector<Enterprise> out;
    for (auto &[k, i] : keys) out.push_back(es[i]);
    return out;
}

void expectRecords(const std::string &base, const std::vector<Enterprise> &want) {
    fyn_test::DataSetReader reader(base);
    ASSERT_TRUE(reader.ok());
    for (uint32_t r = 0; r < want.size(); ++r) {
        auto words = reader.words(r);
        ASSERT_TRUE(words) << r;
        EXPECT_EQ(*words, expectedWords(want[r])) << "record " << r << " " << want[r].nomer;
    }
    EXPECT_FALSE(reader.words(static_cast<uint32_t>(want.size())));
}

TEST_F(ArchiveLoad, TheDataSetHoldsTheTakenRecordsInKeyOrder) {
    const auto es = sampleEnterprises();
    writeArchive(archiveOf(es));
    progressSeen.clear();
    ASSERT_EQ(_FYN28(kCutOff.c_str(), noteProgress), 1);
    const auto taken = takenInOrder(es);
    ASSERT_EQ(taken.size(), 6u);
    expectRecords(base(), taken);

    const auto &stats = fyn::loadState().archive;
    EXPECT_EQ(stats.offsets, es.size());
    EXPECT_EQ(stats.deleted, 1u);
    EXPECT_EQ(stats.damaged, 0u);
    EXPECT_EQ(stats.selected, 6u);
    EXPECT_EQ(stats.batches, 1u);

    // The count word, the data set opens whole, the index has its terms.
    EXPECT_TRUE(fyn_test::dictionaryWordSet("_fynk").count("n0000006"));
    ASSERT_EQ(_FYN02r(""), 1);
    char count[32] = {};
    EXPECT_EQ(_NumRecs(count), 1);
    EXPECT_STREQ(count, "0000006");
    // The record text of each record names its enterprise.
    for (uint32_t r = 0; r < taken.size(); ++r) {
        char *text = nullptr;
        ASSERT_EQ(_FYN04(&text, std::to_string(r).c_str()), 1) << r;
        std::map<std::string, std::string> pairs;
        for (const char *p = text; *p;) {
            const std::string tag = p;
            p += tag.size() + 1;
            pairs[tag] = p;
            p += pairs[tag].size() + 1;
        }
        EXPECT_EQ(pairs["Name"], taken[r].name) << r;
        EXPECT_EQ(pairs["NOMER_ANK"], taken[r].nomer) << r;
    }
    _FYN03r();
    auto postings = fyn_test::postingsByTerm("_fyni", "_fyns");
    std::size_t nomers = 0;
    for (const auto &[term, records] : postings)
        if (term.starts_with("NOMER_ANK ")) nomers += records.size();
    EXPECT_EQ(nomers, 6u);
    // Each record's postal index is a term of the index (the key that the
    // archive load itself would have added to "_fyni").
    std::set<uint32_t> inTver;
    for (uint32_t r = 0; r < taken.size(); ++r)
        if (taken[r].postIndex == "170000") inTver.insert(r);
    EXPECT_EQ(postings["POST_INDEX \x83\x81" "170000$"], inTver);

    // The selection keys: territory, branch, year, the offset's five bytes.
    std::set<std::string> keys;
    for (std::size_t i = 0; i < es.size(); ++i)
        if (isTaken(es[i], kCutOffYmd))
            keys.insert(codeOf(es[i]) + es[i].branch + ymdOf(es[i].date).substr(0, 4) +
                        fyn::archiveOffsetKey(offsets_[i]));
    EXPECT_EQ(fyn_test::dictionaryWordSet("_fyn_nn"), keys);

    // The places met, behind their levels, in the territory list.
    auto list = fyn_test::dictionaryWordSet("fyn_data\\_fynterr");
    for (const char *w : {"001 Центральный округ"_cp866, "10128 Тверь"_cp866, "2012801 ул. Ленина"_cp866,
                          "2012802 ул. Мира"_cp866, "10112 Клин"_cp866, "2011207 пл. Победы"_cp866})
        EXPECT_TRUE(list.count(w)) << w;
    for (const char *gone : {"_7slpa.ADM", "_fynv1.ADM", "_fynnn.ADM"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / gone)) << gone;

    // The longest value per tag, in the order the tags were met.
    std::map<std::string, std::size_t> longest;
    std::vector<std::string> order;
    for (const auto &e : taken)
        for (const auto &[tag, value] : fieldsOf(e)) {
            if (!longest.count(tag)) order.push_back(tag);
            longest[tag] = std::max(longest[tag], value.size());
        }
    std::string widths;
    for (const auto &tag : order) widths += tag + " " + std::to_string(longest[tag]) + "\r\n";
    auto bytes = dir.readBytes("fyn_l.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), widths);

    // Progress: 0, 1, 2, a tenth of the offsets each from 4 to 13, the
    // record pass from 14 to 38, then the index to 100, never decreasing.
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
    const std::vector<int32_t> head = {0, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 14, 15, 16, 17, 18, 19, 38};
    ASSERT_GE(progressSeen.size(), head.size());
    EXPECT_EQ(std::vector<int32_t>(progressSeen.begin(), progressSeen.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    for (int32_t p : {41, 46, 98, 99, 100})
        EXPECT_NE(std::find(progressSeen.begin(), progressSeen.end(), p), progressSeen.end()) << p;
    EXPECT_EQ(progressSeen.back(), 100);
}

// _FYN100 on its own loads the records without an index; the statistics
// of the load are those of its selection keys.
TEST_F(ArchiveLoad, TheArchiveLoadAloneWritesTheRecords) {
    const auto es = sampleEnterprises();
    writeArchive(archiveOf(es));
    makeDictionary("_fyni", {"old"});
    progressSeen.clear();
    ASSERT_EQ(_FYN100(noteProgress, archiveFolder().c_str(), kCutOff.c_str()), 1);
    expectRecords(base(), takenInOrder(es));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fyni.ADM"));  // the clean start
    EXPECT_EQ(progressSeen.back(), 38);
    EXPECT_EQ(_FYN43(), 0);
    auto bytes = dir.readBytes("_fyn_stt.txt");
    const std::string stats(bytes.begin(), bytes.end());
    EXPECT_NE(stats.find(";2004;2\r\n"), std::string::npos) << stats;
}

// 8193 taken records make two batches, the second of one record.
TEST_F(ArchiveLoad, RecordsOfTwoSegments) {
    std::vector<Enterprise> es;
    for (uint32_t i = 0; i < 8193; ++i) {
        Enterprise e{std::to_string(1000000 + i), "05", "R03", "01.03.2004", "170000", i % 2, "Фирма"_cp866};
        e.house = std::to_string(i);
        es.push_back(e);
    }
    writeArchive(archiveOf(es));
    ASSERT_EQ(_FYN100(nullptr, archiveFolder().c_str(), kCutOff.c_str()), 1);
    EXPECT_EQ(fyn::loadState().archive.batches, 2u);
    const auto taken = takenInOrder(es);
    fyn_test::DataSetReader reader(base());
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader.header().segmentCount(), 2);
    for (uint32_t r : {0u, 4095u, 4096u, 8191u, 8192u}) {
        auto words = reader.words(r);
        ASSERT_TRUE(words) << r;
        EXPECT_EQ(*words, expectedWords(taken[r])) << r;
    }
    EXPECT_FALSE(reader.words(8193));
}

// Inputs that are missing or bad give 0 before anything is written: the
// data set of the folder stays as it was.
TEST_F(ArchiveLoad, MissingInputsLeaveTheEarlierDataSet) {
    writeArchive(archiveOf(sampleEnterprises()));
    ASSERT_EQ(_FYN28(kCutOff.c_str(), nullptr), 1);
    const auto before = dir.readBytes("_fynt.nar");
    auto unchanged = [&](const std::string &what) {
        EXPECT_EQ(dir.readBytes("_fynt.nar"), before) << what;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "_fyni.ADM")) << what;
    };
    EXPECT_EQ(_FYN28("2004-03-01", nullptr), 0);
    unchanged("date");
    for (const std::filesystem::path &file :
         {archivePath("ARCH.adr"), archivePath("ARCH.txt"), dir.path() / "fyn_data" / "_up.ADM",
          dir.path() / "fyn_data" / "sr.ADM"}) {
        std::filesystem::rename(file, file.string() + ".away");
        EXPECT_EQ(_FYN28(kCutOff.c_str(), nullptr), 0) << file;
        EXPECT_EQ(_FYN100(nullptr, archiveFolder().c_str(), kCutOff.c_str()), 0) << file;
        unchanged(file.string());
        std::filesystem::rename(file.string() + ".away", file);
    }
    // A folder name of control characters or longer than its line.
    EXPECT_EQ(_FYN100(nullptr, (archiveFolder() + "\x01").c_str(), kCutOff.c_str()), 0);
    EXPECT_EQ(_FYN100(nullptr, (std::string(151, 'a') + "\\").c_str(), kCutOff.c_str()), 0);
    EXPECT_EQ(_FYN100(nullptr, nullptr, kCutOff.c_str()), 0);
    EXPECT_EQ(_FYN100(nullptr, archiveFolder().c_str(), nullptr), 0);
    unchanged("folder");
}

// An archive of which no record is taken leaves no data set.
TEST_F(ArchiveLoad, AnArchiveWithoutNewRecordsLeavesNoDataSet) {
    auto es = sampleEnterprises();
    for (auto &e : es) e.date = "01.01.1999";
    writeArchive(archiveOf(es));
    EXPECT_EQ(_FYN28(kCutOff.c_str(), nullptr), 0);
    for (const char *file : {"_fynt.nar", "_fyny.ADM", "_fyni.ADM", "_fynk.ADM"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / file)) << file;
}

// Records whose fields the catalogue drops all keep their places: the
// data set holds as many records, each without words.
TEST_F(ArchiveLoad, RecordsWithoutWordsKeepTheirPlaces) {
    {
        std::ofstream constants(dir.path() / "_fyndat.txt", std::ios::binary | std::ios::trunc);
        for (const char *tag : {"NOMER_ANK", "KOD_OTR", "NameTbl", "KOD_TERR", "DATE1", "Name", "Addr", "POST_INDEX"})
            constants << "0" << tag << " 000 x\r\n";
    }
    const auto es = sampleEnterprises();
    writeArchive(archiveOf(es));
    ASSERT_EQ(_FYN100(nullptr, archiveFolder().c_str(), kCutOff.c_str()), 1);
    fyn_test::DataSetReader reader(base());
    ASSERT_TRUE(reader.ok());
    const auto taken = takenInOrder(es);
    for (uint32_t r = 0; r < taken.size(); ++r) {
        auto words = reader.words(r);
        ASSERT_TRUE(words) << r;
        EXPECT_TRUE(words->empty()) << r;
    }
    EXPECT_FALSE(reader.words(static_cast<uint32_t>(taken.size())));
}

void stopInTheRecordPass(int32_t p) {
    if (p == 15) fyn::dataSetState().stopFlag = 1;
}

// A stop asked during the archive's record pass ends the load with 0 and
// leaves no data set; the archive loads again afterwards.
TEST_F(ArchiveLoad, AStoppedLoadLeavesNoDataSet) {
    writeArchive(archiveOf(sampleEnterprises()));
    EXPECT_EQ(_FYN28(kCutOff.c_str(), stopInTheRecordPass), 0);
    fyn::dataSetState().stopFlag = 0;
    for (const char *file : {"_fynt.nar", "_fyny.ADM", "_fyni.ADM", "_fynk.ADM", "_fynnn.ADM", "_7slpa.ADM"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / file)) << file;
    EXPECT_EQ(_FYN28(kCutOff.c_str(), nullptr), 1);
}

// Damaged archives: the records that cannot be read are skipped and
// counted, the others load; nothing is read past either file.
TEST_F(ArchiveLoad, DamagedRecordsAreSkipped) {
    const auto es = sampleEnterprises();
    const auto taken = takenInOrder(es);
    struct Damage {
        const char *what;
        std::function<void(std::vector<unsigned char> &adr, std::vector<unsigned char> &txt,
                           const std::vector<uint32_t> &offsets)>
            apply;
        uint32_t damaged;
        std::optional<std::size_t> lost;  // the enterprise whose record is lost
    };
    auto putOffset = [](std::vector<unsigned char> &adr, std::size_t i, uint32_t v) {
        for (std::size_t k = 0; k < 4; ++k) adr[4 * i + k] = static_cast<unsigned char>(v >> (8 * k));
    };
    auto putLength = [](std::vector<unsigned char> &txt, uint32_t at, unsigned low, unsigned high) {
        txt[at] = static_cast<unsigned char>(low);
        txt[at + 1] = static_cast<unsigned char>(high);
    };
    const std::size_t last = es.size() - 1;
    const std::vector<Damage> cases = {
        {"ARCH.txt cut inside the last record", [](auto &, auto &txt, auto &) { txt.resize(txt.size() - 3); }, 1,
         last},
        {"ARCH.adr with a part of an offset after the last",
         [](auto &adr, auto &, auto &) { adr.insert(adr.end(), {1, 2}); }, 0, std::nullopt},
        {"an offset past the end of ARCH.txt",
         [&](auto &adr, auto &txt, auto &) { putOffset(adr, 0, static_cast<uint32_t>(txt.size())); }, 1, 0},
        {"an offset one byte before the end",
         [&](auto &adr, auto &txt, auto &) { putOffset(adr, 0, static_cast<uint32_t>(txt.size() - 1)); }, 1, 0},
        {"an offset far past the end", [&](auto &adr, auto &, auto &) { putOffset(adr, 0, 0xFFFFFFF0u); }, 1, 0},
        {"a length past the end", [&](auto &, auto &txt, auto &o) { putLength(txt, o[0], 0xFF, 0x7F); }, 1, 0},
        {"a negative length", [&](auto &, auto &txt, auto &o) { putLength(txt, o[0], 0x10, 0x80); }, 1, 0},
        {"a length that cuts the record", [&](auto &, auto &txt, auto &o) { putLength(txt, o[0], 5, 0); }, 1, 0},
        {"a fragment number that names no fragment", [](auto &, auto &txt, auto &o) { txt[o[0] + 2] = 249; }, 1,
         0},
        {"a literal tag without its end",
         [](auto &, auto &txt, auto &o) {
             const std::size_t length = txt[o[0]] | static_cast<std::size_t>(txt[o[0] + 1]) << 8;
             for (std::size_t i = o[0] + 2; i < o[0] + 2 + length; ++i) txt[i] = 'x';
             txt[o[0] + 2] = 255;
         },
         1, 0},
    };
    for (const auto &c : cases) {
        writeArchive(archiveOf(es));
        {
            fyn::Dict up("fyn_data\\_up", fyn::kOpenReadOnly);
            _ZULklslv(0);
            ASSERT_LT(up.range("").size(), 249) << "the fragment 249 must name nothing";
        }
        auto adr = dir.readBytes("arch/ARCH.adr"), txt = dir.readBytes("arch/ARCH.txt");
        c.apply(adr, txt, offsets_);
        dir.writeBytes("arch/ARCH.adr", adr);
        dir.writeBytes("arch/ARCH.txt", txt);
        ASSERT_EQ(_FYN28(kCutOff.c_str(), nullptr), 1) << c.what;
        EXPECT_EQ(fyn::loadState().archive.damaged, c.damaged) << c.what;
        std::vector<Enterprise> want;
        for (const auto &e : taken)
            if (!c.lost || e.nomer != es[*c.lost].nomer) want.push_back(e);
        EXPECT_EQ(fyn::loadState().archive.selected, want.size()) << c.what;
        expectRecords(base(), want);
    }
    EXPECT_EQ(fyn::loadState().archive.trailingBytes, 0u);
    ASSERT_TRUE(isTaken(es.front(), kCutOffYmd) && isTaken(es.back(), kCutOffYmd));
}

// A byte-level archive: every coding form of the layout, decoded from
// bytes put together by hand over fragments written by hand.
TEST_F(ArchiveLoad, EveryCodingFormDecodes) {
    auto nibbles = [](std::string_view text, int separator) {
        std::string w = "\x81\x82";  // two leading bytes of any value
        for (char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            w += static_cast<char>(0x80 + (c >> 4));
            w += static_cast<char>(0x80 + (c & 15));
        }
        if (separator) w += static_cast<char>(separator - 64);
        return w;
    };
    std::vector<std::string> words = {nibbles("Name", 0),   nibbles("Tel", 210),  nibbles("ab", 209),
                                      nibbles("cd", 211),   nibbles("ef", 212),   nibbles("gh", 213),
                                      nibbles("end", 208),  nibbles("x", 0)};
    {
        fyn::Dict up("fyn_data\\_up", fyn::kOpenWritable);
        ASSERT_TRUE(up.isOpen());
        _ZULklslv(0);
        for (auto w : words) ASSERT_EQ(_SLV_ADDM2(w.data(), up.handle()), 1);
    }
    fyn::Dict up("fyn_data\\_up", fyn::kOpenReadOnly);
    std::map<std::string, uint32_t> n;
    for (const auto &w : words) n[w] = static_cast<uint32_t>(*up.find(w));
    auto N = [&](int i) { return n[words[static_cast<std::size_t>(i)]]; };
    auto b = [](uint32_t v) { return static_cast<char>(v); };
    auto bytes = [](std::initializer_list<unsigned> v) {
        std::string out;
        for (unsigned x : v) out.push_back(static_cast<char>(x));
        return out;
    };
    fyn::ArchiveFragments fragments(up);
    struct Case {
        std::string coded;
        std::optional<std::vector<fyn::ArchiveField>> fields;
    };
    const std::vector<Case> cases = {
        // one-byte tag; value: a two-byte fragment with "; ", a three-byte
        // one with ", ", a blank (212), a blank (213), then "end" ending it.
        {std::string{b(N(0)), b(N(2) / 256), b(N(2) % 256), b(240), b(N(3) / 256), b(N(3) % 256),
                     b(N(4) / 256), b(N(4) % 256), b(N(5) / 256), b(N(5) % 256), b(N(6) / 256), b(N(6) % 256)},
         {{{"Name", "ab; cd, ef gh end"}}}},
        // a two-byte tag form whose fragment's separator is skipped; a
        // literal with escapes that goes on (253), a fragment, the end 254.
        {std::string{b(250), b(N(1))} +
             bytes({255, 'a', 255, 253, 255, 254, 255, 255, 255, 0, 'b', 253, N(7) / 256, N(7) % 256, 254}),
         {{{"Tel", "a\xFD\xFE\xFF" "bx"}}}},
        // a literal tag, an empty value, then a second field.
        {bytes({255, 'L', 'i', 't', 254, 254, N(0), 255, 'v', 254}),
         {{{"Lit", ""}, {"Name", "v"}}}},
        // an empty record has no fields.
        {"", {{}}},
        // damaged: cut inside a fragment number, inside a literal, after a
        // tag; a fragment number naming nothing; an empty literal tag.
        {std::string{b(N(0)), b(0)}, std::nullopt},
        {std::string{b(N(0)), b(255), 'a'}, std::nullopt},
        {std::string{b(N(0))}, std::nullopt},
        {std::string{b(200), b(254)}, std::nullopt},
        {std::string{b(N(0)), b(239), b(255), b(254)}, std::nullopt},
        {bytes({255, 254, 254}), std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto got = fyn::decodeArchiveRecord(cases[i].coded, fragments);
        ASSERT_EQ(got.has_value(), cases[i].fields.has_value()) << i;
        if (!got) continue;
        ASSERT_EQ(got->size(), cases[i].fields->size()) << i;
        for (std::size_t f = 0; f < got->size(); ++f) {
            EXPECT_EQ((*got)[f].tag, (*cases[i].fields)[f].tag) << i;
            EXPECT_EQ((*got)[f].value, (*cases[i].fields)[f].value) << i;
        }
    }
}

// The writer's bytes: offsets little-endian, each record its int16 length
// and fields coded as the layout gives them; a deleted record is all ones.
TEST_F(ArchiveLoad, TheWriterLaysOutTheArchive) {
    delivery::ArchiveDescription a;
    a.records = {{false, {{"KOD_OTR", "05"}}}, {true, {}}, {false, {{"Tag", "я"_cp866}}}};
    writeArchive(a);
    fyn::Dict up("fyn_data\\_up", fyn::kOpenReadOnly);
    _ZULklslv(0);
    // Tag fragments lead with 0x80 0x80, value fragments with 0x80 0x81.
    auto number = [&](const char *lead, std::string_view text, int separator) {
        std::string w = lead;
        for (char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            w += static_cast<char>(0x80 + (c >> 4));
            w += static_cast<char>(0x80 + (c & 15));
        }
        if (separator) w += static_cast<char>(separator - 64);
        auto n = up.find(w);
        EXPECT_TRUE(n) << text;
        return n ? static_cast<uint32_t>(*n) : 0u;
    };
    const uint32_t tag = number("\x80\x80", "KOD_OTR", 0), value = number("\x80\x81", "05", 208);
    // Field 0: a one-byte tag, two-byte value fragments ending with 208.
    const std::vector<unsigned char> first = {3, 0, static_cast<unsigned char>(tag),
                                              static_cast<unsigned char>(value / 256),
                                              static_cast<unsigned char>(value % 256)};
    // Field 1: the two-byte tag form, three-byte value fragments, 254 after
    // the last; "я" is 0xFF in CP1251.
    const uint32_t tag2 = number("\x80\x80", "Tag", 0), value2 = number("\x80\x81", "\xFF", 0);
    const std::vector<unsigned char> second = {6, 0, 250, static_cast<unsigned char>(tag2),
                                               240, static_cast<unsigned char>(value2 / 256),
                                               static_cast<unsigned char>(value2 % 256), 254};
    std::vector<unsigned char> txt = first;
    txt.insert(txt.end(), second.begin(), second.end());
    EXPECT_EQ(dir.readBytes("arch/ARCH.txt"), txt);
    EXPECT_EQ(dir.readBytes("arch/ARCH.adr"),
              (std::vector<unsigned char>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0}));
    auto ini = dir.readBytes("fyn_data/_fyn.ini");
    EXPECT_EQ(std::string(ini.begin(), ini.end()), archiveFolder() + "\r\n");
}

// The catalogue of the word builder comes from "_fynk": kinds from "m"
// words, index modes from "0" words, orders from "p" words, units.
TEST_F(ArchiveLoad, TheFieldCatalogueOfTheConstants) {
    makeDictionary("_fynk", {"0Name 010 Name"_cp866, "0HotMest 020 Places"_cp866, "0Drop 100 Dropped"_cp866,
                             "mPrd 5", "mName 0", "pName=0001", "pPrd=0007", "wруб$"_cp866,
                             "w0123456789012345678$", "jкг$"_cp866, "vSOBSTV 1$Частная"_cp866, "n0000001"});
    const fyn::FieldCatalogue c = fyn::readArchiveFieldCatalogue();
    auto slot = [&](const char *tag) { return fyn::catalogueSlot(c, fyn::findCatalogueSlot(c, tag)); };
    EXPECT_EQ(slot("Name").attribute1, '0');
    EXPECT_EQ(slot("Name").attribute2, '1');
    EXPECT_EQ(slot("Name").order, "0001");
    EXPECT_EQ(slot("HotMest").attribute2, 'N');
    EXPECT_EQ(slot("Drop").attribute2, '0');
    EXPECT_EQ(slot("Drop").attribute1, 'N');
    EXPECT_EQ(slot("Prd").attribute1, '5');
    EXPECT_EQ(slot("Prd").attribute2, 'N');
    EXPECT_EQ(slot("Prd").order, "0007");
    EXPECT_EQ(fyn::findCatalogueSlot(c, "Other"), fyn::kNoSlot);
    EXPECT_EQ(c.currencyUnits, std::vector<std::string>{"руб$"_cp866});  // the other is 21 characters
    EXPECT_EQ(c.volumeUnits, std::vector<std::string>{"кг$"_cp866});
    EXPECT_EQ(c.valueReplacements, std::vector<std::string>{"SOBSTV 1$Частная"_cp866});
}

// A priced product through the whole load: the catalogue's kind "5" of
// "Prd" and its currency unit, the product key of the product tree
// ("_fynv1") and the key found ("_fynvv").
TEST_F(ArchiveLoad, ProductsThroughTheCatalogueAndTheProductTree) {
    {
        std::ofstream constants(dir.path() / "_fyndat.txt", std::ios::app | std::ios::binary);
        constants << "mPrd 5\r\nw" << "руб"_cp866 << "$\r\n";
    }
    makeDictionary("fyn_data\\_fynprd", {"2052100000000 Молоко"_cp866});
    std::vector<Enterprise> es = {{"0000030", "05", "R03", "01.03.2004", "170000", 0, "Молочная"_cp866}};
    auto a = archiveOf(es);
    a.records[0].fields.push_back({"Exp", "x"});
    a.records[0].fields.push_back({"Prd", "Молоко 1.500000e+003 руб"_cp866});
    writeArchive(a);
    ASSERT_EQ(_FYN28(kCutOff.c_str(), nullptr), 1);
    fyn_test::DataSetReader reader(base());
    auto words = reader.words(0);
    ASSERT_TRUE(words);
    auto want = expectedWords(es[0]);
    for (std::string w : {std::string("0Exp x"), std::string("5Prd Молоко"_cp866),
                          std::string("0Branch 052100000000"), "5Prd2 052100000000 руб \x10"_cp866 + std::string("5315")})
        want.push_back(w);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(*words, want);
    EXPECT_TRUE(fyn_test::dictionaryWordSet("_fynvv").count("205 Молоко$2052100000000"_cp866));
}

TEST(ArchiveKeys, OffsetBytesAndListItems) {
    EXPECT_EQ(fyn::archiveOffsetKey(1234567890), std::string("\x8C\xA2\xB8\xCE\xDA"));
    for (uint32_t v : {0u, 99u, 100u, 123456789u, 4294967294u})
        EXPECT_EQ(fyn::archiveOffsetOfKey(fyn::archiveOffsetKey(v)), v) << v;
    EXPECT_FALSE(fyn::archiveOffsetOfKey("\x80\x80\x80\x80"));
    EXPECT_FALSE(fyn::archiveOffsetOfKey("\x80\x80\x80\x80\xE4"));  // 100 is no pair of digits

    using V = std::vector<std::string>;
    EXPECT_EQ(fyn::archiveListItems("Молоко: кефир, творог; сыр (твёрдый, мягкий)"_cp866),
              (V{"Молоко: кефир"_cp866, "Молоко: творог"_cp866, "Молоко: сыр (твёрдый, мягкий)"_cp866}));
    EXPECT_EQ(fyn::archiveListItems("a, b: c, d;; e"), (V{"a", "b: c", "b: d", "b: e"}));
    EXPECT_EQ(fyn::archiveListItems(""), V{});
}

// Territory codes from addresses: the index part, ambiguous and unknown
// components, long components, the hyphen of a town.
TEST_F(ArchiveLoad, AddressesGiveTerritoryCodes) {
    makeDictionary("fyn_data\\sr",
                   {" Тверь,0128"_cp866, "0128 ул. Ленина,01"_cp866, " Тула,0171"_cp866, " Тула-2,0172"_cp866,
                    " Орёл,0157"_cp866, " Орёл,0158"_cp866, " г.Тверь,0128"_cp866});
    fyn::Dict sr("fyn_data\\sr", fyn::kOpenReadOnly), places("_7slpa", fyn::kOpenWritable);
    struct Case {
        std::string address, index, code;
    };
    const Case cases[] = {
        {"170000, Тверь, ул. Ленина, 1"_cp866, "170000", "012801"},
        {"170000, Тверь, ул. Ленина, 1"_cp866, "", "012801"},  // six digits without an index
        {"Тверь, ул. Ленина"_cp866, "170000", "012801"},       // no index in front
        {"170000,Тверь,  ул. Ленина"_cp866, "170000", "012801"},
        {"170000, Россия, Тверь, ул. Ленина"_cp866, "170000", "012801"},  // an unknown component is passed over
        {"170000, Тула"_cp866, "170000", "0171"},              // " Тула-2," does not begin with " Тула,"
        {"170000, Орёл, ул. Ленина"_cp866, "170000", ""},      // two words begin " Орёл,"
        {"170000, г.Тверь-5, ул. Ленина"_cp866, "170000", "012801"},
        {"170000, Тверь, "_cp866, "170000", "0128"},
        {"170000, Тверь, "_cp866 + std::string(81, 'x') + ", ул. Ленина"_cp866, "170000", "0128"},
        {"", "", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(fyn::addressToTerritory(c.address, c.index, sr, places), c.code) << c.address;
    places.close();
    EXPECT_EQ(fyn_test::dictionaryWordSet("_7slpa"),
              (std::set<std::string>{"0128 Тверь"_cp866, "012801 ул. Ленина"_cp866, "0171 Тула"_cp866,
                                     "0128 г.Тверь"_cp866}));
}

}  // namespace
