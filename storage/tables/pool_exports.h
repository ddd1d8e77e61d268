// What the pool and table exports share: the choice of the engine state
// from a header, the check of a pool number and the names of data files.
#pragma once

#include <cstdint>
#include <string>

namespace zul {

struct EngineState;

// The engine state of header (null: the current header), made the current
// one; null when the header has no active engine.
EngineState *selectEngine(uintptr_t *header);

// False, with "Задан неверный номер пула" or (mustBeEmpty) "Пул не
// освобожден от данных" under caption, when the pool cannot be used.
bool checkPool(const EngineState &state, int32_t pool, const char *caption, bool mustBeEmpty);

// The data folder followed by name.
std::string dataFile(const EngineState &state, const char *name);

}  // namespace zul
