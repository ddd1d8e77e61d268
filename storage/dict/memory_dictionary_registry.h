// The host's memory-dictionary descriptor and the registry that checks it.
//
// The host owns a block of 68 bytes per memory dictionary and passes its
// address to every call. The engine does not lay its own structures over
// that block (its pointers would not fit the old layout); it keeps the
// dictionary on its own side and writes into the block only a reference:
//
//   offset 0   8 bytes  address of the engine's MemoryDictionary
//   offset 8   u32      magic number 0x4D444943 ("MDIC" read backwards)
//   offset 12  u64      serial number of the dictionary (never reused)
//   offset 20  48 bytes zero
//
// Every call looks the address up in the registry of live dictionaries, and
// compares the serial, before it follows it, so a descriptor that was never
// initialised, or was ended, or is a stale copy of an ended one whose
// address the heap has handed out again, is refused instead of followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "storage/dict/memory_dictionary.h"

namespace zul {

// Bytes of the host's descriptor block.
inline constexpr std::size_t kMemoryDescriptorSize = 68;
inline constexpr uint32_t kMemoryDescriptorMagic = 0x4D444943;

class MemoryDictionaryRegistry {
public:
    MemoryDictionaryRegistry() = default;
    ~MemoryDictionaryRegistry();
    MemoryDictionaryRegistry(const MemoryDictionaryRegistry &) = delete;
    MemoryDictionaryRegistry &operator=(const MemoryDictionaryRegistry &) = delete;

    // Makes descriptor name a new empty dictionary; a live dictionary it
    // named before is freed first. Null (descriptor cleared) when memory ran
    // out. Throws nothing.
    MemoryDictionary *attach(void *descriptor);
    // The live dictionary the descriptor names, or null.
    MemoryDictionary *find(const void *descriptor) const;
    // Frees the dictionary the descriptor names and clears the descriptor;
    // a descriptor that names none is left alone.
    void release(void *descriptor);

    std::size_t liveCount() const { return live_.size(); }

private:
    struct Entry {
        std::unique_ptr<MemoryDictionary> dictionary;
        uint64_t serial = 0;
    };
    std::unordered_map<const MemoryDictionary *, Entry> live_;
    uint64_t lastSerial_ = 0;
};

}  // namespace zul
