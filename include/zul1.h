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

/* ---- Statement language ----------------------------------------------- */

#endif /* ZUL1_H */
