// The enumeration of the words of a prefix, one word per call.
#include "dictionary_fixture.h"

namespace zul::test {
namespace {

class Enumeration : public DictionaryTest {
protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        words = {"А"_cp866, "АБ"_cp866, "АБВ"_cp866, "АБГ"_cp866, "АВ"_cp866, "Б"_cp866, "БА"_cp866, "В"_cp866};
        makeDictionary("enum", words);
        h = _SLV_INIT1("enum", 1);
        ASSERT_GE(h, 0);
    }
    std::vector<std::string> words;
    int32_t h = -1;
};

// A range that ends before the last word gives exactly its words.
TEST_F(Enumeration, MiddleRangeGivesExactlyItsWords) {
    EXPECT_EQ(enumerate("АБ"_cp866, h), (std::vector<std::string>{"АБ"_cp866, "АБВ"_cp866, "АБГ"_cp866}));
    EXPECT_EQ(enumerate("Б"_cp866, h), (std::vector<std::string>{"Б"_cp866, "БА"_cp866}));
    EXPECT_EQ(enumerate("В"_cp866, h), (std::vector<std::string>{"В"_cp866}));
    EXPECT_EQ(enumerate("Г"_cp866, h), std::vector<std::string>{});
    EXPECT_EQ(enumerate("", h).size(), words.size());
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(Enumeration, BufferBeginningWithOneEndsItAndTheNextCallStartsAfresh) {
    char buffer[64];
    std::strcpy(buffer, "А"_cp866);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, h), 1);
    EXPECT_EQ(std::string(buffer), "А"_cp866);
    buffer[0] = 0x01;
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, h), 0);
    std::strcpy(buffer, "Б"_cp866);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, h), 1);
    EXPECT_EQ(std::string(buffer), "Б"_cp866);
}

// The range belongs to its dictionary: a block for another one ends it.
TEST_F(Enumeration, AnotherHandleEndsTheEnumerationWhenABlockIsDue) {
    makeDictionary("other", {"Я"_cp866});
    const int32_t other = _SLV_INIT1("other", 1);
    char buffer[64];
    std::strcpy(buffer, "А"_cp866);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, h), 1);
    // The block holds the rest of the range; it is handed out...
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, other), 1);
    EXPECT_EQ(std::string(buffer), "АБ"_cp866);
    // ... and then the range of "А" runs to its end for h only.
    int n = 0;
    while (_SLV_GETZNPZNN1(buffer, h) == 1) ++n;
    EXPECT_EQ(n, 3);
    // A fresh enumeration with the other handle is its own.
    std::strcpy(buffer, "");
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, other), 1);
    EXPECT_EQ(std::string(buffer), "Я"_cp866);
}

TEST_F(Enumeration, EmptyDictionaryGivesNothing) {
    writeFile("none", u16(0));
    const int32_t none = _SLV_INIT1("none", 1);
    char buffer[64] = "";
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, none), 0);
    std::strcpy(buffer, "А"_cp866);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, none), 0);
    // The idle enumeration starts again on the next call.
    std::strcpy(buffer, "В"_cp866);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, h), 1);
}

// Ranges of many blocks: the 10,240-byte block holds a few hundred words.
TEST_F(Enumeration, LongRangeSpansManyBlocks) {
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i) many.push_back("СЛОВО"_cp866 + std::to_string(100000 + i) + std::string(20, 'x'));
    makeDictionary("many", many);
    const int32_t m = _SLV_INIT1("many", 1);
    std::vector<std::string> model = many;
    sortCoded(model);
    EXPECT_EQ(enumerate("С"_cp866, m), model);
    EXPECT_EQ(messages.count(), 0u);
}

// A closed slot ends an enumeration that was running on it.
TEST_F(Enumeration, ClosingTheDictionaryEndsItsEnumeration) {
    char buffer[64];
    std::strcpy(buffer, "А"_cp866);
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, h), 1);
    _SLV_END1(h);
    makeDictionary("again", {"Ю"_cp866});
    const int32_t again = _SLV_INIT1("again", 1);
    EXPECT_EQ(again, h);
    std::strcpy(buffer, "");
    EXPECT_EQ(_SLV_GETZNPZNN1(buffer, again), 1);
    EXPECT_EQ(std::string(buffer), "Ю"_cp866);
}

}  // namespace
}  // namespace zul::test
