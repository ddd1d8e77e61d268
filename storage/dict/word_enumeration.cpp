// The enumeration of the words that begin with a prefix, one word per call.
//
// One enumeration runs at a time for the whole dictionary table. The first
// call takes the caller's buffer as the prefix and finds its range; a
// block-range cursor then fetches the words a block at a time (a block
// restore of at most 32,000 words into the table's 10,240-byte block) and
// they are handed out one per call; 0 ends it.
// A buffer that begins with 0x01 ends an enumeration early. The range belongs
// to the dictionary that started it: when a block must be read for another
// handle, the enumeration ends instead. A failed block read, or one that
// delivers nothing, shows one message and ends the enumeration, so that a
// loop over the calls always stops.
#include <cstring>

#include "storage/dict/word_families.h"

#include "storage/dict/slot_dispatch.h"
#include "storage/dict/word_recoding.h"
#include "storage/dict/word_operation_support.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"

namespace zul {

namespace {

struct EnumerationKind {
    bool kind1;
    bool decode;   // hand the words out decoded from 5-bit codes
};

int32_t endEnumeration(Enumeration &e) {
    e.cursor.stop();
    return 0;
}

int32_t deliver(Enumeration &e, char *buffer, bool decode) {
    const char *text = e.cursor.take();
    if (decode)
        decodeInto(text, buffer);
    else
        std::memcpy(buffer, text, std::strlen(text) + 1);
    return 1;
}

// Reads the next block of the range: false (after the message) when it
// failed or delivered nothing.
bool readBlock(DictTable &table, Enumeration &e, int32_t handle, bool kind1) {
    if (e.cursor.readBlock(dictionaryEngine(), table.slots[handle].pageSet, slotContext(),
                           kind1 ? pages::kOpBlockRestoreValue : pages::kOpBlockRestore))
        return true;
    ErrorBox(msg::kRestoreBlock, kind1 ? msg::kValueRestoreBlockCaption : msg::kRestoreBlockCaption);
    return false;
}

}  // namespace

int32_t nextWordOfPrefix(void *state, char *buffer, int32_t handle, bool kind1, bool decode) {
    const EnumerationKind kind{kind1, decode};
    SlotCall call = slotCall(state, handle);
    if (!call || !buffer) return 0;
    Enumeration &e = call.table->enumeration;
    if (static_cast<uint8_t>(buffer[0]) == 0x01) return endEnumeration(e);

    if (!e.cursor.active()) {
        if (!wordFits(buffer)) return 0;
        char prefix[kMaxWordBytes + 1];
        std::memcpy(prefix, buffer, std::strlen(buffer) + 1);
        int32_t first = 1;
        int32_t last = 0;
        if (wordRange(state, &first, &last, prefix, handle, kind.kind1) != 0) return 0;
        e.handle = handle;
        if (last < first) return endEnumeration(e);
        e.cursor.start(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
    } else if (e.cursor.hasText()) {
        return deliver(e, buffer, kind.decode);
    }

    while (e.cursor.remaining() > 0) {
        if (handle != e.handle) return endEnumeration(e);
        if (!readBlock(*call.table, e, handle, kind.kind1)) return endEnumeration(e);
        if (e.cursor.hasText()) return deliver(e, buffer, kind.decode);
    }
    return endEnumeration(e);
}

void selectSegment(uint16_t segment) { dictionaryEngine().segmentSelector = segment; }

}  // namespace zul
