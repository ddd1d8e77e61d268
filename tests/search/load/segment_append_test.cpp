// Segment joins of caller-segmented dictionaries and the loaded segment of
// the record file, through the engine's exports.
#include <gtest/gtest.h>

#include <filesystem>

#include "search/dataset/data_set_state.h"
#include "common/little_endian.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_walk.h"
#include "search/engine_fixture.h"
#include "search/load/batch_word.h"
#include "search/load/dictionary_segment_append.h"
#include "search/load/loaded_segment_writer.h"
#include "search/load/record_word.h"
#include "search/load/value_encodings.h"
#include "search/dataset/cp866_literal.h"

using fyn::operator""_cp866;
using fyn_test::bytes;

namespace {

// Turns file bytes into a string, so that whole files can be compared, sliced and joined with the
// expected bytes.
std::string text(const std::vector<unsigned char> &b) { return std::string(b.begin(), b.end()); }

// The parts of a dictionary file: its segment tables and its data.
struct FileParts {
    // Each entry keeps its own leading page count, so tables can be put back into a file
    // unchanged.
    std::vector<std::string> tables;
    std::string data;
};
// Splits a dictionary file by its layout: a 16-bit segment count, one table per segment, then the
// data of all segments. Expects a complete file, since the counts are followed as they stand.
FileParts partsOf(const std::string &file) {
    FileParts p;
    auto at16 = [&](std::size_t i) {
        return dbe::get16(reinterpret_cast<const unsigned char *>(file.data()) + i);
    };
    std::size_t pos = 2;
    for (uint16_t s = 0, n = at16(0); s < n; ++s) {
        // A table is a 16-bit page count followed by one 16-bit used length per page. With one
        // segment of one page the table takes 4 bytes and the data starts at offset 6.
        std::size_t size = 2 + 2u * at16(pos);
        p.tables.push_back(file.substr(pos, size));
        pos += size;
    }
    p.data = file.substr(pos);
    return p;
}

// Builds full dictionary words by putting the segment code and the class byte for every text
// before each given text.
std::vector<std::string> segmentWords(uint32_t s, std::initializer_list<const char *> texts) {
    std::vector<std::string> out;
    for (const char *t : texts) out.push_back(fyn::leadingBytes(s, fyn::kClassEveryText) + t);
    return out;
}

// Runs the joins in the test's own folder. A test writes a temporary dictionary, joins it to the
// target and then compares the files byte by byte or reads the target back through the engine.
class SegmentAppend : public fyn_test::EngineTest {
protected:
    void TearDown() override {
        // The prefix is state shared beyond one test; left set, it would send the next test's
        // joins to a subfolder.
        fyn::dataSetState().folderPrefix.clear();
        EngineTest::TearDown();
    }
    std::string file(const std::string &name) const { return text(dir.readBytes(name)); }
    // Joins _n7y_tmp to _fyny and returns 1 on success, 0 when the join is refused.
    int joinLoaded() { return fyn::appendLoadedWordSegment(); }
    // Checks that a segment holds exactly the given words: the count must match and each word must
    // be found. The words must be distinct for this to hold. Segment selection outlives the
    // dictionary object, so it is set back to 0 at the end.
    void expectSegment(uint32_t s, const std::vector<std::string> &words) {
        fyn::Dict target("_fyny", fyn::kOpenReadOnly);
        ASSERT_TRUE(target.isOpen());
        fyn::selectSegment(s);
        EXPECT_EQ(target.range("").size(), static_cast<int32_t>(words.size())) << "segment " << s;
        for (const auto &w : words) EXPECT_TRUE(target.find(w)) << "segment " << s;
        fyn::selectSegment(0);
    }
};

TEST_F(SegmentAppend, FirstBecomesTheTargetAndTheNextJoinsAsNextSegment) {
    auto zero = segmentWords(0, {"0Name Альфа"_cp866, "0Name Бета"_cp866, "0Tel 12-34"});
    auto one = segmentWords(1, {"0Name Гамма"_cp866, "0Addr Тула"_cp866});
    makeSegmentDictionary("_n7y_tmp", zero);
    // Read before the join, because a successful join removes the temporary file.
    const std::string first = file("_n7y_tmp.ADM");
    ASSERT_EQ(joinLoaded(), 1);
    // With no target yet, the temporary becomes the target byte for byte.
    EXPECT_EQ(file("_fyny.ADM"), first);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_n7y_tmp.ADM"));

    makeSegmentDictionary("_n7y_tmp", one);
    const std::string second = file("_n7y_tmp.ADM");
    ASSERT_EQ(joinLoaded(), 1);
    const std::string joined = file("_fyny.ADM");
    FileParts a = partsOf(first), b = partsOf(second), j = partsOf(joined);
    ASSERT_EQ(j.tables.size(), 2u);
    // Joining changes neither tables nor data. The new file has the count 2, then both tables,
    // then both data parts, so the second segment's table goes in between the first one's table
    // and data.
    EXPECT_EQ(j.tables[0], a.tables[0]);
    EXPECT_EQ(j.tables[1], b.tables[0]);
    EXPECT_EQ(j.data, a.data + b.data);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_n7y_tmp.ADM"));
    expectSegment(0, zero);
    expectSegment(1, one);
    // A word of segment 1 is not in segment 0.
    fyn::Dict target("_fyny", fyn::kOpenReadOnly);
    // Segment 0 is selected again here, and this word begins with 128 129, the code of segment 1.
    EXPECT_FALSE(target.find(one[0]));
}

TEST_F(SegmentAppend, MembersAddTheirPlaceholdersToEmptyTemporaries) {
    std::filesystem::create_directory(dir.path() / "set");
    // The prefix is put straight before the file stem, so it has to end with the separator.
    fyn::dataSetState().folderPrefix = "set\\";
    ASSERT_EQ(fyn::appendWordSegment(0), 1);  // nothing in segment 0
    makeSegmentDictionary("set\\_n7y_tmp", segmentWords(1, {"0Name Дельта"_cp866}));
    ASSERT_EQ(fyn::appendWordSegment(1), 1);
    ASSERT_EQ(fyn::appendWordSegment(2), 1);
    {
        fyn::Dict target("set\\_fyny", fyn::kOpenReadOnly);
        ASSERT_TRUE(target.isOpen());
        // An empty segment gets one placeholder word: its two-byte segment code, 0x80 and a space.
        // Segment 1 had a word of its own and must hold that word alone, without a placeholder.
        const std::pair<uint32_t, std::string> expected[] = {{0, bytes({128, 128, 0x80, ' '})},
                                                             {1, segmentWords(1, {"0Name Дельта"_cp866})[0]},
                                                             {2, bytes({128, 130, 0x80, ' '})}};
        for (const auto &[s, word] : expected) {
            fyn::selectSegment(s);
            fyn::WordRange r = target.range("");
            ASSERT_EQ(r.size(), 1) << s;
            // The range gives word numbers, and restore turns a number back into the full word
            // with its leading bytes.
            EXPECT_EQ(target.restore(r.first), word) << s;
        }
        fyn::selectSegment(0);
    }
    // The field index placeholder is the segment code alone, 33 giving 129 129. The number passed
    // in shapes only those bytes: in the new target this is the first segment, so it is read with
    // segment 0 selected.
    ASSERT_EQ(fyn::appendFieldIndexSegment(33), 1);
    fyn::Dict forward("set\\_fynn", fyn::kOpenReadOnly);
    fyn::WordRange r = forward.range("");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(forward.restore(r.first), bytes({129, 129}));
}

TEST_F(SegmentAppend, AFailedJoinLeavesTheTarget) {
    makeSegmentDictionary("_n7y_tmp", segmentWords(0, {"0Name Один"_cp866}));
    ASSERT_EQ(joinLoaded(), 1);
    // The reference copy; each refused join below must leave the target equal to it.
    const std::string target = file("_fyny.ADM");

    // No temporary at all.
    EXPECT_EQ(joinLoaded(), 0);
    EXPECT_EQ(file("_fyny.ADM"), target);

    // Made under another stem, so its intact bytes can serve as the source for every damaged
    // temporary.
    makeSegmentDictionary("two", segmentWords(1, {"0Name Два"_cp866}));
    const std::string one = file("two.ADM");
    FileParts p = partsOf(one);
    // Each case breaks one rule of the layout. The two-segment file is consistent in itself and is
    // refused for its count alone. The cut-off table ends after the page count. The bytes 0x01
    // 0x10 read as 0x1001, which is 4097 pages, one above the limit. The last case has one segment
    // with one page whose used length is 1.
    struct Case {
        const char *what;
        std::string temporary;
    } cases[] = {
        {"two segments", bytes({2, 0}) + p.tables[0] + p.tables[0] + p.data + p.data},
        {"no segment", bytes({0, 0})},
        {"cut-off table", one.substr(0, 4)},
        {"page count above 4096", bytes({1, 0, 0x01, 0x10})},
        {"data cut off", one.substr(0, one.size() - 1)},
        {"data beyond its pages", one + "x"},
        {"a used length of 1", bytes({1, 0, 1, 0, 1, 0})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dir.writeBytes("_n7y_tmp.ADM", std::vector<unsigned char>(c.temporary.begin(), c.temporary.end()));
        EXPECT_EQ(joinLoaded(), 0);
        EXPECT_EQ(file("_fyny.ADM"), target);
        // A refused temporary stays in place unchanged, unlike one that was joined.
        EXPECT_EQ(file("_n7y_tmp.ADM"), c.temporary);
    }
    // A damaged target is not joined to either.
    dir.writeBytes("_n7y_tmp.ADM", std::vector<unsigned char>(one.begin(), one.end()));
    // The temporary is intact now, so the refusal comes from the target. The first target claims
    // three segments but ends after one page count; the second lacks its last data byte.
    for (const std::string &damaged : {bytes({3, 0, 1, 0}), target.substr(0, target.size() - 1)}) {
        dir.writeBytes("_fyny.ADM", std::vector<unsigned char>(damaged.begin(), damaged.end()));
        EXPECT_EQ(joinLoaded(), 0);
        EXPECT_EQ(file("_fyny.ADM"), damaged);
        EXPECT_EQ(file("_n7y_tmp.ADM"), one);
    }
    // No work file is left beside the target.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("_fyny.ADM."), std::string::npos);
}

// Adds the batch dictionary, which lists per record index the words a record has. The writer looks
// these up in _n7y_tmp and appends a segment of word numbers to _fynt.nar.
class LoadedSegment : public SegmentAppend {
protected:
    // The batch of one segment: per record index its words (the start word
    // is added for every index listed).
    void makeBatch(const std::vector<std::pair<uint32_t, std::vector<std::string>>> &records) {
        std::vector<std::string> words;
        for (const auto &[index, texts] : records) {
            // The start word is what makes a record exist, even one without words. Its order key
            // 0000000 sorts it ahead of the record's other words.
            words.push_back(fyn::batchWord(index, fyn::closingOrderKey(), fyn::kRecordClosingWord));
            uint32_t running = 0;
            // The running number keeps the words in the given order: the second word of record 2
            // gets the head 0002 1000001.
            for (const auto &t : texts) words.push_back(fyn::batchWord(index, fyn::unorderedKey(running++), t));
        }
        makeSegmentDictionary(fyn::kLoadBatchStem, words);
    }
    std::vector<unsigned char> recordFile() const { return dir.readBytes("_fynt.nar"); }
};

TEST_F(LoadedSegment, RecordsByIndexWithTheSegmentsWordNumbers) {
    // Segment 0: a word of class 0x80 and two of 0x82.
    std::vector<std::string> words = {fyn::leadingBytes(0, 0x80) + "0KOD_OTR 05",
                                      fyn::leadingBytes(0, 0x82) + "0Name Альфа"_cp866,
                                      fyn::leadingBytes(0, 0x82) + "0Name Бета"_cp866};
    // The batch names words without leading bytes, so the writer has to find them both under class
    // 0x80 and under 0x82.
    makeSegmentDictionary("_n7y_tmp", words);
    // Index 1 has no words at all; index 2 names a word that is not there.
    makeBatch({{0, {"0KOD_OTR 05", "0Name Альфа"_cp866}}, {2, {"0Name Бета"_cp866, "0Name Гамма"_cp866}}, {3, {}}});
    std::vector<uint32_t> numbers;
    {
        // The block closes the dictionary again before the writer works with the same file.
        fyn::Dict d("_n7y_tmp", fyn::kOpenReadOnly);
        for (const auto &w : words) numbers.push_back(static_cast<uint32_t>(d.find(w).value_or(0)));
    }
    fyn::LoadedSegmentStats stats;
    ASSERT_EQ(fyn::writeLoadedSegment(stats), 1);
    // Indexes 0, 2 and 3 count as records. The skipped index 1 does not, while index 3 does
    // although it has no words.
    EXPECT_EQ(stats.records, 3u);
    EXPECT_EQ(stats.wordsNotFound, 1u);
    // The batch is used up by a successful write.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynnn.ADM"));

    auto file = recordFile();
    fyn::MemoryRecordSource source(file);
    auto header = fyn::readRecordFileHeader(source);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->segmentCount(), 1);
    // The first segment follows directly after a header of 2000 bytes.
    ASSERT_EQ(header->segmentBase[0], 2000u);
    // Bitmap: record 1 and records 4 and up absent.
    EXPECT_EQ(file[2000], 0x4F);
    // The first record has the highest bit and a set bit means absent. 0x4F is 0100 1111, so
    // records 0, 2 and 3 are present and 1 and 4 to 7 absent. This second byte covers records 8 to
    // 15.
    EXPECT_EQ(file[2001], 0xFF);
    fyn::RecordReader reader(source);
    // The bitmap has one bit for each of 8192 records, which is 1024 bytes, and the block table
    // comes right after it.
    ASSERT_TRUE(reader.loadBlockTable(2000 + 1024));
    // Record 2 keeps only the word that was found; the missing one is dropped without failing the
    // write.
    const std::vector<uint32_t> expected[] = {{numbers[0], numbers[1]}, {}, {numbers[2]}, {}};
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(reader.readRecordInSegment(i), 1) << i;
        fyn::RecordWalk walk(reader.currentRecord());
        // Records 1 and 3 both have no word numbers, and only the status tells them apart: 1 is
        // empty, 3 is a data record without words.
        EXPECT_EQ(walk.status(), i == 1 ? fyn::kStatusEmpty : fyn::kStatusData) << i;
        EXPECT_EQ(fyn::recordWordNumbers(reader.currentRecord()), expected[i]) << i;
    }
    // Past the last record of the batch reading returns 0, whereas the gap at index 1 reads as an
    // empty record.
    EXPECT_EQ(reader.readRecordInSegment(4), 0);

    // The next batch is segment 1: its words carry the segment code 128 129.
    _DELSLV1("_n7y_tmp");
    makeSegmentDictionary("_n7y_tmp", {fyn::leadingBytes(1, 0x81) + "0Name Дельта"_cp866});
    // Record indexes start again at 0 in each batch; the segment's position in the file gives the
    // full record number.
    makeBatch({{0, {"0Name Дельта"_cp866}}});
    ASSERT_EQ(fyn::writeLoadedSegment(stats), 1);
    // The previous run left 1 here, so the writer sets the statistics anew instead of adding to
    // them.
    EXPECT_EQ(stats.wordsNotFound, 0u);
    file = recordFile();
    fyn::MemoryRecordSource again(file);
    header = fyn::readRecordFileHeader(again);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->segmentCount(), 2);
    fyn::RecordReader second(again);
    unsigned char code[6];
    // Record 8192 is the first of segment 1, as 1 * 8192 + 0. The segment is chosen by its base,
    // and the reader is given the code from its third byte on.
    fyn::packRecCode(8192, code);
    ASSERT_EQ(second.readRecord(header->segmentBase[1], code + 2), 1);
    // Word numbers count from 1 within each segment, so the only word of this one has number 1.
    EXPECT_EQ(fyn::recordWordNumbers(second.currentRecord()), std::vector<uint32_t>{1});
}

// Having nothing to load counts as success, both with no batch dictionary and with one that holds
// no words, and no record file is created.
TEST_F(LoadedSegment, AnEmptyOrMissingBatchWritesNothing) {
    EXPECT_EQ(fyn::writeLoadedSegment(), 1);
    makeSegmentDictionary(fyn::kLoadBatchStem, {});
    EXPECT_EQ(fyn::writeLoadedSegment(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_fynt.nar"));
}

TEST_F(LoadedSegment, ADamagedRecordFileIsLeftAlone) {
    makeSegmentDictionary("_n7y_tmp", {fyn::leadingBytes(0, 0x82) + "0Name Альфа"_cp866});
    makeBatch({{0, {"0Name Альфа"_cp866}}});
    // As long as a full header, so the length is not what gets the file refused.
    std::vector<unsigned char> damaged(2000, 0);
    // The count is little-endian, so the bytes 0x00 0x80 read as 0x8000, or -32768 as a signed
    // 16-bit number.
    damaged[1] = 0x80;  // a negative segment count
    dir.writeBytes("_fynt.nar", damaged);
    EXPECT_EQ(fyn::writeLoadedSegment(), 0);
    EXPECT_EQ(recordFile(), damaged);
    // After a failed write the batch is kept, where a successful one removes it.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "_fynnn.ADM"));
}

}  // namespace
