// A dictionary held in memory with the page store's dispatcher, for tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "storage/base/arena.h"
#include "storage/pages/dictionary_block.h"
#include "storage/pages/dictionary_request.h"
#include "storage/pages/page_cache.h"
#include "storage/pages/page_format.h"
#include "storage/pages/page_set.h"
#include "storage/pages/trie_checker.h"

namespace zul::pages::test {

// The seeded random tests: DBE_MODEL_SEED moves every case to other seeds,
// DBE_MODEL_OPS sets the number of operations of a case (else fallback).
inline unsigned modelSeedOffset() {
    const char *env = std::getenv("DBE_MODEL_SEED");
    return env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 0u;
}

inline int modelOps(int fallback) {
    const char *env = std::getenv("DBE_MODEL_OPS");
    return env != nullptr ? std::atoi(env) : fallback;
}

struct Outcome {
    int code = 0;
    uint32_t number = 0;
    uint32_t second = 0;
    uint16_t matched = 0;
    std::string text;
};

class MemoryDictionary {
public:
    explicit MemoryDictionary(bool readOnly = false) : engine_(std::make_unique<DictionaryEngine>()) {
        arena_.init(4000);
        initPageSet(set_, arena_, kWritableSegmentCapacity, readOnly, kMemoryOnly);
    }
    ~MemoryDictionary() { arena_.free(); }
    MemoryDictionary(const MemoryDictionary &) = delete;
    MemoryDictionary &operator=(const MemoryDictionary &) = delete;

    // Replaces the pages by those of a block.
    int load(const std::vector<uint8_t> &block, bool readOnly = false) {
        arena_.free();
        arena_.init(4000);
        const int r = readDictionaryBlock(block.data(), block.size(), BlockOrder::SingleDictionary, readOnly,
                                          arena_, set_);
        set_.file = kMemoryOnly;
        isolated_.clear();
        return r;
    }

    Outcome run(uint16_t op, const std::string &text, uint32_t number = 0, uint8_t *block = nullptr) {
        DictRequest rq;
        rq.operation = op;
        rq.text = text.c_str();
        rq.result = &number;
        rq.pageSet = &set_;
        rq.blockLimit = blockLimit;
        if (checkedWalks) ++set_.changeCount;
        uint8_t *cell = block;
        rq.blockCell = &cell;
        Outcome o;
        o.code = dispatcherCode(dispatch(*engine_, rq, context_));
        lastResultPointer = rq.result;
        const DictResult &r = engine_->result;
        o.number = r.number;
        o.second = r.secondNumber;
        o.matched = r.matchedLength;
        if (r.resultText != nullptr) o.text = r.resultText;
        return o;
    }
    Outcome byNumber(uint16_t op, uint32_t n) { return run(op, "", n); }
    // A find of text with the block restore from the number it gives, into
    // block (its capacity in its first two bytes), as the statement layer
    // asks them.
    FindBlockResult findAndBlock(const std::string &text, std::vector<uint8_t> &block) {
        DictRequest rq;
        rq.text = text.c_str();
        uint8_t *cell = block.data();
        rq.blockCell = &cell;
        rq.blockLimit = blockLimit;
        rq.pageSet = &set_;
        if (checkedWalks) ++set_.changeCount;
        return findAndRestoreBlock(*engine_, rq, context_);
    }

    std::string check() { return checkTrie(set_, context_); }
    std::vector<uint8_t> block() {
        std::vector<uint8_t> out;
        writeDictionaryBlock(set_, context_, BlockOrder::SingleDictionary, out);
        return out;
    }
    uint8_t *page(int segment, int p) {
        PageCache cache(set_, context_);
        return cache.fetchExisting(static_cast<uint16_t>(segment), static_cast<uint32_t>(p));
    }

    // Moves every resident page into a heap buffer of its own, so that the
    // sanitizers see a read past it: exactly the page (count byte, used
    // length, data) for a read-only set, the full writable room and its
    // check mark otherwise.
    void isolatePages() {
        for (int s = 0; s < set_.segmentCount; ++s)
            for (int p = 0; p <= set_.lastPage[s] && p < set_.pageSlots[s]; ++p) {
                uint8_t *page = set_.pages[s][p];
                if (page == nullptr) continue;
                const std::size_t used = usedLength(page) < 2 ? 2 : usedLength(page);
                const std::size_t size = set_.readOnly ? used + 1 : kWritablePageAlloc;
                auto &own = isolated_.emplace_back(page - 1, page + used);
                own.resize(size);
                // A page's check mark is not carried over: the copy may be changed
                // (a writable page's mark lies past the bytes copied).
                if (set_.readOnly) own[0] = 0;
                set_.pages[s][p] = own.data() + 1;
            }
    }

    PageSet &set() { return set_; }
    PageStoreContext &context() { return context_; }
    DictionaryEngine &engine() { return *engine_; }
    Arena &arena() { return arena_; }
    void *lastResultPointer = nullptr;
    // The block limit of the block restores run().
    uint32_t blockLimit = kDefaultBlockLimit;
    // A writable set whose requests void the check marks of its pages and
    // the body index's entries first: every walk of run() is a checked walk
    // that steps over every sibling.
    bool checkedWalks = false;

    // Pages of a writable set whose check mark holds now with a room (the
    // pages that walks read without the checks).
    int markedPages() {
        int marked = 0;
        for (int s = 0; s < set_.segmentCount; ++s)
            for (int p = 0; p <= set_.lastPage[s] && p < set_.pageSlots[s]; ++p) {
                const uint8_t *mark = set_.pages[s][p] == nullptr ? nullptr : set_.pages[s][p] - 1 + kWritablePageBuffer;
                uint64_t madeAt = 0;
                if (mark != nullptr) std::memcpy(&madeAt, mark, sizeof madeAt);
                marked += mark != nullptr && madeAt == set_.changeCount && mark[sizeof madeAt] > 2 ? 1 : 0;
            }
        return marked;
    }

private:
    Arena arena_;
    PageSet set_;
    PageStoreContext context_;
    std::unique_ptr<DictionaryEngine> engine_;
    std::vector<std::vector<uint8_t>> isolated_;
};

// Lays out a raw-code header page by hand: the root body, and the
// sub-bodies with tags 0, 1, ... in this order.
inline void layRoot(MemoryDictionary &d, const std::vector<uint8_t> &body,
                    const std::vector<std::vector<uint8_t>> &subBodies, uint32_t words) {
    d.run(kOpAdd, "\x9F");
    uint8_t *h = d.page(0, 0);
    h[kOffTagCounter] = static_cast<uint8_t>(subBodies.size());
    put32(h + kOffWordCount, words);
    put16(h + kOffRootBodyLength, static_cast<uint32_t>(2 + body.size()));
    std::size_t at = kOffRootBody;
    for (const uint8_t b : body) h[at++] = b;
    for (std::size_t t = 0; t < subBodies.size(); ++t) {
        h[at] = static_cast<uint8_t>(t);
        put16(h + at + 1, static_cast<uint32_t>(2 + subBodies[t].size()));
        at += 3;
        for (const uint8_t b : subBodies[t]) h[at++] = b;
    }
    put16(h, static_cast<uint32_t>(at));
}

}  // namespace zul::pages::test
