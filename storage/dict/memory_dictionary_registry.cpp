#include "storage/dict/memory_dictionary_registry.h"

#include <cstring>

namespace zul {

namespace {

constexpr std::size_t kMagicOffset = 8;
constexpr std::size_t kSerialOffset = 12;

struct Reference {
    const MemoryDictionary *dictionary = nullptr;
    uint64_t serial = 0;
};

Reference referenceIn(const void *descriptor) {
    const auto *bytes = static_cast<const uint8_t *>(descriptor);
    uint32_t magic = 0;
    std::memcpy(&magic, bytes + kMagicOffset, sizeof magic);
    Reference r;
    if (magic != kMemoryDescriptorMagic) return r;
    std::memcpy(&r.dictionary, bytes, sizeof r.dictionary);
    std::memcpy(&r.serial, bytes + kSerialOffset, sizeof r.serial);
    return r;
}

void writeReference(void *descriptor, const Reference &r) {
    auto *bytes = static_cast<uint8_t *>(descriptor);
    std::memset(bytes, 0, kMemoryDescriptorSize);
    if (!r.dictionary) return;
    std::memcpy(bytes, &r.dictionary, sizeof r.dictionary);
    std::memcpy(bytes + kMagicOffset, &kMemoryDescriptorMagic, sizeof kMemoryDescriptorMagic);
    std::memcpy(bytes + kSerialOffset, &r.serial, sizeof r.serial);
}

}  // namespace

static_assert(kSerialOffset + sizeof(uint64_t) <= kMemoryDescriptorSize);
static_assert(sizeof(MemoryDictionary *) <= kMagicOffset);

MemoryDictionaryRegistry::~MemoryDictionaryRegistry() {
    for (auto &entry : live_) freeMemoryDictionary(*entry.second.dictionary);
}

MemoryDictionary *MemoryDictionaryRegistry::attach(void *descriptor) {
    if (!descriptor) return nullptr;
    release(descriptor);
    writeReference(descriptor, {});
    std::unique_ptr<MemoryDictionary> d;
    try {
        d = std::make_unique<MemoryDictionary>();
        initMemoryDictionary(*d);
        Entry entry{std::move(d), ++lastSerial_};
        MemoryDictionary *raw = entry.dictionary.get();
        const Reference r{raw, entry.serial};
        live_.emplace(raw, std::move(entry));
        writeReference(descriptor, r);
        return raw;
    } catch (...) {
        if (d) freeMemoryDictionary(*d);
        return nullptr;
    }
}

MemoryDictionary *MemoryDictionaryRegistry::find(const void *descriptor) const {
    if (!descriptor) return nullptr;
    const Reference r = referenceIn(descriptor);
    const auto it = live_.find(r.dictionary);
    if (it == live_.end() || it->second.serial != r.serial) return nullptr;
    return it->second.dictionary.get();
}

void MemoryDictionaryRegistry::release(void *descriptor) {
    MemoryDictionary *d = find(descriptor);
    if (!d) return;
    freeMemoryDictionary(*d);
    live_.erase(d);
    writeReference(descriptor, {});
}

}  // namespace zul
