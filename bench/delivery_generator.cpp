// The delivery generator: a sample description scaled up to N enterprises
// and written whole (record dictionary through the storage engine, record
// file, lists and text files) into a temporary base folder. N is 10,000 by
// default; DBE_BENCH_DELIVERY_ENTERPRISES asks for another size (100000 for
// the size the generator is meant to reach in reasonable time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"
#include "zul1.h"

namespace {

uint32_t enterprises() {
    const char *env = std::getenv("DBE_BENCH_DELIVERY_ENTERPRISES");
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 10000u;
}

void BM_WriteDelivery(benchmark::State &state) {
    delivery::DescriptionError derr;
    auto sample = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, derr);
    if (!sample) {
        state.SkipWithError(derr.message.c_str());
        return;
    }
    const uint32_t n = enterprises();
    const auto description = delivery::scaleUp(*sample, n, 1);

    std::string pattern = (std::filesystem::temp_directory_path() / "fyn_bench_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream(folder / "zul_arx.ini") << ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n";
    if (INIT_SYST(".\\") == 0) {
        state.SkipWithError("the storage engine does not start");
        return;
    }
    bool written = true;
    std::string error;
    for (auto _ : state) {
        auto plan = delivery::planDelivery(description, error);
        written = plan && delivery::writeDelivery(*plan, ".\\", error);
        if (!written) break;
    }
    STOP_SYST();
    std::filesystem::current_path(previous);
    if (!written) {
        state.SkipWithError(error.c_str());
        std::filesystem::remove_all(folder);
        return;
    }
    state.counters["enterprises"] = n;
    state.counters["record_file_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / "fyn_data" / "_fynt.nar"));
    state.counters["dictionary_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / "fyn_data" / "_fyny.ADM"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteDelivery)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
