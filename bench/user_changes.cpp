// The user's changes of records through Fyn1's exports: one change by the
// host (_FYN16, which writes "_fynq" back and reads it again), against the
// record text that the host reads before it (_FYN04) as the baseline; and
// the carrying over of n changes to a new release (_PQ15 before the load,
// _PQ17 after it) for n = 1,000 and 10,000, to show how it grows.
//
// The data set is loaded once by _FYN28 from a delivery of
// DBE_BENCH_CHANGES_ENTERPRISES enterprises (100,000 by default), scaled up
// from the shipped sample, in a temporary base folder. The carrying over
// runs on the same release (every enterprise keeps its record), which costs
// what a renumbered release costs: every change is looked up by its key.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/loaded_delivery.h"
#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/record_code.h"
#include "search/dataset/user_change.h"
#include "search/dataset/user_data_upgrade.h"
#include "zul1.h"

namespace {

namespace fs = std::filesystem;

struct LoadedFolder : bench::LoadedDelivery {
    uint32_t records = 0;

    LoadedFolder()
        : LoadedDelivery("fyn_changes", bench::enterprisesFromEnvironment("DBE_BENCH_CHANGES_ENTERPRISES", 100000u)) {
        if (!error.empty()) return;
        if (_FYN02r("") != 1) {
            error = "the loaded data set does not open";
            return;
        }
        char *list = nullptr;
        while (_PQ14(&list, std::to_string(records).c_str()) == 1) ++records;
        _FYN03r();
        fs::copy_file(folder / "_fynq.ADM", folder / "empty_fynq.ADM");
        error.clear();
    }
    // "_fynq" with a change of the name of every k-th record, n in all,
    // made in one writing of the dictionary; kept as "n_fynq.ADM".
    bool makeChanges(uint32_t n) {
        const std::string kept = std::to_string(n) + "_fynq.ADM";
        if (!fs::exists(folder / kept)) {
            fs::copy_file(folder / "empty_fynq.ADM", folder / "_fynq.ADM", fs::copy_options::overwrite_existing);
            if (_FYN02r("") != 1) return false;
            fyn::DataSetState &s = fyn::dataSetState();
            if (!s.dictionaries.userChanges.open("_fynq", fyn::kOpenWritable)) return false;
            const uint32_t step = std::max<uint32_t>(1, records / n);
            for (uint32_t i = 0; i < n; ++i)
                fyn::applyUserChange(s, (i * step) % records, "Name", "Changed name " + std::to_string(i));
            _FYN03r();
            fs::copy_file(folder / "_fynq.ADM", folder / kept, fs::copy_options::overwrite_existing);
        }
        fs::copy_file(folder / kept, folder / "_fynq.ADM", fs::copy_options::overwrite_existing);
        return true;
    }
};

LoadedFolder &loaded() {
    static LoadedFolder l;
    return l;
}

void BM_RecordTextBaseline(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    if (!loaded().makeChanges(1000) || _FYN02r("") != 1) return state.SkipWithError("no data set");
    uint32_t r = 0;
    for (auto _ : state) {
        char *text = nullptr;
        _FYN04(&text, std::to_string(r).c_str());
        r = (r + 7919) % loaded().records;
    }
    _FYN03r();
}
BENCHMARK(BM_RecordTextBaseline)->Unit(benchmark::kMicrosecond);

// One change by the host on a "_fynq" of 1,000 changes.
void BM_HostChange(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    if (!loaded().makeChanges(1000) || _FYN02r("") != 1) return state.SkipWithError("no data set");
    uint32_t r = 0, i = 0;
    for (auto _ : state) {
        char *text = nullptr;
        _FYN04(&text, std::to_string(r).c_str());
        const std::string change = fyn::recordNumberText(r) + " Name Host change " + std::to_string(i++);
        if (_FYN16(change.c_str()) != 1) return state.SkipWithError("the change failed");
        r = (r + 7919) % loaded().records;
    }
    _FYN03r();
}
BENCHMARK(BM_HostChange)->Unit(benchmark::kMillisecond)->Iterations(200);

// _PQ15 and _PQ17 of n changes; the arguments are n.
void BM_SaveKeys(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!loaded().makeChanges(n)) return state.SkipWithError("no changes");
        state.ResumeTiming();
        if (_PQ15("") != 1) return state.SkipWithError("_PQ15 failed");
    }
    state.counters["changes"] = n;
}
BENCHMARK(BM_SaveKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CarryChanges(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!loaded().makeChanges(n) || _PQ15("") != 1 || _FYN02r("") != 1) return state.SkipWithError("no keys");
        state.ResumeTiming();
        if (_PQ17() != 1) return state.SkipWithError("_PQ17 failed");
        state.PauseTiming();
        _FYN03r();
        state.ResumeTiming();
    }
    state.counters["changes"] = n;
}
BENCHMARK(BM_CarryChanges)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
