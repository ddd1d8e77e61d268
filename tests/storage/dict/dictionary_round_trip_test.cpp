// A real-sized dictionary through the exports: words added in random order,
// closed, reopened, every number, text, range and enumeration compared with
// a sorted model; then half the words removed and everything compared again.
// DBE_DICT_WORDS sets the number of words (default 100,000).
#include <cstdlib>

#include "dictionary_fixture.h"

namespace zul::test {
namespace {

std::size_t wordCount() {
    if (const char *text = std::getenv("DBE_DICT_WORDS")) {
        const long n = std::strtol(text, nullptr, 10);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return 100'000;
}

// The words of the dictionary sorted by their codes, with the codes.
class SortedModel {
public:
    explicit SortedModel(const std::vector<std::string> &words) {
        entries_.reserve(words.size());
        for (const auto &w : words) entries_.emplace_back(coded866(w), w);
        std::sort(entries_.begin(), entries_.end());
    }

    std::size_t size() const { return entries_.size(); }
    const std::string &word(std::size_t i) const { return entries_[i].second; }

    // Numbers first..last of the words that begin with prefix (last < first
    // when there is none).
    std::pair<int32_t, int32_t> range(const std::string &prefix) const {
        const std::string code = coded866(prefix);
        const auto begin = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(code, std::string()));
        auto end = begin;
        while (end != entries_.end() && end->first.compare(0, code.size(), code) == 0) ++end;
        return {static_cast<int32_t>(begin - entries_.begin()) + 1, static_cast<int32_t>(end - entries_.begin())};
    }

    std::vector<std::string> wordsOf(const std::string &prefix) const {
        const auto [first, last] = range(prefix);
        std::vector<std::string> out;
        for (int32_t n = first; n <= last; ++n) out.push_back(word(static_cast<std::size_t>(n - 1)));
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

class RoundTrip : public DictionaryTest {
protected:
    // Prefixes of one to three characters of some words, a few that begin no
    // word, and the empty one.
    static std::vector<std::string> prefixesOf(const std::vector<std::string> &words) {
        std::vector<std::string> prefixes = {"", "Ъ"_cp866 + std::string("Ъ"_cp866) + "Ъ"_cp866, "zzz"};
        std::mt19937 random(7);
        for (int i = 0; i < 300; ++i) {
            const std::string &w = words[random() % words.size()];
            prefixes.push_back(w.substr(0, 1 + random() % 3));
        }
        return prefixes;
    }

    // Every word, number, range and enumeration of the open dictionary h
    // against the model.
    void expectDictionary(int32_t h, const SortedModel &model, const std::vector<std::string> &absent,
                          const std::vector<std::string> &prefixes) {
        for (std::size_t i = 0; i < model.size(); ++i) {
            int32_t number = 0, length = 0;
            ASSERT_EQ(_YES_WORD1(h, model.word(i).c_str(), &number, &length), 1) << i;
            ASSERT_EQ(number, static_cast<int32_t>(i + 1));
            ASSERT_EQ(wordAt(number, h), model.word(i)) << number;
        }
        for (const auto &w : absent) {
            int32_t number = 0, length = 0;
            ASSERT_EQ(_YES_WORD1(h, w.c_str(), &number, &length), 0) << w;
        }
        int32_t first = 1, last = 0;
        ASSERT_EQ(_SLV_RESTNUMB1(&first, &last, "", h), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, static_cast<int32_t>(model.size()));
        std::vector<std::string> all;
        for (std::size_t i = 0; i < model.size(); ++i) all.push_back(model.word(i));
        EXPECT_EQ(enumerate("", h), all);
        for (const auto &prefix : prefixes) {
            const auto [from, to] = model.range(prefix);
            first = 1;
            last = 0;
            const int32_t result = _SLV_RESTNUMB1(&first, &last, prefix.c_str(), h);
            if (to >= from) {
                ASSERT_EQ(result, 0) << prefix;
                EXPECT_EQ(first, from) << prefix;
                EXPECT_EQ(last, to) << prefix;
            } else {
                EXPECT_EQ(result, -1) << prefix;
                EXPECT_EQ(first, 1);
                EXPECT_EQ(last, 0);
            }
            EXPECT_EQ(enumerate(prefix, h), model.wordsOf(prefix)) << prefix;
        }
    }
};

TEST_F(RoundTrip, RealSizedDictionaryAgreesWithItsModelBeforeAndAfterRemovals) {
    const std::vector<std::string> words = randomWords(wordCount(), 2027);
    const std::vector<std::string> prefixes = prefixesOf(words);

    const int32_t w = _SLV_INIT1("big", 0);
    ASSERT_GE(w, 0);
    for (const auto &word : words) ASSERT_EQ(_SLV_ADDR1(word.c_str(), w), 1) << word;
    _SLV_END1(w);

    const SortedModel full(words);
    int32_t r = _SLV_INIT1("big", 1);
    ASSERT_GE(r, 0);
    expectDictionary(r, full, {}, prefixes);
    _SLV_END1(r);

    // Every other word of the adding order goes.
    std::vector<std::string> kept, removed;
    for (std::size_t i = 0; i < words.size(); ++i) (i % 2 ? removed : kept).push_back(words[i]);
    const int32_t m = _SLV_INIT1("big", 0);
    ASSERT_GE(m, 0);
    for (const auto &word : removed) {
        std::string copy = word;
        ASSERT_EQ(_SLV_MIN1(copy.data(), m), 1) << word;
    }
    _SLV_END1(m);

    const SortedModel half(kept);
    const std::vector<std::string> someRemoved(removed.begin(), removed.begin() + std::min<std::ptrdiff_t>(1000, std::ssize(removed)));
    r = _SLV_INIT1("big", 1);
    ASSERT_GE(r, 0);
    expectDictionary(r, half, someRemoved, prefixes);
    _SLV_END1(r);
    // A writable open sees the same, and its close without a change keeps
    // the file as it was.
    const std::string saved = fileOf("big");
    r = _SLV_INIT1("big", 0);
    ASSERT_GE(r, 0);
    expectDictionary(r, half, someRemoved, prefixes);
    _SLV_END1(r);
    EXPECT_EQ(fileOf("big"), saved);
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
}  // namespace zul::test
