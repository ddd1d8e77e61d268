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

/* ---- Loads and re-indexing --------------------------------------------- */

/* Builds the index ("_fyni", "_fyns") of the data set present in a data
 * folder (empty name: the base folder) from its records, replacing the
 * index that was there; the data set is closed afterwards. 1 built; 0 when
 * the record file cannot be opened, holds more records than can be
 * indexed, or the host stopped it. */
FYN_API int32_t _FYN68(const char *folderName, void (*progress)(int32_t));

/* Replaces the saved groups of the data folder by group 0, every record of
 * the data set; returns 1. */
FYN_API int32_t _FYN51(void);

#endif /* FYN1_H */
