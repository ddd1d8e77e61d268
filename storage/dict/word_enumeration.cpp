// The enumeration of the words that begin with a prefix, one word per call.
//
// One enumeration runs at a time for the whole dictionary table. The first
// call takes the caller's buffer as the prefix and finds its range; the words
// are then fetched a block at a time (a block restore of at most 32,000 words
// into the table's 10,240-byte block) and handed out one per call; 0 ends it.
// A buffer that begins with 0x01 ends an enumeration early. The range belongs
// to the dictionary that started it: when a block must be read for another
// handle, the enumeration ends instead. A failed block read, or one that
// delivers nothing, shows one message and ends the enumeration, so that a
// loop over the calls always stops.
#include <cstring>

#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_operation_support.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"
#include "zul1.h"

namespace zul {

namespace {

struct EnumerationKind {
    bool kind1;
    bool decode;   // hand the words out decoded from 5-bit codes
};

int32_t endEnumeration(Enumeration &e) {
    e.count = -1;
    return 0;
}

int32_t deliver(Enumeration &e, char *buffer, bool decode) {
    ++e.index;
    const std::size_t length = std::strlen(e.cursor);
    if (decode)
        _backWord(e.cursor, buffer);
    else
        std::memcpy(buffer, e.cursor, length + 1);
    e.cursor += length + 1;
    return 1;
}

// Reads the next block from e.next: false (after the message) when it failed
// or delivered nothing.
bool readBlock(DictTable &table, Enumeration &e, int32_t handle, bool kind1) {
    pages::put16(e.block, kEnumerationCapacity);
    e.block[2] = 0;
    e.block[3] = 0;
    const int32_t words = e.remaining < kEnumerationBlockWords ? e.remaining : kEnumerationBlockWords;
    dictionaryEngine().blockLimit = static_cast<uint32_t>(words);
    uint8_t *block = e.block;
    const int32_t result =
        runOnSlot(table, handle, kind1 ? pages::kOpBlockRestoreValue : pages::kOpBlockRestore, nullptr,
                  static_cast<uint32_t>(e.next), &block);
    const int32_t last = static_cast<int32_t>(dictResult().workingNumber);
    e.index = 0;
    e.cursor = reinterpret_cast<const char *>(e.block + 2);
    if (result <= 0 || last - e.next + 1 <= 0) {
        e.block[2] = 0;
        ErrorBox(msg::kRestoreBlock, kind1 ? msg::kValueRestoreBlockCaption : msg::kRestoreBlockCaption);
        return false;
    }
    // Never more than asked for: texts past the range are not handed out.
    e.count = last - e.next + 1 < words ? last - e.next + 1 : words;
    e.remaining -= e.count;
    e.next += e.count;
    return true;
}

int32_t nextWord(void *state, char *buffer, int32_t handle, EnumerationKind kind) {
    SlotCall call = slotCall(state, handle);
    if (!call || !buffer) return 0;
    Enumeration &e = call.table->enumeration;
    if (static_cast<uint8_t>(buffer[0]) == 0x01) return endEnumeration(e);

    if (e.count == -1) {
        if (!wordFits(buffer)) return 0;
        char prefix[kMaxWordBytes + 1];
        std::memcpy(prefix, buffer, std::strlen(buffer) + 1);
        int32_t first = 1;
        int32_t last = 0;
        const int32_t range = kind.kind1 ? _CT_DWSLVrestNumb(&first, &last, prefix, handle, state)
                                         : _DWSLVrestNumb(&first, &last, prefix, handle, state);
        if (range != 0) return 0;
        e.next = first;
        e.remaining = last - first + 1;
        e.handle = handle;
        e.index = 0;
        e.cursor = nullptr;
        if (e.remaining <= 0) return endEnumeration(e);
        e.count = 0;
    } else if (e.count > e.index && e.cursor && *e.cursor != '\0') {
        return deliver(e, buffer, kind.decode);
    }

    while (e.remaining > 0) {
        if (handle != e.handle) return endEnumeration(e);
        if (!readBlock(*call.table, e, handle, kind.kind1)) return endEnumeration(e);
        if (*e.cursor != '\0') return deliver(e, buffer, kind.decode);
    }
    return endEnumeration(e);
}

}  // namespace
}  // namespace zul

ZUL_API int32_t _DWSLVGetZNpznN(char *buffer, int32_t h, void *state) {
    try {
        return zul::nextWord(state, buffer, h, {false, false});
    } catch (...) {
        return 0;
    }
}

ZUL_API int32_t _DWSLVGetZNpzn(char *buffer, int32_t h, void *state) {
    try {
        return zul::nextWord(state, buffer, h, {false, true});
    } catch (...) {
        return 0;
    }
}

ZUL_API int32_t _CT_DWSLVGetZNpznN(char *buffer, int32_t h, void *state) {
    try {
        return zul::nextWord(state, buffer, h, {true, false});
    } catch (...) {
        return 0;
    }
}

ZUL_API int32_t _CT_DWSLVGetZNpzn(char *buffer, int32_t h, void *state) {
    try {
        return zul::nextWord(state, buffer, h, {true, true});
    } catch (...) {
        return 0;
    }
}
