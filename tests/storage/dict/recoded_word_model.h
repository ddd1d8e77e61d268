// A plain model of a dictionary of recoded words (text mode 0) for the
// model-based tests of memory dictionaries and dictionary sets: the words
// as CP1251 texts keyed by their 5-bit codes, whose byte order is the
// dictionary's order, and a seeded source of random words and prefixes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/dict/word_recoding.h"

namespace zul::test {

// Seeded cases move to other seeds with DBE_MODEL_SEED; DBE_MODEL_OPS sets
// the number of operations of a run.
inline unsigned modelSeed(unsigned base) {
    const char *env = std::getenv("DBE_MODEL_SEED");
    return base + (env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 0u);
}
inline int modelOperations(int byDefault) {
    const char *env = std::getenv("DBE_MODEL_OPS");
    return env ? std::atoi(env) : byDefault;
}

inline std::string recoded(const std::string &cp1251) {
    auto coded = recodeWord(cp1251, true);
    return coded ? *coded : std::string();
}

class RecodedWordModel {
public:
    // coded form -> CP1251 text, in the dictionary's order
    std::map<std::string, std::string> words;

    bool contains(const std::string &text) const { return words.count(recoded(text)) != 0; }
    bool add(const std::string &text) { return words.emplace(recoded(text), text).second; }
    bool remove(const std::string &text) { return words.erase(recoded(text)) != 0; }

    // The 1-based numbers of the words whose codes begin with those of the
    // prefix; last < first when there is none.
    std::pair<int32_t, int32_t> range(const std::string &prefix) const {
        const std::string c = recoded(prefix);
        const auto begin = words.lower_bound(c);
        auto end = begin;
        while (end != words.end() && end->first.compare(0, c.size(), c) == 0) ++end;
        const auto first = static_cast<int32_t>(std::distance(words.begin(), begin)) + 1;
        return {first, first + static_cast<int32_t>(std::distance(begin, end)) - 1};
    }
    // Word number n (1-based).
    const std::string &at(int32_t n) const {
        auto it = words.begin();
        std::advance(it, n - 1);
        return it->second;
    }
    int32_t size() const { return static_cast<int32_t>(words.size()); }
};

// Random CP1251 words of the recoding's alphabet that come back unchanged
// from a round trip: mostly extensions of words already there, so that
// words share prefixes and pages split.
class RandomWords {
public:
    explicit RandomWords(unsigned seed) : rng_(seed) {}

    std::string word(const RecodedWordModel &model) {
        std::string t;
        if (!model.words.empty() && rng_() % 10 < 6) {
            const std::string &base = model.at(1 + static_cast<int32_t>(rng_() % model.words.size()));
            t = base.substr(0, rng_() % (base.size() + 1));
        }
        const auto r = rng_() % 100;
        const std::size_t extra = r < 85 ? 1 + rng_() % 6 : 1 + rng_() % 30;
        for (std::size_t i = 0; i < extra && t.size() < 60; ++i) t += kAlphabet[rng_() % kAlphabet.size()];
        return t;
    }
    std::string prefix(const RecodedWordModel &model) {
        std::string w = word(model);
        return w.substr(0, rng_() % (w.size() + 1));
    }
    uint32_t below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(rng_() % n); }

private:
    // Cyrillic capitals and small letters (Ъ and ы among them, which live in
    // other groups), Latin letters, digits and a blank.
    inline static const std::string kAlphabet =
        "\xC0\xC1\xC2\xCA\xDA\xDB\xE0\xE1\xE2\xEA\xFB\xFF" "ABZabz019 ";
    std::mt19937 rng_;
};

}  // namespace zul::test
