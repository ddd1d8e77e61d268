// Query selections and value lists through Fyn1's exports on a data set
// that _FYN28 loaded from a generated delivery of
// DBE_BENCH_SELECTION_ENTERPRISES enterprises (100,000 by default; 250,000
// on demand), scaled up from the shipped sample.
//
// Each selection starts from the whole data set as the current group. Its
// time is split by the host's record routine: "selection" up to the first
// record handed over, "name pass" from there to the last. The baseline is a
// query whose one condition names no field: the helpers, the evaluation
// and the clean-up that every query pays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/loaded_delivery.h"
#include "common/code_page_literal.h"
#include "fyn1.h"
#include "zul1.h"

namespace {

namespace fs = std::filesystem;
using dbe::operator""_cp866;
using Clock = std::chrono::steady_clock;

struct LoadedFolder : bench::LoadedDelivery {
    LoadedFolder()
        : LoadedDelivery("fyn_sel", bench::enterprisesFromEnvironment("DBE_BENCH_SELECTION_ENTERPRISES", 100000u)) {
        if (error.empty() && _FYN02r("") != 1) error = "the loaded data set does not open";
    }
};

LoadedFolder &loaded() {
    static LoadedFolder l;
    return l;
}

// What the record routine saw of the last selection.
struct Pass {
    Clock::time_point first, last;
    int64_t records = 0;
} pass;
void onRecord(const char *) {
    const auto now = Clock::now();
    if (pass.records++ == 0) pass.first = now;
    pass.last = now;
}

// One query: "|" closes a level; mode is that of _FYN09.
void runQuery(benchmark::State &state, const std::vector<std::string> &steps, int32_t mode) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    double selection = 0, names = 0;
    int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        _FYN58(0);
        pass = {};
        state.ResumeTiming();
        const auto start = Clock::now();
        _FYN08("qnames");
        for (const auto &s : steps) {
            if (s == "|") _FYN07();
            else _FYN06(s.c_str());
        }
        _FYN09(mode, nullptr, onRecord);
        const auto end = Clock::now();
        const auto firstRecord = pass.records ? pass.first : end;
        selection += std::chrono::duration<double, std::milli>(firstRecord - start).count();
        names += pass.records ? std::chrono::duration<double, std::milli>(pass.last - pass.first).count() : 0;
        records = pass.records;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["selection_ms"] = selection / n;
    state.counters["name_pass_ms"] = names / n;
    state.counters["records"] = static_cast<double>(records);
}

void BM_QueryBaseline(benchmark::State &state) { runQuery(state, {"0Nothing here"}, 0); }
BENCHMARK(BM_QueryBaseline)->Unit(benchmark::kMillisecond);

void BM_OneCondition(benchmark::State &state) { runQuery(state, {"0Branch 07"}, 0); }
BENCHMARK(BM_OneCondition)->Unit(benchmark::kMillisecond);

void BM_ThreeLevelsWithRangeAndExclusion(benchmark::State &state) {
    runQuery(state, {"0KOD_TERR 0103", "|", "0Branch 07", "0Branch 05", "|", "05DateR 01.01.1995 31.12.1999", "1Name З"_cp866}, 0);
}
BENCHMARK(BM_ThreeLevelsWithRangeAndExclusion)->Unit(benchmark::kMillisecond);

void BM_TextSearch(benchmark::State &state) { runQuery(state, {"9ТОРГ"_cp866}, 1); }
BENCHMARK(BM_TextSearch)->Unit(benchmark::kMillisecond);

// A value list of the names: the whole group (the postings' road) and a
// group of a twentieth of the data set (the temporary selection's road).
void BM_ValueList(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    _FYN58(0);
    if (state.range(0) == 1) {
        // A small group: the records of one territory code.
        _FYN08("qnames");
        _FYN06("0KOD_TERR 010307");
        _FYN09(0, nullptr, nullptr);
    }
    int64_t values = 0;
    for (auto _ : state) {
        _FYN10("Name", "", "");
        char *v = nullptr;
        values = 0;
        while (_FYN14(&v) != 0) ++values;
    }
    state.counters["values"] = static_cast<double>(values);
    state.counters["group"] = _FYN56();
}
BENCHMARK(BM_ValueList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
