// Arena: the chunk allocator from which the engine carves its structures.
//
// Memory is taken from chunks of 32,760 bytes and never given back piece by
// piece; the whole arena goes back to the heap at once (free()). A request
// is normally a pointer bump in the current chunk. When it does not fit, the
// remnants (free stretches left at the end of earlier chunks) are tried
// first-fit, newest first; a remnant whose length would drop below 32 bytes
// is handed out whole. Otherwise the rest of the current chunk becomes a new
// remnant (when it has at least 32 bytes) and a new chunk is taken.
//
// A remnant keeps its header inside itself: its length as a little-endian
// signed 16-bit value at byte 0 and the address of the next remnant at byte
// 2 (unaligned, pointer-sized).
//
// Beyond the old bounds: a request above the chunk size gets a block of its
// own, recorded in the chunk table so that free() releases it; a full chunk
// table or a failed heap allocation shows the low-memory message and throws
// OutOfMemory, which export functions turn into their failure value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zul {

// Thrown when an arena cannot give memory (after the message was shown).
struct OutOfMemory {};

// Shows the low-memory message.
void showLowMemory();

class Arena {
public:
    // Bytes of one chunk: the largest block the old heap handed out cheaply.
    static constexpr int32_t kChunkSize = 32760;
    // A free stretch shorter than this is not worth a remnant header.
    static constexpr int32_t kMinRemnant = 32;
    // Bytes of a remnant's header: the 16-bit length and the next address.
    static constexpr std::size_t kRemnantHeader = 2 + sizeof(void *);

    // Capacities used by the engine.
    static constexpr int32_t kHeaderCapacity = 40;
    static constexpr int32_t kMainCapacity = 8000;
    static constexpr int32_t kPoolCapacity = 8000;
    static constexpr int32_t kTemporaryCapacity = 750;

    Arena() = default;

    // Makes the arena usable with room for capacity chunks; the current
    // chunk counts as full, so the first request takes a new chunk.
    void init(int32_t capacity);
    // Releases every chunk and the chunk table; the arena is then as after
    // construction and must be initialised again before use.
    void free();

    // A block of size bytes (not cleared). Throws OutOfMemory.
    void *alloc(int32_t size);
    // A cleared block of size bytes whose address is a multiple of 8.
    void *allocZeroed(int32_t size);
    template <class T>
    T *make(int32_t count = 1) {
        return static_cast<T *>(allocZeroed(static_cast<int32_t>(sizeof(T)) * count));
    }

    bool initialised() const { return chunks_ != nullptr; }
    int32_t chunkCount() const { return chunkCount_; }
    int32_t capacity() const { return capacity_; }
    int32_t bytesUsed() const { return bytesUsed_; }
    const char *cursor() const { return cursor_; }
    char *chunk(int32_t i) const { return static_cast<char *>(chunks_[i]); }
    // The remnant list, newest first, for inspection.
    const char *firstRemnant() const { return remnants_; }
    static int16_t remnantLength(const char *remnant);
    static const char *nextRemnant(const char *remnant);

private:
    void *takeChunk(std::size_t bytes);
    static void setRemnant(char *remnant, int16_t length, char *next);

    int32_t chunkCount_ = 0;
    void **chunks_ = nullptr;
    char *cursor_ = nullptr;
    char *remnants_ = nullptr;
    int32_t bytesUsed_ = kChunkSize;
    int32_t capacity_ = 0;
};

}  // namespace zul
