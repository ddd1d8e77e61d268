// Tests of single dictionaries through the exports: each test runs in a
// temporary folder of its own with a started engine whose base folder is
// "data\" and whose system folder is "sys\" (both inside the folder).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/code_pages.h"
#include "common/code_page_literal.h"
#include "storage/dict/dictionary_state.h"
#include "storage/dict/dictionary_table.h"
#include "storage/pages/word_coding.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"
#include "zul1.h"

namespace zul::test {

using dbe::operator""_cp1251;
using dbe::operator""_cp866;

// Little-endian 16-bit fields.
inline std::string u16(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// Coded form of a CP866 word: the dictionary's order is the order of these.
inline std::string coded866(const std::string &word) {
    uint8_t out[pages::kCodedRoom];
    const int n = pages::codeText(word.c_str(), pages::TextMode::Cp866, out);
    return n < 0 ? std::string() : std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
}

// Sorts words by their codes.
inline void sortCoded(std::vector<std::string> &words) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(words.size());
    for (auto &w : words) keyed.emplace_back(coded866(w), w);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = keyed[i].second;
}

// Distinct CP866 words of 1 to 16 characters: Cyrillic letters mostly, some
// Latin letters, digits, blanks and the odd rare byte.
inline std::vector<std::string> randomWords(std::size_t count, uint32_t seed) {
    static const std::string alphabet =
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё"_cp866 +
        std::string("ABCXYZabcxyz0123456789 -.\"№"_cp866);
    std::mt19937 random(seed);
    std::set<std::string> seen;
    std::vector<std::string> words;
    while (words.size() < count) {
        const std::size_t length = 1 + random() % 16;
        std::string w;
        for (std::size_t i = 0; i < length; ++i) {
            // Cyrillic letters three times out of four.
            const std::size_t pick = random() % 4 != 0 ? random() % 66 : random() % alphabet.size();
            w.push_back(alphabet[pick]);
        }
        if (w.front() == ' ' || w.back() == ' ') continue;
        if (coded866(w).empty()) continue;
        if (seen.insert(w).second) words.push_back(w);
    }
    return words;
}

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.enter();
        std::filesystem::create_directory(dir.file("data"));
        std::filesystem::create_directory(dir.file("sys"));
        dir.write("zul_arx.ini", ".\nHRDT\ndata\\\n0,0\n0\n0\n");
        state = reinterpret_cast<DictionaryState *>(INIT_SYST("sys\\"));
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->table, nullptr);
        messages.clear();
    }
    void TearDown() override { STOP_SYST(); }

    // Bytes of a dictionary file of the base folder.
    std::string fileOf(const std::string &base) const { return dir.read("data/" + base + ".ADM"); }
    void writeFile(const std::string &base, const std::string &bytes) const {
        dir.write("data/" + base + ".ADM", bytes);
    }
    bool exists(const std::string &base) const { return std::filesystem::exists(dir.file("data/" + base + ".ADM")); }

    // A writable dictionary with the words added through _SLV_ADDR1, closed.
    void makeDictionary(const std::string &base, const std::vector<std::string> &words) {
        const int32_t h = _SLV_INIT1(base.c_str(), 0);
        ASSERT_GE(h, 0);
        for (const auto &w : words) ASSERT_EQ(_SLV_ADDR1(w.c_str(), h), 1) << w;
        _SLV_END1(h);
    }

    // Every word of a prefix through the enumeration.
    static std::vector<std::string> enumerate(const std::string &prefix, int32_t h) {
        std::vector<std::string> out;
        char buffer[256];
        std::memcpy(buffer, prefix.c_str(), prefix.size() + 1);
        while (_SLV_GETZNPZNN1(buffer, h) == 1) {
            out.emplace_back(buffer);
            if (out.size() > 10'000'000) break;
        }
        return out;
    }

    static std::string wordAt(int32_t number, int32_t h) {
        char buffer[256] = "";
        _SLV_RESTW1(number, buffer, h);
        return buffer;
    }

    TempFolder dir;
    dbe::test::MessageRecorder messages;
    DictionaryState *state = nullptr;
};

}  // namespace zul::test
