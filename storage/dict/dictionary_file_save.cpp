// Writing a page set back to its single-dictionary file (layout in
// dictionary_file.h). The new file is written beside the old one and renamed
// over it only when every byte reached the disk, so that a crash or a failed
// write leaves the old file whole. Pages the page store never asked for are
// still only in the old file and are copied from it byte for byte.
#include <vector>

#include "common/system_files.h"
#include "storage/dict/dictionary_file.h"
#include "storage/pages/page_format.h"

namespace zul {

namespace {

const uint8_t *residentPage(const pages::PageSet &set, int s, int p) {
    if (!set.pages || !set.pages[s] || p >= set.pageSlots[s]) return nullptr;
    return set.pages[s][p];
}

// The used length of a page: of the buffer when it is in memory, else from
// its extent in the old file. Nothing when neither is there.
bool pageUsedLength(const pages::PageSet &set, int s, int p, uint16_t &used) {
    if (const uint8_t *page = residentPage(set, s, p)) {
        used = pages::usedLength(page);
        return used != 1 && used <= pages::kPageBudget;
    }
    if (!set.hasFile() || !set.offsets || !set.offsets[s]) return false;
    const uint32_t size = set.offsets[s][p + 1] - set.offsets[s][p];
    if (set.offsets[s][p + 1] < set.offsets[s][p] || size > pages::kPageBudget - 2) return false;
    used = static_cast<uint16_t>(size == 0 ? 0 : size + 2);
    return true;
}

bool writeBytes(std::FILE *out, const uint8_t *bytes, std::size_t size) {
    return size == 0 || std::fwrite(bytes, 1, size, out) == size;
}

}  // namespace

bool saveDictionaryFile(const pages::PageSet &set, const std::string &fileName) {
    dbe::ReplacementFile replacement(fileName);
    std::FILE *out = replacement.file();
    if (!out) return false;

    const int segments = set.segmentCount > 0 ? set.segmentCount : 0;
    std::vector<uint8_t> lengths;
    lengths.resize(2);
    pages::put16(lengths.data(), static_cast<uint32_t>(segments));
    for (int s = 0; s < segments; ++s) {
        const int pageCount = set.lastPage[s] + 1;
        const std::size_t at = lengths.size();
        lengths.resize(at + 2 + 2u * static_cast<std::size_t>(pageCount > 0 ? pageCount : 0));
        pages::put16(lengths.data() + at, static_cast<uint32_t>(pageCount > 0 ? pageCount : 0));
        for (int p = 0; p < pageCount; ++p) {
            uint16_t used = 0;
            if (!pageUsedLength(set, s, p, used)) return false;
            pages::put16(lengths.data() + at + 2 + 2 * p, used);
        }
    }
    if (!writeBytes(out, lengths.data(), lengths.size())) return false;

    std::FILE *old = set.hasFile() ? reinterpret_cast<std::FILE *>(set.file) : nullptr;
    uint8_t copy[pages::kPageBudget];
    for (int s = 0; s < segments; ++s) {
        for (int p = 0; p <= set.lastPage[s]; ++p) {
            if (const uint8_t *page = residentPage(set, s, p)) {
                const uint16_t used = pages::usedLength(page);
                if (!writeBytes(out, page + 2, used >= 2 ? used - 2u : 0u)) return false;
                continue;
            }
            const uint32_t begin = set.offsets[s][p];
            const uint32_t size = set.offsets[s][p + 1] - begin;
            if (size == 0) continue;
            if (!old || std::fseek(old, static_cast<long>(begin), SEEK_SET) != 0 ||
                std::fread(copy, 1, size, old) != size || !writeBytes(out, copy, size))
                return false;
        }
    }
    return replacement.commit();
}

}  // namespace zul
