// Dictionaries whose segments the caller chooses: one-segment dictionaries
// made with the bulk adds, joined at file level the way the search engine
// appends a segment, then read segment by segment through _ZULklslv.
#include "dictionary_fixture.h"

namespace zul::test {
namespace {

uint16_t at16(const std::string &b, std::size_t i) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[i]) | (static_cast<uint8_t>(b[i + 1]) << 8));
}

// Appends the single segment of the file `segment` to the file `target`:
// all counts and lengths first, then all data.
std::string joinSegment(const std::string &target, const std::string &segment) {
    const uint16_t s = at16(target, 0);
    std::size_t pos = 2;
    for (uint16_t i = 0; i < s; ++i) pos += 2 + 2u * at16(target, pos);
    const std::size_t segmentTable = 2 + 2u * at16(segment, 2);
    return u16(s + 1u) + target.substr(2, pos - 2) + segment.substr(2, segmentTable) + target.substr(pos) +
           segment.substr(2 + segmentTable);
}

class SegmentedDictionary : public DictionaryTest {
protected:
    void TearDown() override {
        _ZULklslv(0);
        DictionaryTest::TearDown();
    }

    // A one-segment dictionary of the words, made with the bulk add.
    std::string segmentFile(const std::string &base, const std::vector<std::string> &words) {
        const int32_t h = _SLV_INIT1(base.c_str(), 0);
        EXPECT_GE(h, 0);
        for (const auto &w : words) EXPECT_EQ(_SLV_ADDM1(w.c_str(), h), 1);
        _SLV_END1(h);
        return fileOf(base);
    }

    void expectSegment(int32_t h, uint16_t segment, std::vector<std::string> words) {
        sortCoded(words);
        _ZULklslv(segment);
        int32_t first = 0, last = 0;
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "", h), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, static_cast<int32_t>(words.size())) << "segment " << segment;
        for (std::size_t i = 0; i < words.size(); ++i) {
            int32_t number = 0, length = 0;
            EXPECT_EQ(_YES_WORD1(h, words[i].c_str(), &number, &length), 1) << segment << " " << i;
            EXPECT_EQ(number, static_cast<int32_t>(i + 1));
            EXPECT_EQ(wordAt(number, h), words[i]);
        }
        EXPECT_EQ(enumerate("", h), words);
    }
};

TEST_F(SegmentedDictionary, JoinedSegmentsKeepTheirWordsApart) {
    std::vector<std::string> zero = randomWords(600, 1);
    std::vector<std::string> one = {"КОТ"_cp866, "КОТИК"_cp866, "КИТ"_cp866, zero[5]};
    const std::string joined = joinSegment(segmentFile("seg0", zero), segmentFile("seg1", one));
    writeFile("joined", joined);
    for (int32_t mode : {1, 0}) {
        const int32_t h = _SLV_INIT1("joined", mode);
        ASSERT_GE(h, 0);
        expectSegment(h, 0, zero);
        expectSegment(h, 1, one);
        _ZULklslv(1);
        int32_t number = 0, length = 0;
        EXPECT_EQ(_YES_WORD1(h, zero[0].c_str(), &number, &length), 0);
        // A segment that is not there holds no word.
        _ZULklslv(2);
        int32_t first = 0, last = 5;
        EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "", h), 0);
        EXPECT_EQ(last, 0);
        _ZULklslv(0);
        _SLV_END1(h);
    }
    // The writable close wrote the same file.
    EXPECT_EQ(fileOf("joined"), joined);
    EXPECT_EQ(messages.count(), 0u);
}

// A page that never got data takes no bytes in the file: the pages after it
// keep their offsets.
TEST_F(SegmentedDictionary, PageOfUsedLengthZeroMovesNoOffset) {
    std::vector<std::string> zero = randomWords(300, 2);
    std::vector<std::string> one = randomWords(300, 3);
    const std::string joined = joinSegment(segmentFile("seg0", zero), segmentFile("seg1", one));
    // Segment 0 gets one more page, of used length 0, at the end of its list.
    const uint16_t pages0 = at16(joined, 2);
    const std::size_t afterLengths0 = 4 + 2u * pages0;
    const std::string widened =
        joined.substr(0, 2) + u16(pages0 + 1u) + joined.substr(4, afterLengths0 - 4) + u16(0) + joined.substr(afterLengths0);
    writeFile("widened", widened);
    const int32_t h = _SLV_INIT1("widened", 1);
    ASSERT_GE(h, 0);
    expectSegment(h, 1, one);
    expectSegment(h, 0, zero);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(SegmentedDictionary, BulkAddsMakeACallerSegmentedDictionary) {
    const int32_t h = _SLV_INIT1("bulk", 0);
    EXPECT_EQ(_SLV_ADDM1("ONE", h), 1);
    EXPECT_EQ(_SLV_ADDM1("ONE", h), 2);
    _SLV_END1(h);
    const std::string file = fileOf("bulk");
    // Header page: segment limit 0 at offset 20 of the page (after S, n and
    // one used length).
    ASSERT_GT(file.size(), 6u + 22u);
    EXPECT_EQ(at16(file, 6 + 20 - 2), 0);
    const int32_t plain = _SLV_INIT1("plain", 0);
    EXPECT_EQ(_SLV_ADDR1("ONE", plain), 1);
    _SLV_END1(plain);
    EXPECT_EQ(at16(fileOf("plain"), 6 + 20 - 2), 399);
}

}  // namespace
}  // namespace zul::test
