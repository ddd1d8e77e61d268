// The dictionary page store against an order-statistics tree of the same
// coded keys: adds, finds with number, texts by number, prefix ranges and
// block restores on 1,000,000 generated Cyrillic words (names, streets and
// firms built from syllables), and the bytes per word of the written block
// against the tree's heap bytes per key.
#include <benchmark/benchmark.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "storage/base/arena.h"
#include "storage/pages/dictionary_block.h"
#include "storage/pages/dictionary_request.h"
#include "storage/pages/page_set.h"
#include "storage/pages/word_coding.h"

namespace {
using namespace zul::pages;
using Tree = __gnu_pbds::tree<std::string, __gnu_pbds::null_type, std::less<std::string>, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

// The corpus holds this many distinct texts, and the look-ups reuse the constant as modulus and as
// the highest number, so changing it moves all of them together.
constexpr std::size_t kWords = 1000000;

// CP1251 syllables and words.
std::vector<std::string> cp1251(std::initializer_list<const char *> utf8) {
    std::vector<std::string> out;
    for (const char *u : utf8) {
        std::string s;
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(u); *p;) {
            if (*p < 0x80) {
                s += static_cast<char>(*p++);
            } else {
                // Bytes from 0x80 up are taken as the lead of a two-byte sequence, so the literals
                // must hold nothing longer. For К (D0 9A) this gives 0x400 | 0x1A = 0x41A, which
                // the next step maps to 0xCA.
                const unsigned cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
                p += 2;
                // А to я is one unbroken run in both code tables, so one offset serves it. Ё and ё
                // lie outside the run and need their own cases; other two-byte characters are
                // dropped.
                if (cp >= 0x410 && cp <= 0x44F) s += static_cast<char>(cp - 0x410 + 0xC0);
                else if (cp == 0x401) s += '\xA8';
                else if (cp == 0x451) s += '\xB8';
            }
        }
        out.push_back(s);
    }
    return out;
}

// The two vectors run in parallel: keys[i] is the coded form of texts[i]. The store is fed from
// texts and the tree from keys, so both sides hold the same words.
struct Corpus {
    std::vector<std::string> texts;  // CP1251
    std::vector<std::string> keys;   // coded
    Corpus() {
        const auto syll = cp1251({"ка", "ло", "ми", "ро", "ва", "не", "ст", "ан", "ов", "ин", "ер", "то", "ли", "за",
                                  "ра", "де", "бу", "ше", "пе", "го", "да", "ту", "жи", "чу", "ям", "ёл", "щи", "фе"});
        const auto caps = cp1251({"Ка", "Ло", "Ми", "Ро", "Ва", "Не", "Ст", "Ан", "Ов", "Ин", "Ер", "То", "Ли", "За",
                                  "Бе", "Гр", "Дм", "Жу", "Пе", "Се", "Фе", "Ху", "Це", "Ша", "Юр", "Яр"});
        const auto kinds = cp1251({"ул. ", "пр-т ", "пер. ", "ООО \"", "ЗАО \"", "ИП ", "г. ", "пос. "});
        const auto ends = cp1251({"ов", "ев", "ин", "ская", "ский", "ная", "ово", "ино", "ск", "град"});
        // The fixed seed makes the corpus the same on each run, which keeps timings comparable.
        std::mt19937 rng(42);
        std::unordered_set<std::string> seen;
        auto pick = [&](const std::vector<std::string> &v) -> const std::string & { return v[rng() % v.size()]; };
        while (texts.size() < kWords) {
            std::string w;
            // One word in three, on average, gets a kind in front; forms 0 and 2 are treated
            // alike.
            const auto form = rng() % 3;
            if (form == 1) w = pick(kinds);
            w += pick(caps);
            const auto n = 1 + rng() % 3;
            for (unsigned i = 0; i < n; ++i) w += pick(syll);
            w += pick(ends);
            // 0xCE is О in CP1251, the first letter of the kind that opens a quote after ООО, and
            // this closes it. The test of form is needed because a plain word may also start with
            // О, from "Ов".
            if (form == 1 && w[0] == '\xCE') w += '"';
            if (rng() % 4 == 0) {
                w += ' ';
                w += std::to_string(rng() % 200);
            }
            // A repeated word is dropped and the loop draws again. A word that codeText refuses
            // below stays in seen, so it is not coded a second time.
            if (!seen.insert(w).second) continue;
            uint8_t out[kCodedRoom + 4];
            const int c = codeText(w.c_str(), TextMode::Cp1251, out);
            if (c <= 0) continue;
            texts.push_back(w);
            // The length is passed explicitly, so the key does not depend on a terminator in the
            // coded bytes.
            keys.emplace_back(reinterpret_cast<char *>(out), static_cast<std::size_t>(c));
        }
    }
};

// Built on first use and shared from then on. The callers reach it before their timed loops, so
// generating the words is not measured.
Corpus &corpus() {
    static Corpus c;
    return c;
}

// One page store with what its requests need. The arena must be initialised before initPageSet
// receives it, and it is freed with the Store, so nothing taken from the set may outlive it.
struct Store {
    zul::Arena arena;
    PageSet set;
    PageStoreContext ctx;
    std::unique_ptr<DictionaryEngine> engine = std::make_unique<DictionaryEngine>();
    uint32_t blockLimit = zul::pages::kDefaultBlockLimit;
    Store() {
        arena.init(100000);
        initPageSet(set, arena, kWritableSegmentCapacity, false, kMemoryOnly);
    }
    ~Store() { arena.free(); }
    int run(uint16_t op, const char *text, uint32_t number = 0, uint8_t *block = nullptr) {
        DictRequest rq;
        rq.operation = op;
        rq.text = text;
        // The number travels through a pointer to the by-value parameter, so whatever is written
        // there ends with this call. A caller that wants the number found reads engine->result, as
        // the find benchmark does.
        rq.result = &number;
        rq.blockLimit = blockLimit;
        rq.pageSet = &set;
        uint8_t *cell = block;
        rq.blockCell = &cell;
        return dispatcherCode(dispatch(*engine, rq, ctx));
    }
};

// Puts the byte 2 before each text, the form handed to kOpAdd. Finds and prefix ranges pass the
// plain text without it.
std::vector<std::string> withModeByte() {
    std::vector<std::string> v;
    for (const auto &t : corpus().texts) v.push_back("\x02" + t);
    return v;
}

// Filled once and kept until the process ends. The read benchmarks share this one object, so a
// setting changed on it, such as blockLimit, stays changed for those that run later.
Store &builtStore() {
    static Store *s = [] {
        auto *st = new Store;
        for (const auto &t : withModeByte()) st->run(kOpAdd, t.c_str());
        return st;
    }();
    return *s;
}

Tree &builtTree() {
    static Tree *t = [] {
        auto *tr = new Tree;
        for (const auto &k : corpus().keys) tr->insert(k);
        return tr;
    }();
    return *t;
}

// A fixed-seed permutation of 0 to kWords - 1. Store and tree benchmarks walk the same sequence,
// and no index repeats until the whole permutation is used up.
std::vector<std::size_t> order() {
    std::vector<std::size_t> o(kWords);
    for (std::size_t i = 0; i < kWords; ++i) o[i] = i;
    std::shuffle(o.begin(), o.end(), std::mt19937(7));
    return o;
}

void BM_PageStoreAdd(benchmark::State &state) {
    const auto texts = withModeByte();
    for (auto _ : state) {
        // The store is built and destroyed inside the loop with the timer running, so the time
        // covers its set-up, the adds, the writing of the block and the release.
        Store s;
        for (const auto &t : texts) benchmark::DoNotOptimize(s.run(kOpAdd, t.c_str()));
        std::vector<uint8_t> block;
        writeDictionaryBlock(s.set, s.ctx, BlockOrder::SingleDictionary, block);
        state.counters["block_bytes_per_word"] = static_cast<double>(block.size()) / kWords;
        state.counters["segments"] = s.set.segmentCount;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

void BM_TreeAdd(benchmark::State &state) {
    const auto &keys = corpus().keys;
    for (auto _ : state) {
        // uordblks is the number of bytes malloc has handed out. The tree must still be alive at
        // the second reading, since the difference is what its nodes and longer strings hold.
        const auto before = mallinfo2().uordblks;
        Tree t;
        for (const auto &k : keys) t.insert(k);
        const auto after = mallinfo2().uordblks;
        state.counters["heap_bytes_per_key"] = static_cast<double>(after - before) / kWords;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

void BM_PageStoreFindWithNumber(benchmark::State &state) {
    Store &s = builtStore();
    const auto texts = corpus().texts;
    const auto o = order();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.run(kOpFind, texts[o[i++ % kWords]].c_str()));
        benchmark::DoNotOptimize(s.engine->result.number);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TreeFindWithNumber(benchmark::State &state) {
    Tree &t = builtTree();
    const auto &keys = corpus().keys;
    const auto o = order();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string &k = keys[o[i++ % kWords]];
        auto it = t.find(k);
        benchmark::DoNotOptimize(it);
        // order_of_key counts the smaller keys, so it is zero-based, and it costs a second descent
        // after find.
        benchmark::DoNotOptimize(t.order_of_key(k));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PageStoreTextByNumber(benchmark::State &state) {
    Store &s = builtStore();
    const auto o = order();
    std::size_t i = 0;
    for (auto _ : state) {
        // Store numbers start at 1 while the permutation starts at 0: entry 0 asks for number 1
        // and entry 999999 for number 1000000.
        benchmark::DoNotOptimize(s.run(kOpTextByNumber, "", static_cast<uint32_t>(o[i++ % kWords] + 1)));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TreeTextByNumber(benchmark::State &state) {
    Tree &t = builtTree();
    const auto o = order();
    std::size_t i = 0;
    for (auto _ : state) {
        auto it = t.find_by_order(o[i++ % kWords]);
        char out[kCodedRoom + 4];
        // The tree holds coded keys, so decoding belongs to the measured work: the answer has to
        // be a text here too.
        decodeText(reinterpret_cast<const uint8_t *>(it->data()), static_cast<int>(it->size()), TextMode::Cp1251, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

std::vector<std::string> prefixes() {
    std::vector<std::string> p;
    const auto o = order();
    for (std::size_t i = 0; i < 10000; ++i) {
        const std::string &t = corpus().texts[o[i]];
        // The length cycles through 2, 3, 4 and 5 characters as i % 4 runs from 0 to 3; in CP1251
        // a character is one byte.
        p.push_back(t.substr(0, 2 + i % 4));
    }
    return p;
}

void BM_PageStorePrefixRange(benchmark::State &state) {
    Store &s = builtStore();
    const auto p = prefixes();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.run(kOpRange, p[i++ % p.size()].c_str()));
    state.SetItemsProcessed(state.iterations());
}

void BM_TreePrefixRange(benchmark::State &state) {
    Tree &t = builtTree();
    std::vector<std::string> keys;
    // The prefixes are coded before the loop, so the timed part is the two rank queries and the
    // making of the upper bound.
    for (const auto &x : prefixes()) {
        uint8_t out[kCodedRoom + 4];
        const int n = codeText(x.c_str(), TextMode::Cp1251, out);
        keys.emplace_back(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string &k = keys[i++ % keys.size()];
        std::string after = k;
        // Raising the last byte gives the first key past the prefix: 10 20 becomes 10 21. With 3
        // keys below k and 5 below after, the range is numbers 4 to 5. No carry is made, so the
        // last byte must be below 0xFF.
        after.back() = static_cast<char>(after.back() + 1);
        benchmark::DoNotOptimize(t.order_of_key(k) + 1);
        benchmark::DoNotOptimize(t.order_of_key(after));
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr uint32_t kBlockWords = 100;

void BM_PageStoreBlockRestore(benchmark::State &state) {
    Store &s = builtStore();
    s.blockLimit = kBlockWords;
    std::vector<uint8_t> block(10242);
    // The first two bytes carry the room that follows them: 10242 - 2 = 10240. The tree's version
    // leaves the same two bytes free.
    put16(block.data(), 10240);
    const auto o = order();
    std::size_t i = 0;
    for (auto _ : state) {
        // Starts run from 1 to 999900, so 100 words always follow: the highest start ends at
        // number 999999.
        const auto from = static_cast<uint32_t>(o[i++ % kWords] % (kWords - kBlockWords) + 1);
        benchmark::DoNotOptimize(s.run(kOpBlockRestore, "", from, block.data()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlockWords));
}

void BM_TreeBlockRestore(benchmark::State &state) {
    Tree &t = builtTree();
    std::vector<char> block(10242);
    const auto o = order();
    std::size_t i = 0;
    for (auto _ : state) {
        auto it = t.find_by_order(o[i++ % kWords] % (kWords - kBlockWords));
        char *p = block.data() + 2;
        // The texts are laid end to end, one byte apart from each other. The start is at most
        // 999899, so the iterator still points at a key after the last step.
        for (uint32_t k = 0; k < kBlockWords; ++k, ++it)
            p += decodeText(reinterpret_cast<const uint8_t *>(it->data()), static_cast<int>(it->size()),
                            TextMode::Cp1251, p) + 1;
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlockWords));
}

// One iteration already builds a million words, so the two add benchmarks are fixed at one; for
// the others the library chooses the count.
BENCHMARK(BM_PageStoreAdd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeAdd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStoreFindWithNumber);
BENCHMARK(BM_TreeFindWithNumber);
BENCHMARK(BM_PageStoreTextByNumber);
BENCHMARK(BM_TreeTextByNumber);
BENCHMARK(BM_PageStorePrefixRange);
BENCHMARK(BM_TreePrefixRange);
BENCHMARK(BM_PageStoreBlockRestore);
BENCHMARK(BM_TreeBlockRestore);

}  // namespace

BENCHMARK_MAIN();
