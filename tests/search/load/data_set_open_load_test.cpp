// The open of a data set that _FYN28 loaded from a generated delivery: the
// host's counts, the field table, the range and digit-group words, the
// forward index and the lists of the current group, each checked against
// what the description (or, for the forward index, the loaded postings)
// says.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <map>
#include <random>
#include <set>

#include "common/little_endian.h"
#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/field_code.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"
#include "search/engine_fixture.h"
#include "search/index_dump.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"

namespace {

constexpr const char *kCutOff = "01.01.1990";

delivery::Description sample() {
    delivery::DescriptionError err;
    auto d = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, err);
    EXPECT_TRUE(d) << err.message;
    return d ? *d : delivery::Description{};
}

bool digits(const std::string &s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

// The load's selection rule: dated after the cut-off from 1990 on, with a
// branch and six leading territory digits.
bool isLoaded(const delivery::Enterprise &e) {
    if (e.empty || e.date.size() != 10 || e.kodOtr.empty()) return false;
    const std::string ymd = e.date.substr(6, 4) + e.date.substr(3, 2) + e.date.substr(0, 2);
    return ymd.substr(0, 4) >= "1990" && ymd > "19900101" && e.kodTerr.size() >= 6 && digits(e.kodTerr.substr(0, 6));
}

std::string recordCode(uint32_t r) {
    unsigned char c[6];
    fyn::packRecCode(r, c);
    return std::string(reinterpret_cast<const char *>(c), 5);
}

std::set<std::string> wordsOf(const std::string &name) { return fyn_test::dictionaryWordSet(name); }

std::vector<std::string> wordsOfOpen(const fyn::Dict &d, std::string_view prefix) {
    std::vector<std::string> words;
    d.walk(prefix, [&](std::string_view w) {
        words.emplace_back(w);
        return true;
    });
    return words;
}

// The tree words listed for codes: an entry is listed when some code
// begins with the entry's code.
std::set<std::string> modelTree(const std::set<std::string> &tree, const std::set<std::string> &codes) {
    std::set<std::string> listed;
    for (const auto &w : tree) {
        std::string code = w.substr(1, w.find(' ') - 1);
        if (std::any_of(codes.begin(), codes.end(), [&](const std::string &c) { return c.rfind(code, 0) == 0; }))
            listed.insert(w);
    }
    return listed;
}

class LoadedDataSetOpen : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        _FYN03r();
        EngineTest::TearDown();
    }
    void load(const delivery::Description &d) {
        std::string error;
        auto plan = delivery::planDelivery(d, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(delivery::writeDelivery(*plan, base(), error)) << error;
        ASSERT_EQ(_FYN28(kCutOff, nullptr), 1);
        _FYN43();
    }
    // The host's counts: per segment the last record word beginning with 0x80.
    std::vector<unsigned char> expectedCounts() const {
        auto head = dir.readBytes("_fynt.nar");
        const int16_t segments = dbe::getSigned16(head.data());
        std::vector<unsigned char> block(1 + 4 * static_cast<std::size_t>(segments));
        block[0] = static_cast<unsigned char>(segments);
        fyn::Dict words("_fyny", fyn::kOpenReadOnly);
        for (int16_t s = 0; s < segments; ++s) {
            fyn::selectSegment(static_cast<uint32_t>(s));
            dbe::put32(block.data() + 1 + 4 * s, static_cast<uint32_t>(words.range("\x80").last));
        }
        fyn::selectSegment(0);
        return block;
    }
};

TEST_F(LoadedDataSetOpen, OpensWithWhatTheDescriptionSays) {
    const auto d = delivery::scaleUp(sample(), 9000, 4);
    load(d);
    const auto counts = expectedCounts();
    ASSERT_GE(counts[0], 2);  // two record segments
    auto wrong = counts;
    wrong[5] ^= 1;
    EXPECT_EQ(_FYN02("", wrong.data()), 2);
    ASSERT_EQ(_FYN02("", counts.data()), 1);
    auto &state = fyn::dataSetState();

    // Field table: the display orders of the catalogue.
    std::array<std::string, fyn::kFieldTableSlots> table;
    int32_t shown = 0;
    for (const auto &f : d.fields)
        if (f.order && *f.order < fyn::kFieldTableSlots) {
            table[*f.order] = f.attributes.substr(0, 1) + f.tag + " ";
            if (f.attributes[0] == '0' && static_cast<int32_t>(*f.order) > shown) shown = static_cast<int32_t>(*f.order);
        }
    EXPECT_EQ(state.fieldTable, table);
    EXPECT_EQ(state.shownFieldCount, shown + 1);

    // Range words: the statistics lines (territory, branch, year, in that
    // order) summed in runs of equal codes.
    std::map<std::string, uint32_t> lines;
    uint32_t loaded = 0;
    for (const auto &e : d.enterprises)
        if (isLoaded(e)) {
            ++lines[e.kodTerr.substr(0, 6) + e.kodOtr.substr(0, 2) + e.date.substr(6, 4)];
            ++loaded;
        }
    std::set<std::string> ranges;
    for (auto [lead, at, length] : {std::tuple{"9t ", 0u, 6u}, std::tuple{"9p ", 6u, 2u}}) {
        uint32_t sum = 0, start = 0;
        std::string previous;
        for (auto &[key, n] : lines) {
            std::string code = key.substr(at, length);
            if (!previous.empty() && code != previous) {
                ranges.insert(lead + previous + recordCode(start) + recordCode(sum));
                start = sum;
            }
            previous = code;
            sum += n;
        }
        ranges.insert(lead + previous + recordCode(start) + recordCode(sum));
    }
    std::set<std::string> built;
    for (const auto &w : wordsOfOpen(state.dictionaries.index, "9t ")) built.insert(w);
    for (const auto &w : wordsOfOpen(state.dictionaries.index, "9p ")) built.insert(w);
    EXPECT_EQ(built, ranges);

    // Digit groups of the sample's texts: "Коды 095 и 812 с 2001 года" gives
    // 2001; "Справочная служба 09" none (its "09" is not closed by a blank).
    ASSERT_EQ(d.digitTexts, sample().digitTexts);
    EXPECT_EQ(wordsOfOpen(state.dictionaries.index, "9u "), (std::vector<std::string>{"9u 2001"}));

    // Forward index: segment f holds field code + record code + term of
    // every posting of a term of field f.
    std::vector<std::string> entries = wordsOfOpen(state.dictionaries.index, "\x80");
    std::vector<std::string> postings = wordsOfOpen(state.dictionaries.postings, "");
    for (uint32_t f = 0; f < entries.size(); ++f) {
        fyn::WordRange terms = state.dictionaries.index.range(entries[f].substr(1));
        std::set<std::string> expected;
        for (const auto &p : postings) {
            auto t = static_cast<int32_t>(fyn::unpackNum5(reinterpret_cast<const unsigned char *>(p.data())));
            if (t >= terms.first && t <= terms.last)
                expected.insert(fyn::fieldCodeText(f) + std::string(1, '\x80') + p.substr(5, 4) + p.substr(0, 5));
        }
        if (expected.empty()) expected.insert(fyn::fieldCodeText(f));
        fyn::selectSegment(f);
        auto got = wordsOfOpen(state.dictionaries.forwardIndex, "");
        fyn::selectSegment(0);
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected) << entries[f];
    }

    // The current group is saved group 0, every loaded record.
    EXPECT_EQ(_FYN55(), static_cast<int32_t>(loaded));
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(loaded));
    ASSERT_EQ(_FYN58(0), 1);
    EXPECT_EQ(_FYN56(), static_cast<int32_t>(loaded));
    EXPECT_EQ(wordsOf("_fynp"), wordsOf("_fynpp"));
    EXPECT_EQ(wordsOf("_fynr"), wordsOf("_fynrr"));

    // A smaller saved group: its lists hold the entries of its members'
    // territories and branches.
    std::map<std::string, uint32_t> recordOf;  // questionnaire number -> record
    for (const auto &p : postings) {
        auto term = state.dictionaries.index.restore(
            static_cast<int32_t>(fyn::unpackNum5(reinterpret_cast<const unsigned char *>(p.data()))));
        if (!term || term->rfind("NOMER_ANK ", 0) != 0) continue;
        unsigned char code[5] = {0x80};
        for (std::size_t i = 0; i < 4; ++i) code[i + 1] = static_cast<unsigned char>(p[5 + i]);
        recordOf[term->substr(12, 7)] = fyn::unpackRecCode(code);
    }
    std::vector<const delivery::Enterprise *> members;
    for (const auto &e : d.enterprises)
        if (isLoaded(e)) members.push_back(&e);
    std::mt19937 random(9);
    std::shuffle(members.begin(), members.end(), random);
    for (std::size_t size : {std::size_t{40}, members.size() / 2}) {
        SCOPED_TRACE("group of " + std::to_string(size));
        std::vector<uint32_t> records;
        std::set<std::string> territories, branches;
        for (std::size_t i = 0; i < size; ++i) {
            records.push_back(recordOf.at(members[i]->nomerAnk));
            territories.insert(members[i]->kodTerr);
            for (const auto &b : members[i]->branches) branches.insert(b);
        }
        {
            fyn::Dict saved("_fyng", fyn::kOpenWritable);
            std::vector<std::string> old;
            saved.walk("\x80\x80\x89", [&](std::string_view w) {
                old.emplace_back(w);
                return true;
            });
            saved.walk("\x81\x80\x89", [&](std::string_view w) {
                old.emplace_back(w);
                return true;
            });
            for (const auto &w : old) saved.remove(w);
            saved.add("\x80\x80\x89" + fyn::num5Text(static_cast<uint32_t>(records.size())));
            std::map<std::string, std::string> byHead;
            std::sort(records.begin(), records.end());
            for (uint32_t r : records) byHead[recordCode(r).substr(0, 4)].push_back(recordCode(r)[4]);
            for (auto &[head, list] : byHead) saved.add("\x81\x80\x89" + head + list);
        }
        ASSERT_EQ(_FYN58(9), 1);
        EXPECT_EQ(_FYN56(), static_cast<int32_t>(size));
        EXPECT_EQ(wordsOf("_fynr"), modelTree(wordsOf("_fynrr"), territories));
        // Branch terms carry the branch items of the records (and product
        // entries their texts name): every member's item is listed, with
        // the level-0 branch of each.
        auto listed = wordsOf("_fynp");
        for (const auto &w : modelTree(wordsOf("_fynpp"), branches)) EXPECT_TRUE(listed.count(w)) << w;
    }

    // Open, close and open again give the same state; the builds are not
    // run twice.
    auto index = dir.readBytes("_fyni.ADM");
    auto tableBefore = state.fieldTable;
    EXPECT_EQ(_FYN03r(), 1);
    EXPECT_EQ(_FYN03r(), 1);
    ASSERT_EQ(_FYN02("", counts.data()), 1);
    EXPECT_EQ(state.fieldTable, tableBefore);
    EXPECT_EQ(dir.readBytes("_fyni.ADM"), index);
}

}  // namespace
