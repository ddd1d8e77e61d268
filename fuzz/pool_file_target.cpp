// Fuzz target: a pool file of an "L" or an "S" pool, through the pool
// exports, with the words and records walked by the table layer.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_targets.h"
#include "fuzz_workspace.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/dictionary_request.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "storage/tables/table_records.h"
#include "zul1.h"

namespace dbe::fuzz {

namespace {

// The table layer's test configuration: pool 0 of model "L" (FIR with two
// keys, SEC, THI) and pool 10 of model "S" (ORG with a value dictionary).
const char *const kConfiguration =
    "NOMR,LONG,20,0\nKODO,SHORT,10,0\nSUMM,AMOUNT,0,0\nPRIC,DOUBLE,0,0\nBINN,BIN,0,0\nTIMS,TIME,0,0\n"
    "NAME,CHARC,0,0\nTEXT,TXT,60,0\n.\nHRDT\ndata\\\n1,1\n20\n10\n"
    "L\n2\n3\n2,FIR\nKODO,NOMR,HRDT\nKODONOMR[1000],sHRDT[100]\n10,SEC\nNOMR,TIMS\n.\n1,THI\nSUMM,BINN,NAME,KODO\n.\n"
    "S\nKODO\nNAME,TEXT,N\n.\n2\n1\n1,ORG,NOMR\nKODO,NAME,TEXT,HRDT,PRIC[500]\nKODO[100]\n";
// Bounds of one run.
constexpr uint32_t kMostWordsRead = 300;
constexpr int32_t kMostRecordsRead = 3000;

// The header is static because the engine is found again through it on later inputs. Null means
// the start left no engine state, and poolFile then skips every input.
uintptr_t *startedHeader() {
    static uintptr_t header[ZUL_HEADER_WORDS] = {};
    workspace();
    writeFile("pool_zul_arx.ini", kConfiguration);
    _INITzul(header, (workspace() + "/pool_zul_arx.ini").c_str());
    return zul::engineStateOf(header) ? header : nullptr;
}

void walk(zul::EngineState &state, int32_t pool) {
    for (int32_t d = zul::poolFirstPageSet(state, pool); d < zul::poolEndPageSet(state, pool); ++d) {
        std::string last;
        // Word numbers start at 1 and the first one not found ends the loop, so last holds the
        // last text read, or stays empty for a page set without words.
        for (uint32_t n = 1; n <= kMostWordsRead; ++n) {
            if (zul::tableDispatch(state, d, zul::pages::kOpTextByNumber, nullptr, n) != zul::Result::Found) break;
            const char *text = zul::tableResult().resultText;
            if (text) last = text;
        }
        const std::string added = last + "\x81";
        // Removal runs only after a successful add of a word that was absent, so the page set's
        // own words are not the ones removed before the pool is written.
        if (zul::tableDispatch(state, d, zul::pages::kOpFind, added.c_str()) == zul::Result::Absent &&
            zul::tableDispatch(state, d, zul::pages::kOpAdd, added.c_str()) == zul::Result::Found)
            zul::tableDispatch(state, d, zul::pages::kOpRemove, added.c_str());
    }
    for (int32_t t = zul::poolFirstTableIndex(state, pool); t < zul::poolEndTableIndex(state, pool); ++t) {
        const zul::Table *table = state.tables[t];
        if (!table) continue;
        const int32_t records = std::min(table->recordCount, kMostRecordsRead);
        for (int32_t r = 0; r < records; ++r) {
            // Reading the last byte, 39 for a length of 40, lets a sanitizer see a record that
            // reaches past its memory; volatile keeps the compiler from dropping the unused read.
            volatile const uint8_t *record = zul::tableRecord(*table, r);
            if (record && table->recordLength > 0) (void)record[table->recordLength - 1];
        }
    }
}

}  // namespace

int poolFile(const uint8_t *data, std::size_t size) {
    const InWorkspace here;
    static uintptr_t *const header = startedHeader();
    if (!header || size < 1) return 0;
    zul::EngineState &state = *zul::engineStateOf(header);
    const int32_t pool = data[0] & 1 ? 10 : 0;
    writeFile("data/PF", data + 1, size - 1);
    if (_ReadPull(header, pool, "PF") == 0) {
        walk(state, pool);
        // The result is noted before the pool is freed, since the second read fills the same pool
        // from the file just written.
        const bool written = _WritePull(header, pool, "PW") == 0;
        _FreePull(header, pool);
        if (written && _ReadPull(header, pool, "PW") == 0) walk(state, pool);
    }
    // Reached after a failed read too, so whatever either read left in the pool is released before
    // the next input uses the same engine.
    _FreePull(header, pool);
    return 0;
}

}  // namespace dbe::fuzz
