// Record texts: _FYN04 per record over a data set loaded (_FYN28) and
// opened (_FYN02r) from a generated delivery (100,000 enterprises by default; DBE_BENCH_RECORD_TEXT_ENTERPRISES
// asks for another size), in record order and in random order, with the
// envelope and dative formats, and as a baseline in the same run the read of
// each record and the restore of its words alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/loaded_delivery.h"
#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_reader.h"
#include "search/dataset/record_word_restore.h"
#include "zul1.h"

namespace {

// One loaded data set for all benchmarks of the run, open.
struct LoadedDataSet : bench::LoadedDelivery {
    std::vector<std::string> numbers;  // decimal record numbers, in record order

    LoadedDataSet()
        : LoadedDelivery("fyn_bench", bench::enterprisesFromEnvironment("DBE_BENCH_RECORD_TEXT_ENTERPRISES", 100000u),
                         "01.01.1900") {
        if (!error.empty()) return;
        if (_FYN02r("") != 1) {
            error = "the data set does not open";
            return;
        }
        char *text = nullptr;
        for (uint32_t r = 0; _FYN04(&text, std::to_string(r).c_str()) == 1; ++r) numbers.push_back(std::to_string(r));
    }
};

LoadedDataSet &dataSet() {
    static LoadedDataSet d;
    return d;
}

std::vector<std::size_t> order(std::size_t n, bool random) {
    std::vector<std::size_t> o(n);
    for (std::size_t i = 0; i < n; ++i) o[i] = i;
    if (random) std::shuffle(o.begin(), o.end(), std::mt19937(5));
    return o;
}

void recordTexts(benchmark::State &state, bool random, int32_t formats) {
    LoadedDataSet &d = dataSet();
    if (!d.error.empty() || d.numbers.empty()) {
        state.SkipWithError(d.error.empty() ? "no records" : d.error.c_str());
        return;
    }
    _setAddressFormat(formats);
    _setFIOFormat(formats);
    const auto o = order(d.numbers.size(), random);
    std::size_t i = 0;
    for (auto _ : state) {
        char *text = nullptr;
        if (_FYN04(&text, d.numbers[o[i]].c_str()) != 1) {
            state.SkipWithError("a record text failed");
            break;
        }
        benchmark::DoNotOptimize(text);
        if (++i == o.size()) i = 0;
    }
    state.counters["records"] = static_cast<double>(d.numbers.size());
}

// The baseline: the record read and the restore of its words, no text.
void recordWords(benchmark::State &state, bool random) {
    LoadedDataSet &d = dataSet();
    if (!d.error.empty() || d.numbers.empty()) {
        state.SkipWithError(d.error.empty() ? "no records" : d.error.c_str());
        return;
    }
    fyn::DataSetState &s = fyn::dataSetState();
    fyn::RecordReader reader(s.records.source());
    const auto o = order(d.numbers.size(), random);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto r = static_cast<uint32_t>(o[i]);
        unsigned char code[6];
        fyn::packRecCode(r, code);
        const uint32_t segment = fyn::segmentOfRecord(r);
        if (reader.readRecord(*s.records.header().baseOf(segment), code + 2) != 1) {
            state.SkipWithError("a record read failed");
            break;
        }
        auto words = fyn::restoreRecordWords(reader.currentRecord(), segment, s.dictionaries.recordWords);
        benchmark::DoNotOptimize(words);
        if (++i == o.size()) i = 0;
    }
}

void BM_RecordWordsInOrder(benchmark::State &state) { recordWords(state, false); }
void BM_RecordWordsRandom(benchmark::State &state) { recordWords(state, true); }
void BM_RecordTextInOrder(benchmark::State &state) { recordTexts(state, false, 0); }
void BM_RecordTextRandom(benchmark::State &state) { recordTexts(state, true, 0); }
void BM_RecordTextEnvelopeDativeRandom(benchmark::State &state) { recordTexts(state, true, 1); }

BENCHMARK(BM_RecordWordsInOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordWordsRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordTextInOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordTextRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordTextEnvelopeDativeRandom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
