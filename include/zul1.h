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
