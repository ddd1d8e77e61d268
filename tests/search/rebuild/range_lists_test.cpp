// The text lists of segment and field ranges on data sets loaded from the
// sample delivery and from one scaled to several segments, checked line
// by line against the description: one line per segment that holds
// records, the record words of each segment with the questionnaire number
// of every enterprise in it, one line per field with terms, and that of the
// questionnaire number counting every record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/record_code.h"
#include "search/rebuild/loaded_delivery.h"

namespace {

std::vector<std::string> lines(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> out;
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    return out;
}

struct Range {
    unsigned long first = 0, last = 0, difference = 0;
};
Range rangeOf(const std::string &line) {
    Range r;
    char rest = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "%lu %lu %lu%c", &r.first, &r.last, &r.difference, &rest), 3) << line;
    EXPECT_EQ(line, std::to_string(r.first) + " " + std::to_string(r.last) + " " + std::to_string(r.difference));
    EXPECT_EQ(r.difference, r.last - r.first) << line;
    return r;
}

template <class Loaded>
class RangeListsOn : public fyn_test::OnLoadedDelivery<Loaded> {
protected:
    using Base = fyn_test::OnLoadedDelivery<Loaded>;

    void checkLists() {
        fyn::DataSetState &state = fyn::dataSetState();
        const uint32_t records = this->records();
        const auto segments = static_cast<uint32_t>(state.segmentCount);
        ASSERT_EQ(segments, (records + fyn::kRecordsPerSegment - 1) / fyn::kRecordsPerSegment);
        // The questionnaire numbers of each segment's enterprises.
        std::vector<std::set<std::string>> numbers(segments);
        for (uint32_t r = 0; r < records; ++r) numbers[fyn::segmentOfRecord(r)].insert(this->enterprise(r).nomerAnk);

        // One range per segment, all of the segment's words.
        ASSERT_EQ(_FYN111(), 1);
        const auto ranges = lines(this->dir.path() / "fyny.txt");
        ASSERT_EQ(ranges.size(), segments);
        std::vector<Range> segmentRanges;
        for (const auto &l : ranges) segmentRanges.push_back(rangeOf(l));

        // The words themselves, segment after segment: as many as each
        // range holds, in the dictionary's order, each with its segment's
        // code, and the questionnaire numbers of the segment's enterprises
        // among them.
        ASSERT_EQ(_FYN92(), 1);
        const auto words = lines(this->dir.path() / "fyny.txt");
        std::size_t at = 0;
        for (uint32_t s = 0; s < segments; ++s) {
            const std::size_t count = segmentRanges[s].last - segmentRanges[s].first + 1;
            ASSERT_LE(at + count, words.size());
            std::set<std::string> seen;
            for (std::size_t i = at; i < at + count; ++i) {
                const std::string &w = words[i];
                ASSERT_GE(w.size(), 4u);
                EXPECT_EQ(static_cast<unsigned char>(w[0]), 128 + s / 32) << s;
                EXPECT_EQ(static_cast<unsigned char>(w[1]), 128 + s % 32) << s;
                fyn::selectSegment(s);
                EXPECT_EQ(state.dictionaries.recordWords.restore(static_cast<int32_t>(segmentRanges[s].first + (i - at))), w);
                const std::string tag = "0NOMER_ANK ";
                if (static_cast<unsigned char>(w[2]) == 0x82 && w.compare(3, tag.size(), tag) == 0)
                    seen.insert(w.substr(3 + tag.size()));
            }
            EXPECT_EQ(seen, numbers[s]) << s;
            at += count;
        }
        fyn::selectSegment(0);
        EXPECT_EQ(at, words.size());

        // One range per field with terms; every record has one questionnaire
        // number.
        ASSERT_EQ(_FYN115(), 1);
        const auto fieldRanges = lines(this->dir.path() / "fynn.txt");
        std::vector<std::string> fieldsWithTerms;
        const fyn::Dict &index = state.dictionaries.index;
        const fyn::WordRange entries = index.range(std::string(1, '\x80'));
        for (int32_t n = entries.first; n <= entries.last && n <= 82; ++n) {
            const std::string tag = index.restore(n).value_or("?").substr(1);
            if (!index.range(tag).empty()) fieldsWithTerms.push_back(tag);
        }
        ASSERT_EQ(fieldRanges.size(), fieldsWithTerms.size());
        std::map<std::string, Range> byTag;
        for (std::size_t i = 0; i < fieldRanges.size(); ++i) byTag[fieldsWithTerms[i]] = rangeOf(fieldRanges[i]);
        ASSERT_TRUE(byTag.count("NOMER_ANK "));
        EXPECT_EQ(byTag["NOMER_ANK "].first, 1u);
        EXPECT_EQ(byTag["NOMER_ANK "].last, records);
        EXPECT_EQ(byTag["KOD_OTR "].last - byTag["KOD_OTR "].first + 1, records);

        // Nothing is left beside the lists, and the data folder has none.
        for (const auto &entry : std::filesystem::directory_iterator(this->dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".txt."), std::string::npos) << entry.path();
    }
};

using RangeLists = RangeListsOn<fyn_test::SampleDelivery>;
using RangeListsOfSeveralSegments = RangeListsOn<fyn_test::ScaledDelivery>;

TEST_F(RangeLists, LineByLine) { checkLists(); }

TEST_F(RangeListsOfSeveralSegments, LineByLine) {
    ASSERT_GE(fyn::dataSetState().segmentCount, 2);
    checkLists();
}

// The later list of "_fyny" replaces the earlier; without a data set no
// list is written.
TEST_F(RangeLists, ReplacedAndRefused) {
    ASSERT_EQ(_FYN92(), 1);
    ASSERT_EQ(_FYN111(), 1);
    EXPECT_EQ(lines(dir.path() / "fyny.txt").size(), 1u);
    _FYN03r();
    std::filesystem::remove(dir.path() / "fyny.txt");
    std::filesystem::remove(dir.path() / "fynn.txt");
    EXPECT_EQ(_FYN111(), 0);
    EXPECT_EQ(_FYN92(), 0);
    EXPECT_EQ(_FYN115(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fyny.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fynn.txt"));
}

// The lists go to the engine's base folder also for a data set in a data
// folder of its own.
TEST_F(RangeLists, InTheBaseFolder) {
    _FYN03r();
    std::filesystem::create_directories(dir.path() / "set");
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.is_regular_file() && entry.path().filename() != "zul_arx.ini")
            std::filesystem::rename(entry.path(), dir.path() / "set" / entry.path().filename());
    ASSERT_EQ(_FYN02r("set"), 1);
    ASSERT_EQ(_FYN111(), 1);
    ASSERT_EQ(_FYN115(), 1);
    EXPECT_EQ(lines(dir.path() / "fyny.txt").size(), 1u);
    EXPECT_FALSE(lines(dir.path() / "fynn.txt").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "set" / "fyny.txt"));
}

}  // namespace
