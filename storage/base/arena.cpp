#include "storage/base/arena.h"

#include <cstdlib>
#include <cstring>

#include "common/host_hooks.h"
#include "storage/base/messages.h"

namespace zul {

void showLowMemory() { dbe::showMessage(msg::kLowMemory, msg::kLowMemoryCaption, dbe::kStylePlain); }

namespace {

[[noreturn]] void lowMemory() {
    showLowMemory();
    throw OutOfMemory{};
}

}  // namespace

void Arena::init(int32_t capacity) {
    if (capacity < 1) capacity = 1;
    void **table = static_cast<void **>(std::calloc(static_cast<std::size_t>(capacity), sizeof(void *)));
    if (!table) lowMemory();
    chunks_ = table;
    capacity_ = capacity;
    chunkCount_ = 0;
    bytesUsed_ = kChunkSize;
    remnants_ = nullptr;
}

void Arena::free() {
    if (chunks_) {
        for (int32_t i = 0; i < chunkCount_; ++i) std::free(chunks_[i]);
        std::free(chunks_);
    }
    *this = Arena();
}

int16_t Arena::remnantLength(const char *remnant) {
    uint16_t raw = static_cast<uint16_t>(static_cast<unsigned char>(remnant[0]) |
                                         (static_cast<unsigned char>(remnant[1]) << 8));
    return static_cast<int16_t>(raw);
}

const char *Arena::nextRemnant(const char *remnant) {
    char *next;
    std::memcpy(&next, remnant + 2, sizeof next);
    return next;
}

void Arena::setRemnant(char *remnant, int16_t length, char *next) {
    auto raw = static_cast<uint16_t>(length);
    remnant[0] = static_cast<char>(raw & 0xFF);
    remnant[1] = static_cast<char>(raw >> 8);
    std::memcpy(remnant + 2, &next, sizeof next);
}

void *Arena::takeChunk(std::size_t bytes) {
    if (!chunks_ || chunkCount_ >= capacity_) lowMemory();
    void *chunk = std::malloc(bytes);
    if (!chunk) lowMemory();
    chunks_[chunkCount_++] = chunk;
    return chunk;
}

void *Arena::alloc(int32_t size) {
    if (size < 1) size = 1;
    if (size > kChunkSize) return takeChunk(static_cast<std::size_t>(size));

    // 1. The current chunk.
    if (bytesUsed_ + size <= kChunkSize) {
        char *block = cursor_;
        cursor_ += size;
        bytesUsed_ += size;
        return block;
    }
    // 2. First fit among the remnants.
    char *prev = nullptr;
    for (char *r = remnants_; r; prev = r, r = const_cast<char *>(nextRemnant(r))) {
        int16_t length = remnantLength(r);
        if (length < size) continue;
        if (length - size < kMinRemnant) {
            char *next = const_cast<char *>(nextRemnant(r));
            if (prev)
                std::memcpy(prev + 2, &next, sizeof next);
            else
                remnants_ = next;
            return r;
        }
        auto rest = static_cast<int16_t>(length - size);
        setRemnant(r, rest, const_cast<char *>(nextRemnant(r)));
        return r + rest;
    }
    // 3. The rest of the current chunk becomes a remnant. The chunk then
    // counts as full, so that no later request takes those bytes from the
    // cursor again, even when no new chunk can be had below.
    if (kChunkSize - bytesUsed_ >= kMinRemnant && cursor_) {
        setRemnant(cursor_, static_cast<int16_t>(kChunkSize - bytesUsed_), remnants_);
        remnants_ = cursor_;
    }
    bytesUsed_ = kChunkSize;
    // 4. A new chunk.
    char *chunk = static_cast<char *>(takeChunk(static_cast<std::size_t>(kChunkSize)));
    cursor_ = chunk + size;
    bytesUsed_ = size;
    return chunk;
}

void *Arena::allocZeroed(int32_t size) {
    // Round the cursor up to 8 so typed structures are aligned; the skipped
    // bytes are simply not used.
    // A block fits at the cursor only with its padding; one that fits
    // unpadded but not padded must not come from the cursor, or rounding it
    // up would run past the chunk's end.
    auto misalign = reinterpret_cast<std::uintptr_t>(cursor_) & 7u;
    int32_t pad = misalign ? static_cast<int32_t>(8 - misalign) : 0;
    const bool fromCursor = cursor_ && size <= kChunkSize && bytesUsed_ + pad + size <= kChunkSize;
    if (fromCursor) {
        cursor_ += pad;
        bytesUsed_ += pad;
    }
    // Blocks that do not come from the cursor (a remnant, a new chunk) are
    // rounded by asking for 7 more bytes.
    int32_t ask = fromCursor || size > kChunkSize ? size : size + 7;
    char *block = static_cast<char *>(alloc(ask));
    auto offset = reinterpret_cast<std::uintptr_t>(block) & 7u;
    if (offset) block += 8 - offset;
    std::memset(block, 0, static_cast<std::size_t>(size));
    return block;
}

}  // namespace zul
