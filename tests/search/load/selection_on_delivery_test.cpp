// Query selection on data sets that _FYN28 loaded from generated
// deliveries (the sample, and a scaled one of several segments), checked
// against a model computed from the generator's description alone: which
// enterprises the load takes, their values and codes. Records are told
// apart by their questionnaire number, read back from their record texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "fyn1.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/engine_fixture.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"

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
    randomQueries(40, 22);
}

}  // namespace
