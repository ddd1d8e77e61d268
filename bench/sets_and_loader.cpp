// Dictionary sets and memory dictionaries beside a single dictionary of the
// same 100,000 recoded words (add and find per word, through the exports),
// and the staged load of 100,000 records into a table of model "S" (the
// inserts of the load run, then the load itself). Everything runs in a
// temporary folder of its own. DBE_LOAD_RECORDS sets another record count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "zul1.h"

namespace {

namespace fs = std::filesystem;

// The size of the word list and also the items each iteration reports, so the per-second figures
// count words: 3 iterations make 300,000 items.
constexpr std::size_t kWords = 100000;

// Distinct CP1251 words of the recoding's alphabet.
const std::vector<std::string> &words() {
    // Built on first use and kept for the run. The benchmarks fetch it by reference, so they all
    // work on the same words in the same order.
    static const std::vector<std::string> list = [] {
        const std::string letters = "\xC0\xC1\xC2\xC3\xC4\xC5\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xE0\xE1\xE2\xE5\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2";
        // The fixed seed and the plain remainder below give the same list in every run. A standard
        // distribution object could give other values under another library.
        std::mt19937 rng(7);
        std::unordered_set<std::string> seen;
        std::vector<std::string> out;
        while (out.size() < kWords) {
            std::string w;
            // Lengths run from 3 to 12 letters, since the remainder is 0 to 9.
            const auto n = 3 + rng() % 10;
            for (unsigned i = 0; i < n; ++i) w += letters[rng() % letters.size()];
            // A word drawn a second time is not appended, and the loop draws on until kWords
            // distinct ones are there. An add benchmark therefore never meets a repeated word
            // within one pass.
            if (seen.insert(w).second) out.push_back(w);
        }
        return out;
    }();
    return list;
}

// A started engine in a temporary folder, current while it lives.
class Folder {
public:
    // The configuration and its data folder are named by relative paths, so the working directory
    // must change before an engine starts. The old directory is noted first, because the
    // destructor has to return to it.
    explicit Folder(const std::string &config) {
        std::string pattern = (fs::temp_directory_path() / "zul_bench_XXXXXX").string();
        // mkdtemp writes the final name over the X characters, which is why the pattern is a
        // writable string and not a literal.
        path_ = ::mkdtemp(pattern.data());
        old_ = fs::current_path();
        fs::current_path(path_);
        fs::create_directory("data");
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // engine later reads a complete file.
        std::ofstream("zul_arx.ini") << config;
        // An empty handler takes the engine's reports while the folder lives; the destructor takes
        // it out again.
        zul_set_report_handler([](void *, const char *, const char *, int) {}, nullptr);
    }
    // Each benchmark shuts its engine down in its body, before this runs at the end of the scope.
    // The directory is left before it is deleted, and the error code overload keeps a failed
    // removal from throwing out of a destructor.
    ~Folder() {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(path_, ec);
        zul_set_report_handler(nullptr, nullptr);
    }

private:
    std::string path_;
    fs::path old_;
};

// The same head as the loader's configuration below, but with no field lines before the dot.
const char *kEmptyConfig = ".\nHRDT\ndata\\\n0,0\n0\n0\n";

void BM_SingleDictionaryAdd(benchmark::State &state) {
    Folder folder(kEmptyConfig);
    INIT_SYST("sys\\");
    // Fetched once after the start of the engine and handed to each add.
    void *dictionaryState = nullptr;
    _GET_EG(&dictionaryState);
    for (auto _ : state) {
        const int32_t h = _SLV_INIT1("single", 0);
        for (const std::string &w : words()) benchmark::DoNotOptimize(_DWAddSLVP(w.c_str(), h, dictionaryState));
        // Ending and deleting the dictionary is not timed, but it must happen in each iteration:
        // the next one starts again under the same name.
        state.PauseTiming();
        _SLV_END1(h);
        _DELSLV1("single");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
    STOP_SYST();
}

void BM_DictionarySetAdd(benchmark::State &state) {
    Folder folder(kEmptyConfig);
    INIT_SYST("sys\\");
    for (auto _ : state) {
        _StartSLVCD("SET", 1, 0);
        for (const std::string &w : words()) {
            // This export takes a writable buffer, so each word is copied first. The copy is part
            // of the measured time here, while the single dictionary's add reads the shared word
            // directly.
            std::string copy = w;
            benchmark::DoNotOptimize(_AddSLVCD(0, 0, copy.data()));
        }
        state.PauseTiming();
        _FreeSLVCD(0, "SET");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
    STOP_SYST();
}

void BM_MemoryDictionaryAdd(benchmark::State &state) {
    // The dictionary's descriptor is storage of the caller, so this benchmark needs neither a
    // folder nor a started engine.
    std::array<unsigned char, ZUL_MEMORY_DICTIONARY_SIZE> descriptor{};
    for (auto _ : state) {
        _SLVinit(descriptor.data());
        for (const std::string &w : words()) benchmark::DoNotOptimize(_AddSLVP(w.c_str(), descriptor.data()));
        state.PauseTiming();
        _SLVend(descriptor.data());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
}

// Finds of every word: the single dictionary's find takes the coded word.
void BM_SingleDictionaryFind(benchmark::State &state) {
    Folder folder(kEmptyConfig);
    INIT_SYST("sys\\");
    void *dictionaryState = nullptr;
    _GET_EG(&dictionaryState);
    const int32_t h = _SLV_INIT1("single", 0);
    std::vector<std::string> coded;
    for (const std::string &w : words()) {
        _DWAddSLVP(w.c_str(), h, dictionaryState);
        std::string text = w;
        // Two bytes for each letter and one for the terminator: a word of 12 letters gets 25
        // bytes. The buffer starts zeroed, and the coded text is taken up to its first zero byte.
        std::vector<char> out(2 * w.size() + 1);
        _prkdWord(text.data(), out.data(), 1);
        coded.emplace_back(out.data());
    }
    for (auto _ : state) {
        // Both results are overwritten by each find and never looked at; only the cost of the call
        // counts.
        int32_t number = 0, length = 0;
        for (const std::string &c : coded) benchmark::DoNotOptimize(_YES_WORD1(h, c.c_str(), &number, &length));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
    _SLV_END1(h);
    STOP_SYST();
}

void BM_DictionarySetFind(benchmark::State &state) {
    Folder folder(kEmptyConfig);
    INIT_SYST("sys\\");
    _StartSLVCD("SET", 1, 0);
    for (const std::string &w : words()) {
        std::string copy = w;
        _AddSLVCD(0, 0, copy.data());
    }
    for (auto _ : state) {
        for (const std::string &w : words()) {
            // Unlike the single dictionary's find, this one gets the word uncoded, and the copy
            // for its writable argument is timed with it.
            std::string copy = w;
            benchmark::DoNotOptimize(_YesWordWCD(0, copy.data(), 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
    _FreeSLVCD(0, "SET");
    STOP_SYST();
}

void BM_MemoryDictionaryRange(benchmark::State &state) {
    std::array<unsigned char, ZUL_MEMORY_DICTIONARY_SIZE> descriptor{};
    _SLVinit(descriptor.data());
    std::vector<std::string> coded;
    for (const std::string &w : words()) {
        _AddSLVP(w.c_str(), descriptor.data());
        std::string text = w;
        std::vector<char> out(2 * w.size() + 1);
        // The lookup below takes coded words, so they are all prepared before the timed loop.
        _prkdWord(text.data(), out.data(), 1);
        coded.emplace_back(out.data());
    }
    for (auto _ : state) {
        int32_t first = 0, last = 0;
        for (const std::string &c : coded) benchmark::DoNotOptimize(_SLVrestNumb(&first, &last, c.c_str(), descriptor.data()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWords));
    _SLVend(descriptor.data());
}

// The staged load.
const char *kLoaderConfig =
    "KODO,SHORT,10,0\nNOMR,LONG,20,0\nSUMM,AMOUNT,0,0\nPRIC,DOUBLE,0,0\nBINN,BIN,0,0\nTIMS,TIME,0,0\n"
    "NAME,CHARC,0,0\nTEXT,TXT,60,0\n.\nHRDT\ndata\\\n0,1\n20\n10\nS\nKODO\nTEXT,N\nPRIC\n.\n2\n1\n"
    "1,ORG,NOMR\nKODO,NAME,TEXT,HRDT,PRIC,SUMM,BINN,TIMS[500]\nKODO[100]\n";

std::size_t loadRecords() {
    const char *env = std::getenv("DBE_LOAD_RECORDS");
    return env ? static_cast<std::size_t>(std::strtoul(env, nullptr, 10)) : 100000;
}

// The statement store with one connection, one slot and eight value buffers. The members point
// into each other and the header keeps the store's address, so an object must not be copied or
// moved and must outlive the use of the header.
struct StatementHost {
    std::array<ZulStatementSlot, 1> slots{};
    ZulStatementSlot *rows[1] = {slots.data()};
    ZulStatementStore store{1, 1, rows};
    std::array<std::array<char, ZUL_VALUE_SIZE>, 8> texts{};
    ZulParam params[8] = {};
    explicit StatementHost(uintptr_t *header) {
        header[ZUL_HEADER_STATEMENTS] = reinterpret_cast<uintptr_t>(&store);
        for (int i = 0; i < 8; ++i) params[i].value = texts[static_cast<std::size_t>(i)].data();
    }
    // A longer value is cut to ZUL_VALUE_SIZE - 1 characters and still terminated.
    void set(int i, const std::string &v) { std::snprintf(params[i].value, ZUL_VALUE_SIZE, "%s", v.c_str()); }
};

// The statement is saved once and bound to the host's buffers. Each record then only rewrites the
// eight texts, in the order of the columns, and executes slot 0 again.
void insertRecords(uintptr_t *header, StatementHost &host, std::size_t count) {
    _StartLoadZUL(header, "10", "ORGP");
    _saveLink("insert into ORG ( ORGKODO, ORGNAME, ORGTEXT, ORGHRDT, ORGPRIC, ORGSUMM, ORGBINN, ORGTIMS )", 8,
              host.params, 8, host.params, header, 0, 0);
    for (std::size_t r = 0; r < count; ++r) {
        host.set(0, std::to_string(r % 500));
        host.set(1, "Name " + std::to_string(r));
        host.set(2, "\xD2\xC5\xCA\xD1\xD2 " + std::to_string(r % 97));
        // Builds a text with a leading minus: record 31 gives -1949, then .05 from 31 % 9 = 4,
        // then .14, together "-1949.05.14".
        host.set(3, std::to_string(-1950 + static_cast<int>(r % 30)) + ".0" + std::to_string(1 + r % 9) + ".1" +
                        std::to_string(r % 9));
        host.set(4, std::to_string(r % 1000) + ".5");
        host.set(5, "-" + std::to_string(r) + ".25");
        host.set(6, std::to_string(r));
        host.set(7, "12.34.56");
        _ZULexecSQL(1, header, 0, 0);
    }
    _EndLoadZUL(header);
}

void BM_LoadRunInserts(benchmark::State &state) {
    Folder folder(kLoaderConfig);
    uintptr_t header[ZUL_HEADER_WORDS] = {};
    _INITzul(header, "zul_arx.ini");
    StatementHost host(header);
    const std::size_t count = loadRecords();
    // Saving the statement and the start and end of the load run are timed together with the
    // inserts.
    for (auto _ : state) insertRecords(header, host, count);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    _ENDzul(header);
}

void BM_StagedLoad(benchmark::State &state) {
    Folder folder(kLoaderConfig);
    uintptr_t header[ZUL_HEADER_WORDS] = {};
    _INITzul(header, "zul_arx.ini");
    StatementHost host(header);
    const std::size_t count = loadRecords();
    for (auto _ : state) {
        state.PauseTiming();
        // Each load gets a newly inserted run, made with the timer stopped, so only the load
        // itself is measured.
        insertRecords(header, host, count);
        state.ResumeTiming();
        if (_LoadZULFFile(header, nullptr, 1, nullptr, 0) != 1) state.SkipWithError("the load failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    _ENDzul(header);
}

// Fixed counts keep the library from repeating these long passes until its minimum time is
// reached.
BENCHMARK(BM_SingleDictionaryAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DictionarySetAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoryDictionaryAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SingleDictionaryFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionarySetFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryDictionaryRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRunInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StagedLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
