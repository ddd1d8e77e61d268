// The statement language beside SQLite on the same rows in the same run:
// 100,000 inserts into each of two tables, a keyed select of one row, a
// range select of 1,000 rows and a two-table join of 1,000 rows. SQLite runs
// in memory with prepared statements and the same indexes. DBE_STATEMENT_ROWS
// sets another number of rows.
//
// ORG: NOMR (LONG 30, the row number), KODO (SHORT 10, NOMR mod 100) with
// the indexes NOMR and KODOsNOMR; ADR: NOMR and TOWN (SHORT 16) with the
// index NOMR. The same rows go into the model "S" tables SRG (its record
// number is NOMR; KODO through a value entry; its record words ordered by
// KODO) and SDR (NOMR and TOWN, the index NOMR) by a load run and the staged
// load, and the same selects run on them (beside the same SQLite figures).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "zul1.h"

namespace {

// Statements write a column as table name plus field name: ORGNOMR is the field NOMR of ORG. A
// changed table or field here must be followed in the statement texts that Engine saves.
constexpr const char *kConfiguration =
    "NOMR,LONG,30,0\n"
    "KODO,SHORT,10,0\n"
    "TOWN,SHORT,16,0\n"
    ".\n"
    ".\n"
    "data\\\n"
    "1,1\n"
    "10\n"
    "10\n"
    "L\n"
    "3\n"
    "2\n"
    "200,ORG\n"
    "NOMR,KODO\n"
    "NOMR[100000],KODOsNOMR[100000]\n"
    "200,ADR\n"
    "NOMR,TOWN\n"
    "NOMR[100000]\n"
    "S\n"
    "KODO\n"
    ".\n"
    "3\n"
    "2\n"
    "1,SRG,NOMR\n"
    "KODO[100000]\n"
    ".\n"
    "2,SDR\n"
    "NOMR,TOWN[100000]\n"
    "NOMR[100000]\n";

// Also the smallest row count accepted, so that rows / kGroups is at least 1. Keep the row count a
// multiple of it, so that all groups are equal: 2,000 rows give 20 for each value.
constexpr int kGroups = 100;  // KODO values: rows / 100 rows each

// Text without a leading number reads as 0. That, like any count below kGroups or above 1,000,000,
// falls back to 100,000: a setting of 50 runs with 100,000 rows, one of 2,500 is kept.
int32_t rowCount() {
    const char *env = std::getenv("DBE_STATEMENT_ROWS");
    const long n = env ? std::atol(env) : 100000;
    return static_cast<int32_t>(n >= kGroups && n <= 1000000 ? n : 100000);
}

// The order carries meaning: selectBench takes a slot from kInsertSrg on as one of the model "S"
// tables. kSlots must stay last, because it sizes the slot array and the store.
enum Slot {
    kInsertOrg, kInsertAdr, kKeyed, kRange, kJoin,
    kInsertSrg, kInsertSdr, kSmallKeyed, kSmallRange, kSmallJoin, kSlots
};

// Both engines with their statements, ready to run. The header, the store and the parameters hold
// addresses of members, so the object must stay where it was built; engine() keeps the one
// instance.
struct Engine {
    Engine() {
        char pattern[] = "/tmp/zul_bench_XXXXXX";
        folder = ::mkdtemp(pattern);
        // The configuration names its data folder relative to the working directory, and the
        // process stays in this folder from here on.
        std::filesystem::current_path(folder);
        std::filesystem::create_directory("data");
        std::ofstream(folder + "/zul_arx.ini") << kConfiguration;
        // The parameters get their buffers before any statement is saved with them.
        for (int i = 0; i < 4; ++i) {
            inputs[i].value = inputText[static_cast<std::size_t>(i)].data();
            outputs[i].value = outputText[static_cast<std::size_t>(i)].data();
        }
        // The header must know the statement store before the first save below.
        header[ZUL_HEADER_STATEMENTS] = reinterpret_cast<uintptr_t>(&store);
        _INITzul(header, (folder + "/zul_arx.ini").c_str());
        rows = rowCount();
        // All statements share the same four inputs and four outputs. An insert takes its values
        // from outputText, in the order of its columns; a select takes its condition from
        // inputText[0] and delivers into outputText. Buffers must therefore be filled right before
        // each execution.
        save("insert into ORG ( ORGNOMR, ORGKODO )", kInsertOrg);
        save("insert into ADR ( ADRNOMR, ADRTOWN )", kInsertAdr);
        save("select ORGKODO from ORG where ORGNOMR=?", kKeyed);
        save("select ORGNOMR from ORG where ORGKODO=?", kRange);
        save("select ORGNOMR, ADRTOWN from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR", kJoin);
        save("insert into SRG ( SRGKODO )", kInsertSrg);
        save("insert into SDR ( SDRNOMR, SDRTOWN )", kInsertSdr);
        save("select SRGKODO from SRG where SRGNOMR=?", kSmallKeyed);
        save("select SRGNOMR from SRG where SRGKODO=?", kSmallRange);
        save("select SRGNOMR, SDRTOWN from SRG, SDR where SRGKODO=? AND SRGNOMR=SDRNOMR", kSmallJoin);

        sqlite3_open(":memory:", &db);
        sqlite3_exec(db,
                     "create table org(nomr integer, kodo integer); create index org_nomr on org(nomr);"
                     "create index org_kodo on org(kodo, nomr);"
                     "create table adr(nomr integer, town integer); create index adr_nomr on adr(nomr);",
                     nullptr, nullptr, nullptr);
        // The tables exist by now; SQLite refuses to prepare a statement on an unknown table.
        prepare("insert into org values(?1, ?2)", sqlInsertOrg);
        prepare("insert into adr values(?1, ?2)", sqlInsertAdr);
        prepare("select kodo from org where nomr=?1", sqlKeyed);
        prepare("select nomr from org where kodo=?1", sqlRange);
        prepare("select org.nomr, adr.town from org, adr where org.kodo=?1 and org.nomr=adr.nomr", sqlJoin);
    }
    // Statements are finalized before the connection is closed, since sqlite3_close refuses while
    // any are open. The folder goes last, after the engine has ended.
    ~Engine() {
        for (sqlite3_stmt *s : {sqlInsertOrg, sqlInsertAdr, sqlKeyed, sqlRange, sqlJoin}) sqlite3_finalize(s);
        sqlite3_close(db);
        _ENDzul(header);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void save(const char *text, int slot) {
        // Four inputs and four outputs are bound whatever the statement uses. A refused statement
        // ends the program, as no figure would mean anything without it.
        if (_saveLink(text, 4, inputs, 4, outputs, header, 0, slot) != 0) std::abort();
    }
    void prepare(const char *sql, sqlite3_stmt *&stmt) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
    }
    void setText(char *to, long n) { std::snprintf(to, ZUL_VALUE_SIZE, "%ld", n); }

    // Rows of the select in slot with the input n.
    int32_t fetchAll(int slot, long n) {
        setText(inputText[0].data(), n);
        int32_t count = 0;
        // The first argument is 0 for the first fetch and 1 for the following ones, and a result
        // of 3 stands for a delivered row. Any other result ends the loop, an error too;
        // selectBench notices that by the row count.
        int32_t r = _ZULGetData(0, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, slot);
        while (r == 3) {
            ++count;
            benchmark::DoNotOptimize(outputText[0][0]);
            r = _ZULGetData(1, 0, nullptr, 0, 0, ZUL_FETCH_STEP, header, 0, slot);
        }
        return count;
    }
    int32_t sqlAll(sqlite3_stmt *stmt, long n) {
        // A statement that has been stepped must be reset before a new value can be bound to it.
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, n);
        int32_t count = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++count;
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
        }
        return count;
    }

    std::string folder;
    uintptr_t header[ZUL_HEADER_WORDS] = {};
    std::array<ZulStatementSlot, kSlots> slots{};
    ZulStatementSlot *connections[1] = {slots.data()};
    ZulStatementStore store{1, kSlots, connections};
    std::array<std::array<char, ZUL_VALUE_SIZE>, 4> inputText{};
    std::array<std::array<char, ZUL_VALUE_SIZE>, 4> outputText{};
    ZulParam inputs[4] = {};
    ZulParam outputs[4] = {};
    int32_t rows = 0;
    // Set by the insert and load benchmarks and tested by selectBench before it runs a select.
    bool filled = false;
    bool smallFilled = false;

    sqlite3 *db = nullptr;
    sqlite3_stmt *sqlInsertOrg = nullptr;
    sqlite3_stmt *sqlInsertAdr = nullptr;
    sqlite3_stmt *sqlKeyed = nullptr;
    sqlite3_stmt *sqlRange = nullptr;
    sqlite3_stmt *sqlJoin = nullptr;
};

// Built on the first call and shared by all benchmarks, so that the selects find the rows the
// inserts left behind.
Engine &engine() {
    static Engine e;
    return e;
}

// Reports the caller's own time measurement per row: 200,000 rows in 100 ms give 500 ns.
void perRow(benchmark::State &state, int64_t rows, std::chrono::steady_clock::duration elapsed) {
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ns_per_row"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
        static_cast<double>(rows);
}

// Both tables filled anew through inserts.
void BM_ZulInsert(benchmark::State &state) {
    Engine &e = engine();
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        _FreePull(e.header, 0);
        _InitPull(e.header, 0);
        // This clock leaves out the emptying of the tables above, so ns_per_row covers the inserts
        // alone, while the library's own time includes both.
        const auto begin = std::chrono::steady_clock::now();
        for (int32_t r = 0; r < e.rows; ++r) {
            e.setText(e.outputText[0].data(), r);
            e.setText(e.outputText[1].data(), r % kGroups);
            if (_ZULexecSQL(1, e.header, 0, kInsertOrg) != 1) state.SkipWithError("insert refused");
            // The first buffer still holds r, which ADR takes as its NOMR, so only the second
            // value changes. Row 7300 gets KODO 0 and TOWN 2300.
            e.setText(e.outputText[1].data(), r % 5000);
            if (_ZULexecSQL(1, e.header, 0, kInsertAdr) != 1) state.SkipWithError("insert refused");
        }
        elapsed = std::chrono::steady_clock::now() - begin;
    }
    e.filled = true;
    // Each row number makes two inserts, one per table, hence twice the row count.
    perRow(state, 2LL * e.rows, elapsed);
}

void BM_SqliteInsert(benchmark::State &state) {
    Engine &e = engine();
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        sqlite3_exec(e.db, "delete from org; delete from adr;", nullptr, nullptr, nullptr);
        const auto begin = std::chrono::steady_clock::now();
        // One transaction around all inserts; without it SQLite would commit after every single
        // one.
        sqlite3_exec(e.db, "begin", nullptr, nullptr, nullptr);
        for (int32_t r = 0; r < e.rows; ++r) {
            sqlite3_reset(e.sqlInsertOrg);
            sqlite3_bind_int64(e.sqlInsertOrg, 1, r);
            sqlite3_bind_int64(e.sqlInsertOrg, 2, r % kGroups);
            sqlite3_step(e.sqlInsertOrg);
            sqlite3_reset(e.sqlInsertAdr);
            sqlite3_bind_int64(e.sqlInsertAdr, 1, r);
            sqlite3_bind_int64(e.sqlInsertAdr, 2, r % 5000);
            sqlite3_step(e.sqlInsertAdr);
        }
        sqlite3_exec(e.db, "commit", nullptr, nullptr, nullptr);
        elapsed = std::chrono::steady_clock::now() - begin;
    }
    perRow(state, 2LL * e.rows, elapsed);
}

// The model "S" tables filled by a load run of the same rows and the
// staged load, and read back.
void BM_ZulSmallLoad(benchmark::State &state) {
    Engine &e = engine();
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        _FreePull(e.header, 10);
        const auto begin = std::chrono::steady_clock::now();
        if (_StartLoadZUL(e.header, "10", "SRGP") != 1) state.SkipWithError("load refused");
        for (int32_t r = 0; r < e.rows; ++r) {
            // SRG's statement has KODO as its only column, so it goes into the first buffer, which
            // is then overwritten with r for SDR. SRG gets no number of its own here: the rows
            // must be inserted in ascending order for its record numbers to match SDR's NOMR in
            // the join.
            e.setText(e.outputText[0].data(), r % kGroups);
            if (_ZULexecSQL(1, e.header, 0, kInsertSrg) != 1) state.SkipWithError("insert refused");
            e.setText(e.outputText[0].data(), r);
            e.setText(e.outputText[1].data(), r % 5000);
            if (_ZULexecSQL(1, e.header, 0, kInsertSdr) != 1) state.SkipWithError("insert refused");
        }
        char progress[64];
        // The steps depend on each other and stop at the first failure: end the run, load it, read
        // the tables back. The last call reports success with 0, the other two with 1.
        if (_EndLoadZUL(e.header) != 1 || _LoadZULFFile(e.header, nullptr, 1, progress, 0) != 1 ||
            _ReadPull(e.header, 10, "SRGP") != 0)
            state.SkipWithError("load failed");
        elapsed = std::chrono::steady_clock::now() - begin;
    }
    e.smallFilled = true;
    perRow(state, 2LL * e.rows, elapsed);
}

// Zul chooses the engine. The Zul benchmarks pass no statement member, and it is not touched on
// their branch. The SQLite ones pass slot 0, which leads to the test of filled; an empty SQLite
// table would show up as a wrong row count.
template <bool Zul>
void selectBench(benchmark::State &state, int slot, sqlite3_stmt *Engine::*stmt, long values, int32_t expected) {
    Engine &e = engine();
    const bool small = slot >= kInsertSrg;
    if (!(small ? e.smallFilled : e.filled)) {
        state.SkipWithError("run the inserts first");
        return;
    }
    // The same seed for every select benchmark, so both engines are asked for the same sequence of
    // keys.
    std::mt19937 random(7);
    int64_t rows = 0;
    for (auto _ : state) {
        // Keys lie between 0 and values - 1, the range the inserts have filled.
        const long n = static_cast<long>(random() % static_cast<unsigned long>(values));
        const int32_t got = Zul ? e.fetchAll(slot, n) : e.sqlAll(e.*stmt, n);
        if (got != expected) state.SkipWithError("wrong number of rows");
        rows += got;
    }
    state.counters["rows_per_select"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}

// Row numbers are unique, so each key must find exactly one row.
void BM_ZulKeyedSelect(benchmark::State &s) { selectBench<true>(s, kKeyed, nullptr, engine().rows, 1); }
void BM_SqliteKeyedSelect(benchmark::State &s) { selectBench<false>(s, 0, &Engine::sqlKeyed, engine().rows, 1); }
// With 100,000 rows each of the 100 KODO values must return 1,000.
void BM_ZulRangeSelect(benchmark::State &s) { selectBench<true>(s, kRange, nullptr, kGroups, engine().rows / kGroups); }
void BM_SqliteRangeSelect(benchmark::State &s) {
    selectBench<false>(s, 0, &Engine::sqlRange, kGroups, engine().rows / kGroups);
}
// Each ORG row meets exactly one ADR row of the same NOMR, so the join returns as many rows as the
// range select.
void BM_ZulJoin(benchmark::State &s) { selectBench<true>(s, kJoin, nullptr, kGroups, engine().rows / kGroups); }
void BM_SqliteJoin(benchmark::State &s) {
    selectBench<false>(s, 0, &Engine::sqlJoin, kGroups, engine().rows / kGroups);
}
void BM_ZulSmallKeyedSelect(benchmark::State &s) { selectBench<true>(s, kSmallKeyed, nullptr, engine().rows, 1); }
void BM_ZulSmallRangeSelect(benchmark::State &s) {
    selectBench<true>(s, kSmallRange, nullptr, kGroups, engine().rows / kGroups);
}
void BM_ZulSmallJoin(benchmark::State &s) {
    selectBench<true>(s, kSmallJoin, nullptr, kGroups, engine().rows / kGroups);
}

// Benchmarks run in the order of registration, so the inserts have to stand before the selects. A
// filter that leaves them out makes the selects skip with an error.
BENCHMARK(BM_ZulInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZulKeyedSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteKeyedSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZulRangeSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteRangeSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZulJoin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteJoin)->Unit(benchmark::kMicrosecond);
// The model "S" selects below need this load first.
BENCHMARK(BM_ZulSmallLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZulSmallKeyedSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZulSmallRangeSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZulSmallJoin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
