// The pool operations on an engine state, and what they share: the check of
// a pool number and the names of data files. Each is true when done and
// false when refused (with a message, except a missing pool file for
// readPool); none of them leaves a pool half filled.
#pragma once

#include <cstdint>
#include <string>

namespace zul {

struct EngineState;

// False, with "Задан неверный номер пула" or (mustBeEmpty) "Пул не
// освобожден от данных" under caption, when the pool cannot be used.
bool checkPool(const EngineState &state, int32_t pool, const char *caption, bool mustBeEmpty);

// The data folder followed by name.
std::string dataFile(const EngineState &state, const char *name);

// Empties the pool at the end of the scope unless keep() was called: a pool
// whose filling ran out of memory or failed is left empty.
class PoolRelease {
public:
    PoolRelease(EngineState &state, int32_t pool) : state_(state), pool_(pool) {}
    ~PoolRelease();
    PoolRelease(const PoolRelease &) = delete;
    PoolRelease &operator=(const PoolRelease &) = delete;
    void keep() { kept_ = true; }

private:
    EngineState &state_;
    int32_t pool_;
    bool kept_ = false;
};

bool initPool(EngineState &state, int32_t pool);
bool readPool(EngineState &state, int32_t pool, const char *name);
bool writePool(EngineState &state, int32_t pool, const char *name);
bool freePool(EngineState &state, int32_t pool);
// Reads the pool file of an empty pool, writes its statistics and the words
// of the listed page sets to "ZUL.SXM" and leaves the pool empty.
bool planPool(EngineState &state, int32_t pool, const char *name, const char *list);

}  // namespace zul
