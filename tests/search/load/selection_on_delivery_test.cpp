// Query selection, and the host's field and group operations, on data sets
// that _FYN28 loaded from generated deliveries (the sample, and a scaled
// one of several segments), checked against a model computed from the
// generator's description alone: which enterprises the load takes, their
// values and codes. Records are told apart by their questionnaire number,
// read back from their record texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "fyn1.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/engine_fixture.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"

using fyn::operator""_cp866;

namespace {

std::vector<std::string> passed;
std::vector<int32_t> progressSeen;
void onRecord(const char *text) { passed.emplace_back(text); }
void onProgress(int32_t p) { progressSeen.push_back(p); }

struct Random {
    explicit Random(uint32_t seed) : engine(seed) {}
    uint32_t operator()() { return static_cast<uint32_t>(engine()); }
    std::mt19937 engine;
};

bool digits(const std::string &s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The load's selection rule: dated after the cut-off, with a branch and
// six leading territory digits.
bool isLoaded(const delivery::Enterprise &e) {
    if (e.empty || e.date.size() != 10 || e.kodOtr.empty()) return false;
    const std::string ymd = e.date.substr(6, 4) + e.date.substr(3, 2) + e.date.substr(0, 2);
    return ymd > "19900101" && e.kodTerr.size() >= 6 && digits(e.kodTerr.substr(0, 6));
}

std::string strip(const std::string &v) {
    if (!v.empty() && (v[0] == '"' || static_cast<unsigned char>(v[0]) < 0x20)) return v.substr(1);
    return v;
}
bool prefixMatch(const std::string &v, const std::string &value) {
    return fyn::foldKeyText(strip(v)).rfind(fyn::foldKeyText(strip(value)), 0) == 0;
}
std::string digitsOf(const std::string &v) {
    std::string d;
    for (char c : v)
        if (c >= '0' && c <= '9') d.push_back(c);
    return d;
}

// CP866 text in upper case, as the index keeps its values.
std::string folded(std::string s) {
    for (char &c : s) {
        auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 0xA0 && b <= 0xAF)) b = static_cast<unsigned char>(b - 0x20);
        else if (b >= 0xE0 && b <= 0xEF) b = static_cast<unsigned char>(b - 0x50);
        c = static_cast<char>(b);
    }
    return s;
}
// A value as the index keys it: the two bytes of its first letter, the
// folded text and "$".
std::string keyOf(const std::string &value) {
    const std::string f = folded(strip(value));
    const auto first = static_cast<unsigned char>(f.empty() ? 0 : f[0]);
    return std::string{static_cast<char>((first >> 4) + 128), static_cast<char>((first & 15) + 128)} + f + "$";
}
// Words in the order of a scratch dictionary of the storage engine.
std::vector<std::string> inDictionaryOrder(const std::set<std::string> &words) {
    std::vector<std::string> out;
    {
        fyn::Dict scratch("scratch", fyn::kOpenWritable);
        for (const auto &w : words) scratch.add(w);
        out = scratch.words("");
    }
    _DELSLV1("scratch");
    return out;
}

struct Condition {
    char mode;
    std::string text;
};

class SelectionOnDelivery : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }
    void load(const delivery::Description &d) {
        desc = d;
        std::string error;
        auto plan = delivery::planDelivery(desc, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
        ASSERT_EQ(_FYN28("01.01.1990", nullptr), 1);
        _FYN43();
        ASSERT_EQ(_FYN02r(""), 1);
        std::map<std::string, const delivery::Enterprise *> byNumber;
        for (const auto &e : desc.enterprises)
            if (isLoaded(e)) byNumber[e.nomerAnk] = &e;
        const auto records = static_cast<uint32_t>(_FYN55());
        ASSERT_EQ(records, byNumber.size());
        for (uint32_t r = 0; r < records; ++r) {
            char *text = nullptr;
            ASSERT_EQ(_FYN04(&text, std::to_string(r).c_str()), 1);
            std::string number;
            for (const char *p = text; *p;) {
                std::string tag = p;
                p += tag.size() + 1;
                std::string value = p;
                p += value.size() + 1;
                if (tag == "NOMER_ANK") number = value;
            }
            ASSERT_TRUE(byNumber.count(number)) << r;
            recordOf.push_back(byNumber[number]);
        }
    }
    std::set<uint32_t> match(const Condition &c) const {
        const std::string tag = c.text.substr(0, c.text.find(' '));
        const std::string value = c.text.substr(c.text.find(' ') + 1);
        std::set<uint32_t> out;
        for (uint32_t r = 0; r < recordOf.size(); ++r) {
            const delivery::Enterprise &e = *recordOf[r];
            bool m = false;
            if (tag == "0Ccm") {
                std::istringstream in(value);
                long lo = 0, hi = 0;
                in >> lo >> hi;
                const long x = e.ccm.empty() ? -2 : std::stol(e.ccm);
                m = !e.ccm.empty() && (lo == -1 || x >= lo) && (hi == -1 || x <= hi);
            } else if (tag == "5DateR" || tag == "5DATE1") {
                std::istringstream in(value);
                std::string lo, hi;
                in >> lo >> hi;
                const std::string &d = tag == "5DateR" ? e.dateR : e.date;
                auto ymd = [](const std::string &t) { return t.substr(6, 4) + t.substr(3, 2) + t.substr(0, 2); };
                m = d.size() == 10 && (lo[0] == '-' || ymd(d) >= ymd(lo)) && (hi[0] == '-' || ymd(d) <= ymd(hi));
            } else if (tag == "KOD_TERR" && c.text.size() <= 15) m = e.kodTerr.substr(0, 6).rfind(value, 0) == 0;
            else if (tag == "Branch" && c.text.size() == 9 && c.mode == '0') m = e.kodOtr.rfind(value, 0) == 0;
            else if (tag == "KOD_TERR") m = prefixMatch(e.kodTerr, value);
            else if (tag == "Name") m = value == "*" ? !e.name.empty() : !e.name.empty() && prefixMatch(e.name, value);
            else if (tag == "POST_INDEX") m = !e.postIndex.empty() && prefixMatch(e.postIndex, value);
            else if (tag == "NOMER_ANK") m = prefixMatch(e.nomerAnk, value);
            else if (tag == "Tel")
                m = std::any_of(e.tel.begin(), e.tel.end(), [&](const std::string &t) { return digitsOf(t) == value; });
            if (m) out.insert(r);
        }
        return out;
    }
    // One level per group of conditions, the exclusions (mode "1") last,
    // with the level bookkeeping of the query: a condition added while the
    // level below selects nothing joins that level.
    std::set<uint32_t> expected(const std::vector<std::vector<Condition>> &levels,
                                const std::vector<Condition> &exclusions, const std::set<uint32_t> &group) const {
        std::vector<std::set<uint32_t>> sets(levels.size());
        std::size_t L = 0;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            if (l > 0) ++L;
            for (const auto &c : levels[l]) {
                while (L > 0 && sets[L - 1].empty()) --L;
                auto m = match(c);
                sets[L].insert(m.begin(), m.end());
            }
        }
        while (!exclusions.empty() && L > 0 && sets[L - 1].empty()) --L;
        std::set<uint32_t> excluded;
        for (const auto &c : exclusions) {
            auto m = match(c);
            excluded.insert(m.begin(), m.end());
        }
        // Nothing selected at level 0 but exclusions: the group less them.
        const bool onlyExclusions = L == 0 && sets[0].empty() && !excluded.empty();
        std::set<uint32_t> e;
        for (uint32_t r : group) {
            bool in = !excluded.count(r);
            for (std::size_t l = 0; l <= L && in && !onlyExclusions; ++l) in = sets[l].count(r) > 0;
            if (in) e.insert(r);
        }
        return e;
    }
    std::set<uint32_t> groupNow() const {
        std::set<uint32_t> g;
        EXPECT_EQ(_FYN76(0, nullptr, onRecord), 1);
        for (const auto &t : passed)
            g.insert(fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(t.data() + 5)));
        passed.clear();
        return g;
    }
    void randomQueries(int count, uint32_t seed) {
        Random random(seed);
        const auto n = static_cast<uint32_t>(recordOf.size());
        auto condition = [&](char mode) {
            const delivery::Enterprise &e = *recordOf[random() % n];
            auto date = [&] {
                if (random() % 5 == 0) return std::string("-");
                char d[16];
                std::snprintf(d, sizeof d, "%02u.%02u.%04u", 1 + random() % 28, 1 + random() % 12, 1989 + random() % 16);
                return std::string(d);
            };
            switch (random() % 10) {
            case 7: {
                const long lo = random() % 4 == 0 ? -1 : static_cast<long>(random() % 400);
                const long hi = random() % 4 == 0 ? -1 : lo + static_cast<long>(random() % 3000);
                return Condition{mode, "0Ccm " + std::to_string(lo) + " " + std::to_string(hi)};
            }
            case 8: return Condition{mode, "5DateR " + date() + " " + date()};
            case 9: return Condition{mode, "5DATE1 " + date() + " " + date()};
            case 0: return Condition{mode, "Name " + strip(e.name).substr(0, 1 + random() % 3)};
            case 1: return Condition{mode, "KOD_TERR " + e.kodTerr.substr(0, 2 + 2 * (random() % 3))};
            case 2: return Condition{mode, "Branch " + e.kodOtr};
            case 3: return Condition{mode, "POST_INDEX " + e.postIndex.substr(0, 2 + random() % 4)};
            case 4: return Condition{mode, "Tel " + (e.tel.empty() ? std::string("0000000000") : digitsOf(e.tel[0]))};
            case 5: return Condition{mode, "NOMER_ANK " + e.nomerAnk.substr(0, 5)};
            default: return Condition{mode, "KOD_TERR " + e.kodTerr.substr(0, 9)};
            }
        };
        std::set<uint32_t> group;
        for (uint32_t r = 0; r < n; ++r) group.insert(r);
        int nonEmpty = 0;
        for (int q = 0; q < count && !HasFailure(); ++q) {
            // Every fourth query starts again from every record; the others
            // select within the last result.
            if (q % 4 == 0 || group.empty()) {
                ASSERT_EQ(_FYN58(0), 1);
                group.clear();
                for (uint32_t r = 0; r < n; ++r) group.insert(r);
            }
            std::vector<std::vector<Condition>> levels(1 + random() % 3);
            std::vector<Condition> exclusions(random() % 3);
            std::string trace;
            ASSERT_EQ(_FYN08("qnames"), 1);
            for (std::size_t l = 0; l < levels.size(); ++l) {
                if (l > 0) _FYN07();
                for (uint32_t k = 0, m = 1 + random() % 3; k < m; ++k) {
                    levels[l].push_back(condition('0'));
                    trace += " 0" + levels[l].back().text;
                    ASSERT_EQ(_FYN06(("0" + levels[l].back().text).c_str()), 1);
                }
                trace += " |";
            }
            for (auto &x : exclusions) {
                x = condition('1');
                trace += " 1" + x.text;
                ASSERT_EQ(_FYN06(("1" + x.text).c_str()), 1);
            }
            SCOPED_TRACE("query " + std::to_string(q) + trace);
            const auto e = expected(levels, exclusions, group);
            passed.clear();
            progressSeen.clear();
            const int result = _FYN09(0, onProgress, onRecord);
            EXPECT_EQ(result, e.empty() ? 0 : 1);
            if (e.empty()) continue;
            ++nonEmpty;
            EXPECT_EQ(_FYN56(), static_cast<int32_t>(e.size()));
            std::set<uint32_t> got;
            for (const auto &t : passed)
                got.insert(fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(t.data() + 5)));
            EXPECT_EQ(passed.size(), e.size());
            EXPECT_EQ(got, e);
            EXPECT_TRUE(std::is_sorted(passed.begin(), passed.end()));
            EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
            EXPECT_EQ(progressSeen.back(), 100);
            passed.clear();
            EXPECT_EQ(groupNow(), e);
            group = e;
        }
        EXPECT_GT(nonEmpty, count / 4);
    }

    // The current group made of the records (a query of their
    // questionnaire numbers), as the name pass reads it back.
    std::set<uint32_t> makeGroup(const std::set<uint32_t> &records) {
        EXPECT_EQ(_FYN58(0), 1);
        EXPECT_EQ(_FYN08("qnames"), 1);
        for (uint32_t r : records) EXPECT_EQ(_FYN06(("0NOMER_ANK " + recordOf[r]->nomerAnk).c_str()), 1);
        EXPECT_EQ(_FYN09(0, nullptr, onRecord), 1);
        passed.clear();
        return groupNow();
    }
    std::set<uint32_t> recordsWhere(const std::function<bool(const delivery::Enterprise &)> &has) const {
        std::set<uint32_t> out;
        for (uint32_t r = 0; r < recordOf.size(); ++r)
            if (has(*recordOf[r])) out.insert(r);
        return out;
    }
    bool anyOf(const std::set<uint32_t> &group, const std::function<bool(const delivery::Enterprise &)> &has) const {
        return std::any_of(group.begin(), group.end(), [&](uint32_t r) { return has(*recordOf[r]); });
    }

    // The segment table: one entry per segment of 8192 records, and the
    // block that the open checks (any entry changed, the open refuses).
    void checkSegmentTable() {
        std::vector<unsigned char> table(256, 0xEE);
        EXPECT_EQ(_FYN42(table.data()), 1);
        const std::size_t segments = (recordOf.size() + fyn::kRecordsPerSegment - 1) / fyn::kRecordsPerSegment;
        EXPECT_EQ(table[0], segments);
        for (std::size_t s = 0; s < segments; ++s) {
            uint32_t last = 0;
            for (std::size_t b = 0; b < 4; ++b) last |= static_cast<uint32_t>(table[1 + 4 * s + b]) << (8 * b);
            EXPECT_GT(last, 0u) << s;
        }
        EXPECT_TRUE(std::all_of(table.begin() + static_cast<std::ptrdiff_t>(1 + 4 * segments), table.end(),
                                [](unsigned char b) { return b == 0; }));
        for (std::size_t at = 0; at <= 4 * segments; at += 4) {
            auto changed = table;
            ++changed[at];
            _FYN03r();
            EXPECT_EQ(_FYN02("", changed.data()), 2) << at;
        }
        _FYN03r();
        ASSERT_EQ(_FYN02("", table.data()), 1);
    }

    // The product tree entry of a text.
    const delivery::ProductEntry *treeEntry(const std::string &text) const {
        for (const auto &p : desc.products)
            if (p.text == text) return &p;
        return nullptr;
    }
    // The group digit of a tree code: its third character, the fourth when
    // the third is "6".
    static char groupOf(const std::string &code) { return code[2] == '6' ? code[3] : code[2]; }
    // The entries of a product group value (a tree entry) that a record
    // has: the entry's text for a branch item of it, the items of a product
    // list that is the entry.
    static std::set<std::string> entriesOf(const delivery::Enterprise &e, const delivery::ProductEntry &t) {
        std::set<std::string> out;
        for (const auto &b : e.branches)
            if (b == t.code) out.insert(folded(t.text));
        for (const auto &l : e.productLists)
            if (l.text == t.text && l.branch == t.code.substr(0, 2) && l.group == groupOf(t.code))
                for (const auto &item : l.items) out.insert(folded(item));
        return out;
    }
    std::vector<std::string> expectedEntries(const std::set<uint32_t> &group, const delivery::ProductEntry &t) const {
        std::set<std::string> words;
        for (uint32_t r : group)
            for (const auto &e : entriesOf(*recordOf[r], t)) words.insert(e + "$");
        std::vector<std::string> out;
        for (const auto &w : inDictionaryOrder(words)) out.push_back(w.substr(0, w.size() - 1));
        return out;
    }
    // The values (tree texts) of the products of the group that give an
    // amount ("2"), a volume ("4") or a price ("6"), in the index's order.
    std::vector<std::string> codedValues(const std::set<uint32_t> &group, char digit) const {
        std::set<std::string> keys;
        for (uint32_t r : group)
            for (const auto &p : recordOf[r]->products) {
                const std::string &v = digit == '2' ? p.amount : digit == '4' ? p.volume : p.price;
                if (!v.empty() && treeEntry(p.name)) keys.insert(keyOf(p.name));
            }
        std::vector<std::string> out;
        for (const auto &k : inDictionaryOrder(keys)) out.push_back(k.substr(2, k.size() - 3));
        return out;
    }

    static bool hasValue(const delivery::Enterprise &e, const std::string &tag) {
        if (tag == "NOMER_ANK") return !e.nomerAnk.empty();
        if (tag == "KOD_OTR") return !e.kodOtr.empty();
        if (tag == "KOD_TERR") return !e.kodTerr.empty();
        if (tag == "DATE1") return !e.date.empty();
        if (tag == "Name") return !e.name.empty();
        if (tag == "Addr") return !e.addr.empty();
        if (tag == "POST_INDEX") return !e.postIndex.empty();
        if (tag == "Mng") return !e.mng.empty();
        if (tag == "Tel") return !e.tel.empty();
        if (tag == "Fax") return !e.fax.empty();
        if (tag == "SOBSTV") return !e.sobstv.empty();
        if (tag == "Ccm") return !e.ccm.empty();
        if (tag == "HotMest") return !e.hotMest.empty();
        if (tag == "BadF") return !e.badF.empty();
        if (tag == "DateR") return !e.dateR.empty();
        return false;  // licences become words of their date and number; comments are not indexed
    }
    bool isTerritory(const std::string &code) const {
        return std::any_of(desc.territories.begin(), desc.territories.end(),
                           [&](const delivery::Territory &t) { return t.code == code; });
    }
    // The fields the host is offered for a group: the catalogue's fields
    // that its records have (or that a user's entry of a record gives), the
    // town ("Addr1") of a territory code under a town or in one of the two
    // cities, the street ("Addr2") of a street code outside them, the
    // branch items, the product group "Servis" with the digits of its
    // coded fields, and "Addr".
    std::set<std::string> offeredFields(const std::set<uint32_t> &group, const std::set<std::string> &userTags) const {
        std::set<std::string> out = {"1Addr "};
        for (const auto &f : desc.fields)
            if (anyOf(group, [&](const delivery::Enterprise &e) { return hasValue(e, f.tag); }) || userTags.count(f.tag))
                out.insert("1" + f.tag + " ");
        auto inCity = [](const std::string &k) { return k.starts_with("010307") || k.starts_with("010201"); };
        if (anyOf(group, [&](const delivery::Enterprise &e) {
                return inCity(e.kodTerr) || (e.kodTerr.size() >= 10 && isTerritory(e.kodTerr.substr(0, 10)));
            }))
            out.insert("1Addr1 ");
        if (anyOf(group, [&](const delivery::Enterprise &e) {
                return e.kodTerr.size() == 15 && isTerritory(e.kodTerr) && !inCity(e.kodTerr);
            }))
            out.insert("1Addr2 ");
        if (anyOf(group, [](const delivery::Enterprise &e) { return !e.branches.empty(); })) out.insert("1Branch ");
        std::string servis = "1Servis ";
        for (char digit : {'2', '4', '6'})
            if (!codedValues(group, digit).empty()) servis += digit;
        if (anyOf(group, [&](const delivery::Enterprise &e) {
                return std::any_of(desc.products.begin(), desc.products.end(),
                                   [&](const delivery::ProductEntry &t) { return !entriesOf(e, t).empty(); });
            }))
            servis += '8';
        out.insert(servis);
        return out;
    }
    std::set<std::string> offeredNow() const {
        fyn::Dict offered("offered", fyn::kOpenWritable);
        EXPECT_EQ(_FYN84(offered.handle()), 1);
        const auto words = offered.words("");
        offered.close();
        _DELSLV1("offered");
        return {words.begin(), words.end()};
    }

    // One call of the record routine per record of the current group, in
    // name order, with progress every 100 records; the texts by record.
    std::map<uint32_t, std::string> checkNamePass(const std::set<uint32_t> &group) {
        passed.clear();
        progressSeen.clear();
        EXPECT_EQ(_FYN76(0, onProgress, onRecord), 1);
        std::set<std::string> keys;
        for (uint32_t r : group) keys.insert(keyOf(recordOf[r]->name));
        std::map<std::string, std::size_t> rank;
        for (const auto &k : inDictionaryOrder(keys)) rank.emplace(k, rank.size());
        std::map<uint32_t, std::string> textOf;
        std::vector<std::size_t> ranks;
        for (const auto &t : passed) {
            EXPECT_EQ(t.size(), 10u);
            const uint32_t r = fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(t.data() + 5));
            if (r >= recordOf.size()) {
                ADD_FAILURE() << r;
                continue;
            }
            textOf[r] = t;
            ranks.push_back(rank[keyOf(recordOf[r]->name)]);
        }
        EXPECT_EQ(passed.size(), group.size());
        std::set<uint32_t> got;
        for (const auto &[r, t] : textOf) got.insert(r);
        EXPECT_EQ(got, group);
        EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
        EXPECT_EQ(progressSeen.size(), group.size() / 100);
        EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
        EXPECT_TRUE(std::all_of(progressSeen.begin(), progressSeen.end(), [](int32_t p) { return p > 0 && p <= 100; }));
        passed.clear();
        return textOf;
    }

    delivery::Description desc;
    std::vector<const delivery::Enterprise *> recordOf;
};

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

TEST_F(SelectionOnDelivery, Sample) {
    load(sample());
    randomQueries(200, 21);
}

// The host's field and group operations on the loaded sample, against the
// description: the catalogue's attributes, the segment table, the entries
// of the product group values, the fields a group uses (also through a
// user's entry only), the name pass and the group the host builds.
TEST_F(SelectionOnDelivery, HostFieldOperationsOnTheSample) {
    load(sample());
    auto &state = fyn::dataSetState();
    const std::set<uint32_t> all = recordsWhere([](const delivery::Enterprise &) { return true; });

    for (const auto &f : desc.fields) {
        char out[8] = "xxxxxxx";
        EXPECT_EQ(_FYN31(f.tag.c_str(), out), 1);
        EXPECT_EQ(std::string(out), f.attributes) << f.tag;
    }
    for (const char *tag : {"Servis", "Branch", "Nam", ""}) {
        char out[8] = "keep";
        EXPECT_EQ(_FYN31(tag, out), 1);
        EXPECT_EQ(std::string(out), "keep") << tag;
    }
    checkSegmentTable();

    // Entry lists of the values of "Servis", for every record and for the
    // records of one branch.
    auto entryList = [](const std::string &value) {
        EXPECT_EQ(_FYN71("Servis", value.c_str()), 1);
        std::vector<std::string> out;
        char *entry = nullptr;
        while (_FYN70(&entry) == 1 && out.size() < 100) out.emplace_back(entry);
        EXPECT_EQ(std::string(entry), "");
        return out;
    };
    const std::set<uint32_t> trade = match({'0', "Branch 07"});
    ASSERT_GT(trade.size(), 5u);
    std::size_t entries = 0, severalEntries = 0;
    for (const std::set<uint32_t> *group : {&all, &trade}) {
        if (group == &trade) {
            ASSERT_EQ(makeGroup(trade), trade);
        }
        for (const auto &t : desc.products) {
            SCOPED_TRACE(t.code + (group == &trade ? " branch 07" : " every record"));
            const auto expected = expectedEntries(*group, t);
            EXPECT_EQ(entryList(t.text), expected);
            entries += expected.size();
            severalEntries += expected.size() > 1;
        }
    }
    EXPECT_GT(severalEntries, 5u);
    EXPECT_GT(entries, desc.products.size());
    EXPECT_TRUE(entryList("Нет такого"_cp866).empty());

    // The fields a group uses: records without fax, registration date,
    // foreign share and places.
    const auto plain = recordsWhere([](const delivery::Enterprise &e) {
        return e.fax.empty() && e.dateR.empty() && e.badF.empty() && e.hotMest.empty();
    });
    ASSERT_GE(plain.size(), 3u);
    const std::set<uint32_t> few(plain.begin(), std::next(plain.begin(), 3));
    ASSERT_EQ(makeGroup(few), few);
    EXPECT_EQ(offeredNow(), offeredFields(few, {}));
    for (const auto &f : desc.fields) {
        SCOPED_TRACE(f.tag);
        fyn::getFieldCode(f.tag, state.fieldLookup.fieldCode);
        EXPECT_EQ(_FYN83(f.tag.c_str()), anyOf(few, [&](const delivery::Enterprise &e) { return hasValue(e, f.tag); }));
    }
    // A user's value of a field the group has not: offered, though no
    // record has a term of it.
    const uint32_t changed = *few.begin();
    char *text = nullptr;
    ASSERT_EQ(_FYN04(&text, std::to_string(changed).c_str()), 1);
    char change[32];
    std::snprintf(change, sizeof change, "%07u HotMest 17", changed);
    ASSERT_EQ(_FYN16(change), 1);
    EXPECT_EQ(offeredNow(), offeredFields(few, {"HotMest"}));
    fyn::getFieldCode("HotMest", state.fieldLookup.fieldCode);
    EXPECT_EQ(_FYN83("HotMest"), 0);

    // The name pass, of the records of one branch and of all.
    const auto textOf = checkNamePass(makeGroup(trade));
    ASSERT_EQ(_FYN58(0), 1);
    checkNamePass(all);

    // The group the host builds, record by record.
    ASSERT_TRUE(state.dictionaries.groupBeingBuilt.open("_m_tmp", fyn::kOpenWritable));
    for (uint32_t r : trade) EXPECT_EQ(_FYN98(std::to_string(r).c_str()), 1);
    for (std::string bad : {std::to_string(recordOf.size()), std::string("33554432"), std::string("x")})
        EXPECT_EQ(_FYN98(bad.c_str()), 1) << bad;
    std::set<std::string> expected;
    for (uint32_t r : trade) expected.insert("\x81" + textOf.at(r).substr(5));
    const auto built = state.dictionaries.groupBeingBuilt.words("");
    EXPECT_EQ(std::set<std::string>(built.begin(), built.end()), expected);
    EXPECT_EQ(built.size(), trade.size());
    state.dictionaries.groupBeingBuilt.close();
}

// The value lists of the coded fields of a product group ("2", "4", "6"
// before the group's name): the group values of the products of the
// current group that give an amount, a volume or a price.
TEST_F(SelectionOnDelivery, CodedFieldListsOnTheSample) {
    load(sample());
    const std::set<uint32_t> all = recordsWhere([](const delivery::Enterprise &) { return true; });
    auto listOf = [](bool open) {
        EXPECT_TRUE(open);
        std::vector<std::string> out;
        char *v = nullptr;
        while (_FYN14(&v) == 1 && out.size() < 100) out.emplace_back(v);
        EXPECT_EQ(std::string(v), "");
        return out;
    };
    auto where = [](std::vector<std::string> values, const std::function<bool(const std::string &)> &keep) {
        values.erase(std::remove_if(values.begin(), values.end(), [&](const std::string &v) { return !keep(v); }),
                     values.end());
        return values;
    };
    const std::set<uint32_t> trade = match({'0', "Branch 07"});
    for (const std::set<uint32_t> *group : {&all, &trade}) {
        if (group == &trade) {
            ASSERT_EQ(makeGroup(trade), trade);
        }
        for (char digit : {'2', '4', '6'}) {
            const std::string tag = digit + std::string("Servis");
            SCOPED_TRACE(tag + (group == &trade ? " branch 07" : " every record"));
            const auto expected = codedValues(*group, digit);
            EXPECT_GT(expected.size(), 1u);
            EXPECT_EQ(listOf(_FYN10n(tag.c_str(), "", "") == 1), expected);
            // A contains text; through _FYN10 a typed value is a prefix.
            const std::string part = "ИЗДЕЛ"_cp866;
            EXPECT_EQ(listOf(_FYN10n(tag.c_str(), "", "издел"_cp866) == 1),
                      where(expected, [&](const std::string &v) { return v.find(part) != std::string::npos; }));
            EXPECT_EQ(listOf(_FYN10(tag.c_str(), "к"_cp866, "") == 1),
                      where(expected, [](const std::string &v) { return v.starts_with("К"_cp866); }));
        }
    }
}

// 50,000 enterprises (under the sanitizers, whose load of them alone takes
// minutes, 20,000: still three segments); DBE_SELECTION_ENTERPRISES sets it.
#ifdef __SANITIZE_ADDRESS__
constexpr uint32_t kScaledEnterprises = 20000;
#else
constexpr uint32_t kScaledEnterprises = 50000;
#endif

TEST_F(SelectionOnDelivery, ScaledDelivery) {
    const char *env = std::getenv("DBE_SELECTION_ENTERPRISES");
    const uint32_t enterprises = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : kScaledEnterprises;
    load(delivery::scaleUp(sample(), enterprises, 16));
    ASSERT_GT(recordOf.size(), 2 * fyn::kRecordsPerSegment);
    checkSegmentTable();
    randomQueries(40, 22);
}

}  // namespace
