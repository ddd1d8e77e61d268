// Query selection checked against a plain model that reads the fixture's
// own table (records, the user's entries, the range runs) and never a
// dictionary: seeded random queries of one to three levels with
// exclusions, plus fixed cases for the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fyn1.h"
#include "search/data_set_builder.h"
#include "search/dataset/cp866_literal.h"
#include "search/dataset/current_group.h"
#include "search/dataset/field_code.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/engine_fixture.h"
#include "search/select/query_selection.h"

using fyn::operator""_cp866;
using fyn_test::recordCode;

namespace {

// Records are numbered 0 to 699, so a posting that names record 5000 lies outside the data set.
constexpr uint32_t kRecords = 700;
constexpr int kSavedGroup = 5;

// What the record and progress routines received.
std::vector<std::string> passed;
// The exports take plain function pointers, which can't carry a fixture, so the results gather in
// these two vectors. run() clears them before a query; a test that calls an export directly has to
// clear them itself.
std::vector<int32_t> progressSeen;
void onRecord(const char *text) { passed.emplace_back(text); }
void onProgress(int32_t p) { progressSeen.push_back(p); }

// Mode '0' adds records to the current level and '1' excludes them from the whole result; the text
// search test also passes '9'. run() puts the mode in front of the text, so {'0', "Branch 07"} is
// sent as "0Branch 07".
struct Condition {
    char mode;
    std::string text;  // tag, blank, value
};
// One step of a query: a condition, or a closed level.
struct Step {
    // When this is set, the condition is ignored and run() calls _FYN07 instead of _FYN06.
    bool closeLevel = false;
    Condition c;
};
struct UserEntry {
    uint32_t record;
    std::string tag, value;
};

// Codes share their first two or four digits, so a short query value spans several runs: "0103"
// covers three of these territories and "02" covers two.
const std::vector<std::string> kTerritories = {"010304", "010305", "010307", "020101", "020102", "030101"};
const std::vector<std::string> kBranches = {"03", "05", "07", "09"};

// Draws as 32-bit numbers.
struct Random {
    // The mt19937 sequence is fixed by its seed. Callers reduce the draws with % because the
    // results of the standard distributions differ between libraries.
    explicit Random(uint32_t seed) : engine(seed) {}
    uint32_t operator()() { return static_cast<uint32_t>(engine()); }
    std::mt19937 engine;
};

// Drops one leading quote or control byte, as the model ignores it when comparing. The cast to
// unsigned matters: CP866 letters lie above 0x7F, and with a signed char they would count as below
// 0x20 and be cut off.
std::string strip(const std::string &v) {
    if (!v.empty() && (v[0] == '"' || static_cast<unsigned char>(v[0]) < 0x20)) return v.substr(1);
    return v;
}

class QuerySelection : public fyn_test::EngineTest {
protected:
    // The order matters: the data set is written first, then the user's words and the damaged
    // postings, which need the field and term numbers returned by writeDataSet, and the open comes
    // last so that it meets all of them.
    void SetUp() override {
        EngineTest::SetUp();
        Random random(16);
        const std::vector<std::string> syllables = {"Аль"_cp866, "бе"_cp866, "Вол"_cp866, "га"_cp866, "Дом"_cp866,
                                                    "Al", "be", "Co", "da", "\"Зар"_cp866};
        // The '8' of Tel sends match() to digitMatch instead of the prefix comparison, and the '1'
        // after the tag of Mng keeps the user's entries out of its matches.
        desc.fields = {{"Name", '0', '1', 0, true},  {"KOD_TERR", '0', '1', 1, true}, {"KOD_OTR", '0', '1', -1, true},
                       {"Branch", '0', '1', -1, true}, {"Tel", '0', '8', 2, true},   {"Mng", '1', '1', 3, true}};
        // Records in territory and branch order, as a load writes them.
        std::vector<std::tuple<std::string, std::string>> keys;
        for (uint32_t r = 0; r < kRecords; ++r)
            keys.emplace_back(kTerritories[random() % kTerritories.size()], kBranches[random() % kBranches.size()]);
        // Sorting makes each territory one contiguous run. A branch code can have a separate run
        // in each territory, so one branch query has to join several ranges.
        std::sort(keys.begin(), keys.end());
        for (uint32_t r = 0; r < kRecords; ++r) {
            auto [terr, branch] = keys[r];
            fyn_test::BuiltRecord rec;
            std::string name;
            for (int i = 0, n = 2 + static_cast<int>(random() % 2); i < n; ++i) {
                std::string s = syllables[random() % syllables.size()];
                // A quote stays only at the very start of a name, the one place where strip()
                // looks for it.
                if (i > 0 && s[0] == '"') s = s.substr(1);
                name += s;
            }
            // Skips records 5, 102, 199 and so on up to 684, eight in all. Where a name exists it
            // is values[0], and the code below relies on that for the records it picks.
            if (r % 97 != 5) rec.values.push_back({"Name", name});  // a few records without a name
            // Six digits of territory and nine more make 15. The range words carry only the first
            // six, so longer query values must be compared with the field value itself.
            rec.values.push_back({"KOD_TERR", terr + std::to_string(100000000 + random() % 3)});
            rec.values.push_back({"KOD_OTR", branch});
            rec.values.push_back({"Branch", branch + std::to_string(6400 + random() % 3) + "000000"});
            // A record can have no, one or two telephone numbers. Each has ten digits, the length
            // digitMatch needs, and the 40 possible endings make records share numbers.
            if (random() % 3) rec.values.push_back({"Tel", "095" + std::to_string(1000000 + random() % 40)});
            if (random() % 4 == 0) rec.values.push_back({"Tel", "812" + std::to_string(1000000 + random() % 40)});
            rec.values.push_back({"Mng", syllables[random() % syllables.size()]});
            // The position in desc.records is the record number, so records must be appended in
            // the order of keys.
            desc.records.push_back(rec);
        }
        // Range words by runs of equal codes, as the open builds them.
        for (auto [lead, length] : {std::pair{std::string("9t "), 6u}, std::pair{std::string("9p "), 2u}}) {
            // Each word holds a half-open run: its first record and the one after its last. A run
            // of records 0 to 119 is written with 0 and 120, and the next run starts at 120.
            uint32_t start = 0;
            for (uint32_t r = 1; r <= kRecords; ++r) {
                auto code = [&](uint32_t i) {
                    return length == 6 ? std::get<0>(keys[i]) : std::get<1>(keys[i]);
                };
                // The test for kRecords must come first: it closes the last run and keeps code(r)
                // from reading past the end of keys.
                if (r == kRecords || code(r) != code(start)) {
                    desc.extraIndexWords.push_back(lead + code(start) + recordCode(start) + recordCode(r));
                    start = r;
                }
            }
        }
        for (uint32_t r = 0; r < kRecords; ++r)
            if (random() % 3 == 0) desc.savedGroups[kSavedGroup].push_back(r);
        built = fyn_test::writeDataSet(base(), "", desc);
        // The user's names of a few records: the value, its key word and the
        // cancelled forward word of the old name.
        {
            fyn::Dict q("_fynq", fyn::kOpenWritable);
            // None of these records is one of the nameless ones, so values[0] below is the name.
            // Records 40 and 41 are neighbours, and all four values share the prefix that the
            // random queries ask for.
            for (uint32_t r : {3u, 40u, 41u, 300u}) {
                const std::string value = std::string("Юзер"_cp866) + std::to_string(r);
                users.push_back({r, "Name", value});
                q.add("0" + fyn::recordNumberText(r) + "0Name " + value);
                q.add("1" + *fyn::makeSortKey("Name " + value) + recordCode(r));
                const auto &name = desc.records[r].values[0];
                q.add("3" + fyn::fieldCodeText(built.fieldNumber.at("Name")) + recordCode(r) +
                      fyn::num5Text(static_cast<uint32_t>(built.termNumber.at(name))));
            }
        }
        // Damaged postings of a name term: one cut short, one naming a
        // record past the data set; both select nothing.
        {
            fyn::Dict postings("_fyns", fyn::kOpenWritable);
            // Record 10 has a name, so its values[0] gives a term that a "Name" query can reach.
            const auto term = static_cast<uint32_t>(built.termNumber.at(desc.records[10].values[0]));
            postings.add(fyn::num5Text(term) + "\x80\x80");
            postings.add(fyn::num5Text(term) + recordCode(5000).substr(1));
        }
        ASSERT_EQ(_FYN02("", built.expectedCounts.data()), 1);
    }
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }

    // --- The model ---
    std::vector<std::string> valuesOf(uint32_t r, const std::string &tag) const {
        // Returns an empty list if the record lacks the field. Callers take [0] unchecked only for
        // KOD_TERR, KOD_OTR and Mng, which every record has.
        std::vector<std::string> v;
        for (auto &[t, value] : desc.records[r].values)
            if (t == tag) v.push_back(value);
        return v;
    }
    // The pointer leads into desc.fields and is null for an unknown tag such as "Xyz".
    const fyn_test::BuiltField *field(const std::string &tag) const {
        for (const auto &f : desc.fields)
            if (f.tag == tag) return &f;
        return nullptr;
    }
    // Strips and folds both sides, so neither letter case nor a leading quote decides a match.
    // rfind with position 0 tests the beginning only.
    static bool prefixMatch(const std::string &v, const std::string &value) {
        return fyn::foldKeyText(strip(v)).rfind(fyn::foldKeyText(strip(value)), 0) == 0;
    }
    static bool digitMatch(std::string digits, const std::string &value) {
        std::string p;
        for (char c : value)
            if ((c >= '0' && c <= '9') || c == '*') p.push_back(c);
        // A pattern without a digit selects nothing here. The plain value "*" never arrives, since
        // match() takes it earlier as "any value".
        if (p.find_first_not_of('*') == std::string::npos || p.size() > 10) return false;
        // Short patterns are aligned to the right: "1000001" becomes "***1000001" and so matches
        // both 0951000001 and 8121000001.
        p.insert(0, 10 - p.size(), '*');
        if (digits.size() != p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i] != '*' && p[i] != digits[i]) return false;
        return true;
    }
    // Returns the matching records of the whole data set; expected() restricts them to the group
    // later. A record with several values matches if one of them does.
    std::set<uint32_t> match(const Condition &c) const {
        std::set<uint32_t> out;
        const std::string tag = c.text.substr(0, c.text.find(' '));
        const std::string value = c.text.substr(c.text.find(' ') + 1);
        const fyn_test::BuiltField *f = field(tag);
        // "KOD_TERR " takes nine characters, so these lengths mean two to six digits, which are
        // answered from the territory runs. Seven digits or more fall through to the prefix
        // comparison with the full value.
        const bool territory = tag == "KOD_TERR" && c.text.size() >= 11 && c.text.size() <= 15;
        // Two digits after "Branch " make nine characters. A selecting condition is then answered
        // by KOD_OTR; an exclusion compares the Branch value, which begins with the same two
        // digits.
        const bool branch = tag == "Branch" && c.text.size() == 9 && c.mode == '0';
        for (uint32_t r = 0; r < kRecords; ++r) {
            if (territory || branch) {
                const std::string code = valuesOf(r, territory ? "KOD_TERR" : "KOD_OTR")[0].substr(0, territory ? 6 : 2);
                if (code.rfind(value, 0) == 0) out.insert(r);
                continue;
            }
            if (!f) continue;
            for (const auto &v : valuesOf(r, tag)) {
                if (value == "*") out.insert(r);
                else if (f->mode == '8' ? digitMatch(v, value) : prefixMatch(v, value)) out.insert(r);
            }
        }
        // User entries add to the record's own values and don't replace them, so record 3 is found
        // under its old name as well as the user's.
        if (!f || f->kind == '0')
            for (const auto &u : users)
                if (u.tag == tag && (value == "*" || prefixMatch(u.value, value))) out.insert(u.record);
        return out;
    }
    // A record is in the result if it is in the group, in every level from 0 to L, and in no
    // exclusion. Conditions of one level are united, and exclusions count wherever they stand in
    // the query.
    std::set<uint32_t> expected(const std::vector<Step> &steps, const std::set<uint32_t> &group) const {
        std::vector<std::set<uint32_t>> levels(1);
        std::set<uint32_t> excluded;
        std::size_t L = 0;
        bool flag = false;
        for (const Step &s : steps) {
            if (s.closeLevel) {
                ++L;
                if (levels.size() <= L) levels.resize(L + 1);
                continue;
            }
            // The loop after this line steps back over empty levels before the condition is
            // applied. If "Name Qqqq" finds nothing, a close and "Branch 07" follow, L drops from
            // 1 to 0 and the result is branch 07 rather than nothing.
            if (s.c.mode == '0') flag = true;
            while (L > 0 && levels[L - 1].empty()) --L;
            auto m = match(s.c);
            if (s.c.mode == '0') levels[L].insert(m.begin(), m.end());
            else excluded.insert(m.begin(), m.end());
            if (s.c.mode == '1' && L >= 1 && !flag) --L;
        }
        std::set<uint32_t> e;
        // With no selected records, the exclusions are taken from the whole group. This also holds
        // when a selecting condition was given but found nothing.
        if (L == 0 && levels[0].empty() && !excluded.empty()) {
            for (uint32_t r : group)
                if (!excluded.count(r)) e.insert(r);
            return e;
        }
        for (uint32_t r : group) {
            bool in = !excluded.count(r);
            // After a trailing close, level L is still empty, as no later condition stepped back
            // from it, so the expected result is empty.
            for (std::size_t l = 0; l <= L && in; ++l) in = levels[l].count(r) > 0;
            if (in) e.insert(r);
        }
        return e;
    }

    // --- Running a query through the exports ---
    int run(const std::vector<Step> &steps, int32_t mode = 0) {
        passed.clear();
        progressSeen.clear();
        // _FYN08 opens the query, _FYN06 and _FYN07 fill it and _FYN09 evaluates it. _FYN06 is
        // expected to return 1 even for an unknown field; that nothing was found shows only in the
        // result of _FYN09.
        EXPECT_EQ(_FYN08("qnames"), 1);
        for (const Step &s : steps) {
            if (s.closeLevel) EXPECT_GT(_FYN07(), 0);
            else EXPECT_EQ(_FYN06((std::string(1, s.c.mode) + s.c.text).c_str()), 1);
        }
        return _FYN09(mode, onProgress, onRecord);
    }
    // Reads the group from the engine's state, independently of the records passed to the routine,
    // so that checkResult can compare both with the model.
    std::set<uint32_t> groupNow() const {
        auto records = fyn::groupRecords(fyn::dataSetState().dictionaries.currentGroup);
        return {records.begin(), records.end()};
    }
    // The checks after the evaluation of a query whose result is e, from
    // the group `before`.
    void checkResult(int result, const std::set<uint32_t> &e, const std::set<uint32_t> &before) {
        EXPECT_EQ(result, e.empty() ? 0 : 1);
        // An empty result must leave the old group in place and pass no record.
        if (e.empty()) {
            EXPECT_EQ(groupNow(), before);
            EXPECT_TRUE(passed.empty());
            return;
        }
        EXPECT_EQ(_FYN56(), static_cast<int32_t>(e.size()));
        EXPECT_EQ(groupNow(), e);
        ASSERT_EQ(passed.size(), e.size());
        std::set<uint32_t> decoded;
        for (const auto &t : passed) {
            if (t[0] == '0') {
                // A user's name: "0", the kind digit, the tag and the value,
                // then the record number.
                EXPECT_EQ(t.substr(1, 6), "0Name ");
                decoded.insert(static_cast<uint32_t>(std::stoul(t.substr(t.size() - 7))));
                continue;
            }
            // The length is asserted before decoding because the record code is read from offset
            // 5, behind the five characters of the name's term number.
            ASSERT_EQ(t.size(), 10u);
            decoded.insert(fyn::unpackRecCode(reinterpret_cast<const unsigned char *>(t.data() + 5)));
        }
        // Together with the equal sizes asserted above, this proves that each record of the result
        // was passed exactly once.
        EXPECT_EQ(decoded, e);
        EXPECT_TRUE(std::is_sorted(passed.begin(), passed.end()));
        EXPECT_EQ(std::set<std::string>(passed.begin(), passed.end()).size(), passed.size());
        ASSERT_FALSE(progressSeen.empty());
        EXPECT_EQ(progressSeen.front(), 0);
        EXPECT_EQ(progressSeen.back(), 100);
        EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
    }

    fyn_test::DataSetDescription desc;
    fyn_test::BuiltDataSet built;
    std::vector<UserEntry> users;
};

std::vector<Step> level(std::initializer_list<Condition> cs) {
    std::vector<Step> steps;
    for (const auto &c : cs) steps.push_back({false, c});
    return steps;
}
const Step kClose{true, {}};

TEST_F(QuerySelection, RandomQueriesAgreeWithTheModel) {
    Random random(162);
    auto pick = [&](const std::vector<std::string> &v) { return v[random() % v.size()]; };
    auto condition = [&](char mode) {
        const uint32_t r = random() % kRecords;
        switch (random() % 9) {
        case 0: case 1: {  // a name prefix of one to three characters, maybe folded otherwise
            auto names = valuesOf(r, "Name");
            if (names.empty()) return Condition{mode, "Name Нет"_cp866};
            // CP866 uses one byte for each letter, so cutting by bytes can't split a character.
            std::string s = strip(names[0]).substr(0, 1 + random() % 3);
            if (random() % 2) s = fyn::foldKeyText(s);
            return Condition{mode, "Name " + s};
        }
        // Two, four or six digits, which stay within the lengths answered from the range runs.
        case 2: return Condition{mode, "KOD_TERR " + pick(kTerritories).substr(0, 2 + 2 * (random() % 3))};
        case 3: return Condition{mode, "Branch " + pick(kBranches)};
        // Seven to fourteen of the fifteen digits, so this goes by the field value instead of the
        // runs.
        case 4: return Condition{mode, "KOD_TERR " + valuesOf(r, "KOD_TERR")[0].substr(0, 7 + random() % 8)};
        case 5: {
            auto tels = valuesOf(r, "Tel");
            std::string t = tels.empty() ? "0951000001" : tels[0];
            // Dropping the first three digits leaves seven, which tests the right alignment; the
            // star below then hides one position.
            if (random() % 2) t = t.substr(3);
            if (random() % 2) t[random() % t.size()] = '*';
            return Condition{mode, "Tel " + t};
        }
        case 6: return Condition{mode, "Mng " + strip(valuesOf(r, "Mng")[0]).substr(0, 2)};
        // An unknown field, or a known field with a value no record has: both select nothing,
        // which exercises the stepping back over empty levels.
        case 7: return Condition{mode, random() % 2 ? "Xyz abc" : "Name Qqqq"};
        default: return Condition{mode, random() % 2 ? "Name Юзер"_cp866 : "Name *"};
        }
    };
    std::set<uint32_t> all;
    for (uint32_t r = 0; r < kRecords; ++r) all.insert(r);
    const std::set<uint32_t> saved(desc.savedGroups[kSavedGroup].begin(), desc.savedGroups[kSavedGroup].end());
    int nonEmpty = 0;
    for (int q = 0; q < 300; ++q) {
        const bool fromSaved = random() % 3 == 0;
        // A successful query replaces the current group, so each round must first set the group it
        // starts from.
        ASSERT_EQ(_FYN58(fromSaved ? kSavedGroup : 0), 1);
        const std::set<uint32_t> before = fromSaved ? saved : all;
        ASSERT_EQ(groupNow(), before);
        std::vector<Step> steps;
        const int levels = 1 + static_cast<int>(random() % 3);
        for (int l = 0; l < levels; ++l) {
            if (l > 0) steps.push_back(kClose);
            for (int c = 0, n = 1 + static_cast<int>(random() % 3); c < n; ++c) steps.push_back({false, condition('0')});
        }
        for (int x = 0, n = static_cast<int>(random() % 3); x < n; ++x)
            steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(random() % (steps.size() + 1)),
                         Step{false, condition('1')});
        if (random() % 10 == 0) steps.push_back(kClose);                  // a trailing close
        if (random() % 10 == 0) steps = level({condition('1'), condition('1')});  // exclusions only
        std::string trace;
        for (const auto &s : steps) trace += s.closeLevel ? std::string(" |") : " " + std::string(1, s.c.mode) + s.c.text;
        SCOPED_TRACE("query " + std::to_string(q) + ":" + trace);
        const auto e = expected(steps, before);
        nonEmpty += !e.empty();
        checkResult(run(steps), e, before);
        // A failed ASSERT inside checkResult leaves only that function, so the loop has to look
        // for failures itself.
        if (HasFailure()) break;
    }
    EXPECT_GT(nonEmpty, 100);  // the queries are not mostly empty
}

TEST_F(QuerySelection, FixedCases) {
    std::set<uint32_t> all;
    for (uint32_t r = 0; r < kRecords; ++r) all.insert(r);
    const Condition moscow{'0', "KOD_TERR 010307"}, trade{'0', "Branch 07"};
    // Union within a level, intersection across a close, an exclusion, only
    // exclusions.
    for (const auto &steps : {level({moscow, trade}), [&] {
             auto s = level({moscow});
             s.push_back(kClose);
             s.push_back({false, trade});
             return s;
         }(), level({moscow, {'1', "Branch 07"}}), level({{'1', "KOD_TERR 0103"}})}) {
        ASSERT_EQ(_FYN58(0), 1);
        const auto e = expected(steps, all);
        // An empty expectation would make checkResult test only that the group is kept.
        ASSERT_FALSE(e.empty());
        checkResult(run(steps), e, all);
    }
    // A range and a record condition of one level naming the same records
    // count them once.
    ASSERT_EQ(_FYN58(0), 1);
    auto names = valuesOf(kRecords / 2, "Name");
    auto steps = level({moscow, {'0', "Name " + strip(names.empty() ? "A" : names[0])}});
    checkResult(run(steps), expected(steps, all), all);
    // The damaged postings of record 10's name are passed over.
    ASSERT_EQ(_FYN58(0), 1);
    steps = level({{'0', "Name " + desc.records[10].values[0].second}});
    checkResult(run(steps), expected(steps, all), all);
    EXPECT_FALSE(groupNow().count(5000));
    // Unknown fields and values select nothing and keep the group.
    ASSERT_EQ(_FYN58(0), 1);
    EXPECT_EQ(run(level({{'0', "Nope x"}, {'0', "KOD_TERR 99"}, {'0', "Name Qqq"}})), 0);
    EXPECT_EQ(groupNow(), all);
    // Mode 1 without text conditions selects nothing.
    EXPECT_EQ(run(level({moscow}), 1), 0);
    EXPECT_EQ(groupNow(), all);
    // Outside a query the calls do nothing.
    EXPECT_EQ(_FYN06("0Name A"), 0);
    EXPECT_EQ(_FYN07(), 0);
    EXPECT_EQ(_FYN09(0, onProgress, onRecord), 0);
    EXPECT_EQ(_FYN18(onProgress), 0);
    // Overlong texts are refused quietly.
    ASSERT_EQ(_FYN58(0), 1);
    EXPECT_EQ(run(level({{'0', "Name " + std::string(5000, 'A')}, {'9', std::string(300, 'x')}})), 0);
}

TEST_F(QuerySelection, RangesAreSingleRecordsAtTheEndsAndBlocksInBetween) {
    auto &state = fyn::dataSetState();
    auto wordsFor = [&](uint32_t start, uint32_t end) {
        // The condition finds no name, so the words read back come from addRecordRange alone.
        // _FYN09 then ends the query, which lets the next call open a new one.
        EXPECT_EQ(_FYN08("qnames"), 1);
        EXPECT_EQ(_FYN06("0Name Qqqq"), 1);  // the mode of the words
        fyn::addRecordRange(state, start, end);
        std::vector<std::string> words = state.selection.resultWords.words("");
        _FYN09(0, nullptr, nullptr);
        return words;
    };
    auto one = [](uint32_t r) { return "\x81" + recordCode(r); };
    // One block word stands for 32 records: the first four bytes of the code and a star, so
    // block(32) covers 32 to 63.
    auto block = [](uint32_t r) { return "\x81" + recordCode(r).substr(0, 4) + "*"; };
    // The end is excluded: 30 and 31 singly, 32 to 63 and 64 to 95 as blocks, then 96, which makes
    // 67 records or 97 - 30.
    EXPECT_EQ(wordsFor(30, 97), (std::vector<std::string>{one(30), one(31), block(32), block(64), one(96)}));
    // Start and end in one block: only the records between.
    EXPECT_EQ(wordsFor(33, 36), (std::vector<std::string>{one(33), one(34), one(35)}));
    EXPECT_TRUE(wordsFor(40, 40).empty());
    EXPECT_EQ(wordsFor(64, 96), (std::vector<std::string>{block(64)}));
}

TEST_F(QuerySelection, TextSearchFindsFoldedTextsAnywhereInTheGroup) {
    std::set<uint32_t> all;
    for (uint32_t r = 0; r < kRecords; ++r) all.insert(r);
    // The first and third texts can arise only across two syllables, as in "be" + "Al", so a
    // search by prefix would miss them; "zzz" covers the empty result.
    for (const std::string t : {"ЛЬВ"_cp866, "вол"_cp866, "eal", "zzz"}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(_FYN58(kSavedGroup), 1);
        const std::set<uint32_t> before = groupNow();
        std::set<uint32_t> e;
        for (uint32_t r : before)
            for (auto &[tag, v] : desc.records[r].values) {
                // Every value of every field counts, at any position, unlike the prefix match of
                // the other conditions.
                if (fyn::foldKeyText(strip(v)).find(fyn::foldKeyText(t)) != std::string::npos) e.insert(r);
            }
        checkResult(run(level({{'9', t}}), 1), e, before);
    }
}

TEST_F(QuerySelection, GroupPassByNameAndCopyIntoAQuery) {
    passed.clear();
    progressSeen.clear();
    ASSERT_EQ(_FYN58(kSavedGroup), 1);
    const auto group = groupNow();
    EXPECT_EQ(_FYN76(0, onProgress, onRecord), 1);
    EXPECT_EQ(passed.size(), group.size());
    EXPECT_TRUE(std::is_sorted(passed.begin(), passed.end()));
    EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
    EXPECT_FALSE(fyn::dataSetState().selection.helperA.isOpen());
    // A record without a name term gets the number code of 0.
    const uint32_t noName = 5;
    // The saved group is drawn at random, so record 5 is checked only if it is a member.
    if (group.count(noName)) {
        EXPECT_EQ(std::count(passed.begin(), passed.end(), fyn::num5Text(0) + recordCode(noName)), 1);
    }
}

}  // namespace
