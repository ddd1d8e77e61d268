// Dictionaries of kind 1 (words with values) through their word operations,
// and the members of kind 0 refused on them.
#include "dictionary_fixture.h"

namespace zul::test {
namespace {

TEST_F(DictionaryTest, ValueMembersServeADictionaryOfKindOne) {
    const std::string cat = "КОТ"_cp866, whale = "КИТ"_cp866;
    const int32_t h = _SLV_INIT1("values", 0);
    char *out = nullptr;
    EXPECT_EQ(_CT_DWSLVadd1(cat.c_str(), h, &out, state), 1);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(GET_TYPSLV(h), 11);
    out = nullptr;
    EXPECT_EQ(_CT_DWSLVadd1(cat.c_str(), h, &out, state), 2);
    EXPECT_NE(out, nullptr) << "a present word still sets out";
    EXPECT_EQ(_CT_DWSLVadd1(whale.c_str(), h, &out, state), 1);

    int32_t number = 0, length = 0;
    EXPECT_EQ(_CT_DWYesWord(state, h, cat.c_str(), &number, &length), 1);
    EXPECT_EQ(number, 2);
    int32_t first = 1, last = 0;
    EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, "К"_cp866, h), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    char buffer[256] = "";
    _CT_DWSLVrestW(1, buffer, h, state);
    EXPECT_EQ(std::string(buffer), whale);
    std::strcpy(buffer, "К"_cp866);
    std::vector<std::string> seen;
    while (_CT_DWSLVGetZNpznN(buffer, h, state) == 1) seen.emplace_back(buffer);
    EXPECT_EQ(seen, (std::vector<std::string>{whale, cat}));

    // The coded word with the suffix of its value, and back.
    std::strcpy(buffer, cat.c_str());
    EXPECT_EQ(_CT_DWGetWrdV(buffer, h, state), 1);
    EXPECT_NE(std::string(buffer), cat);
    EXPECT_EQ(_CT_DWGetWrd(buffer, h, state), 1);
    EXPECT_EQ(std::string(buffer), cat);
    EXPECT_EQ(messages.count(), 0u);

    // Members of kind 0 are refused by the page store.
    EXPECT_EQ(_SLV_ADDR1("ДОМ"_cp866, h), -1);
    EXPECT_EQ(messages.count(), 0u);
    char word[16];
    std::strcpy(word, "ДОМ"_cp866);
    EXPECT_EQ(_DWSLVadd(word, h, state), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Ошибка при добавлении слова"_cp1251);
    std::strcpy(buffer, "kept");
    _SLV_RESTW1(1, buffer, h);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_EQ(messages.last().text, "N 1");
    messages.clear();

    std::strcpy(word, cat.c_str());
    EXPECT_EQ(_CT_DWSLVmin(word, h, &out, state), 1);
    std::strcpy(word, cat.c_str());
    EXPECT_EQ(_CT_DWSLVmin(word, h, &out, state), -1);
    EXPECT_EQ(messages.last().caption, "Ошибка при удалении слова"_cp1251);
    _SLV_END1(h);

    const int32_t r = _SLV_INIT1("values", 1);
    ASSERT_GE(r, 0);
    EXPECT_EQ(GET_TYPSLV(r), 11);
    _CT_DWSLVrestW(1, buffer, r, state);
    EXPECT_EQ(std::string(buffer), whale);
    EXPECT_EQ(_CT_DWYesWord(state, r, cat.c_str(), &number, &length), 0);
}

// The longest word a dictionary holds, of raw codes: its coded text with the
// suffix of its value is two bytes longer, and is taken back as a word.
TEST_F(DictionaryTest, LongestValueWordComesBackFromItsTextWithSuffix) {
    const int32_t h = _SLV_INIT1("longvalues", 0);
    const std::string longest(219, '\x81');
    std::string word = longest;
    char *out = nullptr;
    ASSERT_EQ(_CT_DWSLVadd(word.data(), h, &out, state), 1);
    char buffer[256];
    std::memcpy(buffer, longest.c_str(), longest.size() + 1);
    ASSERT_EQ(_CT_DWGetWrdV(buffer, h, state), 1);
    EXPECT_GT(std::strlen(buffer), longest.size());
    EXPECT_EQ(_CT_DWGetWrd(buffer, h, state), 1);
    EXPECT_EQ(std::string(buffer), longest);
    // Longer than a word with its suffix: refused before the page store.
    const std::string tooLong(222, '\x81');
    std::memcpy(buffer, tooLong.c_str(), tooLong.size() + 1);
    EXPECT_EQ(_CT_DWGetWrd(buffer, h, state), -1);
    EXPECT_EQ(std::string(buffer), tooLong);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(DictionaryTest, RecodedValueMembersWorkOnRawCodes) {
    const int32_t h = _SLV_INIT1("pvalues", 0);
    char *out = nullptr;
    EXPECT_EQ(_CT_DWAddSLVP("Иванов"_cp1251, h, &out, state), 1);
    EXPECT_EQ(GET_TYPSLV(h), 10);
    EXPECT_EQ(_CT_DWAddSLVP("Иванов"_cp1251, h, &out, state), 2);
    EXPECT_EQ(_CT_DWAddSLVP("Ёж"_cp1251, h, &out, state), -1);
    char buffer[256] = "";
    _CT_DWSLVrestWP(1, buffer, h, state);
    EXPECT_STREQ(buffer, "Иванов"_cp1251);
    _DWSLVrestWP(1, buffer, h, state);
    EXPECT_STREQ(buffer, "Иванов"_cp1251);
    EXPECT_EQ(_CT_DWMinSLVP("Иванов"_cp1251, h, &out, state), 1);
    EXPECT_EQ(_CT_DWMinSLVP("Иванов"_cp1251, h, &out, state), 0);
    EXPECT_EQ(_CT_DWMinSLVP("Ёж"_cp1251, h, &out, state), -1);
    _CT_DWSLVrestWP(1, buffer, h, state);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace zul::test
