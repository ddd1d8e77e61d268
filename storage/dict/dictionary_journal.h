// The journal "SLVS.SLV": one text line per change request to a journalled
// dictionary, "tag:base name:word\n", with a five-character tag naming the
// operation ("ADD1 ", "MIN0 ", ...). A dictionary is journalled when its base
// name, with a..z made upper case, is an entry of the journal list of the
// dictionary table. The file lives in the system folder, is opened for
// appending at the first open of a journalled dictionary, flushed after every
// line, and closed when the dictionary layer stops.
#pragma once

#include "storage/dict/dictionary_table.h"

namespace zul {

inline constexpr const char *kJournalFileName = "SLVS.SLV";

// Decides whether the slot is journalled and opens the journal file when it
// is and the file is not open yet.
void attachJournal(DictTable &table, DictSlot &slot, const DictionaryState &state);

// Writes the line of a change request when the slot is journalled.
void journalRequest(DictTable &table, const DictSlot &slot, const char *tag, const char *word);

// Closes the journal file.
void closeJournal(DictTable &table);

}  // namespace zul
