/*
 * zul1.h - public interface of Zul1, the storage engine.
 *
 * Usable from C and C++. Every exported function is declared on one line
 * that begins with ZUL_API; the build derives the library's export list from
 * those lines, so a declaration here is a promise that the symbol exists.
 *
 * Strings are zero-terminated 8-bit texts (CP866 or CP1251). Integers keep
 * their widths; addresses are pointers. Calls are not reentrant: the host
 * makes one call at a time, on one thread.
 */
#ifndef ZUL1_H
#define ZUL1_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZUL_API extern "C" __attribute__((visibility("default")))
#else
#define ZUL_API extern __attribute__((visibility("default")))
#endif

/* ---- Host hooks (platform layer) -------------------------------------- */

/* Message sink. text and caption are CP1251; style is 16 for error boxes
 * (OK with the hand icon) and 0 for plain OK boxes. The default sink writes
 * one line "caption: text" in UTF-8 to standard error and returns at once.
 * Passing a null fn restores the default. */
typedef void (*zul_report_fn)(void *ctx, const char *text_cp1251, const char *caption_cp1251,
                              int style);
ZUL_API void zul_set_report_handler(zul_report_fn fn, void *ctx);

/* Message pump, called during long work (every 200 records of the staged
 * loader, between the rows of a running select). A nonzero result means that
 * the stop message arrived: a select ends as if no rows were left, a load
 * step fails and can be continued later. The default returns 0. */
typedef int (*zul_pump_fn)(void *ctx);
ZUL_API void zul_set_pump(zul_pump_fn fn, void *ctx);

/* Progress text for a window of the host (the host's opaque window value).
 * The default does nothing. */
typedef void (*zul_progress_fn)(void *ctx, void *window, const char *text_cp1251);
ZUL_API void zul_set_progress_handler(zul_progress_fn fn, void *ctx);

/* ---- Engine start and stop ------------------------------------------- */

/* The engine header: 27 words, cleared by whoever makes it. INIT_SYST makes
 * its own; a caller of _INITzul passes one of its own, whose words it
 * clears, and keeps it until _ENDzul. The engine uses four words:
 *   8   the statement store (the statement language's slots)
 *   9   the fetch-state pointer set by the statement language's fetch
 *   22  the header arena from which the engine state is carved; a caller
 *       leaves it 0, and _INITzul then makes one that _ENDzul frees
 *   23  the engine state: 0 while the engine is not active
 * The other words are the caller's; the engine does not touch them. */
enum {
    ZUL_HEADER_WORDS = 27,
    ZUL_HEADER_STATEMENTS = 8,
    ZUL_HEADER_FETCH_STATE = 9,
    ZUL_HEADER_ARENA = 22,
    ZUL_HEADER_ENGINE = 23
};

/* Byte offsets in the dictionary state (the result of INIT_SYST): the
 * non-empty check (8 bits, a host may set it), the system folder (200
 * bytes) and the dictionary table (a pointer). */
enum {
    ZUL_DICT_STATE_NONEMPTY_CHECK = 3,
    ZUL_DICT_STATE_SYSTEM_FOLDER = 832,
    ZUL_DICT_STATE_TABLE = 21928
};

/* INIT_SYST starts the engine: system folder (zero-terminated, ending in a
 * backslash, below 200 bytes), configuration "*zul_arx.ini" found in the
 * current folder or along PATH, then the dictionary layer. Returns the
 * dictionary state's address, or 0 when refused (folder too long, no
 * memory). While started, a second call changes nothing and returns the
 * same address. STOP_SYST stops and frees everything; without a start it
 * does nothing. */
ZUL_API uintptr_t INIT_SYST(const char *systemFolder);
ZUL_API void STOP_SYST(void);

/* The table layer alone, on a caller's header (see above). pattern is a file
 * path, or "*name" for a name looked up in the current folder and then
 * along PATH. A header whose engine is active is left as it is. A null
 * header means the current one (the last header the engine was given). */
ZUL_API void _INITzul(uintptr_t *header, const char *pattern);
ZUL_API void _ENDzul(uintptr_t *header);

/* A temporary main arena: after _SetAlterP everything the engine builds
 * from its main arena is temporary, and _RestAlterP drops it and brings
 * the main arena back exactly as it was. They come in pairs and do not
 * nest. Result 0 done; 1 when the header has no active engine, when
 * _SetAlterP finds a temporary arena already in force, or when _RestAlterP
 * finds none. */
ZUL_API int32_t _SetAlterP(uintptr_t *header);
ZUL_API int32_t _RestAlterP(uintptr_t *header);

/* Start and stop of the dictionary layer on a dictionary state; INIT_SYST
 * and STOP_SYST call them. */
ZUL_API void _DWInitD(void *dictionaryState);
ZUL_API void _DWEndD(void *dictionaryState);

/* ---- Single dictionaries ---------------------------------------------- */

/* A single dictionary is one file, folder + base name + ".ADM", opened by
 * base name and then addressed by its handle 0..99. Base names beginning
 * with "5" live in the system folder (the folder of INIT_SYST), all others
 * in the base folder (_GET_PRNT, _SET_PRNT). A base name has at most 99
 * characters, and folder, name and ".ADM" stay below 200 bytes. Changes of
 * a writable dictionary reach its file at the close, which replaces the
 * file only when the new one was written whole. Texts are the caller's
 * code page (CP866 for the search engine); word buffers hold 220 bytes.
 * A handle outside 0..99 or of a free slot gets the failure value and
 * changes nothing. The words given to the adds and removals that report
 * failures are converted in place to CP1251 for the message. */

/* The limits above as numbers: the longest word (in bytes, as coded), a
 * word buffer that holds every word and text of these exports with room to
 * spare, the base name field, the limit of folder + name + ".ADM", the
 * system and base folder fields (terminators included), and the slots. */
enum {
    ZUL_MAX_WORD_BYTES = 219,
    ZUL_WORD_BUFFER_SIZE = 304,
    ZUL_BASE_NAME_SIZE = 100,
    ZUL_PATH_LIMIT = 200,
    ZUL_SYSTEM_FOLDER_SIZE = 200,
    ZUL_BASE_FOLDER_SIZE = 80,
    ZUL_SLOT_COUNT = 100
};

/* The segment of dictionaries whose segments the caller chooses (made by
 * the bulk adds); returns it. */
ZUL_API int32_t _ZULklslv(uint16_t segment);

/* Open: mode 0 writable, any other read-only. The handle; -1 when a slot
 * holds that base name; -2 when nothing was attached (no file or an empty
 * one for a read-only open, a damaged file, a name too long, a full table). */
ZUL_API int32_t SLV_INIT(const char *base, int32_t mode);
ZUL_API int32_t _SLV_INIT1(const char *base, int32_t mode);
/* Close; a writable dictionary is written back into the base folder of the
 * moment. */
ZUL_API void SLV_END(int32_t h);
ZUL_API void _SLV_END1(int32_t h);

/* Range of the word numbers of the words that begin with prefix: 0 and
 * first/last (first 1, last 0 for an empty dictionary; the whole
 * dictionary for an empty prefix), or -1 with both untouched. */
ZUL_API int32_t SLV_RESTNUMB(int32_t *first, int32_t *last, const char *prefix, int32_t h);
ZUL_API int32_t _SLV_RESTNUMB1(int32_t *first, int32_t *last, const char *prefix, int32_t h);
/* Text of word number into buffer; a failure leaves it and shows "N %ld". */
ZUL_API void SLV_RESTW(int32_t number, char *buffer, int32_t h);
ZUL_API void _SLV_RESTW1(int32_t number, char *buffer, int32_t h);

/* Adds: 2 present, 1 added, -1 failed. 1: a new dictionary becomes CP866
 * coded, 2: CP1251 coded. No message. */
ZUL_API int32_t SLV_ADD1(const char *word, int32_t h);
ZUL_API int32_t _SLV_ADDR1(const char *word, int32_t h);
ZUL_API int32_t SLV_ADD2(const char *word, int32_t h);
ZUL_API int32_t _SLV_ADDR2(const char *word, int32_t h);
/* Bulk adds (a new dictionary made by them has caller-chosen segments):
 * M1 as _SLV_ADDR1; M2 asks first (2, 1, -1 with message); M3 does not
 * ask (1, -1 with message). */
ZUL_API int32_t _SLV_ADDM1(const char *word, int32_t h);
ZUL_API int32_t _SLV_ADDM2(char *word, int32_t h);
ZUL_API int32_t _SLV_ADDM3(char *word, int32_t h);

/* Find: 1 present, 0 absent, negative failed (-1 for a word of 220 bytes or
 * more); number = the word's number or where it would go, length = codes
 * matched (both set for 0 and 1). */
ZUL_API int32_t YES_WORD(int32_t h, const char *word, int32_t *number, int32_t *length);
ZUL_API int32_t _YES_WORD1(int32_t h, const char *word, int32_t *number, int32_t *length);
/* Removal: 1, or -1 with message. */
ZUL_API int32_t SLV_MIN(char *word, int32_t h);
ZUL_API int32_t _SLV_MIN1(char *word, int32_t h);

/* Enumeration of the words that begin with the buffer's text, one per call:
 * 1 with the next word in buffer, 0 at the end. A buffer beginning with
 * 0x01 ends it early. One enumeration at a time, of one dictionary. */
ZUL_API int32_t SLV_GETZNPZNN(char *buffer, int32_t h);
ZUL_API int32_t _SLV_GETZNPZNN1(char *buffer, int32_t h);

/* File operations by base name (the dictionary should not be open): 1 when
 * the file opens for reading, else 0; deletion and rename 0 done, -1 not
 * (both rename names in the folder of the old one; a missing old file
 * leaves the new one alone). */
ZUL_API int32_t SLV_YES(const char *base);
ZUL_API int32_t _SLV_YES1(const char *base);
ZUL_API int32_t DELSLV(const char *base);
ZUL_API int32_t _DELSLV1(const char *base);
ZUL_API int32_t RENSLV(const char *oldBase, const char *newBase);

/* The base folder: _GET_PRNT copies it into a library buffer (overwritten
 * by the next call), stores its address and returns it; _SET_PRNT replaces
 * it (at most 79 characters; a longer text is refused with a message). It
 * is the data folder of the current engine, the one whose header the engine
 * was given last (INIT_SYST's, or a caller's through _INITzul or a pool
 * export): starting another engine changes the base folder of the single
 * dictionaries, and _SET_PRNT changes that engine's data folder. While no
 * engine is current it is a folder of the dictionary layer's own. */
ZUL_API char *_GET_PRNT(char **folder);
ZUL_API void _SET_PRNT(const char *folder);

/* Slot name into buffer (100 bytes); slot of a base name: its open mode
 * (0 writable, 1 read-only) and *h, or -1; dictionary type: 0 no pages,
 * else 10 for words with values plus the text mode 1 (CP866) or 2 (CP1251);
 * -1 for a bad handle. */
ZUL_API void GET_NAME(char *buffer, int32_t h);
ZUL_API int32_t GET_NUMB(const char *base, int32_t *h);
ZUL_API int32_t GET_TYPSLV(int32_t h);

/* The dictionary state (INIT_SYST's result) and the engine state. */
ZUL_API void _GET_EG(void **state);
ZUL_API void *_GetAddrZUL(void **state);

/* The same on an explicit dictionary state (last argument). */
ZUL_API int32_t _DWSLVinit(const char *base, int32_t mode, void *state);
ZUL_API void _DWSLVend(int32_t h, void *state);
ZUL_API int32_t _DWSLVYes(const char *base, void *state);
ZUL_API int32_t _DWGetTypSLV(int32_t h, void *state);

/* Word operations on dictionaries of plain words (kind 0). adds: 2 present,
 * 1 added, -1 failed; removal 1 or -1. add/addM/min show the word on
 * failure; addM2 does not ask first; add1/add2/addM1 prefix the byte 0x01 /
 * 0x02 and show nothing. The P members recode a CP1251 word into 5-bit
 * codes first (-1 when it cannot be; 0 when the operation failed) and read
 * back decoded. */
ZUL_API int32_t _DWSLVadd(char *word, int32_t h, void *state);
ZUL_API int32_t _DWSLVaddM(char *word, int32_t h, void *state);
ZUL_API int32_t _DWSLVaddM2(char *word, int32_t h, void *state);
ZUL_API int32_t _DWSLVadd1(const char *word, int32_t h, void *state);
ZUL_API int32_t _DWSLVadd2(const char *word, int32_t h, void *state);
ZUL_API int32_t _DWSLVaddM1(const char *word, int32_t h, void *state);
ZUL_API int32_t _DWSLVmin(char *word, int32_t h, void *state);
ZUL_API int32_t _DWAddSLVP(const char *word, int32_t h, void *state);
ZUL_API int32_t _DWMinSLVP(const char *word, int32_t h, void *state);
ZUL_API int32_t _DWYesWord(void *state, int32_t h, const char *word, int32_t *number, int32_t *length);
ZUL_API int32_t _DWSLVrestNumb(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state);
ZUL_API void _DWSLVrestW(int32_t number, char *buffer, int32_t h, void *state);
ZUL_API void _DWSLVrestWP(int32_t number, char *buffer, int32_t h, void *state);
ZUL_API int32_t _DWSLVGetZNpznN(char *buffer, int32_t h, void *state);
ZUL_API int32_t _DWSLVGetZNpzn(char *buffer, int32_t h, void *state);

/* Word operations on dictionaries of words with values (kind 1); out
 * receives the address of the text the operation left (valid until the
 * next dictionary call). */
ZUL_API int32_t _CT_DWSLVadd(char *word, int32_t h, char **out, void *state);
ZUL_API int32_t _CT_DWSLVadd1(const char *word, int32_t h, char **out, void *state);
ZUL_API int32_t _CT_DWSLVadd2(const char *word, int32_t h, char **out, void *state);
ZUL_API int32_t _CT_DWSLVmin(char *word, int32_t h, char **out, void *state);
ZUL_API int32_t _CT_DWAddSLVP(const char *word, int32_t h, char **out, void *state);
ZUL_API int32_t _CT_DWMinSLVP(const char *word, int32_t h, char **out, void *state);
ZUL_API int32_t _CT_DWYesWord(void *state, int32_t h, const char *word, int32_t *number, int32_t *length);
ZUL_API int32_t _CT_DWSLVrestNumb(int32_t *first, int32_t *last, const char *prefix, int32_t h, void *state);
ZUL_API void _CT_DWSLVrestW(int32_t number, char *buffer, int32_t h, void *state);
ZUL_API void _CT_DWSLVrestWV(int32_t number, char *buffer, int32_t h, void *state);
ZUL_API void _CT_DWSLVrestWP(int32_t number, char *buffer, int32_t h, void *state);
ZUL_API int32_t _CT_DWSLVGetZNpznN(char *buffer, int32_t h, void *state);
ZUL_API int32_t _CT_DWSLVGetZNpzn(char *buffer, int32_t h, void *state);
/* Coded word with its value suffix in word: 234 (exists) / 224 (text with
 * suffix); 1 with the result text in word, -1 with a message. */
ZUL_API int32_t _CT_DWGetWrd(char *word, int32_t h, void *state);
ZUL_API int32_t _CT_DWGetWrdV(char *word, int32_t h, void *state);

/* ---- Dictionary sets -------------------------------------------------- */

/* A dictionary set holds n dictionaries (1..50) in two files of the base
 * folder: the administrator part name + ".adm" and the user part name +
 * ".usr". The set index d runs 0..n-1 over the administrator dictionaries
 * and n..2n-1 over the user ones. The whole set is read at the start and
 * written back by _FreeSLVCD. One set is open at a time, on the engine that
 * was current at its start. Words are CP1251 texts kept recoded into 5-bit
 * codes; where an argument "convert" is nonzero the word is CP866 and is
 * converted in place to CP1251 first. Calls without an open set, or with d
 * outside 0..2n-1, get the failure value and change nothing.
 *   _StartSLVCD     0 loaded; -2 open, but a part was damaged: its damaged
 *                   dictionaries are empty (a message names each), and the
 *                   damaged file is kept as name + ".adm.bad" / ".usr.bad"
 *                   before the part is written again; -1 refused with a
 *                   message (no active engine, n outside 1..50, a set
 *                   already open, a name that does not fit). A missing part
 *                   is empty. A read-only administrator part takes no
 *                   change and is never written.
 *   _GetRezimCD     0 unchanged; +1 an administrator dictionary changed; +2
 *                   a user dictionary changed (any add, removal or clear
 *                   counts, even one that changed nothing).
 *   _FreeSLVCD      writes the administrator part for mode 1 or 3 and the
 *                   user part for modes above 1 (a null or empty name: the
 *                   name of the start), then closes the set. A part is
 *                   replaced only when its new file is complete; a failure
 *                   keeps the old file and shows a message. Result 0.
 *   _AddSLVCD       1 added; 0 present, refused or failed; -1 not codable;
 *                   -2 coded form longer than 220 bytes.
 *   _MinSLVCD       1 removed; -1 not codable, read-only or failed; -2 too
 *                   long.
 *   _YesWordWCD     1 present, 0 absent, -1 not codable or refused.
 *   _GetWordsInSLVCD the word count of d; -1 refused.
 *   _restWCD        word number of d decoded into output (CP866 with the
 *                   flag); an empty text when there is none.
 *   _restNumbCD     1 with the range of the prefix; 2 an empty range (first
 *                   > last); 0 d has no words (first = last = 1) or the
 *                   range could not be had; -1 not codable.
 *   _restBlockCD    coded words from number first into buffer (its first
 *                   16 bits receive the capacity, at least 500 bytes; at
 *                   most count words): the last number delivered minus
 *                   first; 0 when d has no words; -1 failed or refused.
 *   _RestWordCD     the words first..last of d, decoded, one per call: 1,
 *                   then 0 at the end; d = -1 ends it early.
 *   _GetZNpzn1      the words of dictionary part * n + i (part 0 or 1) that
 *                   begin with prefix, one per call; the first call writes
 *                   their number in decimal into countText, later calls
 *                   empty it; 0 at the end; part = -1 ends it.
 *   _GetZNpzn2      the same over administrator dictionary d and then user
 *                   dictionary n + d (setFlag nonzero), or over the single
 *                   dictionary of handle d (setFlag 0); d = -1 ends it.
 *   _getWordFromSlv 1 with the first word beginning with prefix in
 *                   administrator dictionary i, else user dictionary n + i;
 *                   0 when neither has one; an empty prefix gives an empty
 *                   output and 1.
 *   _ClearSLV       empties d (not a read-only one). */
ZUL_API int32_t _StartSLVCD(const char *name, int32_t n, int32_t readOnly);
ZUL_API int32_t _GetRezimCD(void);
ZUL_API int32_t _FreeSLVCD(int32_t mode, const char *name);
ZUL_API int32_t _AddSLVCD(int32_t convert, int32_t d, char *word);
ZUL_API int32_t _MinSLVCD(int32_t convert, int32_t d, char *word);
ZUL_API int32_t _YesWordWCD(int32_t d, char *word, int32_t convert);
ZUL_API int32_t _GetWordsInSLVCD(int32_t d);
ZUL_API void _restWCD(int32_t d, int32_t number, char *output, int32_t toCp866);
ZUL_API int32_t _restNumbCD(int32_t convert, int32_t d, const char *prefix, int32_t *first, int32_t *last);
ZUL_API int32_t _restBlockCD(int32_t d, char *buffer, int32_t capacity, int32_t first, int32_t count);
ZUL_API int32_t _RestWordCD(int32_t d, int32_t first, int32_t last, char *output, int32_t toCp866);
ZUL_API int32_t _GetZNpzn1(int32_t part, int32_t i, char *output, const char *prefix, char *countText);
ZUL_API int32_t _GetZNpzn2(int32_t d, char *output, const char *prefix, char *countText, int32_t setFlag);
ZUL_API int32_t _getWordFromSlv(int32_t i, const char *prefix, char *output);
ZUL_API void _ClearSLV(int32_t d);

/* ---- Memory dictionaries ---------------------------------------------- */

/* A memory dictionary is a sorted word set with no file. The host owns a
 * descriptor block of ZUL_MEMORY_DICTIONARY_SIZE bytes for each and passes
 * its address to every call; _SLVinit writes into it a reference to the
 * engine's dictionary (the block holds no pointer a host may use), and
 * _SLVend frees the dictionary and clears the block. A block that was never
 * initialised, or was ended, names no dictionary: every call on it gets the
 * failure value and changes nothing. _SLVinit on a block in use frees its
 * dictionary first.
 *   _SLVadd      the word as given (5-bit codes, or a text behind 0x01 /
 *                0x02 that makes a new dictionary CP866 / CP1251 coded):
 *                2 present, 1 added, -1 failed (every byte of word raised
 *                by 0x40 in place and shown).
 *   _AddSLVP     a CP1251 word recoded into 5-bit codes: 2, 1; -1 not
 *                codable; 0 failed.
 *   _SLVmin      1 removed, -1 failed (word raised and shown).
 *   _MinSLVP     recoded: 1; -1 not codable; 0 failed.
 *   _SLVrestNumb 0 with the range of the words beginning with prefix (the
 *                whole dictionary for an empty prefix); -1 with first and
 *                last untouched when no word begins with it.
 *   _SLVrestW    the text of word number into output (220 bytes); on
 *                failure output is untouched and "N %ld" is shown.
 *   _SLVrestWP   the same decoded from 5-bit codes; empty after a failure.
 *   _SLVGetZNpzn the words beginning with the buffer's text, decoded, one
 *                per call: 1, then 0 at the end; a buffer beginning with
 *                0x01 ends it early. */
enum { ZUL_MEMORY_DICTIONARY_SIZE = 68 };
ZUL_API void _SLVinit(void *descriptor);
ZUL_API void _SLVend(void *descriptor);
ZUL_API int32_t _SLVadd(char *word, void *descriptor);
ZUL_API int32_t _AddSLVP(const char *word, void *descriptor);
ZUL_API int32_t _SLVmin(char *word, void *descriptor);
ZUL_API int32_t _MinSLVP(const char *word, void *descriptor);
ZUL_API int32_t _SLVrestNumb(int32_t *first, int32_t *last, const char *prefix, void *descriptor);
ZUL_API void _SLVrestW(int32_t number, char *output, void *descriptor);
ZUL_API void _SLVrestWP(int32_t number, char *output, void *descriptor);
ZUL_API int32_t _SLVGetZNpzn(void *descriptor, char *buffer);

/* ---- Word recoding into 5-bit codes ----------------------------------- */

/* Codes a CP1251 word into the raw codes of text-mode-0 dictionaries.
 * text is replaced in place by its character codes (pass a copy); output
 * must hold 2 * strlen(text) + 1 bytes. strict 1: a character without a
 * code gives 0; strict 0: it is coded as a blank. Result 1 when coded. */
ZUL_API int32_t _prkdWord(char *text, char *output, int32_t strict);
/* Decodes a coded word into CP1251 text; output must hold
 * strlen(coded) + 1 bytes. */
ZUL_API void _backWord(const char *coded, char *output);

/* ---- Tables, pools and the loader ------------------------------------- */

/* Pools are numbered 0..n-1 and 10..10+m-1 as the configuration declares.
 * Every pool export takes the engine header first (null: the current one).
 * Results: 0 done, 1 refused (a message box names the export). A header
 * without an active engine gives 0 and no message (hosts rely on it).
 * File names are relative to the data folder of the configuration.
 *   _InitPull   fills an empty pool with empty tables and dictionaries.
 *   _ReadPull   fills an empty pool from its pool file name (1 without a
 *               message when the file is missing; 1 with a message when it
 *               is damaged, the pool then stays empty). The file stays open
 *               as the source of pages not yet read until _FreePull; the
 *               value file name + "b" is opened beside it when present.
 *   _WritePull  writes a filled pool to its pool file (the old file is
 *               replaced only when the new one is complete, so writing back
 *               to the file the pool was read from is safe).
 *   _PlanPull   reads the pool file of an empty pool, writes its statistics
 *               and the words of the listed dictionaries ("0,2": page sets
 *               of the pool by number) to "ZUL.SXM" in the data folder, and
 *               leaves the pool empty.
 *   _FreePull   empties a pool and closes its files. */
ZUL_API int32_t _InitPull(uintptr_t *header, int32_t pool);
ZUL_API int32_t _ReadPull(uintptr_t *header, int32_t pool, const char *name);
ZUL_API int32_t _WritePull(uintptr_t *header, int32_t pool, const char *name);
ZUL_API int32_t _PlanPull(uintptr_t *header, int32_t pool, const char *name, const char *list);
ZUL_API int32_t _FreePull(uintptr_t *header, int32_t pool);

/* The staged loader fills a pool of model "S" from load records in steps
 * kept in files of the data folder ("STEP.ALL", "STEP.1", "STEP.2" and the
 * parts), so that an interrupted load continues where it stopped.
 *   _StartLoadZUL  opens a load run of pool (decimal text; a configured pool
 *                  of model "S") into the pool file name (1..8 characters,
 *                  no folder separators): every insert into a table of the
 *                  pool from then on is written to the run. 1; 0 with a
 *                  message (no active engine, a bad pool or name, a run
 *                  already open, a file that cannot be created), nothing
 *                  left open.
 *   _EndLoadZUL    closes the run: 1 (also with nothing open); 0 when the
 *                  run's file could not be written whole (it is removed).
 *   _LoadZULFFile  builds the pool file from the run, or continues an
 *                  interrupted load with its next step. quietNewValues
 *                  nonzero: new field values are not shown. Progress texts
 *                  go into progressText when it is given (64 bytes), else
 *                  to the progress hook with window. The host value is
 *                  kept, not interpreted. The message pump runs every 200
 *                  records; its stop fails the step, and the next call
 *                  continues it. 1 built (the pool is left empty, no step
 *                  file is left); 0 failed (with a message, except a stop).
 * All three show "ZUL не активен" and give 0 without an active engine. */
ZUL_API int32_t _StartLoadZUL(uintptr_t *header, const char *poolText, const char *name);
ZUL_API int32_t _EndLoadZUL(uintptr_t *header);
ZUL_API int32_t _LoadZULFFile(uintptr_t *header, void *window, int32_t quietNewValues, char *progressText,
                              int32_t hostValue);

/* Sizes of the output buffers of the field exports: a table's field text,
 * and a field value as text, each with its terminator (longer texts are
 * cut). */
enum { ZUL_FIELD_TEXT_SIZE = 4096, ZUL_VALUE_TEXT_SIZE = 4096 };

/* Field access on the engine last started or named by a header. Names are
 * compared on their first three (tables) or four (fields) characters.
 *   _GetFieldsTbl  copies the table's field names (four characters each,
 *                  separated by ",") into out; 0 when there is no such
 *                  table (out unchanged).
 *   _GetZnField    the text of a value of a table's field: a packed value,
 *                  the value index of a field kept in the pool's value
 *                  dictionary, or the record number of a field that names
 *                  another table's key. 1 done; 0 (out empty) for an unknown
 *                  table or field, a value that does not decode, or a field
 *                  whose packed form is wider than 32 bits.
 *   _GetZNpzn      the next distinct value of a field kept in the pool's
 *                  value dictionary, in dictionary order; 0 when there are
 *                  no more, and the next call starts again. prefix limits
 *                  the values of a TXT field to those that begin with it.
 *                  There is one iteration for all pools and fields: a call
 *                  while one runs continues it, whatever field it names.
 *   _KodrDouble    the character form of a double (out: 15 bytes); 1.
 *   _UncdrDouble   a character form back into a double; 1, or 0 when the
 *                  text is no such form. */
ZUL_API int32_t _GetFieldsTbl(const char *tableName, char *out);
ZUL_API int32_t _GetZnField(int32_t value, const char *fieldName, char *out, const char *tableName);
ZUL_API int32_t _GetZNpzn(int32_t pool, const char *fieldName, char *out, const char *prefix);
ZUL_API int32_t _KodrDouble(double value, char *out);
ZUL_API int32_t _UncdrDouble(double *out, const char *text);

/* ---- Statement language ----------------------------------------------- */

/* The host keeps its statements in slots of its own, reached from word 8 of
 * the engine header (ZUL_HEADER_STATEMENTS): a statement store of
 * `connections` connections of `slotsPerConnection` slots each, numbered
 * from 0. The host allocates and clears the store and the slots and keeps
 * them while the engine runs; the engine keeps the parsed statements
 * itself (the slot's `statement` word is only a mark) and frees them at
 * _ENDzul. Numbers outside the store are refused.
 *
 * A parameter descriptor points at a value buffer of ZUL_VALUE_SIZE bytes
 * that holds a value as text: the input array serves the "?" of conditions
 * and of update's set-list, in parameter order; the output array receives a
 * select's columns (cut at 255 bytes) and supplies an insert's values. The
 * engine reads and writes only `value`. */
enum { ZUL_VALUE_SIZE = 256, ZUL_CURSORS = 128, ZUL_VALUE_SLOTS = 127 };

typedef struct ZulParam {
    int32_t word0; /* the host's */
    int32_t word1; /* the host's */
    char *value;   /* ZUL_VALUE_SIZE bytes */
} ZulParam;

/* Fetch states: 0xFF start pending, 0 running, 2 error, 3 stopped after one
 * row. A fetch mode of 3 makes a run stop after one row. */
enum { ZUL_FETCH_PENDING = 0xFF, ZUL_FETCH_RUNNING = 0, ZUL_FETCH_ERROR = 2, ZUL_FETCH_STOPPED = 3 };

typedef struct ZulStatementSlot {
    uint8_t fetchMode;
    uint8_t fetchState;
    int16_t fourth;      /* _saveLink's fourth argument */
    int16_t second;      /* _saveLink's second argument */
    ZulParam *outputs;   /* _saveLink's fifth argument */
    ZulParam *inputs;    /* _saveLink's third argument */
    int32_t complete;    /* nonzero: the fetch callback is told the final status */
    void *statement;     /* nonzero while the engine holds a statement for the slot */
} ZulStatementSlot;

typedef struct ZulStatementStore {
    int32_t connections;
    int32_t slotsPerConnection;
    ZulStatementSlot **slots; /* connections arrays of slotsPerConnection slots */
} ZulStatementStore;

/* _saveLink stores and parses a statement (its text is copied; the host's
 * text is never written): 0 accepted, 1 rejected after the parse error
 * messages (the slot then holds nothing to run). _saveLnk stores a select
 * unparsed, to be parsed at its first fetch; 1. _setCursorZUL (a = 1 and
 * b = 1) makes the next stored statement note its rows in cursor n - 1
 * (n 1..128); _GetKol makes the next stored select count its rows only;
 * both 0. */
ZUL_API int32_t _saveLink(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
                          uintptr_t *link, int32_t connection, int32_t slot);
ZUL_API int32_t _saveLnk(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
                         uintptr_t *link, int32_t connection, int32_t slot);
ZUL_API int32_t _setCursorZUL(uintptr_t *link, int32_t a, int32_t b, int32_t n);
ZUL_API int32_t _GetKol(uintptr_t *link);

/* _ZULexecSQL runs a stored insert or update: 1 done, 0 failed, 2 failed
 * with "Ошибка при выполнении запроса" (also: an update through a cursor
 * that stands on no row, a keyed update whose key is absent). */
ZUL_API int32_t _ZULexecSQL(int32_t mode, uintptr_t *link, int32_t connection, int32_t slot);

/* The fetch callback: called with 0 for every row, and with the final
 * status (-1 end, -2 error) when the slot's `complete` is set and mode is
 * not 2. */
typedef int32_t (*zul_fetch_fn)(int32_t status);
/* Special callback values of _ZULGetData. */
#define ZUL_FETCH_STEP ((zul_fetch_fn)0)
#define ZUL_FETCH_ONE ((zul_fetch_fn)1)

/* _ZULGetData fetches the rows of a stored select into its output
 * descriptors. mode 0 starts the select anew. Callback ZUL_FETCH_STEP: 3
 * after each row, 1 after the last; ZUL_FETCH_ONE: one row, the slot marked
 * stopped, 1 (2 when there is no row, unless the select counts); another
 * callback: called for every row, result 1. Result 2 for an error. status
 * (a byte, may be null) is cleared. A count-only select delivers its count
 * in output 0 and no rows. */
ZUL_API int32_t _ZULGetData(int32_t mode, int32_t ignored1, uint8_t *status, int32_t ignored2, int32_t ignored3,
                            zul_fetch_fn callback, uintptr_t *link, int32_t connection, int32_t slot);

#endif /* ZUL1_H */
