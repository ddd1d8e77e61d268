// Files whose lengths are sound but whose page data was damaged: every export
// still answers (with a failure where the damage is met) and never reads or
// writes outside its buffers; a writable close writes what it has.
#include <cstdlib>

#include "dictionary_fixture.h"

namespace zul::test {
namespace {

TEST_F(DictionaryTest, DamagedPageDataIsAnsweredWithoutACrash) {
    const std::vector<std::string> words = randomWords(3000, 21);
    makeDictionary("sound", words);
    const std::string sound = fileOf("sound");
    const auto at16 = [&sound](std::size_t i) {
        return static_cast<std::size_t>(static_cast<uint8_t>(sound[i]) | (static_cast<uint8_t>(sound[i + 1]) << 8));
    };
    // The data begins after the length table.
    std::size_t dataStart = 2;
    for (std::size_t s = 0, segments = at16(0); s < segments; ++s) dataStart += 2 + 2 * at16(dataStart);
    ASSERT_LT(dataStart, sound.size());

    std::mt19937 random(5);
    // DBE_DAMAGE_ROUNDS sets another number of damaged files.
    const char *asked = std::getenv("DBE_DAMAGE_ROUNDS");
    const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 150;
    for (int round = 0; round < rounds; ++round) {
        std::string damaged = sound;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            const std::size_t at = dataStart + random() % (damaged.size() - dataStart);
            damaged[at] = static_cast<char>(random() % 4 == 0 ? 0 : random());
        }
        writeFile("damaged", damaged);
        const int32_t mode = round % 2;
        const int32_t h = _SLV_INIT1("damaged", mode);
        ASSERT_GE(h, 0) << round;
        for (int i = 0; i < 20; ++i) {
            const std::string &w = words[random() % words.size()];
            int32_t number = 0, length = 0;
            _YES_WORD1(h, w.c_str(), &number, &length);
            char text[256] = "";
            _SLV_RESTW1(static_cast<int32_t>(1 + random() % words.size()), text, h);
            int32_t first = 1, last = 0;
            _SLV_RESTNUMB1(&first, &last, w.substr(0, 1).c_str(), h);
        }
        const auto all = enumerate("", h);
        EXPECT_LE(all.size(), words.size() + 1000) << round;
        if (mode == 0) {
            for (int i = 0; i < 10; ++i) {
                std::string w = words[random() % words.size()];
                _SLV_MIN1(w.data(), h);
                _SLV_ADDR1((w + "Я"_cp866).c_str(), h);
            }
        }
        _SLV_END1(h);
        messages.clear();
    }
}

// A header word count of 2^31 or more cannot be a count of signed 32-bit
// word numbers: the file is damaged. No range, enumeration or read reports
// success with a number past the 32 bits, and no add counts on from it.
TEST_F(DictionaryTest, HeaderWordCountsPast31BitsAreDamage) {
    makeDictionary("sound", {"КОТ"_cp866, "КИТ"_cp866, "ДОМ"_cp866});
    const std::string sound = fileOf("sound");
    // One segment of n pages: the header page's data follows the length
    // table; its word count is at offset 3 of the page, 1 of its data.
    const auto n = static_cast<std::size_t>(static_cast<uint8_t>(sound[2]) | (static_cast<uint8_t>(sound[3]) << 8));
    const std::size_t count = 4 + 2 * n + 1;
    for (const uint32_t words : {0x80000000u, 0x80000005u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(words);
        std::string damaged = sound;
        for (int i = 0; i < 4; ++i) damaged[count + static_cast<std::size_t>(i)] = static_cast<char>(words >> (8 * i));
        for (const int32_t mode : {1, 0}) {
            writeFile("damaged", damaged);
            const int32_t h = _SLV_INIT1("damaged", mode);
            ASSERT_GE(h, 0);
            for (const char *prefix : {"", "К"}) {
                int32_t first = 1, last = 0;
                EXPECT_EQ(_SLV_RESTNUMB1(&first, &last, prefix, h), -1) << prefix;
                EXPECT_EQ(first, 1);
                EXPECT_EQ(last, 0);
                EXPECT_TRUE(enumerate(prefix, h).empty()) << prefix;
            }
            EXPECT_EQ(wordAt(1, h), "");
            if (mode == 0) {
                EXPECT_EQ(_SLV_ADDR1("ЯК"_cp866, h), -1);
            }
            _SLV_END1(h);
            messages.clear();
        }
    }
}

}  // namespace
}  // namespace zul::test
