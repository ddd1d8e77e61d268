// Exports of the section "Dictionary sets" of zul1.h, on the module's one
// set and the current engine; each call has a word buffer of its own.
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/tables/dictionary_set.h"
#include "storage/base/limits.h"
#include "storage/exports/current_engine.h"
#include "storage/exports/export_guard.h"
#include "zul1.h"

namespace zul {
namespace {

DictionarySet &moduleSet() {
    static DictionarySet set;
    return set;
}

EngineState *engine() { return currentEngine().state; }

// Runs op on the current engine with a word buffer of the call, or gives
// refused without an engine.
template <class Op>
int32_t onSet(int32_t refused, Op &&op) {
    EngineState *state = engine();
    char scratch[kWordBufferSize] = {};
    return state ? guarded(refused, [&] { return op(*state, moduleSet(), scratch); }) : refused;
}

}  // namespace
}  // namespace zul

using zul::DictionarySet;
using zul::EngineState;

ZUL_API int32_t _StartSLVCD(const char *name, int32_t n, int32_t readOnly) {
    if (!zul::engine()) {
        zul::ErrorBox(zul::msg::kZulNotActive, zul::msg::kStartSetCaption);
        return -1;
    }
    return zul::onSet(-1, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::startSet(state, set, name, n, readOnly != 0);
    });
}

ZUL_API int32_t _GetRezimCD(void) {
    return zul::onSet(0, [](EngineState &state, DictionarySet &set, char *) {
        return zul::setIsOpen(set, &state) ? zul::changedParts(set) : 0;
    });
}

ZUL_API int32_t _FreeSLVCD(int32_t mode, const char *name) {
    zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        zul::freeSet(state, set, mode, name);
        return 0;
    });
    return 0;
}

ZUL_API int32_t _AddSLVCD(int32_t convert, int32_t d, char *word) {
    return zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setAdd(state, set, convert != 0, d, word, scratch);
    });
}

ZUL_API int32_t _MinSLVCD(int32_t convert, int32_t d, char *word) {
    return zul::onSet(-1, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setRemove(state, set, convert != 0, d, word, scratch);
    });
}

ZUL_API int32_t _YesWordWCD(int32_t d, char *word, int32_t convert) {
    return zul::onSet(-1, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setContains(state, set, d, word, convert != 0, scratch);
    });
}

ZUL_API int32_t _GetWordsInSLVCD(int32_t d) {
    return zul::onSet(-1, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::validSetIndex(set, &state, d) ? set.counts[d] : -1;
    });
}

ZUL_API void _restWCD(int32_t d, int32_t number, char *output, int32_t toCp866) {
    if (output) output[0] = '\0';
    zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        zul::setReadWord(state, set, d, number, output, toCp866 != 0, scratch);
        return 0;
    });
}

ZUL_API int32_t _restNumbCD(int32_t convert, int32_t d, const char *prefix, int32_t *first, int32_t *last) {
    return zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setRange(state, set, convert != 0, d, prefix, first, last);
    });
}

ZUL_API int32_t _restBlockCD(int32_t d, char *buffer, int32_t capacity, int32_t first, int32_t count) {
    return zul::onSet(-1, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setReadBlock(state, set, d, reinterpret_cast<uint8_t *>(buffer), capacity, first, count);
    });
}

ZUL_API int32_t _RestWordCD(int32_t d, int32_t first, int32_t last, char *output, int32_t toCp866) {
    return zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setNextInRange(state, set, d, first, last, output, toCp866 != 0, scratch);
    });
}

ZUL_API int32_t _GetZNpzn1(int32_t part, int32_t i, char *output, const char *prefix, char *countText) {
    return zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setNextOfPrefix(state, set, part, i, output, prefix, countText, scratch);
    });
}

ZUL_API int32_t _GetZNpzn2(int32_t d, char *output, const char *prefix, char *countText, int32_t setFlag) {
    // Over a single dictionary (set flag 0) no engine state is needed.
    char scratch[zul::kWordBufferSize] = {};
    return zul::guarded(0, [&] {
        return zul::setNextOfPrefixPair(zul::engine(), zul::moduleSet(), d, output, prefix, countText, setFlag != 0,
                                        zul::systemDictionaryState(), scratch);
    });
}

ZUL_API int32_t _getWordFromSlv(int32_t i, const char *prefix, char *output) {
    return zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        return zul::setFirstWordOf(state, set, i, prefix, output, scratch);
    });
}

ZUL_API void _ClearSLV(int32_t d) {
    zul::onSet(0, [&](EngineState &state, DictionarySet &set, char *scratch) {
        zul::setClear(state, set, d);
        return 0;
    });
}
