// The table layer's dictionaries: the page sets of the engine state (key
// dictionaries and value dictionaries of the pools) reached through the page
// store's dispatcher, and the small services on them: the dictionary add
// with its modes, the read of a word by number and the prefix range.
//
// Pages of a pool's page sets come from the pool's arena, which each set
// carries; pages a pool file still holds are read from it when a walk first
// reaches them. Every service names the engine state, the page set, the
// table and the word it works on: nothing is left set for a later call.
#pragma once

#include <cstdint>

#include "storage/base/limits.h"
#include "storage/base/result.h"
#include "storage/pages/block_range_cursor.h"
#include "storage/pages/dictionary_request.h"
#include "storage/pages/page_set.h"

namespace zul {

struct EngineState;
struct Table;

// Bytes of a word buffer of the table dictionaries (the engine's word
// buffer size). From its third byte on it holds a field value's character
// form when the first two are a value key.
inline constexpr int32_t kSharedWordSize = kWordBufferSize;

// The pages a pool file still holds, read by position.
class TablePageContext : public pages::PageStoreContext {
public:
    bool readPageData(const pages::PageSet &set, uint16_t segment, uint32_t offset, uint8_t *destination,
                      uint32_t size) override;
};

// The walks' scratch and the result block of the table dictionaries: one
// request at a time.
struct TableDictionaries {
    pages::DictionaryEngine engine;
    TablePageContext context;
};

TableDictionaries &tableDictionaries();

// Runs one dictionary operation on page set pageSet of the state. text: the
// word (operations on texts); number: the word number (reads by number).
// The dispatcher's result; refused when there is no such page set. The
// result block stays valid until the next call.
Result tableDispatch(EngineState &state, int32_t pageSet, uint16_t operation, const char *text,
                     uint32_t number = 0);
const pages::DictResult &tableResult();

// Reads the next block of the cursor's range from page set pageSet. False
// when there is no such page set, or the block restore failed or delivered
// nothing.
bool readRangeBlock(EngineState &state, int32_t pageSet, pages::BlockRangeCursor &cursor);

// The find of key in page set pageSet and, when it gives a word number, the
// cursor started on number..last with its first block read, in one walk:
// the find's result (refused when there is no such page set); number its
// number; read what readRangeBlock would have given.
Result startRangeAtKey(EngineState &state, int32_t pageSet, const char *key, uint32_t last,
                       pages::BlockRangeCursor &cursor, uint32_t &number, bool &read);

// The dictionary add of word (a buffer of kSharedWordSize bytes) to page
// set pageSet, table the table whose record count it keeps:
//   mode 0, 2: add unless present;   mode 1: add without a find;
//   mode 3: as 0, announcing a new value ("Новое значение в поле %s: %s");
//   mode 4: as 0, but 0 when present.
// 1 added or present; 0 present in mode 4 or the new value could not be
// shown; -1 no such page set, read-only, counter full or the add failed
// (with a message, the word shown in its buffer); -2 the find failed.
int32_t addW(EngineState &state, int32_t pageSet, Table &table, int32_t mode, char *word);

// The word with number from page set pageSet into word (kSharedWordSize
// bytes). False (with the message "N %ld") when there is none.
bool readWordByNumber(EngineState &state, int32_t pageSet, uint32_t number, char *word);

// The range of words of page set pageSet that begin with prefix: the range
// operation's result.
Result prefixRange(EngineState &state, int32_t pageSet, const char *prefix, uint32_t &first, uint32_t &last);

}  // namespace zul
