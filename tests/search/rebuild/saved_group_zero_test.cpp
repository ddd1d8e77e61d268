// Saved group 0 as a load leaves it in "_fyng".
#include <gtest/gtest.h>

#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/engine_fixture.h"
#include "search/rebuild/saved_groups.h"

using fyn_test::bytes;

namespace {

// The counts lie on both sides of a step: nothing, one full run, one record more, and one record
// past 8192.
TEST(SavedGroupZero, RunsOfThirtyTwoRecords) {
    const std::string member0 = bytes({0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    auto none = fyn::savedGroupZeroWords(0);
    // No records still give two words: the count, and a member word that ends after its seven
    // leading bytes.
    EXPECT_EQ(none, (std::vector<std::string>{bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}), member0}));

    std::string full = member0;
    for (int b = 0x80; b <= 0x9F; ++b) full.push_back(static_cast<char>(b));
    auto w32 = fyn::savedGroupZeroWords(32);
    ASSERT_EQ(w32.size(), 2u);
    // The count is in base 32 digits, each plus 0x80: 32 is 1 and 0, so 0x81 0x80.
    EXPECT_EQ(w32[0], bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x80}));
    EXPECT_EQ(w32[1], full);

    auto w33 = fyn::savedGroupZeroWords(33);
    ASSERT_EQ(w33.size(), 3u);
    EXPECT_EQ(w33[1], full);
    EXPECT_EQ(w33[2], bytes({0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x80}));

    auto w8193 = fyn::savedGroupZeroWords(8193);
    ASSERT_EQ(w8193.size(), 1u + 257u);
    // Record 8192 is the first of segment 1: the fifth byte becomes 0x81 and the run digits after
    // it start again at zero.
    EXPECT_EQ(w8193.back(), bytes({0x81, 0x80, 0x80, 0x80, 0x81, 0x80, 0x80, 0x80}));
}

class SavedGroupZeroFile : public fyn_test::EngineTest {};

TEST_F(SavedGroupZeroFile, ReplacesEverySavedGroup) {
    makeDictionary("_fynk", {"n0000033"});
    // Both old words carry the number 1 after their first byte, so replacing group 0 alone would
    // leave them behind.
    makeDictionary("_fyng", {bytes({0x80, 0x80, 0x81}) + "old group", bytes({0x81, 0x80, 0x81, 0x80, 0x80, 0x80, 0x80, 0x85})});
    fyn::dataSetState().folderPrefix.clear();
    EXPECT_EQ(_FYN51(), 1);
    fyn::Dict groups("_fyng", fyn::kOpenReadOnly);
    std::vector<std::string> words;
    fyn::WordRange r = groups.range("");
    for (int32_t n = r.first; n <= r.last; ++n) words.push_back(*groups.restore(n));
    EXPECT_EQ(words, fyn::savedGroupZeroWords(33));
    // Its own open of "_fynk" is closed again.
    EXPECT_FALSE(fyn::dataSetState().dictionaries.fields.isOpen());
}

}  // namespace
