// The load from a delivery: the selection of new records and the record
// conversion (with its batches written to the data set), on a delivery of N
// enterprises scaled up from the sample (10,000 by default;
// DBE_BENCH_LOAD_ENTERPRISES asks for another size, 100000 for the size a
// release is). The delivery is written once, before the timing.
//
// Baseline in the same run: reading every delivered record and restoring
// its words, the least any selection must do.
//
// The storage engine's share is sampled: a profiling timer interrupts the
// program every millisecond, and a sample whose program counter lies in the
// code of libZul1.so counts for the engine (time the engine spends in the C
// library, such as copies and allocation, counts as the rest).
#include <benchmark/benchmark.h>
#include <link.h>
#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "search/dataset/record_code.h"
#include "search/dataset/record_word_restore.h"
#include "search/load/delivered_files.h"
#include "search/load/delivered_load.h"
#include "search/load/load_state.h"
#include "tools/delivery/delivery_plan.h"
#include "tools/delivery/delivery_writer.h"
#include "tools/delivery/scale_up.h"
#include "zul1.h"

namespace {

uint32_t enterprises() {
    const char *env = std::getenv("DBE_BENCH_LOAD_ENTERPRISES");
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 10000u;
}

// The address range of the engine's code.
uintptr_t engineStart = 0, engineEnd = 0;
std::atomic<uint64_t> samples{0}, engineSamples{0};

int findEngine(struct dl_phdr_info *info, size_t, void *) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libZul1.so")) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto &ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X)) {
            engineStart = info->dlpi_addr + ph.p_vaddr;
            engineEnd = engineStart + ph.p_memsz;
        }
    }
    return 1;
}

void onSample(int, siginfo_t *, void *context) {
    auto *uc = static_cast<ucontext_t *>(context);
    const auto pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    samples.fetch_add(1, std::memory_order_relaxed);
    if (pc >= engineStart && pc < engineEnd) engineSamples.fetch_add(1, std::memory_order_relaxed);
}

class Sampler {
public:
    Sampler() {
        samples = 0;
        engineSamples = 0;
        struct sigaction sa = {};
        sa.sa_sigaction = onSample;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigaction(SIGPROF, &sa, nullptr);
        itimerval t = {{0, 1000}, {0, 1000}};
        setitimer(ITIMER_PROF, &t, nullptr);
    }
    ~Sampler() {
        itimerval off = {};
        setitimer(ITIMER_PROF, &off, nullptr);
        signal(SIGPROF, SIG_IGN);
    }
    double engineShare() const {
        return samples ? static_cast<double>(engineSamples) / static_cast<double>(samples) : 0.0;
    }
};

// A delivery in a temporary base folder, with the engine started there.
class DeliveryFolder {
public:
    DeliveryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fyn_load_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        std::ofstream(folder_ / "zul_arx.ini") << ".\r\nHRDT\r\n.\\\r\n0,0\r\n0\r\n0\r\n";
        started_ = INIT_SYST(".\\") != 0;
        dl_iterate_phdr(findEngine, nullptr);
    }
    ~DeliveryFolder() {
        if (started_) STOP_SYST();
        if (!folder_.empty()) {
            std::filesystem::current_path(previous_);
            std::filesystem::remove_all(folder_);
        }
    }
    bool write(uint32_t n, std::string &error) {
        if (!started_) {
            error = "the storage engine does not start";
            return false;
        }
        delivery::DescriptionError derr;
        auto sample = delivery::readDescriptionFile(DBE_SAMPLE_DELIVERY, derr);
        if (!sample) {
            error = derr.message;
            return false;
        }
        description_ = delivery::scaleUp(*sample, n, 1);
        auto plan = delivery::planDelivery(description_, error);
        if (!plan) return false;
        highest_ = plan->highestRecord;
        return delivery::writeDelivery(*plan, ".\\", error);
    }
    uint32_t highest() const { return highest_; }

private:
    std::filesystem::path folder_, previous_;
    bool started_ = false;
    delivery::Description description_;
    uint32_t highest_ = 0;
};

void removeLoadOutput() {
    for (const char *stem : {"_fyny", "_fynnn", "_fyn_nn", "_n7y_tmp"}) _DELSLV1(stem);
    std::filesystem::remove("_fynt.nar");
}

void BM_ReadDeliveredRecords(benchmark::State &state) {
    DeliveryFolder folder;
    std::string error;
    if (!folder.write(enterprises(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    fyn::DeliveredRecords records;
    fyn::Dict words(fyn::kDeliveredRecordWords, fyn::kOpenReadOnly);
    records.open(std::string("./") + fyn::kDeliveredRecordFile);
    uint64_t restored = 0;
    for (auto _ : state) {
        for (uint32_t r = 0; r <= folder.highest(); ++r)
            if (records.read(r))
                restored += fyn::restoreRecordWords(records.current(), fyn::segmentOfRecord(r), words).words.size();
    }
    state.counters["records"] = folder.highest() + 1;
    state.counters["us_per_record"] = benchmark::Counter(
        static_cast<double>(folder.highest() + 1) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["words"] = static_cast<double>(restored);
}
BENCHMARK(BM_ReadDeliveredRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectAndConvert(benchmark::State &state) {
    DeliveryFolder folder;
    std::string error;
    if (!folder.write(enterprises(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    fyn::LoadState &load = fyn::loadState();
    double share = 0;
    for (auto _ : state) {
        removeLoadOutput();
        Sampler sampler;
        if (fyn::loadDelivery(load, "01.01.1990", nullptr) != 1) {
            state.SkipWithError("the load failed");
            return;
        }
        share = sampler.engineShare();
    }
    state.counters["records"] = folder.highest() + 1;
    state.counters["listed"] = load.selection.listed;
    state.counters["us_per_record"] = benchmark::Counter(
        static_cast<double>(folder.highest() + 1) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["engine_share"] = share;
}
BENCHMARK(BM_SelectAndConvert)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
