// Single dictionaries through the exports on 1,000,000 generated CP866 words
// (names, streets and firms built from syllables): the adds, the save at
// close (pages copied from the old file or all in memory), the open and the
// reopen with a full read, and the per-word cost of the exported reads
// against the same requests handed straight to the page store on the same
// page set. The dictionaries live in a temporary folder of their own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/code_page_literal.h"
#include "storage/dict/dictionary_state.h"
#include "storage/dict/dictionary_table.h"
#include "storage/dict/slot_dispatch.h"
#include "storage/pages/dictionary_request.h"
#include "storage/pages/word_coding.h"
#include "zul1.h"

namespace {

using dbe::operator""_cp866;

constexpr std::size_t kWords = 1000000;

struct Corpus {
    std::vector<std::string> words;  // CP866, in adding order
    Corpus() {
        const std::vector<std::string> syllables = {
            "ка"_cp866, "ло"_cp866, "ми"_cp866, "ро"_cp866, "ва"_cp866, "не"_cp866, "ст"_cp866,
            "ан"_cp866, "ов"_cp866, "ин"_cp866, "ер"_cp866, "то"_cp866, "ли"_cp866, "за"_cp866,
            "ра"_cp866, "де"_cp866, "бу"_cp866, "ше"_cp866, "пе"_cp866, "го"_cp866, "да"_cp866,
            "ту"_cp866, "жи"_cp866, "чу"_cp866, "ям"_cp866, "ёл"_cp866, "щи"_cp866, "фе"_cp866};
        const std::vector<std::string> capitals = {
            "Ка"_cp866, "Ло"_cp866, "Ми"_cp866, "Ро"_cp866, "Ва"_cp866, "Не"_cp866, "Ст"_cp866,
            "Ан"_cp866, "Ов"_cp866, "Ин"_cp866, "Ер"_cp866, "То"_cp866, "Ли"_cp866, "За"_cp866,
            "Бе"_cp866, "Гр"_cp866, "Дм"_cp866, "Жу"_cp866, "Пе"_cp866, "Се"_cp866, "Фе"_cp866,
            "Ху"_cp866, "Це"_cp866, "Ша"_cp866, "Юр"_cp866, "Яр"_cp866};
        const std::vector<std::string> kinds = {"ул. "_cp866, "пр-т "_cp866, "пер. "_cp866, "ООО \""_cp866,
                                                "ЗАО \""_cp866, "ИП "_cp866, "г. "_cp866, "пос. "_cp866};
        const std::vector<std::string> ends = {"ов"_cp866,  "ев"_cp866,  "ин"_cp866, "ская"_cp866,
                                               "ский"_cp866, "ная"_cp866, "ово"_cp866, "ино"_cp866,
                                               "ск"_cp866,  "град"_cp866};
        std::mt19937 rng(42);
        std::unordered_set<std::string> seen;
        auto pick = [&](const std::vector<std::string> &v) -> const std::string & { return v[rng() % v.size()]; };
        while (words.size() < kWords) {
            std::string w;
            const auto form = rng() % 3;
            if (form == 1) w = pick(kinds);
            w += pick(capitals);
            const auto n = 1 + rng() % 3;
            for (unsigned i = 0; i < n; ++i) w += pick(syllables);
            w += pick(ends);
            if (rng() % 4 == 0) {
                w += ' ';
                w += std::to_string(rng() % 200);
            }
            if (seen.insert(w).second) words.push_back(w);
        }
    }
};

const Corpus &corpus() {
    static const Corpus c;
    return c;
}

// Numbers 1..kWords in a random order, and prefixes of random words.
const std::vector<int32_t> &numbers() {
    static const std::vector<int32_t> n = [] {
        std::vector<int32_t> v(kWords);
        for (std::size_t i = 0; i < kWords; ++i) v[i] = static_cast<int32_t>(i + 1);
        std::shuffle(v.begin(), v.end(), std::mt19937(7));
        return v;
    }();
    return n;
}

const std::vector<std::string> &prefixes() {
    static const std::vector<std::string> p = [] {
        std::vector<std::string> v;
        std::mt19937 rng(9);
        for (std::size_t i = 0; i < 10000; ++i) v.push_back(corpus().words[rng() % kWords].substr(0, 2 + i % 4));
        return v;
    }();
    return p;
}

// A started engine in a temporary folder whose base folder is that folder;
// the dictionary "big" there holds the corpus.
class Engine {
public:
    Engine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zul_bench_XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(folder_);
        std::ofstream(folder_ / "zul_arx.ini") << ".\nHRDT\ndata\\\n0,0\n0\n0\n";
        state_ = reinterpret_cast<zul::DictionaryState *>(INIT_SYST(""));
        _SET_PRNT("");
    }
    ~Engine() {
        STOP_SYST();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    zul::DictionaryState *state() const { return state_; }
    std::uintmax_t fileSize(const char *name) const { return std::filesystem::file_size(folder_ / name); }

private:
    std::filesystem::path folder_;
    zul::DictionaryState *state_ = nullptr;
};

Engine &engine() {
    static Engine *e = new Engine;
    return *e;
}

// The corpus and the orders are made before any timing.
void prepare() {
    engine();
    corpus();
    numbers();
    prefixes();
}

// The corpus added through _SLV_ADDR1 into a new dictionary; its handle.
int32_t addCorpus(const char *base) {
    _DELSLV1(base);
    const int32_t h = _SLV_INIT1(base, 0);
    for (const auto &w : corpus().words) benchmark::DoNotOptimize(_SLV_ADDR1(w.c_str(), h));
    return h;
}

// "big" on disk, made once.
void ensureSaved() {
    static const bool made = [] {
        prepare();
        _SLV_END1(addCorpus("big"));
        return true;
    }();
    benchmark::DoNotOptimize(made);
}

// Every word of the open dictionary through the enumeration: every page
// becomes resident.
int64_t enumerateAll(int32_t h) {
    char buffer[256] = "";
    int64_t n = 0;
    while (_SLV_GETZNPZNN1(buffer, h) == 1) ++n;
    return n;
}

// "big" open read-only with every page in memory, for the per-word reads.
int32_t residentHandle() {
    static const int32_t h = [] {
        ensureSaved();
        const int32_t handle = _SLV_INIT1("big", 1);
        enumerateAll(handle);
        return handle;
    }();
    return h;
}

// The same requests as the exports make, straight to the page store on the
// slot's page set.
int32_t direct(int32_t h, uint16_t operation, const char *text, uint32_t number = 0, uint8_t **block = nullptr,
               uint32_t blockLimit = zul::pages::kDefaultBlockLimit) {
    zul::pages::DictRequest request;
    request.blockLimit = blockLimit;
    request.operation = operation;
    request.text = text;
    request.result = &number;
    request.blockCell = block;
    request.pageSet = &engine().state()->table->slots[h].pageSet;
    return zul::pages::dispatcherCode(zul::pages::dispatch(zul::dictionaryEngine(), request, zul::slotContext()));
}

void BM_AddThroughExports(benchmark::State &state) {
    prepare();
    for (auto _ : state) {
        const int32_t h = addCorpus("adds");
        state.PauseTiming();
        _SLV_END1(h);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

// What _SLV_ADDR1 asks of the page store: a find, then an add of the word
// after the byte 0x01.
void BM_AddThroughPageStore(benchmark::State &state) {
    prepare();
    std::vector<std::string> prefixed;
    for (const auto &w : corpus().words) prefixed.push_back("\x01" + w);
    for (auto _ : state) {
        _DELSLV1("adds");
        const int32_t h = _SLV_INIT1("adds", 0);
        // New pages come from the slot's arena, which its page set carries.
        for (std::size_t i = 0; i < kWords; ++i) {
            if (direct(h, zul::pages::kOpFind, corpus().words[i].c_str()) != 1)
                benchmark::DoNotOptimize(direct(h, zul::pages::kOpAdd, prefixed[i].c_str()));
        }
        state.PauseTiming();
        _SLV_END1(h);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

// The close of a writable dictionary whose pages were never read: all of
// them are copied from the old file.
void BM_SaveUntouched(benchmark::State &state) {
    ensureSaved();
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t h = _SLV_INIT1("big", 0);
        state.ResumeTiming();
        _SLV_END1(h);
    }
    state.counters["file_bytes"] = static_cast<double>(engine().fileSize("big.ADM"));
}

// The close of a writable dictionary with every page in memory.
void BM_SaveResident(benchmark::State &state) {
    ensureSaved();
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t h = _SLV_INIT1("big", 0);
        enumerateAll(h);
        state.ResumeTiming();
        _SLV_END1(h);
    }
}

// Open (only the header page is read) and close of a read-only dictionary.
void BM_OpenReadOnly(benchmark::State &state) {
    ensureSaved();
    for (auto _ : state) {
        const int32_t h = _SLV_INIT1("big", 1);
        benchmark::DoNotOptimize(h);
        _SLV_END1(h);
    }
}

// Reopen and read every page once: open read-only, enumerate every word.
void BM_ReopenAndEnumerateAll(benchmark::State &state) {
    ensureSaved();
    for (auto _ : state) {
        const int32_t h = _SLV_INIT1("big", 1);
        benchmark::DoNotOptimize(enumerateAll(h));
        _SLV_END1(h);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

void BM_FindExport(benchmark::State &state) {
    const int32_t h = residentHandle();
    std::size_t i = 0;
    for (auto _ : state) {
        int32_t number = 0, length = 0;
        benchmark::DoNotOptimize(_YES_WORD1(h, corpus().words[i++ % kWords].c_str(), &number, &length));
        benchmark::DoNotOptimize(number);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FindPageStore(benchmark::State &state) {
    const int32_t h = residentHandle();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct(h, zul::pages::kOpFind, corpus().words[i++ % kWords].c_str()));
        benchmark::DoNotOptimize(zul::dictResult().number);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TextByNumberExport(benchmark::State &state) {
    const int32_t h = residentHandle();
    std::size_t i = 0;
    char buffer[256];
    for (auto _ : state) {
        _SLV_RESTW1(numbers()[i++ % kWords], buffer, h);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TextByNumberPageStore(benchmark::State &state) {
    const int32_t h = residentHandle();
    std::size_t i = 0;
    char buffer[256];
    for (auto _ : state) {
        if (direct(h, zul::pages::kOpTextByNumber, nullptr, static_cast<uint32_t>(numbers()[i++ % kWords])) > 0) {
            const zul::pages::DictResult &r = zul::dictResult();
            const char *text = r.resultText ? r.resultText : r.text;
            std::memcpy(buffer, text, std::strlen(text) + 1);
        }
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PrefixRangeExport(benchmark::State &state) {
    const int32_t h = residentHandle();
    std::size_t i = 0;
    for (auto _ : state) {
        int32_t first = 1, last = 0;
        benchmark::DoNotOptimize(_SLV_RESTNUMB1(&first, &last, prefixes()[i++ % prefixes().size()].c_str(), h));
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PrefixRangePageStore(benchmark::State &state) {
    const int32_t h = residentHandle();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct(h, zul::pages::kOpRange, prefixes()[i++ % prefixes().size()].c_str()));
        benchmark::DoNotOptimize(zul::dictResult().secondNumber);
    }
    state.SetItemsProcessed(state.iterations());
}

// The whole dictionary, one word per call, against block restores of
// 32,000 words into a 10,240-byte block walked text by text.
void BM_EnumerationExport(benchmark::State &state) {
    const int32_t h = residentHandle();
    for (auto _ : state) benchmark::DoNotOptimize(enumerateAll(h));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

void BM_EnumerationPageStore(benchmark::State &state) {
    const int32_t h = residentHandle();
    static uint8_t block[2 + zul::kEnumerationCapacity];
    for (auto _ : state) {
        uint32_t next = 1;
        int64_t delivered = 0;
        while (next <= kWords) {
            block[0] = static_cast<uint8_t>(zul::kEnumerationCapacity & 0xFF);
            block[1] = static_cast<uint8_t>(zul::kEnumerationCapacity >> 8);
            uint8_t *cell = block;
            if (direct(h, zul::pages::kOpBlockRestore, nullptr, next, &cell, zul::kEnumerationBlockWords) <= 0) break;
            for (const char *t = reinterpret_cast<const char *>(block + 2); *t; t += std::strlen(t) + 1) {
                char buffer[256];
                std::memcpy(buffer, t, std::strlen(t) + 1);
                benchmark::DoNotOptimize(buffer);
                ++delivered;
            }
            next = zul::dictResult().workingNumber + 1;
        }
        benchmark::DoNotOptimize(delivered);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

BENCHMARK(BM_AddThroughExports)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddThroughPageStore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveUntouched)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveResident)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenReadOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReopenAndEnumerateAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindExport);
BENCHMARK(BM_FindPageStore);
BENCHMARK(BM_TextByNumberExport);
BENCHMARK(BM_TextByNumberPageStore);
BENCHMARK(BM_PrefixRangeExport);
BENCHMARK(BM_PrefixRangePageStore);
BENCHMARK(BM_EnumerationExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnumerationPageStore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
