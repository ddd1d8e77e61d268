// The word operations of single dictionaries, on an explicit dictionary
// state. The adds, removals and finds give a Result that their exports map;
// the others give the numbers of their exports (see zul1.h). The words of
// the adds and removals that report a failure are converted in place to
// CP1251 for the message.
#pragma once

#include <cstdint>

#include "storage/base/result.h"

namespace zul {

// Dictionaries of plain words (kind 0).

// The members of the add: whether they ask first, the bulk add, and the byte
// 0x01 / 0x02 that makes an empty dictionary CP866 / CP1251 coded.
enum class PlainAdd : uint8_t { Asked, Bulk, BulkUnasked, Cp866, Cp1251, Bulk866 };
// Present (found before the add), Found (added), or why it failed.
Result addPlainWord(void *state, char *word, int32_t handle, PlainAdd add);
// Found (removed), or why not (with a message).
Result removePlainWord(void *state, char *word, int32_t handle);
// A CP1251 word recoded into 5-bit codes first: -1 when it cannot be; 2, 1,
// or 0 when the operation failed (with a message).
int32_t addRecodedWord(void *state, const char *word, int32_t handle);
int32_t removeRecodedWord(void *state, const char *word, int32_t handle);
// Dictionary type (0, or 10 for kind 1, plus the text mode); -1 for a bad
// handle.
int32_t dictionaryTypeOf(void *state, int32_t handle);

// Dictionaries of words with values (kind 1). out receives the address of
// the text the operation left.

enum class ValueAdd : uint8_t { Asked, Cp866, Cp1251 };
// As the plain add and removal.
Result addValueWord(void *state, char *word, int32_t handle, char **out, ValueAdd add);
Result removeValueWord(void *state, char *word, int32_t handle, char **out);
int32_t addRecodedValueWord(void *state, const char *word, int32_t handle, char **out);
int32_t removeRecodedValueWord(void *state, const char *word, int32_t handle, char **out);
// Operation 234 (the coded word with its suffix exists) and 224 (its text
// with the suffix): 1 with the result text in word, -1 with a message.
int32_t valueWordExists(void *state, char *word, int32_t handle);
int32_t textWithSuffix(void *state, char *word, int32_t handle);

// The enumeration of the words that begin with buffer's text, one per call:
// 1 with the next word in buffer, 0 at the end. kind1: the value
// operations; decode: the words handed out decoded from 5-bit codes.
int32_t nextWordOfPrefix(void *state, char *buffer, int32_t handle, bool kind1, bool decode);

// The segment of dictionaries whose segments the caller chooses.
void selectSegment(uint16_t segment);

}  // namespace zul
