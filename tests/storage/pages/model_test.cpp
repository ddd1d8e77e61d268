// Seeded random adds and removals checked against a sorted model of the
// coded words after every step, with the structural checker, in both kinds
// and both text modes, and again after the pages are written as a block and
// read back. DBE_MODEL_OPS sets the number of operations (small by default),
// DBE_MODEL_SEED other seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "page_store_harness.h"
#include "storage/pages/word_coding.h"

namespace {
using namespace zul::pages;
using zul::pages::test::MemoryDictionary;

using zul::pages::test::modelOps;
using zul::pages::test::modelSeedOffset;

// Operations of a case unless DBE_MODEL_OPS says otherwise.
constexpr int kDefaultOps = 1500;

struct ModelCase {
    bool kind1;
    TextMode mode;
    unsigned seed;
    // Adds by operation 252: a dictionary without split segments, whose
    // pages split only within segment 0.
    bool bulk = false;
};

std::string coded(const std::string &text, TextMode mode) {
    uint8_t out[kCodedRoom + 4];
    const int n = codeText(text.c_str(), mode, out);
    return n < 0 ? std::string() : std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
}

class Model : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override {
        const auto &c = GetParam();
        rng.seed(c.seed + modelSeedOffset());
        mode = c.mode;
        kind1 = c.kind1;
        bulk = c.bulk;
        if (mode == TextMode::Cp1251)
            alphabet = {"\xC0", "\xC1", "\xC2", "\xE0", "\xE1", " ", "1", "\xF8", "\xA8", "Z"};
        else
            alphabet = {"\x80", "\x81", "\x82", "\xA0", "\xA1", " ", "1", "\xE8", "\xF0", "Z"};
    }

    std::string randomText() {
        std::string t;
        if (!words.empty() && rng() % 10 < 7) {
            auto it = words.begin();
            std::advance(it, static_cast<long>(rng() % words.size()));
            t = it->second.substr(0, rng() % (it->second.size() + 1));
        }
        const auto r = rng() % 100;
        const std::size_t extra = r < 80 ? 1 + rng() % 6 : r < 97 ? 1 + rng() % 40 : 100 + rng() % 130;
        for (std::size_t i = 0; i < extra; ++i) t += alphabet[rng() % alphabet.size()];
        return t;
    }

    std::string prefixByte() const { return mode == TextMode::Cp1251 ? "\x02" : "\x01"; }
    uint16_t op(uint16_t plain, uint16_t valued) const { return kind1 ? valued : plain; }

    uint32_t rankOf(const std::string &c) const {
        return static_cast<uint32_t>(std::distance(words.begin(), words.lower_bound(c)));
    }

    // The text of a random add or removal: most removals take a word of the set.
    std::string changeText(bool add) {
        if (!add && rng() % 10 < 8) {
            auto it = words.begin();
            std::advance(it, static_cast<long>(rng() % words.size()));
            return it->second;
        }
        return randomText();
    }

    void step() {
        const bool add = words.empty() || rng() % 100 < 65;
        const std::string text = changeText(add);
        const std::string c = coded(text, mode);
        const bool present = !c.empty() && words.count(c) > 0;
        // An add or removal that fails (or finds nothing to do) leaves every
        // byte as it was.
        // (A set without segments gets its empty header page at the first
        // request; that is no change of the dictionary.)
        const bool changes = add ? !c.empty() && !present : present;
        const bool compare = !changes && d.set().segmentCount > 0;
        const std::vector<uint8_t> before = compare ? d.block() : std::vector<uint8_t>();
        if (add) {
            const auto o = d.run(bulk ? uint16_t{kOpBulkAdd} : op(kOpAdd, kOpAddValue), prefixByte() + text);
            if (c.empty()) {
                ASSERT_EQ(o.code, -1) << "a word that cannot be coded";
            } else if (present) {
                ASSERT_EQ(o.code, kPresent);
            } else {
                ASSERT_EQ(o.code, 1) << "add of " << c.size() << " codes";
                words[c] = text;
            }
        } else {
            const auto o = d.run(op(kOpRemove, kOpRemoveValue), text);
            if (present) {
                ASSERT_EQ(o.code, 1);
                words.erase(c);
            } else {
                ASSERT_TRUE(o.code == -1 || o.code == 0);
            }
        }
        if (compare) {
            ASSERT_EQ(d.block(), before) << (add ? "failed add" : "failed removal");
        }
        const std::string fault = d.check();
        if (!fault.empty() && std::getenv("DBE_MODEL_DEBUG")) {
            std::fprintf(stderr, "op %s word %zu codes present %d\n", add ? "add" : "remove", c.size(), int(present));
            uint32_t n = 1;
            for (const auto &[w, t] : words) {
                const auto f = d.run(op(kOpFind, kOpFindValue), t);
                if (f.code != 1) std::fprintf(stderr, "missing #%u len %zu %s\n", n, w.size(), w == c ? "(the added word)" : "");
                ++n;
            }
        }
        ASSERT_EQ(fault, "") << "after " << (add ? "adding " : "removing ") << c.size() << " codes";
        if (!c.empty()) {
            const auto f = d.run(op(kOpFind, kOpFindValue), text);
            ASSERT_EQ(f.code, words.count(c) ? 1 : 0);
            ASSERT_EQ(f.number, rankOf(c) + 1);
        }
    }

    void verifyAll() {
        uint32_t n = 1;
        for (const auto &[c, text] : words) {
            const auto f = d.run(op(kOpFind, kOpFindValue), text);
            ASSERT_EQ(f.code, 1);
            ASSERT_EQ(f.number, n);
            const auto t = d.byNumber(op(kOpTextByNumber, kOpTextByNumberValue), n);
            ASSERT_EQ(t.code, 1);
            char decoded[kCodedRoom + 4];
            decodeText(reinterpret_cast<const uint8_t *>(c.data()), static_cast<int>(c.size()), mode, decoded);
            ASSERT_EQ(t.text, std::string(decoded)) << "word " << n;
            if (kind1) {
                uint8_t suffix[4];
                const std::string s(reinterpret_cast<char *>(suffix),
                                    static_cast<std::size_t>(writeSuffix(static_cast<uint8_t>(f.second), suffix)));
                ASSERT_EQ(d.byNumber(kOpTextSuffixByNumber, n).text, c + s);
                ASSERT_EQ(d.run(kOpTextWithSuffix, text).text, c + s);
                ASSERT_EQ(d.run(kOpWordValueExists, c + s).code, 1);
            }
            ++n;
        }
        ASSERT_EQ(d.byNumber(op(kOpTextByNumber, kOpTextByNumberValue), n).code, words.empty() ? 0 : 0);
        // Absent words take the place of their rank.
        for (int i = 0; i < 20; ++i) {
            const std::string text = randomText();
            const std::string c = coded(text, mode);
            if (c.empty() || words.count(c)) continue;
            const auto f = d.run(op(kOpFind, kOpFindValue), text);
            ASSERT_EQ(f.code, 0);
            ASSERT_EQ(f.number, rankOf(c) + 1);
        }
        // Prefix ranges.
        for (int i = 0; i < 20 && !words.empty(); ++i) {
            const std::string text = randomText();
            const std::string p = coded(text, mode);
            if (p.empty()) continue;
            std::string after = p;
            after.back() = static_cast<char>(after.back() + 1);
            const uint32_t first = rankOf(p) + 1;
            const uint32_t last = rankOf(after);
            const auto r = d.run(op(kOpRange, kOpRangeValue), text);
            ASSERT_EQ(r.number, first);
            ASSERT_EQ(r.second, last);
            if (last >= first) {
                ASSERT_EQ(r.code, 1);
            }
        }
        // Block restores of exactly the asked words.
        if (!words.empty()) {
            std::vector<std::string> texts;
            for (const auto &[c, text] : words) {
                char decoded[kCodedRoom + 4];
                decodeText(reinterpret_cast<const uint8_t *>(c.data()), static_cast<int>(c.size()), mode, decoded);
                texts.emplace_back(decoded);
            }
            const uint32_t from = 1 + static_cast<uint32_t>(rng() % words.size());
            d.blockLimit = 1 + static_cast<uint32_t>(rng() % 40);
            std::vector<uint8_t> block(2000, 0xEE);
            put16(block.data(), 1500);
            const auto o = d.run(op(kOpBlockRestore, kOpBlockRestoreValue), "", from, block.data());
            ASSERT_EQ(o.code, 1);
            const uint32_t lastWritten = o.number;
            ASSERT_GE(lastWritten, from);
            ASSERT_LE(lastWritten - from + 1, d.blockLimit);
            const char *p = reinterpret_cast<const char *>(block.data() + 2);
            for (uint32_t k = from; k <= lastWritten; ++k) {
                ASSERT_EQ(std::string(p), texts[k - 1]);
                p += std::strlen(p) + 1;
            }
            ASSERT_EQ(*p, 0);
            d.blockLimit = 10000;
        }
    }

    std::mt19937 rng;
    TextMode mode = TextMode::Cp866;
    bool kind1 = false;
    bool bulk = false;
    std::vector<std::string> alphabet;
    std::map<std::string, std::string> words;
    MemoryDictionary d;
};

TEST_P(Model, AgreesWithSortedWords) {
    const int ops = modelOps(kDefaultOps);
    const int every = ops > 3000 ? 500 : 100;
    for (int i = 0; i < ops; ++i) {
        ASSERT_NO_FATAL_FAILURE(step()) << "step " << i;
        if (i % every == every - 1) {
            ASSERT_NO_FATAL_FAILURE(verifyAll()) << "step " << i;
        }
    }
    ASSERT_NO_FATAL_FAILURE(verifyAll());
    int pages = 0;
    for (int s = 0; s < d.set().segmentCount; ++s) pages += d.set().lastPage[s] + 1;
    RecordProperty("segments", d.set().segmentCount);
    RecordProperty("pages", pages);
    if (std::getenv("DBE_MODEL_DEBUG")) std::fprintf(stderr, "segments %d pages %d words %zu\n", d.set().segmentCount, pages, words.size());
    // The same after a write and a read of the block, writable and read-only.
    const auto block = d.block();
    for (const bool readOnly : {false, true}) {
        ASSERT_EQ(d.load(block, readOnly), 1);
        ASSERT_EQ(d.check(), "");
        ASSERT_NO_FATAL_FAILURE(verifyAll());
        EXPECT_EQ(d.block(), block);
    }
    // The reloaded writable set takes further changes.
    ASSERT_EQ(d.load(block, false), 1);
    for (int i = 0; i < ops / 5; ++i) ASSERT_NO_FATAL_FAILURE(step()) << "step " << i << " after reload";
    ASSERT_NO_FATAL_FAILURE(verifyAll());
}

// Finds (also with the block restore from their place) and reads by number
// between the changes meet pages that walks have
// checked whole since the last change and read without the checks, and
// bodies that the body index holds since then: every answer is the model's
// and that of a twin whose walks are always checked and never indexed (its
// change count moves before every request), also right after an add or a
// removal changed (split, converted, moved the entries of) a page that was
// checked, or a body that was indexed, before it.
TEST_P(Model, LookUpsBetweenChangesAnswerAsTheModelAndTheCheckedWalks) {
    MemoryDictionary twin;
    twin.checkedWalks = true;
    // Enough changes for pages to split and segments to be made.
    const int ops = modelOps(kDefaultOps) * 4;
    std::string near;  // the text of the last change: its pages changed
    int markedSeen = 0;
    auto same = [](const zul::pages::test::Outcome &a, const zul::pages::test::Outcome &b) {
        return a.code == b.code && a.number == b.number && a.second == b.second && a.matched == b.matched &&
               a.text == b.text;
    };
    auto textOf = [&](const std::string &c) {
        char decoded[kCodedRoom + 4];
        decodeText(reinterpret_cast<const uint8_t *>(c.data()), static_cast<int>(c.size()), mode, decoded);
        return std::string(decoded);
    };
    for (int i = 0; i < ops; ++i) {
        // A burst of look-ups near the last change and anywhere.
        const int burst = static_cast<int>(rng() % 14);
        for (int k = 0; k < burst; ++k) {
            if (rng() % 4 == 0) {
                // A find with the block restore from its place, as a keyed
                // look-up of the statement layer asks it.
                const std::string text = !near.empty() && k % 2 == 0 ? near : randomText();
                d.blockLimit = twin.blockLimit = 1 + static_cast<uint32_t>(rng() % 3);
                std::vector<uint8_t> block(602, 0xCC);
                put16(block.data(), 600);
                std::vector<uint8_t> checkedBlock = block;
                const FindBlockResult got = d.findAndBlock(text, block);
                const FindBlockResult checked = twin.findAndBlock(text, checkedBlock);
                ASSERT_EQ(got.find, checked.find) << "step " << i;
                ASSERT_EQ(got.number, checked.number) << "step " << i;
                ASSERT_EQ(got.blockRead, checked.blockRead) << "step " << i;
                ASSERT_EQ(got.block, checked.block) << "step " << i;
                ASSERT_EQ(d.engine().result.number, twin.engine().result.number) << "step " << i;
                ASSERT_EQ(block, checkedBlock) << "step " << i;
            } else if (rng() % 2 == 0) {
                std::string text = k % 3 == 0 && !near.empty() ? near : randomText();
                if (k % 3 == 1 && !near.empty()) text = near + alphabet[rng() % alphabet.size()];
                const std::string c = coded(text, mode);
                const auto got = d.run(op(kOpFind, kOpFindValue), text);
                ASSERT_TRUE(same(got, twin.run(op(kOpFind, kOpFindValue), text))) << "find, step " << i;
                if (!c.empty() && !words.empty()) {
                    ASSERT_EQ(got.code, words.count(c) ? 1 : 0) << "step " << i;
                    ASSERT_EQ(got.number, rankOf(c) + 1) << "step " << i;
                }
            } else {
                const uint32_t around = near.empty() ? 1 : rankOf(coded(near, mode)) + 1;
                const uint32_t n = k % 2 == 0 ? around - 1 + static_cast<uint32_t>(rng() % 3)
                                              : 1 + static_cast<uint32_t>(rng() % (words.size() + 1));
                const auto got = d.byNumber(op(kOpTextByNumber, kOpTextByNumberValue), n);
                ASSERT_TRUE(same(got, twin.byNumber(op(kOpTextByNumber, kOpTextByNumberValue), n)))
                    << "text by number, step " << i;
                if (n == 0) continue;
                const bool exists = n <= words.size();
                ASSERT_EQ(got.code, exists ? 1 : 0) << "step " << i << " number " << n;
                if (exists) {
                    auto it = words.begin();
                    std::advance(it, static_cast<long>(n - 1));
                    ASSERT_EQ(got.text, textOf(it->first)) << "step " << i << " number " << n;
                }
            }
        }
        markedSeen += d.markedPages();
        // A change of both, most often at the word just looked at.
        const bool add = words.empty() || rng() % 100 < 65;
        const std::string text = changeText(add);
        const std::string c = coded(text, mode);
        const uint16_t change = add ? (bulk ? uint16_t{kOpBulkAdd} : op(kOpAdd, kOpAddValue))
                                    : op(kOpRemove, kOpRemoveValue);
        const std::string sent = add ? prefixByte() + text : text;
        const auto got = d.run(change, sent);
        ASSERT_TRUE(same(got, twin.run(change, sent))) << "change, step " << i;
        if (got.code == 1 && add) words[c] = text;
        if (got.code == 1 && !add) words.erase(c);
        near = text;
        // The engine's changes leave sound pages, which a stale mark would
        // read as the checked walks do: only damage shows it (see the
        // damaged pages tests). So the mark of every page is void here.
        ASSERT_EQ(d.markedPages(), 0) << "step " << i;
    }
    ASSERT_EQ(d.block(), twin.block());
    ASSERT_EQ(d.check(), "");
    if (std::getenv("DBE_MODEL_DEBUG"))
        std::fprintf(stderr, "segments %d pages %d words %zu marked %d\n", d.set().segmentCount,
                     d.set().lastPage[0] + 1, words.size(), markedSeen);
    // The bursts did read checked pages without the checks.
    EXPECT_GT(markedSeen, ops / 4);
}

INSTANTIATE_TEST_SUITE_P(KindsAndModes, Model,
                         ::testing::Values(ModelCase{false, TextMode::Cp866, 1}, ModelCase{false, TextMode::Cp1251, 2},
                                           ModelCase{true, TextMode::Cp866, 3}, ModelCase{true, TextMode::Cp1251, 4},
                                           ModelCase{false, TextMode::Cp866, 5, true}),
                         [](const ::testing::TestParamInfo<ModelCase> &c) {
                             std::string name = c.param.kind1 ? "WordsWithValues" : "PlainWords";
                             name += c.param.mode == TextMode::Cp1251 ? "Cp1251" : "Cp866";
                             return c.param.bulk ? name + "BulkAdds" : name;
                         });

}  // namespace
