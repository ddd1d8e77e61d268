// The engine state: everything the table layer keeps from start to stop,
// carved (once per header) from the header arena, and the process-wide
// values beside it.
//
// Pool numbers run 0..9 (group one) and 10..19 (group two). The per-pool
// arrays of first tables and first page sets have one slot more than there
// are pools: slot p + 1 holds the end of pool p, and slot 20 the end of the
// last pool read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "storage/base/arena.h"
#include "storage/base/limits.h"
#include "storage/pages/block_range_cursor.h"
#include "storage/tables/field_definition.h"
#include "storage/tables/pool_value_list.h"
#include "storage/tables/table_descriptor.h"

namespace zul {

struct DictionaryState;
struct StatementStore;

inline constexpr int32_t kPoolCount = 20;
inline constexpr int32_t kPoolSlots = kPoolCount + 1;
inline constexpr int32_t kGroupTwoFirstPool = 10;
inline constexpr int32_t kMaxPoolsPerGroup = 10;
// Page sets beyond the configured dictionary limit: the single dictionaries'
// share of the page-set array.
inline constexpr int32_t kExtraPageSets = 100;
// The configured dictionary limit keeps room for those within 16 bits.
inline constexpr int32_t kMaxDictionaryLimit = 32767 - kExtraPageSets;
inline constexpr int32_t kMaxTableLimit = 32767;
inline constexpr int32_t kCurrentFieldNameSize = 200;
// The statement language's work buffer.
inline constexpr int32_t kStatementWorkSize = 32040;
// The block of the value iteration (_GetZNpzn): its values are read a block
// at a time, at most this many words a block.
inline constexpr int32_t kValueBlockCapacity = 4096;
inline constexpr uint32_t kValueBlockWords = 1000;

enum class PoolModel : uint8_t { L = 0, S = 1 };

// A load run of the staged loader: its run file "STEP.ALL", the raw-record
// file of its pool, the pool and the pool file name (at most 8 characters).
struct LoadRun {
    std::FILE *runFile;
    std::FILE *rawFile;
    int32_t pool;
    char name[9];
    uint8_t failed;  // a write failed: the run file is not whole

    bool open() const { return runFile != nullptr; }
};

struct EngineState {
    Arena mainArena;                   // everything built from the configuration
    Arena poolArenas[kPoolCount];
    Arena setArena;                    // dictionary sets with administrator and user parts
    Arena savedMainArena;              // the main arena while a temporary one is in force
    uint8_t temporaryArena;            // 1 between _SetAlterP and _RestAlterP
    uint8_t poolEmpty[kPoolSlots];     // 1: the pool holds no data
    int32_t poolFirstDictionary[kPoolSlots];
    int32_t poolFirstTable[kPoolSlots];
    PoolModel poolModel[kPoolCount];
    uint8_t setWorkByte;               // 2 while a dictionary set is open on the engine
    std::FILE *poolFiles[kPoolCount];  // the value file ("b" file) of each pool
    // The pool file a pool was read from: its page sets read their pages
    // from it on demand until the pool is freed.
    std::FILE *poolSourceFiles[kPoolCount];
    // Per pool: the records of the open load run (the staged loader).
    int32_t poolLoadCounters[kPoolCount];
    PoolValueList *poolValueLists[kPoolCount];  // model "S" pools only
    int8_t groupSizes[2];              // pools numbered from 0, pools numbered from 10

    // The page sets of the pools' keys and value dictionaries and of the
    // dictionary sets: dictionary limit + 100 of them, carved from the main
    // arena at start. A page set of a pool that holds no data is empty
    // (no tables, no pages).
    pages::PageSet *pageSets;
    int32_t pageSetCount;
    int32_t dictionaryLimit;

    // The parsed statements, made at their first use by the statement
    // language, which also leaves the function that frees them: the engine
    // frame calls it when the engine stops.
    StatementStore *statementStore;
    void (*releaseStatements)(EngineState &state);

    Table **tables;                    // tableLimit entries
    int32_t tableLimit;
    char dataFolder[kDataFolderSize];  // the base folder, e.g. "data\"

    int16_t typeCount;
    FieldDefinition *fieldTypes[kMaxFieldTypes];
    int32_t dateTypeIndex;             // -1: no date field

    // The open load run of the staged loader (the statement language's
    // inserts write into it), open while runFile is.
    LoadRun loadRun;
    uint8_t loading;                   // 1 while _LoadZULFFile runs
    char currentFieldName[kCurrentFieldNameSize];
    TableField *currentField;
    // The value iteration: offset of the next value, last offset, first
    // word number, table index and field index; the range's words are read
    // through the cursor into the block.
    int32_t valueIteration[5];
    uint8_t valueBlock[2 + kValueBlockCapacity];
    pages::BlockRangeCursor valueCursor{valueBlock, kValueBlockCapacity, kValueBlockWords};
    DictionaryState *dictionaryState;

    // The engine made the header arena itself (the caller left word 22 at 0)
    // and gives it back at _ENDzul.
    uint8_t ownsHeaderArena;
};

// The state lives in the first chunk of its header arena and is never
// destroyed: its memory goes back with the arena.
static_assert(std::is_trivially_destructible_v<EngineState>);
static_assert(sizeof(EngineState) <= static_cast<std::size_t>(Arena::kChunkSize));

// Process-wide values of the engine.
struct EngineGlobals {
    uintptr_t *systemHeader = nullptr;       // made by INIT_SYST
    DictionaryState *systemDictionaryState = nullptr;
    // kStatementWorkSize bytes while some engine runs: every running engine
    // shares it, and the last one to stop frees it.
    char *statementWork = nullptr;
    int32_t statementWorkIndex = -1;
    int32_t runningEngines = 0;              // headers with an engine state
};

EngineGlobals &engineGlobals();

// The engine state of a header (word 23), or null.
EngineState *engineStateOf(const uintptr_t *header);
// The header arena of a header (word 22), or null.
Arena *headerArenaOf(const uintptr_t *header);

}  // namespace zul
