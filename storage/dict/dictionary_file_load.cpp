// Opening a single-dictionary file (layout in dictionary_file.h) into a page
// set. The lengths are checked against each other and against the file's size
// before anything is attached, so that a damaged file is refused whole rather
// than read at offsets that step backwards or past its end.
#include <cstring>
#include <memory>
#include <vector>

#include "common/host_hooks.h"
#include "common/system_files.h"
#include "storage/dict/dictionary_file.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"

namespace zul {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Page table slots of a writable segment: 128 at first, all 4096 when the
// segment already has more pages (the page store grows the table once).
int writableSlots(int pages) {
    return pages <= pages::kInitialPageSlots ? pages::kInitialPageSlots : pages::kMaxPagesPerSegment;
}

bool readU16(std::FILE *file, uint16_t &value) {
    uint8_t bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2) return false;
    value = pages::get16(bytes);
    return true;
}

// The used lengths of every page, segment after segment.
struct LengthTable {
    std::vector<uint16_t> used;
    std::vector<std::size_t> first;  // index of each segment's page 0; then the total

    std::size_t pages(std::size_t segment) const { return first[segment + 1] - first[segment]; }
    uint16_t at(std::size_t segment, std::size_t page) const { return used[first[segment] + page]; }
};

// Page 0 of a segment (the header page, or a segment root) has never got
// data (0), was emptied (2), or holds its head up to the body length.
bool rootLengthFits(uint16_t used) { return used == 0 || used == 2 || used >= pages::kOffRootBody; }

// Bytes of a page's data in the file.
uint32_t dataSize(uint16_t used) { return used >= 2 ? static_cast<uint32_t>(used - 2) : 0u; }

LoadResult noFile(pages::PageSet &set, Arena &arena, bool readOnly) {
    pages::initPageSet(set, arena, static_cast<int16_t>(readOnly ? 1 : kMaxFileSegments), readOnly,
                       pages::kNoFile);
    return LoadResult::NoFile;
}

// A page buffer holding a page read at open: the entry count (0: the header
// page and empty pages have no entries to count), the used length and the
// data. A writable page has the room of every writable page.
uint8_t *residentPage(Arena &arena, bool readOnly, uint16_t used, const std::vector<uint8_t> &data) {
    const int bytes = readOnly ? static_cast<int>(data.size()) + 3 : pages::kWritablePageAlloc;
    auto *buffer = static_cast<uint8_t *>(arena.allocZeroed(bytes));
    pages::put16(buffer + 1, used);
    if (!data.empty()) std::memcpy(buffer + 3, data.data(), data.size());
    return buffer + 1;
}

void warnEmpty(const char *displayName) {
    dbe::showMessage(formatMessage(msg::kNonEmptyDictionaryRequired, displayName),
                     msg::kNonEmptyDictionaryCaption, dbe::kStylePlain);
}

}  // namespace

LoadResult loadDictionaryFile(pages::PageSet &set, Arena &arena, const std::string &fileName, bool readOnly,
                              bool warnIfEmpty, const char *displayName) {
    FileHandle file(dbe::openFile(fileName, "rb"));
    // The size comes from the file's status: a seek to the end would read.
    const int64_t fileSize = file ? dbe::openFileSize(file.get()) : -1;
    if (file && fileSize < 0) return LoadResult::Damaged;
    if (!file || (warnIfEmpty && fileSize <= 2)) {
        if (warnIfEmpty) warnEmpty(displayName);
        return noFile(set, arena, readOnly);
    }

    uint16_t segments = 0;
    if (fileSize >= 2 && !readU16(file.get(), segments)) return LoadResult::Damaged;
    if (segments > kMaxFileSegments) return LoadResult::Damaged;

    // The length table: page counts and used lengths of every segment.
    LengthTable lengths;
    lengths.first.reserve(segments + 1u);
    uint64_t dataStart = 2;
    uint64_t dataBytes = 0;
    for (uint16_t s = 0; s < segments; ++s) {
        uint16_t pageCount = 0;
        if (!readU16(file.get(), pageCount) || pageCount > pages::kMaxPagesPerSegment) return LoadResult::Damaged;
        lengths.first.push_back(lengths.used.size());
        std::vector<uint8_t> raw(2u * pageCount);
        if (std::fread(raw.data(), 1, raw.size(), file.get()) != raw.size()) return LoadResult::Damaged;
        for (uint16_t p = 0; p < pageCount; ++p) {
            const uint16_t used = pages::get16(raw.data() + 2u * p);
            if (used == 1 || used > pages::kPageBudget) return LoadResult::Damaged;
            if (p == 0 && !rootLengthFits(used)) return LoadResult::Damaged;
            lengths.used.push_back(used);
            dataBytes += dataSize(used);
        }
        dataStart += 2u + 2u * pageCount;
    }
    lengths.first.push_back(lengths.used.size());
    const uint64_t dataEnd = dataStart + dataBytes;
    if (segments > 0 && (dataEnd > static_cast<uint64_t>(fileSize) || dataEnd > UINT32_MAX)) return LoadResult::Damaged;

    // An empty dictionary saved earlier: one segment whose single page never
    // got data.
    if (segments == 1 && lengths.pages(0) == 1 && lengths.at(0, 0) == 0) {
        file.reset();
        if (warnIfEmpty) warnEmpty(displayName);
        return noFile(set, arena, readOnly);
    }

    // The header page is read now; a file that does not hold it is refused.
    std::vector<uint8_t> header;
    if (segments > 0 && lengths.pages(0) > 0) {
        header.resize(dataSize(lengths.at(0, 0)));
        if (!dbe::readFileAt(file.get(), dataStart, header.data(), header.size())) return LoadResult::Damaged;
    }

    // The file is entered in the page set only once every table and page is
    // in place: an open that runs out of memory on the way leaves a page set
    // without a file, and the file is closed here alone.
    const int capacity = readOnly ? segments + 1 : kMaxFileSegments;
    pages::initPageSet(set, arena, static_cast<int16_t>(capacity), readOnly, pages::kNoFile);
    set.segmentCount = static_cast<int16_t>(segments);
    uint32_t offset = static_cast<uint32_t>(dataStart);
    for (uint16_t s = 0; s < segments; ++s) {
        const int pageCount = static_cast<int>(lengths.pages(s));
        set.lastPage[s] = static_cast<int16_t>(pageCount - 1);
        uint32_t *offsets = arena.make<uint32_t>(pageCount + 1);
        for (int p = 0; p < pageCount; ++p) {
            offsets[p] = offset;
            offset += dataSize(lengths.at(s, static_cast<std::size_t>(p)));
        }
        offsets[pageCount] = offset;
        set.offsets[s] = offsets;
        if (pageCount > 0) {
            const int slots = readOnly ? pageCount : writableSlots(pageCount);
            set.pages[s] = arena.make<uint8_t *>(slots);
            set.pageSlots[s] = static_cast<uint16_t>(slots);
        }
    }
    if (segments > 0 && lengths.pages(0) > 0)
        set.pages[0][0] = residentPage(arena, readOnly, lengths.at(0, 0), header);
    // A page of used length 2 holds nothing, so its extent in the file does
    // not tell it from a page of used length 0; it is made resident now so
    // that a save writes its length back as it was.
    for (uint16_t s = 0; s < segments; ++s)
        for (std::size_t p = s == 0 ? 1 : 0; p < lengths.pages(s); ++p)
            if (lengths.at(s, p) == 2) set.pages[s][p] = residentPage(arena, readOnly, 2, {});
    set.file = reinterpret_cast<intptr_t>(file.release());
    return LoadResult::Attached;
}

}  // namespace zul
