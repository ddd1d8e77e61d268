// The table layer with 1,000,000 records in a model "L" table and in a model
// "S" table: records added (with their fields and one key word each), the
// pool written to its pool file, read back, and every record's fields
// decoded. Figures are real time per record (ns_per_record); DBE_TABLE_RECORDS sets
// another number of records.
//
// Model "L": BIG with KODO (SHORT 10), NOMR (LONG 30), HRDT (date), TIMS
// (TIME) and BINN (BIN) in 14-byte records, and the key KODONOMR.
// Model "S": ORG whose records are words of its all-fields key: KODO, HRDT,
// the record number and PRIC (DOUBLE).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "storage/tables/codec_context.h"
#include "storage/engine/engine_state.h"
#include "storage/tables/field_codecs.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/record_bits.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/table_records.h"
#include "storage/tables/value_text.h"
#include "zul1.h"

namespace {

// The field and table names here are the ones findTable and findField look up later. ORG's key
// line lists KODO, HRDT and PRIC around the record number, the same order in which BM_SAdd joins
// its words and BM_SDecode cuts them. The bracketed 1000000 equals the largest count that
// recordCount returns, so change the two together.
constexpr const char *kConfiguration =
    "NOMR,LONG,30,0\n"
    "KODO,SHORT,10,0\n"
    "BINN,BIN,0,0\n"
    "TIMS,TIME,0,0\n"
    "PRIC,DOUBLE,0,0\n"
    ".\n"
    "HRDT\n"
    "data\\\n"
    "1,1\n"
    "10\n"
    "10\n"
    "L\n"
    "1\n"
    "1\n"
    "1000,BIG\n"
    "KODO,NOMR,HRDT,TIMS,BINN\n"
    "KODONOMR[1000000]\n"
    "S\n"
    "KODO\n"
    ".\n"
    "1\n"
    "1\n"
    "1,ORG,NOMR\n"
    "KODO,HRDT,PRIC[1000000]\n"
    ".\n";

// Text that is not a number becomes 0 through atol, and like a negative or too large value it
// falls back to 1,000,000. The upper limit also keeps record numbers below 2^20, which is what
// four characters from digits can tell apart.
int32_t recordCount() {
    const char *env = std::getenv("DBE_TABLE_RECORDS");
    const long n = env ? std::atol(env) : 1000000;
    return static_cast<int32_t>(n > 0 && n <= 1000000 ? n : 1000000);
}

// Writes n as count characters of five bits each, highest first; higher bits are dropped. Adding
// 0x80 keeps each byte in 0x80..0x9F, so none is a zero that would end the word early. For n =
// 1000 and count = 4 the bytes are 80 80 9F 88, since 1000 = 31 * 32 + 8.
std::string digits(uint32_t n, int count) {
    std::string s;
    for (int i = count - 1; i >= 0; --i) s += static_cast<char>(0x80 + ((n >> (5 * i)) & 0x1F));
    return s;
}

// Encodes one value as key characters in slot, which callers then read as zero-terminated text.
// The value goes to the codec by bare address, so T must be the type that kind expects, such as
// int16_t for Short or FieldDateTime for Date. The scope object has to live until the encoding is
// done.
template <typename T>
void characters(zul::FieldKind kind, T value, int16_t a, uint8_t *slot) {
    zul::CodecScope codec(slot);
    zul::codecsOf(kind).encodeCharacters(&value, a, 0);
}

// Gives a repeatable date for a record number. Days stop at 28, so the date exists in every month.
// For r = 100 the result is year -49, month 5, day 17.
zul::FieldDateTime dateOf(int32_t r) {
    zul::FieldDateTime d{};
    d.year = static_cast<int16_t>(r % 80 - 69);
    d.month = static_cast<int16_t>(r % 12 + 1);
    d.day = static_cast<int16_t>(r % 28 + 1);
    return d;
}

// One started engine for all benchmarks, in a folder of its own.
struct Engine {
    Engine() {
        char pattern[] = "/tmp/zul_bench_XXXXXX";
        folder = ::mkdtemp(pattern);
        // The configuration names its data folder by a relative path, so the working directory
        // must be this folder before the engine starts. It stays so for the rest of the process.
        std::filesystem::current_path(folder);
        std::filesystem::create_directory("data");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // _INITzul is given the path.
        std::ofstream(folder + "/zul_arx.ini") << kConfiguration;
        _INITzul(header, (folder + "/zul_arx.ini").c_str());
        state = zul::engineStateOf(header);
        big = zul::findTable(*state, "BIG");
        org = zul::findTable(*state, "ORG");
        records = recordCount();
    }
    ~Engine() {
        // The engine ends before its folder is removed. The error_code form of remove_all reports
        // a failure without throwing out of the destructor.
        _ENDzul(header);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The name must be a field of t, because the found index goes straight into t.fields.
    const zul::TableField &field(zul::Table &t, const char *name) { return *t.fields[zul::findField(t, name)]; }

    std::string folder;
    uintptr_t header[ZUL_HEADER_WORDS] = {};
    zul::EngineState *state = nullptr;
    zul::Table *big = nullptr;
    zul::Table *org = nullptr;
    int32_t records = 0;
};

// The engine starts at the first call. Each benchmark calls this before it takes its begin time,
// so the start is not part of ns_per_record.
Engine &engine() {
    static Engine e;
    return e;
}

// Nanoseconds of real time per record, from the time of the last run.
void perRecord(benchmark::State &state, int32_t records, std::chrono::steady_clock::duration elapsed) {
    state.counters["records"] = records;
    // Divides by the records alone and not by the iterations, so the figure holds only for
    // benchmarks registered with Iterations(1). 250 ms for 1,000,000 records gives 250.
    state.counters["ns_per_record"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / records;
}

void BM_LAdd(benchmark::State &state) {
    Engine &e = engine();
    zul::Table &t = *e.big;
    const zul::TableField &kodo = e.field(t, "KODO");
    const zul::TableField &nomr = e.field(t, "NOMR");
    const zul::TableField &hrdt = e.field(t, "HRDT");
    const zul::TableField &tims = e.field(t, "TIMS");
    const zul::TableField &binn = e.field(t, "BINN");
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        _InitPull(e.header, 0);
        uint8_t k[16];
        uint8_t n[16];
        for (int32_t r = 0; r < e.records; ++r) {
            uint8_t *rec = zul::AddRecord(*e.state, t);
            // The code repeats every 1000 records, while the number below differs for each one,
            // from -5,000,000 up to 7,999,987 at r = 999,999. Both products fit in int32_t.
            const auto kv = static_cast<int16_t>((r * 7) % 1000);
            const int32_t nv = r * 13 - 5000000;
            const zul::FieldDateTime d = dateOf(r);
            zul::FieldDateTime tm{};
            tm.hour = static_cast<int16_t>(r % 24);
            tm.minute = static_cast<int16_t>(r % 60);
            tm.second = static_cast<int16_t>(r % 59);
            char bin[12];
            std::snprintf(bin, sizeof bin, "%d", r);
            zul::storeFieldValue(rec, kodo, &kv);
            zul::storeFieldValue(rec, nomr, &nv);
            zul::storeFieldValue(rec, hrdt, &d);
            zul::storeFieldValue(rec, tims, &tm);
            zul::storeFieldValue(rec, binn, bin);
            characters(zul::FieldKind::Short, kv, 10, k);
            characters(zul::FieldKind::Long, nv, 30, n);
            // The word is the code, the number and then the record number in four characters,
            // which ties the key entry to its record.
            const std::string word = std::string(reinterpret_cast<char *>(k)) + reinterpret_cast<char *>(n) +
                                     digits(static_cast<uint32_t>(r), 4);
            // A refused word ends the benchmark at once, before perRecord, so no figure is
            // reported for a partly filled table.
            if (zul::tableDispatch(*e.state, t.firstDictionary, zul::pages::kOpAdd, word.c_str()) !=
                zul::Result::Found) {
                state.SkipWithError("key word refused");
                return;
            }
        }
    }
    perRecord(state, e.records, std::chrono::steady_clock::now() - begin);
}

void BM_SAdd(benchmark::State &state) {
    Engine &e = engine();
    zul::Table &t = *e.org;
    char word[zul::kSharedWordSize];
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        _InitPull(e.header, 10);
        uint8_t k[16];
        uint8_t d[16];
        uint8_t p[16];
        for (int32_t r = 0; r < e.records; ++r) {
            characters(zul::FieldKind::Short, static_cast<int16_t>((r * 7) % 1000), 10, k);
            characters(zul::FieldKind::Date, dateOf(r), 0, d);
            characters(zul::FieldKind::Double, r * 0.25, 0, p);
            // Here the word itself is the record: 2 characters of code, 3 of date, 4 of record
            // number, then the price up to the terminator. BM_SDecode relies on these widths. The
            // string from digits lives until the call returns.
            std::snprintf(word, sizeof word, "%s%s%s%s", reinterpret_cast<char *>(k),
                          reinterpret_cast<char *>(d), digits(static_cast<uint32_t>(r), 4).c_str(),
                          reinterpret_cast<char *>(p));
            if (zul::addW(*e.state, t.firstDictionary, t, 1, word) != 1) {
                state.SkipWithError("record word refused");
                return;
            }
        }
    }
    perRecord(state, e.records, std::chrono::steady_clock::now() - begin);
}

// Writes the pool that the add benchmark filled, so it has to run after it.
void BM_Write(benchmark::State &state, int32_t pool, const char *name) {
    Engine &e = engine();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (_WritePull(e.header, pool, name) != 0) state.SkipWithError("not written");
    state.counters["file_bytes_per_record"] =
        static_cast<double>(std::filesystem::file_size(e.folder + "/data/" + name)) / e.records;
    perRecord(state, e.records, std::chrono::steady_clock::now() - begin);
}

void BM_Read(benchmark::State &state, int32_t pool, const char *name) {
    Engine &e = engine();
    // Frees the pool before the clock starts, so that the read begins without the records left by
    // the add benchmark and the freeing is not timed.
    _FreePull(e.header, pool);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (_ReadPull(e.header, pool, name) != 0) state.SkipWithError("not read");
    }
    perRecord(state, e.records, std::chrono::steady_clock::now() - begin);
}

void BM_LDecode(benchmark::State &state) {
    Engine &e = engine();
    zul::Table &t = *e.big;
    const zul::TableField *fields[] = {&e.field(t, "KODO"), &e.field(t, "NOMR"), &e.field(t, "HRDT"),
                                       &e.field(t, "TIMS"), &e.field(t, "BINN")};
    // Summing the first byte of each text, and handing the sum to DoNotOptimize, keeps the
    // compiler from dropping the decoding as unused.
    std::size_t total = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        char text[64];
        for (int32_t r = 0; r < t.recordCount; ++r) {
            const uint8_t *rec = zul::tableRecord(t, r);
            for (const zul::TableField *f : fields) {
                zul::fieldText(rec, *f, text, sizeof text);
                total += static_cast<unsigned char>(text[0]);
            }
        }
    }
    benchmark::DoNotOptimize(total);
    perRecord(state, e.records, std::chrono::steady_clock::now() - begin);
}

void BM_SDecode(benchmark::State &state) {
    Engine &e = engine();
    zul::Table &t = *e.org;
    const zul::TableField &kodo = e.field(t, "KODO");
    const zul::TableField &hrdt = e.field(t, "HRDT");
    const zul::TableField &pric = e.field(t, "PRIC");
    std::size_t total = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        char text[64];
        // Record words are numbered from 1, unlike the records of the "L" table, which start at 0.
        for (int32_t r = 1; r <= t.recordCount; ++r) {
            if (zul::tableDispatch(*e.state, t.firstDictionary, zul::pages::kOpTextByNumber, nullptr,
                                   static_cast<uint32_t>(r)) != zul::Result::Found) {
                state.SkipWithError("record word missing");
                return;
            }
            const auto *word = reinterpret_cast<const uint8_t *>(zul::tableResult().resultText);
            uint8_t part[zul::kCodecSlotSize];
            // The code and date have no terminator of their own inside the word, so each is copied
            // out and closed with a zero. Offsets 5 to 8 hold the record number and are skipped.
            // The price starts at 2 + 3 + 4 = 9 and runs to the word's end, so it is decoded in
            // place.
            std::memcpy(part, word, 2);
            part[2] = 0;
            zul::GetZNPZN(part, text, sizeof text, kodo);
            total += static_cast<unsigned char>(text[0]);
            std::memcpy(part, word + 2, 3);
            part[3] = 0;
            zul::GetZNPZN(part, text, sizeof text, hrdt);
            total += static_cast<unsigned char>(text[0]);
            zul::GetZNPZN(word + 9, text, sizeof text, pric);
            total += static_cast<unsigned char>(text[0]);
        }
    }
    benchmark::DoNotOptimize(total);
    perRecord(state, e.records, std::chrono::steady_clock::now() - begin);
}

// Benchmarks run in the order of registration, and each step needs the one before: add fills the
// pool, write makes the file, read loads it, decode walks the records. A filter that picks only a
// later step leaves it without its data. The "S" steps below form the same chain on pool 10.
BENCHMARK(BM_LAdd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, L, 0, "POOL0")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, L, 0, "POOL0")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LDecode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SAdd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, S, 10, "POOL10")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, S, 10, "POOL10")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDecode)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
