// The table layer's dictionaries: the page sets of the engine state (key
// dictionaries and value dictionaries of the pools) reached through the page
// store's dispatcher, and the small services on them: the dictionary add
// with its modes, the read of a word by number and the prefix range.
//
// Pages of a pool's page sets come from the pool's arena; pages a pool file
// still holds are read from it when a walk first reaches them.
#pragma once

#include <cstdint>

#include "storage/pages/dictionary_request.h"
#include "storage/pages/page_set.h"

namespace zul {

struct EngineState;
struct Table;

// Bytes of the shared word buffer: a word handed to a dictionary (at most
// 219 codes and the terminator) with the room of the message buffer.
inline constexpr int32_t kSharedWordSize = 304;
// The pool number of the dictionary sets' page sets (their own arena).
inline constexpr int32_t kSetArenaPool = 20;

class TablePageContext : public pages::PageStoreContext {
public:
    Arena *tablePoolArena(uint8_t pool) override;
    bool readPageData(const pages::PageSet &set, uint16_t segment, uint32_t offset, uint8_t *destination,
                      uint32_t size) override;
};

struct TableDictionaries {
    pages::DictionaryEngine engine;
    TablePageContext context;
    // The page set the services work on: an index into the engine state's
    // page sets.
    int32_t selected = -1;
    // The table whose field is being handled (its record count is kept by
    // the add).
    Table *currentTable = nullptr;
    // The word handed to the dictionary; from its third byte on it holds a
    // field value's character form when the first two are a value key.
    char word[kSharedWordSize] = {};
};

TableDictionaries &tableDictionaries();

// Runs one dictionary operation on page set pageSet of the state, whose
// pages belong to pool. text: the word (operations on texts); number: the
// word number (reads by number). The dispatcher's result; -2 when there is
// no such page set. The result block stays valid until the next call.
int32_t tableDispatch(EngineState &state, int32_t pageSet, int32_t pool, uint16_t operation, const char *text,
                      uint32_t number = 0);
const pages::DictResult &tableResult();

// The dictionary add (the word in the shared word buffer, the page set the
// selected one, table the current table):
//   mode 0, 2: add unless present;   mode 1: add without a find;
//   mode 3: as 0, announcing a new value ("Новое значение в поле %s: %s");
//   mode 4: as 0, but 0 when present.
// 1 added or present; 0 present in mode 4 or the new value could not be
// shown; -1 read-only, counter full or the add failed (with a message);
// -2 the find failed.
int32_t addW(EngineState &state, int32_t mode, Table &table);

// The word with number from the selected page set into the shared word
// buffer. False (with the message "N %ld") when there is none.
bool readWordByNumber(EngineState &state, int32_t pool, uint32_t number);

// The range of words of the selected page set that begin with the shared
// word buffer: the range operation's result (1 found, 0 none, < 0 failed).
int32_t prefixRange(EngineState &state, int32_t pool, uint32_t &first, uint32_t &last);

}  // namespace zul
