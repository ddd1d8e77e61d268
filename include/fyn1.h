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

/* ---- Data set ---------------------------------------------------------- */

/* The full prefix of the data set's plain files: the storage engine's base
 * folder (_GET_PRNT) followed by the data folder prefix. The pointer is set
 * to a library buffer that the next call overwrites; returns 1. */
FYN_API int32_t _FYN131(char **prefix);

/* ---- Record texts ------------------------------------------------------ */

/* The text of one record for display. recordNumber is the record number in
 * decimal digits. The pointer is set to a library buffer, valid until the
 * next _FYN04: pairs of zero-terminated texts, tag then value, in display
 * order, ended by an empty tag. Returns 1, or 0 when the record cannot be
 * read (a number past the data, a damaged record file, no open data set).
 * An empty record number gives an empty list. */
FYN_API int32_t _FYN04(char **text, const char *recordNumber);

/* The size of the caller's buffer of _FYN05, the zero byte included. */
#define FYN_PRODUCT_LINES_SIZE 32768

/* Lines "tag value\n" of the last record text for the user's columns (tags
 * beginning with "ZZ") and the fields that the product details dictionary
 * names; at most FYN_PRODUCT_LINES_SIZE bytes with the zero byte (whole
 * lines only). Returns 1. */
FYN_API int32_t _FYN05(char *out);

/* Closes a level of a query's conditions: the level is raised by one and
 * returned. */
FYN_API int32_t _FYN07(void);

/* Starts a query: creates its helpers "5atmp" and "5btmp" empty, resets the
 * level and opens the query's result dictionary resultName for writing.
 * Returns 1 when that dictionary opened, else 0. */
FYN_API int32_t _FYN08(const char *resultName);

/* The size of the caller's buffer of _PNp5r2, the zero byte included. */
#define FYN_NAME_SORT_TEXT_SIZE 320

/* The name sort text of a ten-byte selection entry (the number code of the
 * record's name term, then its record code): the name's two letter bytes,
 * the folded name from its second letter, the record number in seven digits
 * and a closing double quote when the name holds an odd number of them.
 * Returns 1; 0 with an empty text when the index holds no such term. An
 * entry that does not begin with a number code is copied through. */
FYN_API int32_t _PNp5r2(const char *entry, char *out);

#endif /* FYN1_H */
