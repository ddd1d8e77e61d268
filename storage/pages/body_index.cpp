#include "storage/pages/body_index.h"

#include <cstddef>

#include "storage/pages/trie_access.h"

namespace zul::pages {

uint32_t BodyIndex::numberOf(PageSet &set) {
    if (set.indexNumber == 0) {
        // Number 0 means "none yet"; after 2^32 - 1 sets the numbers start
        // again, and the table is cleared so that no old entry can match.
        if (++lastNumber_ == 0) {
            for (Entry &e : slots_) e = Entry{};
            lastNumber_ = 1;
        }
        set.indexNumber = lastNumber_;
    }
    return set.indexNumber;
}

const BodyIndex::Entry *BodyIndex::meet(Entry &e, uint32_t setNumber, uint64_t changeCount, const BodyLoc &body,
                                        bool valueLists) {
    const bool same = isOf(e, setNumber, changeCount, body);
    e.page = body.page;
    e.lenOff = body.lenOff;
    e.setNumber = setNumber;
    e.changeCount = changeCount;
    e.count = -1;
    e.seen = !same;
    if (e.seen) return nullptr;
    // The pass a walk makes when it steps over every node of the body.
    int pos = body.begin();
    const int end = body.end();
    int n = 0;
    uint32_t before = 0;
    uint8_t first[kMaxNodes];
    while (pos < end) {
        int size = 0;
        uint32_t words = 0;
        if (n == kMaxNodes || !nodeExtent(body.page, pos, end, valueLists, size, words)) return nullptr;
        first[n] = static_cast<uint8_t>(0x80 + (body.page[pos] & 0x1F));
        if (n > 0 && first[n] <= first[n - 1]) return nullptr;
        e.pos[n] = static_cast<uint16_t>(pos);
        e.before[n] = before;
        before += words;
        pos += size;
        ++n;
    }
    if (n < kMinNodes) return nullptr;
    e.before[n] = before;
    for (int c = 0, i = 0; c < kMaxNodes; ++c) {
        while (i < n && first[i] < 0x80 + c) ++i;
        e.atCode[c] = static_cast<uint8_t>(i);
    }
    e.count = static_cast<int16_t>(n);
    return &e;
}

}  // namespace zul::pages
