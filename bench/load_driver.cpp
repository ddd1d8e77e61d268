// The load of a delivery through _FYN28: a sample description scaled up to
// N enterprises (100,000 by default; DBE_BENCH_LOAD_ENTERPRISES asks for
// another size) is written into a temporary base folder by a child process,
// so that the peak memory reported is the load's alone; then the load runs
// with every record dated after its cut-off. Reported: the whole load, the
// time of each step (between the progress values that end them), the peak
// resident memory of the process, and as a baseline one pass over every
// record's words through the storage engine's exports (the least work any
// load must do to read the data it indexes).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fyn1.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"
#include "zul1.h"

namespace {

using Clock = std::chrono::steady_clock;

uint32_t enterprises() {
    const char *env = std::getenv("DBE_BENCH_LOAD_ENTERPRISES");
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 100000u;
}

const char *kConfiguration = ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n";

// Writes the delivery in a child process; true when it was written.
bool writeDeliveryApart(const std::filesystem::path &folder, uint32_t n, std::string &error) {
    pid_t child = ::fork();
    if (child < 0) {
        error = "fork failed";
        return false;
    }
    if (child == 0) {
        delivery::DescriptionError derr;
        auto sample = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, derr);
        if (!sample) ::_exit(2);
        const auto description = delivery::scaleUp(*sample, n, 1);
        std::filesystem::current_path(folder);
        std::ofstream(folder / "zul_arx.ini") << kConfiguration;
        if (INIT_SYST(".\\") == 0) ::_exit(3);
        std::string message;
        auto plan = delivery::planDelivery(description, message);
        bool ok = plan && delivery::writeDelivery(*plan, ".\\", message);
        STOP_SYST();
        ::_exit(ok ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the delivery was not written (" + std::to_string(WEXITSTATUS(status)) + ")";
        return false;
    }
    return true;
}

// Progress values with the time they were reported.
std::vector<std::pair<int32_t, Clock::time_point>> progressTimes;
void noteProgress(int32_t p) { progressTimes.emplace_back(p, Clock::now()); }

// The step a progress value ends.
const char *stepEndedBy(int32_t p) {
    if (p == 5) return "constants";
    if (p > 5 && p <= 25) return "selection";
    if (p > 25 && p <= 50 && p != 38 && p != 39 && p != 40) return "conversion";
    if (p >= 38 && p <= 41) return "terms";
    if (p >= 42 && p <= 45) return "products";
    if (p == 46) return "territories";
    if (p > 46 && p <= 96) return "postings";
    if (p == 98 || p == 99) return "groups";
    if (p == 100) return "reopen";
    return "start";
}

// The baseline: every record's words read once through the exports.
double wordPassSeconds() {
    const auto start = Clock::now();
    int32_t words = _SLV_INIT1("_fyny", 1);
    std::FILE *file = std::fopen("_fynt.nar", "rb");
    if (words < 0 || !file) return 0;
    int16_t count = 0;
    std::fread(&count, 2, 1, file);
    std::vector<uint32_t> bases(static_cast<std::size_t>(count));
    std::fread(bases.data(), 4, bases.size(), file);
    char buffer[304];
    std::vector<unsigned char> block;
    for (int32_t s = 0; s < count; ++s) {
        uint32_t offsets[257];
        if (std::fseek(file, static_cast<long>(bases[static_cast<std::size_t>(s)] + 1024), SEEK_SET) != 0 ||
            std::fread(offsets, 4, 257, file) != 257)
            continue;
        _ZULklslv(static_cast<uint16_t>(s));
        for (int b = 0; b < 256; ++b) {
            if (offsets[b] == 0 || offsets[b + 1] <= offsets[b]) continue;
            block.resize(offsets[b + 1] - offsets[b]);
            std::fseek(file, static_cast<long>(offsets[b]), SEEK_SET);
            if (std::fread(block.data(), 1, block.size(), file) != block.size()) continue;
            for (std::size_t at = 0; at + 3 <= block.size();) {
                std::size_t length = block[at] | (block[at + 1] << 8);
                if (length < 3 || at + length > block.size()) break;
                if (block[at + 2] < 128)
                    for (std::size_t i = at + 3; i < at + length;) {
                        // The variable-length word number code.
                        const uint32_t b0 = block[i];
                        uint32_t n = b0;
                        if (b0 >= 0xE0 || i + (b0 < 0x80 ? 1 : b0 < 0xC0 ? 2 : 3) > at + length) break;
                        if (b0 >= 0xC0) n = ((b0 - 0xC0u) << 16) | (uint32_t{block[i + 1]} << 8) | block[i + 2];
                        else if (b0 >= 0x80) n = ((b0 - 0x80u) << 8) | block[i + 1];
                        i += b0 < 0x80 ? 1 : b0 < 0xC0 ? 2 : 3;
                        _SLV_RESTW1(static_cast<int32_t>(n), buffer, words);
                    }
                at += length;
            }
        }
    }
    _ZULklslv(0);
    std::fclose(file);
    _SLV_END1(words);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadDelivery(benchmark::State &state) {
    const uint32_t n = enterprises();
    std::string pattern = (std::filesystem::temp_directory_path() / "fyn_load_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    std::string error;
    if (!writeDeliveryApart(folder, n, error)) {
        state.SkipWithError(error.c_str());
        std::filesystem::remove_all(folder);
        return;
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    if (INIT_SYST(".\\") == 0) {
        state.SkipWithError("the storage engine does not start");
        return;
    }
    int32_t result = 0;
    std::map<std::string, double> steps;
    double total = 0;
    for (auto _ : state) {
        progressTimes.clear();
        const auto start = Clock::now();
        result = _FYN28("01.01.1990", noteProgress);
        total = std::chrono::duration<double>(Clock::now() - start).count();
        Clock::time_point last = start;
        for (const auto &[p, t] : progressTimes) {
            steps[stepEndedBy(p)] += std::chrono::duration<double>(t - last).count();
            last = t;
        }
    }
    const double baseline = result == 1 ? wordPassSeconds() : 0;
    STOP_SYST();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    if (result != 1) {
        state.SkipWithError("the load failed");
        return;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["enterprises"] = n;
    state.counters["total_s"] = total;
    for (const auto &[name, seconds] : steps) state.counters[name + "_s"] = seconds;
    state.counters["baseline_word_pass_s"] = baseline;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadDelivery)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
