// The iterations over the words of the open set: the enumeration of a range
// of word numbers (_RestWordCD) and the prefix iterations (_GetZNpzn1,
// _GetZNpzn2, the latter also over a single dictionary by handle), and the
// first word of a prefix in either part (_getWordFromSlv).
#include <cstdio>
#include <cstring>
#include <string>

#include "common/code_pages.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/dict/word_families.h"
#include "storage/dict/word_operation_support.h"
#include "storage/dict/word_recoding.h"
#include "storage/engine/engine_state.h"
#include "storage/pages/dictionary_request.h"
#include "storage/tables/dictionary_set.h"
#include "storage/tables/table_dictionary.h"

namespace zul {

namespace {

void writeCount(char *countText, int32_t total) {
    if (countText) std::snprintf(countText, 12, "%d", static_cast<int>(total));
}

int32_t endIteration(PrefixIteration &it) {
    it = PrefixIteration{};
    return 0;
}

// The next word of the iteration's ranges into output; 0 (idle again) after
// the last.
int32_t deliverNext(EngineState *state, DictionarySet &set, char *output, void *dictionaryState, char *sharedWord) {
    PrefixIteration &it = set.iteration;
    if (!output) return endIteration(it);
    while (it.at < it.rangeCount) {
        PrefixIteration::Range &r = it.ranges[it.at];
        if (r.current > r.last) {
            ++it.at;
            continue;
        }
        const int32_t number = r.current++;
        if (it.singleDictionary) {
            readRecoded(dictionaryState, number, output, r.source, false);
            if (it.backToCp1251) dbe::cp866ToCp1251InPlace(output);
        } else {
            // The set the ranges belong to has been closed meanwhile.
            if (!state || !setIsOpen(set, state)) return endIteration(it);
            setReadWord(*state, set, r.source, number, output, false, sharedWord);
        }
        return 1;
    }
    return endIteration(it);
}

void addRange(PrefixIteration &it, int32_t source, int32_t first, int32_t last) {
    if (last < first || it.rangeCount >= 2) return;
    it.ranges[it.rangeCount++] = {source, first, last};
}

int32_t startIteration(PrefixIteration &it, char *countText) {
    if (it.rangeCount == 0) return endIteration(it);
    int32_t total = 0;
    for (int32_t k = 0; k < it.rangeCount; ++k) total += it.ranges[k].last - it.ranges[k].current + 1;
    writeCount(countText, total);
    it.running = true;
    return 1;
}

// The range of a prefix in the single dictionary of handle h: CP866 coded
// dictionaries get the prefix converted to CP866 (and their words back to
// CP1251); raw-coded ones the prefix recoded into 5-bit codes. A prefix
// that cannot be given gives no range.
void singleDictionaryRange(PrefixIteration &it, int32_t h, const char *prefix, void *dictionaryState) {
    const int32_t type = dictionaryTypeOf(dictionaryState, h);
    if (type < 0 || ::strnlen(prefix, kMaxSetWordBytes + 1) > kMaxSetWordBytes) return;
    char local[2 * kMaxSetWordBytes + 1];
    if (type % 10 != 0) {
        std::memcpy(local, prefix, std::strlen(prefix) + 1);
        dbe::cp1251ToCp866InPlace(local);
        it.backToCp1251 = true;
    } else if (!recodeWord(std::string_view(prefix), true, local, sizeof local)) {
        return;
    }
    int32_t first = 1;
    int32_t last = 0;
    if (wordRange(dictionaryState, &first, &last, local, h, false) != 0) return;
    it.singleDictionary = true;
    addRange(it, h, first, last);
}

}  // namespace

int32_t setNextInRange(EngineState &state, DictionarySet &set, int32_t d, int32_t first, int32_t last, char *output,
                       bool toCp866, char *sharedWord) {
    pages::BlockRangeCursor &cursor = set.enumeration;
    if (d == -1) {
        if (setIsOpen(set, &state)) cursor.stop();
        set.lastWordDelivered = false;
        return 0;
    }
    if (!validSetIndex(set, &state, d) || !output || set.counts[d] <= 0) return 0;
    // The last word alone is served by one read, once.
    if (first == last && first == set.counts[d]) {
        if (set.lastWordDelivered) {
            set.lastWordDelivered = false;
            return 0;
        }
        setReadWord(state, set, d, first, output, toCp866, sharedWord);
        set.lastWordDelivered = true;
        return 1;
    }
    if (!cursor.active()) {
        if (first < 1 || first > last) return 0;
        cursor.start(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
        set.enumerationIndex = d;
    } else if (d != set.enumerationIndex) {
        // The range belongs to another dictionary: it ends instead of being
        // read at the old numbers.
        cursor.stop();
        return 0;
    }
    while (!cursor.hasText() && cursor.remaining() > 0) {
        if (!readRangeBlock(state, setPageSet(set, d), cursor)) {
            ErrorBox(msg::kRestoreBlock, msg::kRestoreBlockCaption);
            break;
        }
    }
    if (!cursor.hasText()) {
        cursor.stop();
        return 0;
    }
    decodeInto(cursor.take(), output);
    if (toCp866) dbe::cp1251ToCp866InPlace(output);
    return 1;
}

int32_t setNextOfPrefix(EngineState &state, DictionarySet &set, int32_t part, int32_t i, char *output,
                        const char *prefix, char *countText, char *sharedWord) {
    PrefixIteration &it = set.iteration;
    if (part == -1) return endIteration(it);
    if (!it.running) {
        if (!setIsOpen(set, &state) || (part != kAdministratorPart && part != kUserPart) || i < 0 || i >= set.n ||
            !prefix)
            return 0;
        it = PrefixIteration{};
        const int32_t d = part * set.n + i;
        int32_t first = 0;
        int32_t last = -1;
        if (setRange(state, set, false, d, prefix, &first, &last) == 1) addRange(it, d, first, last);
        if (!startIteration(it, countText)) return 0;
    } else if (countText) {
        countText[0] = '\0';
    }
    return deliverNext(&state, set, output, nullptr, sharedWord);
}

int32_t setNextOfPrefixPair(EngineState *state, DictionarySet &set, int32_t d, char *output, const char *prefix,
                            char *countText, bool setFlag, void *dictionaryState, char *sharedWord) {
    PrefixIteration &it = set.iteration;
    if (d == -1) return endIteration(it);
    if (!it.running) {
        if (!prefix) return 0;
        it = PrefixIteration{};
        if (setFlag) {
            if (!state || !setIsOpen(set, state) || d < 0 || d >= set.n) return 0;
            for (const int32_t source : {d, set.n + d}) {
                int32_t first = 0;
                int32_t last = -1;
                if (setRange(*state, set, false, source, prefix, &first, &last) == 1) addRange(it, source, first, last);
            }
        } else {
            singleDictionaryRange(it, d, prefix, dictionaryState);
        }
        if (!startIteration(it, countText)) return 0;
    } else if (countText) {
        countText[0] = '\0';
    }
    return deliverNext(state, set, output, dictionaryState, sharedWord);
}

int32_t setFirstWordOf(EngineState &state, DictionarySet &set, int32_t i, const char *prefix, char *output,
                       char *sharedWord) {
    if (!output || !prefix || !setIsOpen(set, &state) || i < 0 || i >= set.n) return 0;
    if (prefix[0] == '\0') {
        output[0] = '\0';
        return 1;
    }
    for (const int32_t source : {i, set.n + i}) {
        int32_t first = 0;
        int32_t last = -1;
        if (setRange(state, set, false, source, prefix, &first, &last) == 1) {
            setReadWord(state, set, source, first, output, false, sharedWord);
            return 1;
        }
    }
    return 0;
}

}  // namespace zul
