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

/* ---- Data set ---------------------------------------------------------- */

/* The full prefix of the data set's plain files: the storage engine's base
 * folder (_GET_PRNT) followed by the data folder prefix. The pointer is set
 * to a library buffer that the next call overwrites; returns 1. */
FYN_API int32_t _FYN131(char **prefix);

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

/* Releases the temporary dictionaries of the selections ("5atmp", "5btmp",
 * in the engine's system folder); returns 1. */
FYN_API int32_t _FYN44(void);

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

#endif /* FYN1_H */
