/*
 * Ties slots to the change journal. Attaching looks the slot's name up in the table's list and
 * sets its flag; each request then writes a line only if that flag is set and the shared file is
 * open. The name must therefore be in the slot before attaching.
 */
#include "storage/dict/dictionary_journal.h"

#include <cstring>

#include "common/system_files.h"
#include "storage/dict/dictionary_folders.h"

namespace zul {

namespace {

// Only base is folded, so a list entry holding a..z never matches.
bool equalsUpperCased(const char *entry, const char *base) {
    for (;; ++entry, ++base) {
        char c = *base;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (*entry != c) return false;
        if (c == '\0') return true;
    }
}

}  // namespace

void attachJournal(DictTable &table, DictSlot &slot, const DictionaryState &state) {
    slot.journalled = 0;
    const char *entry = table.journalList;
    const char *end = table.journalList + kJournalListSize;
    while (entry < end && *entry != '\0') {
        const std::size_t length = ::strnlen(entry, static_cast<std::size_t>(end - entry));
        if (entry + length == end) break;  // an entry without its terminator ends the list
        if (equalsUpperCased(entry, slot.name)) {
            slot.journalled = 1;
            if (!table.journal) {
                // If the open fails, the flag stays set but requests write nothing; the next
                // journalled open tries again.
                if (auto path = systemFileName(state, kJournalFileName)) table.journal = dbe::openFile(*path, "at");
            }
            return;
        }
        // Steps over the terminator: in "AB\0CD\0\0" the entries start at 0 and 3, and the empty
        // one at 6 ends the walk.
        entry += length + 1;
    }
}

void journalRequest(DictTable &table, const DictSlot &slot, const char *tag, const char *word) {
    if (!slot.journalled || !table.journal) return;
    std::fprintf(table.journal, "%s:%s:%s\n", tag, slot.name, word ? word : "");
    std::fflush(table.journal);
}

void closeJournal(DictTable &table) {
    if (table.journal) std::fclose(table.journal);
    table.journal = nullptr;
}

}  // namespace zul
