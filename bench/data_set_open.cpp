// The open of a loaded data set through Fyn1's exports: the first open of a
// freshly loaded data set (with its builds: range words from the load's
// statistics, and the forward index), a later open of the same data set
// (look-ups alone), and the branch and territory lists of a group holding
// every record. The baseline is the open and close of the data set's
// dictionaries alone, which every open pays.
//
// The data set is loaded once by _FYN28 from a delivery of
// DBE_BENCH_OPEN_ENTERPRISES enterprises (100,000 by default), scaled up
// from the shipped sample, in a temporary base folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/loaded_delivery.h"
#include "fyn1.h"
#include "zul1.h"

namespace {

namespace fs = std::filesystem;

// The loaded data set, made once for all benchmarks of the run.
struct LoadedFolder : bench::LoadedDelivery {
    std::vector<unsigned char> counts;

    LoadedFolder()
        : LoadedDelivery("fyn_open", bench::enterprisesFromEnvironment("DBE_BENCH_OPEN_ENTERPRISES", 100000u)) {
        if (!error.empty()) return;
        // The host's counts: read from the data set itself.
        counts = {0};
        if (_FYN02r("") != 1) {
            error = "the loaded data set does not open";
            return;
        }
        _FYN03r();
        std::ifstream nar(folder / "_fynt.nar", std::ios::binary);
        char head[2] = {0, 0};
        nar.read(head, 2);
        const int segments = static_cast<unsigned char>(head[0]);
        counts[0] = static_cast<unsigned char>(segments);
        int32_t h = _SLV_INIT1("_fyny", 1);
        for (int s = 0; s < segments; ++s) {
            _ZULklslv(static_cast<uint16_t>(s));
            int32_t first = 1, last = 0;
            _SLV_RESTNUMB1(&first, &last, "\x80", h);
            for (int b = 0; b < 4; ++b) counts.push_back(static_cast<unsigned char>(static_cast<uint32_t>(last) >> (8 * b)));
        }
        _ZULklslv(0);
        _SLV_END1(h);
        // Keep the files the first open rewrites.
        fs::copy_file(folder / "_fyni.ADM", folder / "fresh_fyni.ADM");
        fs::copy_file(folder / "_fynn.ADM", folder / "fresh_fynn.ADM");
        error.clear();
    }
    // Puts back the index as the load left it and removes the forward
    // index, so that the next open builds both again.
    void freshData() const {
        fs::copy_file(folder / "fresh_fyni.ADM", folder / "_fyni.ADM", fs::copy_options::overwrite_existing);
        fs::remove(folder / "_fynn.ADM");
    }
};

LoadedFolder &loaded() {
    static LoadedFolder l;
    return l;
}

void BM_OpenDictionariesBaseline(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    for (auto _ : state) {
        int32_t h[6];
        int i = 0;
        for (const char *stem : {"_fynk", "_fyns", "_fyny", "_fyni", "_fynm", "_fynn"}) h[i++] = _SLV_INIT1(stem, 1);
        for (int32_t handle : h)
            if (handle >= 0) _SLV_END1(handle);
    }
}
BENCHMARK(BM_OpenDictionariesBaseline)->Unit(benchmark::kMillisecond);

void BM_FirstOpenWithBuilds(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        _FYN03r();
        loaded().freshData();
        state.ResumeTiming();
        if (_FYN02("", loaded().counts.data()) != 1) return state.SkipWithError("the open failed");
    }
    _FYN03r();
}
BENCHMARK(BM_FirstOpenWithBuilds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LaterOpen(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    _FYN02("", loaded().counts.data());
    for (auto _ : state) {
        _FYN03r();
        if (_FYN02("", loaded().counts.data()) != 1) return state.SkipWithError("the open failed");
    }
    _FYN03r();
}
BENCHMARK(BM_LaterOpen)->Unit(benchmark::kMillisecond);

void BM_ListsOfTheWholeGroup(benchmark::State &state) {
    if (!loaded().error.empty()) return state.SkipWithError(loaded().error.c_str());
    if (_FYN02("", loaded().counts.data()) != 1) return state.SkipWithError("the open failed");
    // Saved group 1 holds every record (group 0's words under group 1's code).
    {
        int32_t h = _SLV_INIT1("_fyng", 0);
        std::vector<std::string> words;
        char buffer[304] = "\x80\x80\x80";
        int32_t first = 1, last = 0;
        _SLV_RESTNUMB1(&first, &last, "\x80\x80\x80", h);
        for (int32_t n = first; n <= last; ++n) {
            _SLV_RESTW1(n, buffer, h);
            words.emplace_back(buffer);
        }
        first = 1;
        last = 0;
        _SLV_RESTNUMB1(&first, &last, "\x81\x80\x80", h);
        for (int32_t n = first; n <= last; ++n) {
            _SLV_RESTW1(n, buffer, h);
            words.emplace_back(buffer);
        }
        for (std::string w : words) {
            w[2] = static_cast<char>(0x81);
            _SLV_ADDR1(w.c_str(), h);
        }
        _SLV_END1(h);
    }
    for (auto _ : state) _FYN58(1);
    state.counters["records"] = _FYN56();
    _FYN03r();
}
BENCHMARK(BM_ListsOfTheWholeGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
