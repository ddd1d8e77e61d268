/*
 * fyn1.h - public interface of Fyn1, the search engine.
 *
 * Usable from C and C++. Every exported function is declared on one line
 * that begins with FYN_API; the build derives the library's export list from
 * those lines. Fyn1 reaches the storage engine only through the exports of
 * Zul1 (zul1.h); the host starts Zul1 with INIT_SYST before the first call of
 * either library.
 */
#ifndef FYN1_H
#define FYN1_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define FYN_API extern "C" __attribute__((visibility("default")))
#else
#define FYN_API extern __attribute__((visibility("default")))
#endif

/* A progress routine of the host: called with a percentage (0 to 100); its
 * result is ignored. */
typedef void (*fyn_progress_fn)(int32_t percent);
/* A record routine of the host: called with one zero-terminated text. */
typedef void (*fyn_record_fn)(const char *text);

/* ---- Data set ---------------------------------------------------------- */

/* The full prefix of the data set's plain files: the storage engine's base
 * folder (_GET_PRNT) followed by the data folder prefix. The pointer is set
 * to a library buffer that the next call overwrites; returns 1. */
FYN_API int32_t _FYN131(char **prefix);

/* ---- Opening and closing ----------------------------------------------- */

/* Opens the data set of a data folder (relative to the storage engine's
 * base folder; empty for the base folder itself), closing an open one
 * first. expectedCounts: byte 0 the number of segments (signed), then per
 * segment a 32-bit little-endian number, the last word number of the
 * segment's record words that begin with 0x80. 1 opened; 0 the record file
 * cannot be read, a mandatory dictionary is missing or the name is refused;
 * 2 the data set does not match the counts. On 0 and 2 nothing stays open. */
FYN_API int32_t _FYN02(const char *folderName, const unsigned char *expectedCounts);
/* The same without the expected counts: 1 or 0. */
FYN_API int32_t _FYN02r(const char *folderName);
/* Closes the data set (harmless when none is open); returns 1. */
FYN_API int32_t _FYN03r(void);
/* Closes and deletes the current group; returns 1. */
FYN_API int32_t _FYN57(void);
/* Makes saved group g the current group and rebuilds the group's branch and
 * territory lists (restores the full lists for g = 0); returns 1. */
FYN_API int32_t _FYN58(int32_t g);
/* Builds the forward index of the open data set; returns 1. */
FYN_API int32_t _FYN114(void);

/* ---- Library front ----------------------------------------------------- */

/* The host's switches; each returns 1. _setStop: 1 asks a running selection
 * to stop. The others take effect at the next record text: product details,
 * envelope addresses (1), the manager's name in the dative (1). */
FYN_API int32_t _setStop(int32_t flag);
FYN_API int32_t _setPrdDetails(int32_t value);
FYN_API int32_t _setAddressFormat(int32_t value);
FYN_API int32_t _setFIOFormat(int32_t value);
/* out (220 bytes) = the display order text of the field, "9999" when it has
 * none or more than one; returns 1. */
FYN_API int32_t _getOrderNum(const char *tag, char *out);
/* out = the user's name of the record (seven digits): 1, or 0 (out
 * unchanged) when the user never changed it. */
FYN_API int32_t _getChangedName(const char *recordDigits, char *out);
/* out = the number of records of the data set in digits: 1, or 0. */
FYN_API int32_t _NumRecs(char *out);
/* Creates the main view viewName from the field catalogue "_fynk" of the
 * base folder, with the actions text: 1, or 0 when the view cannot be
 * opened. */
FYN_API int32_t _createMainFYNV(const char *actions, const char *viewName);
/* out = the view's actions text: 1, or 0 when it has none or several. */
FYN_API int32_t _getActions(char *out, const char *viewName);
/* Writes the offered fields of the data set into the view: 1, or 0. */
FYN_API int32_t _FYN12(const char *viewName);
/* Converts an older view into a new one: 1, or 0 when either cannot be
 * opened. */
FYN_API int32_t _FYN12new(const char *newViewName, const char *oldViewName);
/* 1 when the product terms of the value have units, else 0. */
FYN_API int32_t _hasUnits(char kind, const char *value, const char *tag);
/* Calls unit once per unit of the value that occurs in the current group:
 * 1 when a call returned 1, else 0. */
FYN_API int32_t _getUnits(int32_t (*unit)(const char *text), char kind, const char *value, const char *tag);
/* 1 when a list may be sorted by the field, else 0. */
FYN_API int32_t _canSort(const char *tag);

/* ---- Small operations -------------------------------------------------- */

/* Opens the product dictionary "_fynv" of the record texts and sets the
 * product details switch: 1, or 0 (switch off) when there is none. */
FYN_API int32_t _FYN86(void);
/* Removes all user changes of every record that has a change of the field;
 * returns 1. */
FYN_API int32_t _FYN95(const char *tag);
/* Adds the user's cancelled postings to the query's name dictionary and
 * closes it; returns 1. */
FYN_API int32_t _FYN21(void);

/* ---- Lists of the current group ----------------------------------------- */

/* Adds the group's terms of the field last looked up (its field code) to the
 * dictionary of the handle; returns 1. */
FYN_API int32_t _FYN54(int32_t target);
/* The number of records of the data set (0 when unknown). */
FYN_API int32_t _FYN55(void);
/* The number of records of the current group (0 without one). */
FYN_API int32_t _FYN56(void);
/* Adds for every record of the group its term of the field (value text and
 * the record number in seven digits), or the number alone, to the dictionary
 * of the handle; returns the number of records with a term. */
FYN_API int32_t _FYN62(const char *tag, int32_t target);
/* 1 when the group holds a record with a branch of the product kind ("Add",
 * "Exp", "Imp", "Servis", "Use"), else 0. */
FYN_API int32_t _FYN93(const char *kind);
/* Fills buffer with a 16-bit little-endian count and the CP1251 texts of the
 * tree entries under code that have records in the group, each closed by a
 * zero byte (kind 1 branches, 0 territories). The buffer must hold the
 * whole tree's texts: at most 65535 entries are written. Returns 1. */
FYN_API int32_t _FYN116(char *buffer, const char *code, int32_t kind);
/* The length of the longest value of the field (0 without terms). */
FYN_API int32_t _FYN118(const char *tag);
/* 1 when some tree entry under code has records in the group, else 0. */
FYN_API int32_t _FYN119(const char *code, int32_t kind);
/* Adds the product terms of the kind digit tied to the value of the field
 * to the dictionary of the handle; returns 1. */
FYN_API int32_t _FYN191(int32_t target, const char *kind, const char *value, const char *tag);

/* ---- Code pages, record keys and the user's changes -------------------- */

/* Converts text between the host's code page and the data set's: direction
 * 0 CP1251 to CP866, 1 CP866 to CP1251 (letters, Ё and ё, the numero sign;
 * other bytes as they are); any other direction gives an empty text. The
 * pointer is set to a library buffer valid until the next call; returns 1. */
FYN_API int32_t _FYN01(const char *text, char **out, int32_t direction);

/* The key fields of a record (recordNumber in decimal digits): pairs of
 * zero-terminated texts, tag then value, of its "NOMER_ANK", "KOD_OTR" and
 * "DATE1" words in the record's order, ended by an empty tag, in the buffer
 * of the record texts (valid until the next _PQ14 or _FYN04). 1, or 0 when
 * the record cannot be read. */
FYN_API int32_t _PQ14(char **keyList, const char *recordNumber);

/* Before a new release is loaded: closes an open data set, opens the one
 * of the data folder and writes the keys of every record the user changed
 * into "_fynnk" (a record without a questionnaire number or branch code
 * gets none). 1, or 0 when the record file cannot be read or the keys
 * cannot be written. */
FYN_API int32_t _PQ15(const char *folderName);
/* On the new data set: adds to the open key dictionary of the handle the
 * new records of the saved keys; returns 1. */
FYN_API int32_t _PQ16(int32_t keysHandle);
/* After the new release is loaded and opened: carries every user change to
 * the new record number of its enterprise ("_fynnk"). Changes whose
 * enterprise is not found exactly once are dropped and listed in "_fyn0.prt"
 * in the data folder. The user's changes are replaced only when the new
 * ones are complete on disk. 1 done; 0 when "_fynnk" does not exist or a
 * step failed (the old changes are then kept, and a later call retries). */
FYN_API int32_t _PQ17(void);

/* A change of a field of the current record (the one of the last _FYN04):
 * seven record digits, a separator byte, the tag, a blank and the new value
 * (an empty value removes the user's value), at most 110 bytes. An address
 * ("Addr") also changes "POST_INDEX" and the street "Addr2". 1 when the
 * change is stored on disk; 0 for a text that is too long or malformed,
 * names another record or one past the data, or a field that cannot be
 * changed (nothing is then stored). */
FYN_API int32_t _FYN16(const char *changeText);
/* The same for a carried text (the record number in its first seven bytes)
 * while the changes are being carried over; "_fynq" stays open. */
FYN_API int32_t _PQ18(const char *changeText);
/* Only the changes that an address change derives; returns 1. */
FYN_API int32_t _FYN123(const char *changeText);
FYN_API int32_t _PQ19(const char *changeText);

/* ---- Record texts ------------------------------------------------------ */

/* The text of one record for display. recordNumber is the record number in
 * decimal digits. The pointer is set to a library buffer, valid until the
 * next _FYN04: pairs of zero-terminated texts, tag then value, in display
 * order, ended by an empty tag. Returns 1, or 0 when the record cannot be
 * read (a number past the data, a damaged record file, no open data set).
 * An empty record number gives an empty list. */
FYN_API int32_t _FYN04(char **text, const char *recordNumber);

/* The record text of _FYN04 in the same buffer; returns 1 also when the
 * record cannot be read, and the buffer then holds an empty list. */
FYN_API int32_t _FYN22(char **text, const char *recordNumber);

/* The size of the caller's buffer of _FYN05, the zero byte included. */
#define FYN_PRODUCT_LINES_SIZE 32768

/* Lines "tag value\n" of the last record text for the user's columns (tags
 * beginning with "ZZ") and the fields that the product details dictionary
 * names; at most FYN_PRODUCT_LINES_SIZE bytes with the zero byte (whole
 * lines only). Returns 1. */
FYN_API int32_t _FYN05(char *out);

/* Closes a level of a query's conditions: the level is raised by one and
 * returned; 0 (nothing done) outside a query. */
FYN_API int32_t _FYN07(void);

/* Starts a query: creates its helpers "5atmp" and "5btmp" empty, resets the
 * level and opens the query's result dictionary resultName for writing.
 * Returns 1 when that dictionary opened, else 0. */
FYN_API int32_t _FYN08(const char *resultName);

/* Releases the temporary dictionaries of the selections ("5atmp", "5btmp",
 * in the engine's system folder); returns 1. */
FYN_API int32_t _FYN44(void);

/* ---- Query selection ---------------------------------------------------- */

/* Adds a condition to the query that _FYN08 started: byte 0 the mode ("0"
 * selects at the current level, any other mode excludes, "9" a text of the
 * text search), then a tag, a blank and a value ("*" for every record with
 * the field). Conditions of one level are alternatives; _FYN07 closes a
 * level, and all levels must hold. Returns 1; 0 outside a query. */
FYN_API int32_t _FYN06(const char *condition);
/* Evaluates the query (mode 1: the text search of its text conditions),
 * makes the result the current group (within the group as it was) and
 * calls routine once per selected record, in name order, with a ten-byte
 * text (the number code of the record's name term and its record code),
 * or for a record whose name the user changed "0", the user's name word
 * and the record number in seven digits. progress gets 0 to 100. Ends the
 * query. 1 when records were selected; 0 when none were (the group is
 * kept) or outside a query. */
FYN_API int32_t _FYN09(int32_t mode, fyn_progress_fn progress, fyn_record_fn routine);
/* The text search of the query's text conditions into its result: values
 * that hold a text (folded) anywhere; returns 1, 0 outside a query. */
FYN_API int32_t _FYN18(fyn_progress_fn progress);

/* ---- Field value lists ------------------------------------------------ */

/* The size of the caller's text of _FYN33, and the longest value text of a
 * list with its zero byte (longer values are cut). */
#define FYN_LIST_VALUE_SIZE 200

/* Opens the list of the distinct values of a field among the records of
 * the current group, from the typed value on, only values that contain
 * `contains` (empty: all), with the user's own values; clears a stop
 * request. Returns 1. */
FYN_API int32_t _FYN10(const char *tag, const char *value, const char *contains);
/* The same for a tag with a leading kind digit ("2", "4", "6"). */
FYN_API int32_t _FYN10n(const char *tag, const char *value, const char *contains);
/* The next value of the list: *value is set to a library text valid until
 * the next call. 0 at the end (empty text) or after _setStop(1) (text
 * unchanged); 1 a user's value; 1, 2 or 3 a value of the index (2 and 3:
 * the value goes on in the entries of a list field). */
FYN_API int32_t _FYN14(char **value);
/* The next entry of the last list field value that differs from text and
 * holds the contains text: 2 with the entry in text (at most
 * FYN_LIST_VALUE_SIZE bytes with the zero byte), 1 with an empty text at
 * the end. */
FYN_API int32_t _FYN33(char *text);
/* Fills the temporary selection with the current group's terms of the field
 * last looked up by its field code; returns 1. */
FYN_API int32_t _FYN90(void);

/* ---- Field and group operations ------------------------------------- */

/* Copies every record of the current group into the running query's result
 * at its current level; nothing outside a query. Returns 1. */
FYN_API int32_t _FYN75(void);
/* Calls routine once per record of the current group, in name order, with
 * the texts of _FYN09, and progress every 100 records (unused is not
 * read). Returns 1. */
FYN_API int32_t _FYN76(int32_t unused, fyn_progress_fn progress, fyn_record_fn routine);

/* out (4 bytes) = the three attribute bytes of the field's definition and a
 * zero byte; unchanged when the catalogue has none or several. Returns 1. */
FYN_API int32_t _FYN31(const char *tag, char *out);
/* Sets *tail to a library copy of the last seven bytes of text (the whole
 * text when shorter), valid until the next call; returns 1. */
FYN_API int32_t _FYN35(const char *text, char **tail);
/* Sets the storage engine's base folder (_SET_PRNT); returns 1. */
FYN_API int32_t _FYN41(const char *folder);
/* Fills 256 bytes: byte 0 the low byte of the segment count, then per
 * segment (at most 63) a 32-bit little-endian number, the last word of the
 * segment's record words that begins with 0x80; the rest zero. Returns 1. */
FYN_API int32_t _FYN42(unsigned char *buffer);
/* Opens the entry list of a list field's value (kind ";" for "CommR", "<"
 * for other tags); returns 1. */
FYN_API int32_t _FYN71(const char *tag, const char *value);
/* The next entry of the list of _FYN71 with a record in the current group:
 * 1 with *entry set to a library text (valid until the next call), 0 with
 * an empty text at the end. */
FYN_API int32_t _FYN70(char **entry);
/* 1 when a record of the current group has a term of the field last looked
 * up by its field code, else 0 (tag is not read). */
FYN_API int32_t _FYN83(const char *tag);
/* Adds to the dictionary of the handle the fields that the current group
 * uses ("1" + tag + " ", the digit-kind fields gathered by name), then
 * "1Addr "; returns 1. */
FYN_API int32_t _FYN84(int32_t target);
/* Closes the product dictionary of the record texts; returns 1. */
FYN_API int32_t _FYN87(void);
/* Adds the record (its number in decimal) to the group being built by the
 * host; nothing when none is being built. Returns 1. */
FYN_API int32_t _FYN98(const char *recordText);

/* The size of the caller's buffer of _PNp5r2, the zero byte included. */
#define FYN_NAME_SORT_TEXT_SIZE 320

/* The name sort text of a ten-byte selection entry (the number code of the
 * record's name term, then its record code): the name's two letter bytes,
 * the folded name from its second letter, the record number in seven digits
 * and a closing double quote when the name holds an odd number of them.
 * Returns 1; 0 with an empty text when the index holds no such term. An
 * entry that does not begin with a number code is copied through. */
FYN_API int32_t _PNp5r2(const char *entry, char *out);

/* ---- Load ------------------------------------------------------------ */

/* Loads the delivery in the base folder's "fyn_data" (or, when
 * "fyn_data\\_fyn.ini" names one, an update archive) into the data set of
 * the base folder and builds its index. date is dd.mm.yyyy: only records
 * dated after it are taken. progress (may be NULL) is called with
 * percentages; a host that sets its stop flag ends the load. 1 when the
 * load ran to its end; 0 when an input is missing or bad (the folder's data
 * set is then as it was), the delivery holds more records than the data
 * set can index, or the host stopped it (no partial data set is left). */
FYN_API int32_t _FYN28(const char *date, fyn_progress_fn progress);

/* Loads the update archive "ARCH.adr" / "ARCH.txt" of a folder (the name
 * is put directly before the file names) into the data set of the base
 * folder: the records newer than date (dd.mm.yyyy) of this directory's
 * territories, without their index, which _FYN28 builds after it. Returns
 * 1 when the load ran to its end; 0 when an input is missing or bad (the
 * archive, "fyn_data\\_up", "fyn_data\\sr", the date) or the data set could
 * not be written (no partial data set is left). Progress 0 to 38. */
FYN_API int32_t _FYN100(fyn_progress_fn progress, const char *folder, const char *date);

/* Converts the records selected by a load from the delivery into the record
 * words of the base folder's data set, in batches of 8192 records, each
 * batch the next segment of "_fynt.nar" and "_fyny"; expects the delivered
 * record file and dictionaries open by the load. Progress 25 to 50.
 * Returns 1. */
FYN_API int32_t _FYN23(fyn_progress_fn progress);

/* Writes the statistics of the last load, "_fyn_stt.txt" in the base folder
 * (CP1251, CR LF), and deletes the load's list of new records; returns the
 * result of that delete: 0 when done, -1 when not. */
FYN_API int32_t _FYN43(void);

/* ---- Re-indexing ------------------------------------------------------ */

/* Builds the index ("_fyni", "_fyns") of the data set present in a data
 * folder (empty name: the base folder) from its records, replacing the
 * index that was there; the data set is closed afterwards. 1 built; 0 when
 * the record file cannot be opened, holds more records than can be
 * indexed, or the host stopped it. */
FYN_API int32_t _FYN68(const char *folderName, fyn_progress_fn progress);

/* Replaces the saved groups of the data folder by group 0, every record of
 * the data set; returns 1. */
FYN_API int32_t _FYN51(void);

/* ---- Groups ------------------------------------------------------------ */

/* The operations on one record take a text whose last seven characters are
 * the record number in decimal (a double quote at its very end is dropped
 * first); a text that does not end so, or names no record of the data set,
 * changes nothing and gives 0. */
/* Takes the record out of the current group: 1, or 0 when nothing could
 * be changed (no data set or group open, a bad record, damaged words). */
FYN_API int32_t _FYN17(const char *record);
/* Adds the record to saved group 0 and takes it out of group 1023: 1, or 0
 * (nothing changed). */
FYN_API int32_t _FYN20(const char *record);
/* Moves the record from saved group 0 to group 1023 (nothing when it is not
 * in group 0): 1, or 0 (nothing changed). */
FYN_API int32_t _FYN79(const char *record);
/* Saves the current group as a new saved group, the lowest number without
 * one (never 1023): the group number, or -1 when nothing was saved. */
FYN_API int32_t _FYN59(void);
/* Saves the current group as saved group g, replacing the group g there
 * was: g, or -1 when nothing was saved (no current group, g outside 0 to
 * 4095). */
FYN_API int32_t _FYN94(int32_t g);
/* Deletes saved group g: 1, or 0 when there is no such group. */
FYN_API int32_t _FYN91(int32_t g);
/* The current group becomes its union with saved group g (_FYN80), the
 * records in exactly one of the two (_FYN801), or the records in both
 * (_FYN81); the group's lists are rebuilt. 0 done; -1 when nothing was
 * changed (no current group, no saved group g). */
FYN_API int32_t _FYN80(int32_t g);
FYN_API int32_t _FYN801(int32_t g);
FYN_API int32_t _FYN81(int32_t g);
/* Starts an empty group that _FYN98 fills record by record: 1, or 0. */
FYN_API int32_t _FYN97(void);
/* Makes the group that _FYN98 filled the current group and rebuilds its
 * lists; its count is the number of records added (count is not read).
 * 1, or 0 when no group was started (the current group is kept). */
FYN_API int32_t _FYN99(int32_t count);
/* Writes the keys (branch code and questionnaire number) of the current
 * group's records to "_fyn_out" in the storage engine's base folder,
 * replacing the keys there were: 1, or 0. */
FYN_API int32_t _FYN126(void);
/* When "_fyn_out" holds keys: the current group becomes the records of
 * saved group 0 whose key it holds, and its lists are rebuilt. 1 (also
 * without "_fyn_out"), or 0 when nothing could be changed (no data set, no
 * saved group 0). */
FYN_API int32_t _FYN128(void);

/* ---- Range lists ------------------------------------------------------- */

/* Text lists in the storage engine's base folder: "fyny.txt" with a line
 * "first last difference" of the record words of each segment (_FYN111) or
 * the record words themselves, segment after segment (_FYN92); "fynn.txt"
 * with a line "first last difference" of the forward index of each field
 * 0 to 81 (_FYN115). 1, or 0 when no data set is open or the file cannot
 * be written. */
FYN_API int32_t _FYN111(void);
FYN_API int32_t _FYN92(void);
FYN_API int32_t _FYN115(void);

/* ---- Data set from the current group ---------------------------------- */

/* Writes into the data folder targetFolder (relative to the storage
 * engine's base folder; empty for the base folder) a data set of the
 * records of the current group, numbered as in the source; the group
 * becomes saved group 0 of the target and the user's changes of its records
 * are carried over. The open data set is closed first. progress (may be
 * NULL) gets 0 to 100. 1 built: the target is then the data folder of the
 * next _FYN131, not open. 0 (the target without any file of a data set)
 * when the source's record file, current group or a dictionary is missing,
 * the target already holds a record file or cannot be written. */
FYN_API int32_t _FYN63(const char *targetFolder, fyn_progress_fn progress);

#endif /* FYN1_H */
