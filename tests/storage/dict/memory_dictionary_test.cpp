// Memory dictionaries through their exports: seeded random adds, removals,
// ranges, reads by number and enumerations checked against a sorted model
// after every step; the descriptor checks (never initialised, ended, stale
// copies); the results and messages of the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/code_page_literal.h"
#include "recoded_word_model.h"
#include "support/message_recorder.h"
#include "zul1.h"

namespace zul::test {
namespace {

using dbe::operator""_cp1251;

// Plain bytes owned by the caller, zeroed at construction. Copying the struct copies the bytes and
// nothing else, which is how a test below gets a descriptor that outlives its dictionary.
struct Descriptor {
    alignas(4) unsigned char bytes[ZUL_MEMORY_DICTIONARY_SIZE] = {};
    void *get() { return bytes; }
};

// Each test starts with a live, empty dictionary in `d`. A test may end or initialise `d` itself;
// TearDown then calls _SLVend once more, so ending a descriptor twice has to stay harmless.
class MemoryDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { _SLVinit(d.get()); }
    void TearDown() override { _SLVend(d.get()); }

    // The buffer works in both directions: the prefix goes in coded, each call leaves the next
    // word in it as decoded text, and that text is handed back unchanged to get the following
    // word. The size test stops a walk that does not end by itself.
    std::vector<std::string> enumerate(const std::string &codedPrefix) {
        std::vector<std::string> out;
        char buffer[256];
        // Copies the terminator too. There is no length check, so the coded prefix may have at
        // most 255 bytes.
        std::memcpy(buffer, codedPrefix.c_str(), codedPrefix.size() + 1);
        while (_SLVGetZNpzn(d.get(), buffer) == 1 && out.size() < 100000) out.emplace_back(buffer);
        return out;
    }

    Descriptor d;
    dbe::test::MessageRecorder messages;
};

// The whole dictionary against the model: the count, every word by number
// in both read forms, and the full enumeration.
void expectSame(Descriptor &d, const RecodedWordModel &model, bool full) {
    // Values no range can produce, so outputs that were left alone are recognisable.
    int32_t first = -5, last = -5;
    if (model.size() == 0) {
        // Never given a word: no range; emptied by removals: 1..0.
        if (_SLVrestNumb(&first, &last, "", d.get()) == 0) {
            EXPECT_EQ(last, 0);
        }
        // With an empty model there is nothing to read by number, so even a full check ends here.
        return;
    }
    ASSERT_EQ(_SLVrestNumb(&first, &last, "", d.get()), 0);
    ASSERT_EQ(first, 1);
    ASSERT_EQ(last, model.size());
    if (!full) return;
    int32_t n = 1;
    // model.words iterates in the order of the coded form, so counting up from 1 gives each word's
    // number. _SLVrestW returns the coded form and _SLVrestWP the text, both into the same buffer.
    for (const auto &[coded, text] : model.words) {
        char out[256] = "";
        _SLVrestW(n, out, d.get());
        ASSERT_EQ(std::string(out), coded) << n;
        _SLVrestWP(n, out, d.get());
        ASSERT_EQ(std::string(out), text) << n;
        ++n;
    }
    std::vector<std::string> expected;
    for (const auto &entry : model.words) expected.push_back(entry.second);
    // The loop may collect one word more than expected: with 3 expected words it stops after 4. An
    // enumeration that runs on therefore fails the comparison instead of looping forever.
    std::vector<std::string> got;
    char buffer[256] = "";
    while (_SLVGetZNpzn(d.get(), buffer) == 1 && got.size() <= expected.size()) got.emplace_back(buffer);
    ASSERT_EQ(got, expected);
}

// Every operation is applied to the model first, and the model's answer decides which return value
// the export must give. The step number in the assertions, with the traced seed, identifies a
// failing operation.
TEST_F(MemoryDictionaryTest, RandomOperationsMatchASortedModel) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // For the first seed this initialises a descriptor that SetUp already made live; for the
        // later ones it follows the _SLVend at the end of the loop.
        _SLVinit(d.get());
        RecodedWordModel model;
        RandomWords random(modelSeed(seed));
        const int operations = modelOperations(2000);
        for (int step = 0; step < operations; ++step) {
            const uint32_t kind = random.below(100);
            // One draw from 0 to 99 picks the operation: below 45 an add, 45 to 64 a removal, 65
            // to 84 a prefix range, and the rest a read by number, which is skipped while the
            // model is empty.
            if (kind < 45) {
                const std::string w = random.word(model);
                const bool isNew = model.add(w);
                if (random.below(2) == 0) {
                    ASSERT_EQ(_AddSLVP(w.c_str(), d.get()), isNew ? 1 : 2) << step;
                } else {
                    // The coded form takes a writable buffer, so it gets a string of its own. Both
                    // forms must report 1 for a new word and 2 for one already there, whichever
                    // form added it.
                    std::string coded = recoded(w);
                    ASSERT_EQ(_SLVadd(coded.data(), d.get()), isNew ? 1 : 2) << step;
                }
            } else if (kind < 65) {
                // About three removals in four name a word the model holds. The others use a
                // random word, which may still be present, so the result of model.remove decides
                // what is expected.
                const std::string w = model.size() > 0 && random.below(4) != 0
                                          ? model.at(1 + static_cast<int32_t>(random.below(static_cast<uint32_t>(model.size()))))
                                          : random.word(model);
                const bool present = model.remove(w);
                // Cleared here so that the count below belongs to this removal alone: none for a
                // present word, one for an absent word in either form.
                messages.clear();
                if (random.below(2) == 0) {
                    // The two forms differ for an absent word: the text form returns 0, the coded
                    // form -1.
                    ASSERT_EQ(_MinSLVP(w.c_str(), d.get()), present ? 1 : 0) << step;
                } else {
                    std::string coded = recoded(w);
                    ASSERT_EQ(_SLVmin(coded.data(), d.get()), present ? 1 : -1) << step;
                }
                ASSERT_EQ(messages.count(), present ? 0u : 1u);
            } else if (kind < 85) {
                const std::string p = random.prefix(model);
                const auto [first, last] = model.range(p);
                int32_t f = -7, l = -7;
                const int32_t r = _SLVrestNumb(&f, &l, recoded(p).c_str(), d.get());
                // A range with last below first means that no word begins with the prefix. The
                // export must then return -1 and leave both outputs at -7.
                if (model.size() == 0 || last < first) {
                    ASSERT_EQ(r, -1) << step;
                    ASSERT_EQ(f, -7);
                    ASSERT_EQ(l, -7);
                } else {
                    ASSERT_EQ(r, 0) << step;
                    ASSERT_EQ(f, first);
                    ASSERT_EQ(l, last);
                    // Enumerating by the prefix must give the same words as reading the range by
                    // number: a range of 4 to 6 means words 4, 5 and 6 in that order.
                    std::vector<std::string> expected;
                    for (int32_t n = first; n <= last; ++n) expected.push_back(model.at(n));
                    ASSERT_EQ(enumerate(recoded(p)), expected) << step;
                }
            } else if (model.size() > 0) {
                const auto n = 1 + static_cast<int32_t>(random.below(static_cast<uint32_t>(model.size())));
                char out[256] = "";
                _SLVrestWP(n, out, d.get());
                ASSERT_EQ(std::string(out), model.at(n)) << step;
            }
            // The count is compared after every step. The full walk costs time in proportion to
            // the dictionary, so it runs at steps 0, 200, 400 and so on, and once more after the
            // loop.
            expectSame(d, model, step % 200 == 0);
        }
        expectSame(d, model, true);
        _SLVend(d.get());
    }
}

TEST_F(MemoryDictionaryTest, ADescriptorThatNamesNoLiveDictionaryIsRefused) {
    ASSERT_EQ(_AddSLVP("\xC0\xC1", d.get()), 1);
    // A stale copy of the descriptor, taken while it was live.
    Descriptor copy = d;
    _SLVend(d.get());
    Descriptor never;  // all zero, never initialised
    Descriptor garbage;
    std::memset(garbage.bytes, 0xA5, sizeof garbage.bytes);
    for (Descriptor *bad : {&d, &copy, &never, &garbage}) {
        char word[] = "\x80\x81";
        int32_t first = -3, last = -3;
        char out[64] = "untouched";
        EXPECT_EQ(_SLVadd(word, bad->get()), -1);
        // A refused descriptor leaves the word as it was. This differs from a failed add or
        // removal on a live dictionary, which raises the bytes by 0x40.
        EXPECT_STREQ(word, "\x80\x81");
        EXPECT_EQ(_AddSLVP("\xC0", bad->get()), 0);
        EXPECT_EQ(_SLVmin(word, bad->get()), -1);
        EXPECT_EQ(_MinSLVP("\xC0", bad->get()), 0);
        EXPECT_EQ(_SLVrestNumb(&first, &last, "", bad->get()), -1);
        EXPECT_EQ(first, -3);
        _SLVrestW(1, out, bad->get());
        _SLVrestWP(1, out, bad->get());
        EXPECT_STREQ(out, "untouched");
        EXPECT_EQ(_SLVGetZNpzn(bad->get(), out), 0);
        _SLVend(bad->get());
    }
    // Refusals are silent; the failures on a live dictionary in the other tests do show messages.
    EXPECT_EQ(messages.count(), 0u);
    // A new dictionary (possibly at the old address) is not reached through
    // the stale copy.
    _SLVinit(d.get());
    ASSERT_EQ(_AddSLVP("\xC0\xC1", d.get()), 1);
    char word[] = "\x80";
    EXPECT_EQ(_SLVadd(word, copy.get()), -1);
    int32_t first = 0, last = 0;
    EXPECT_EQ(_SLVrestNumb(&first, &last, "", d.get()), 0);
    // One word, so the add through the stale copy did not land in the new dictionary.
    EXPECT_EQ(last, 1);
    // A null word is refused with -1. The two null descriptor calls after it have no result to
    // check; they pass by returning.
    EXPECT_EQ(_SLVadd(nullptr, d.get()), -1);
    _SLVinit(nullptr);
    _SLVend(nullptr);
}

TEST_F(MemoryDictionaryTest, AFreshDictionaryAnswersEmptyAndTheFirstAddLaysItOut) {
    int32_t first = -3, last = -3;
    EXPECT_EQ(_SLVrestNumb(&first, &last, "", d.get()), -1);
    EXPECT_EQ(_SLVrestNumb(&first, &last, "\x80", d.get()), -1);
    EXPECT_EQ(first, -3);
    char out[64] = "untouched";
    _SLVrestW(1, out, d.get());
    // The two reads treat a missing word differently: _SLVrestW reports it and leaves the buffer
    // alone, while _SLVrestWP empties the buffer.
    EXPECT_STREQ(out, "untouched");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "N 1");
    EXPECT_EQ(messages.last().caption, "Ошибка при восстановлении слова"_cp1251);
    _SLVrestWP(1, out, d.get());
    EXPECT_STREQ(out, "");
    char buffer[64] = "";
    EXPECT_EQ(_SLVGetZNpzn(d.get(), buffer), 0);

    char word[] = "\x85\x86";
    EXPECT_EQ(_SLVadd(word, d.get()), 1);
    EXPECT_EQ(_SLVadd(word, d.get()), 2);
    EXPECT_EQ(_AddSLVP("\xC0\xC1", d.get()), 1);
    EXPECT_EQ(_AddSLVP("\xC0\xC1", d.get()), 2);
    // Four adds of two different words leave the numbers 1 to 2, as a repeated add takes no
    // number.
    EXPECT_EQ(_SLVrestNumb(&first, &last, "", d.get()), 0);
    EXPECT_EQ(last, 2);
    // Ended and initialised again: empty once more.
    _SLVend(d.get());
    _SLVinit(d.get());
    first = last = -3;
    EXPECT_EQ(_SLVrestNumb(&first, &last, "", d.get()), -1);
    EXPECT_EQ(_SLVadd(word, d.get()), 1);
    // Initialised while in use: the old words are gone.
    _SLVinit(d.get());
    EXPECT_EQ(_SLVrestNumb(&first, &last, "", d.get()), -1);
}

TEST_F(MemoryDictionaryTest, FailuresGiveTheirValuesAndMessages) {
    char word[] = "\x85\x86";
    ASSERT_EQ(_SLVadd(word, d.get()), 1);
    messages.clear();
    // A character without a code: not codable, nothing changes.
    EXPECT_EQ(_AddSLVP("\xC0!", d.get()), -1);
    // A word that cannot be coded gives -1 without a message, so the caller can tell it from an
    // absent word, for which this form gives 0 and a message.
    EXPECT_EQ(_MinSLVP("\xC0!", d.get()), -1);
    EXPECT_EQ(messages.count(), 0u);
    // An absent word: the removal shows it raised by 0x40 and keeps that.
    char absent[] = "\x81\x82";
    EXPECT_EQ(_SLVmin(absent, d.get()), -1);
    // The export rewrites the caller's buffer: 0x81 + 0x40 = 0xC1 and 0x82 + 0x40 = 0xC2. A caller
    // that needs the coded word afterwards must keep a copy.
    EXPECT_STREQ(absent, "\xC1\xC2");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "\xC1\xC2");
    EXPECT_EQ(messages.last().caption, "Ошибка при удалении слова"_cp1251);
    EXPECT_EQ(_MinSLVP("\xC1", d.get()), 0);
    EXPECT_EQ(messages.last().caption, "Ошибка при удалении слова"_cp1251);
    // A word too long for the page store fails with the add's message.
    std::string tooLong(230, '\x81');
    EXPECT_EQ(_SLVadd(tooLong.data(), d.get()), -1);
    EXPECT_EQ(messages.last().caption, "Ошибка при добавлении слова"_cp1251);
    EXPECT_EQ(static_cast<unsigned char>(tooLong[0]), 0xC1);
    // A prefix too long to code is no range, and leaves both outputs.
    int32_t first = -3, last = -3;
    std::string longPrefix(300, '\x85');
    EXPECT_EQ(_SLVrestNumb(&first, &last, longPrefix.c_str(), d.get()), -1);
    // A short, codable prefix fails in the same way when nothing begins with it; the dictionary
    // holds just 0x85 0x86.
    EXPECT_EQ(_SLVrestNumb(&first, &last, "\x87", d.get()), -1);
    EXPECT_EQ(first, -3);
    EXPECT_EQ(last, -3);
    // A read past the last word.
    char out[64] = "untouched";
    _SLVrestW(2, out, d.get());
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(messages.last().text, "N 2");
}

TEST_F(MemoryDictionaryTest, EnumerationEndsEarlyAndSpansSeveralBlocks) {
    // Enough words of 12 codes each to fill several 30,000-byte blocks.
    std::vector<std::string> coded;
    // Writes i into the last four places, lowest at the end, shifting by 5 bits but reducing
    // modulo 26. Different i can therefore give the same word: 0 and 26 both end in four 0x80
    // bytes.
    for (int i = 0; i < 9000; ++i) {
        std::string w(12, '\x80');
        for (int k = 0; k < 4; ++k) w[static_cast<std::size_t>(11 - k)] = static_cast<char>(0x80 + (i >> (5 * k)) % 26);
        coded.push_back(w);
    }
    // Byte order is the order the enumeration must follow. The duplicates have to go as well,
    // because the loop below expects 1 from every add and a repeated word would give 2.
    std::sort(coded.begin(), coded.end());
    coded.erase(std::unique(coded.begin(), coded.end()), coded.end());
    for (auto w : coded) ASSERT_EQ(_SLVadd(w.data(), d.get()), 1);
    char buffer[256] = "";
    std::size_t n = 0;
    while (_SLVGetZNpzn(d.get(), buffer) == 1) {
        // Guards the index into `coded` should the enumeration give too many words.
        ASSERT_LT(n, coded.size());
        std::string expected = coded[n];
        char decoded[64];
        // The enumeration returns text while `coded` holds codes, so the expected word is decoded
        // before comparing.
        _backWord(expected.c_str(), decoded);
        ASSERT_STREQ(buffer, decoded) << n;
        ++n;
    }
    EXPECT_EQ(n, coded.size());
    // Started, then ended early by a buffer that begins with 0x01.
    buffer[0] = '\0';
    ASSERT_EQ(_SLVGetZNpzn(d.get(), buffer), 1);
    // After this the enumeration is over, and the next call starts a new one from whatever prefix
    // the buffer holds.
    buffer[0] = 0x01;
    EXPECT_EQ(_SLVGetZNpzn(d.get(), buffer), 0);
    // The first eight bytes of every word are 0x80, so this prefix selects all of them and the
    // count must match the full run.
    std::strcpy(buffer, "\x80\x80");
    std::size_t again = 0;
    while (_SLVGetZNpzn(d.get(), buffer) == 1) ++again;
    EXPECT_EQ(again, coded.size());
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
}  // namespace zul::test
