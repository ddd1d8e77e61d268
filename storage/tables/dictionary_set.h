// Dictionary sets: n dictionaries (1..50) held together in two files of the
// base folder, the administrator part "<folder><name>.adm" and the user part
// "<folder><name>.usr". Dictionary i exists in both parts; the set index d
// runs 0..n-1 over the administrator dictionaries and n..2n-1 over the user
// ones. The whole set is read at start and lives in memory: its dictionaries
// are the engine state's page sets L + d (L the configured dictionary
// limit), whose tables and pages all come from the engine's set arena. A
// part is written back at the end only when the caller asks. One set is
// open at a time.
//
// Words are CP1251 texts recoded into 5-bit codes (text mode 0); several
// operations take CP866 input and convert it first.
//
// Part file layout (little-endian, no padding), for each dictionary i =
// 0..n-1 of the part in order:
//
//   u32   word count of the dictionary
//   u16   segment count S (at most 400)
//   for s = 0..S-1:
//         u16 page count n(s) (at most 4096), n(s) x u16 used lengths
//         (0, or 2..4094), then the data of those pages: used length - 2
//         bytes each, nothing for a used length of 0
//
// A part that ends after fewer dictionaries than n holds the later ones
// empty. A dictionary whose pages are damaged but whose lengths tell where
// it ends is emptied and the next one is read; lengths that do not describe
// the file leave that dictionary and every later one of the part empty.
// Either way the part is marked damaged, and before it is written again its
// file is kept whole beside it as "<name>.adm.bad" / "<name>.usr.bad".
#pragma once

#include <cstdint>
#include <string>

#include "storage/pages/block_range_cursor.h"

namespace zul {

struct EngineState;

inline constexpr int32_t kMaxSetDictionaries = 50;
inline constexpr int32_t kSetIndexes = 2 * kMaxSetDictionaries;
// Chunk-table capacity of the set arena.
inline constexpr int32_t kSetArenaCapacity = 8000;
// Bytes of the set enumeration block after its capacity field.
inline constexpr int32_t kSetEnumerationCapacity = 30000;
// Most words asked of one block restore of the enumeration.
inline constexpr uint32_t kSetEnumerationBlockWords = 32000;
// The longest coded word a set takes.
inline constexpr std::size_t kMaxSetWordBytes = 220;
// The engine state's dictionary-set work byte while a set is open.
inline constexpr uint8_t kSetOpen = 2;

enum SetPart : int32_t { kAdministratorPart = 0, kUserPart = 1 };

// The prefix iterations: up to two ranges of word numbers, delivered one
// word per call, the first range before the second.
struct PrefixIteration {
    struct Range {
        int32_t source = 0;   // set index, or the handle of a single dictionary
        int32_t current = 0;
        int32_t last = 0;
    };
    bool running = false;
    bool singleDictionary = false;  // sources are handles of single dictionaries
    bool backToCp1251 = false;      // words of a CP866 coded single dictionary
    Range ranges[2];
    int32_t rangeCount = 0;
    int32_t at = 0;                 // the range being delivered
};

struct DictionarySet {
    // The engine the set was started on; the set is open while that engine
    // is the current one and its work byte says so.
    EngineState *engine = nullptr;
    int32_t n = 0;
    int32_t firstPageSet = 0;        // L: page set of set index 0
    bool administratorReadOnly = false;
    bool damaged[2] = {false, false};
    std::string name;                // as given at start
    int32_t counts[kSetIndexes] = {};
    // Counts as loaded; -1 marks a dictionary as changed.
    int32_t saved[kSetIndexes] = {};

    // The range enumeration of _RestWordCD: its block from the set arena and
    // the cursor over it, and the set index the range belongs to.
    uint8_t *enumerationBlock = nullptr;
    pages::BlockRangeCursor enumeration{nullptr, kSetEnumerationCapacity, kSetEnumerationBlockWords};
    int32_t enumerationIndex = -1;
    bool lastWordDelivered = false;

    PrefixIteration iteration;
};

// True while set is open on state.
bool setIsOpen(const DictionarySet &set, const EngineState *state);
// True when d is a set index of the open set; an index outside an open
// set is reported.
bool validSetIndex(const DictionarySet &set, const EngineState *state, int32_t d);

// Start: 0 both parts loaded; -2 open, but a part was damaged (its damaged
// dictionaries are empty); -1 refused with a message (no active engine, n
// outside 1..50, a set already open, a name that does not fit) or out of
// memory; nothing is then open.
int32_t startSet(EngineState &state, DictionarySet &set, const char *name, int32_t n, bool administratorReadOnly);
// 0 nothing changed; +1 an administrator count differs from its saved
// copy; +2 a user count does.
int32_t changedParts(const DictionarySet &set);
// Writes the administrator part for mode 1 or 3 (unless it is read-only)
// and the user part for modes above 1, then frees the set. A part that
// cannot be written keeps its old file and is reported.
void freeSet(EngineState &state, DictionarySet &set, int32_t mode, const char *name);

// Reads part of the open set from its file into the page sets; false when
// it was damaged. Writes part to its file; false when it was not written.
bool loadSetPart(EngineState &state, DictionarySet &set, SetPart part, const std::string &path);
bool saveSetPart(EngineState &state, DictionarySet &set, SetPart part, const std::string &path);
// "<base folder><name>.adm" / ".usr", or an empty text when it does not fit.
std::string setPartPath(const EngineState &state, const char *name, SetPart part);

// The page set of set index d.
int32_t setPageSet(const DictionarySet &set, int32_t d);
// Block restore of at most words words from number first of a page set into
// buffer (whose first u16 holds its capacity): the number of the last word
// delivered, or 0 when it failed ("Ошибка при восстановлении буфера слов").
int32_t restoreSetBlock(EngineState &state, int32_t pageSet, uint8_t *buffer, int32_t first, int32_t words);

// Word operations; sharedWord is a word buffer of the call (kWordBufferSize
// bytes) through which the recoded word passes.
int32_t setAdd(EngineState &state, DictionarySet &set, bool convert, int32_t d, char *word, char *sharedWord);
int32_t setRemove(EngineState &state, DictionarySet &set, bool convert, int32_t d, char *word, char *sharedWord);
int32_t setContains(EngineState &state, DictionarySet &set, int32_t d, char *word, bool convert, char *sharedWord);
int32_t setRange(EngineState &state, DictionarySet &set, bool convert, int32_t d, const char *prefix,
                 int32_t *first, int32_t *last);
void setReadWord(EngineState &state, DictionarySet &set, int32_t d, int32_t number, char *output, bool toCp866,
                 char *sharedWord);
int32_t setReadBlock(EngineState &state, DictionarySet &set, int32_t d, uint8_t *buffer, int32_t capacity,
                     int32_t first, int32_t count);
void setClear(EngineState &state, DictionarySet &set, int32_t d);

// Iterations (dictionary_set_iteration.cpp).
int32_t setNextInRange(EngineState &state, DictionarySet &set, int32_t d, int32_t first, int32_t last, char *output,
                       bool toCp866, char *sharedWord);
int32_t setNextOfPrefix(EngineState &state, DictionarySet &set, int32_t part, int32_t i, char *output,
                        const char *prefix, char *countText, char *sharedWord);
int32_t setNextOfPrefixPair(EngineState *state, DictionarySet &set, int32_t d, char *output, const char *prefix,
                            char *countText, bool setFlag, void *dictionaryState, char *sharedWord);
int32_t setFirstWordOf(EngineState &state, DictionarySet &set, int32_t i, const char *prefix, char *output,
                       char *sharedWord);

}  // namespace zul
