/*
 * Loads a pool's page sets, table counts and records from a file, writes them back, and derives
 * key widths from the value dictionary. Reading is one forward pass: each page-set block has its
 * numbers checked and its page offsets worked out, then most of its data is skipped and left to
 * the open file. The writer walks the same items in the same order, so a change of layout on one
 * side needs its match on the other. A refusal midway leaves the pool partly filled, and _ReadPull
 * releases it.
 */
#include "storage/tables/pool_file.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "storage/base/buffered_stream.h"
#include "storage/base/character_digits.h"
#include "storage/engine/engine_state.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "storage/pages/dictionary_block.h"
#include "storage/pages/page_format.h"

namespace zul {
namespace {

// Bounds of the numbers of a page-set block.
constexpr int32_t kMaxSegments = pages::kWritableSegmentCapacity;
constexpr int32_t kMaxPages = pages::kMaxPagesPerSegment;
constexpr int32_t kMaxPageLength = pages::kPageBudget;
// The writer's buffer: the file is written in pieces of this size.
constexpr std::size_t kWriteChunk = 1 << 16;

// Lengths 0 and 2 both mean no data bytes. The test also keeps the unsigned subtraction from
// wrapping for a length below 2.
uint32_t pageDataSize(uint16_t length) { return length >= 2 ? length - 2u : 0u; }

// Reads one file once, from its start. It works on the caller's open file and does not close it,
// since the page sets go on using it.
class PoolFileReader {
public:
    PoolFileReader(EngineState &state, int32_t pool, std::FILE *file)
        : state_(state), pool_(pool), file_(file), exact_(pool < kGroupTwoFirstPool) {
        // The length is measured before the stream starts, because the measuring moves the file
        // position that the stream reads from.
        std::fseek(file_, 0, SEEK_END);
        length_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
        stream_.start(file_);
    }

    PoolFileResult run(bool stopAtTableEnd, PoolFileObserver *observer);

private:
    // The stream reads ahead, so the file's own position lies past the bytes handed out. With the
    // file at 4096 and 96 bytes still buffered, the next unread byte is at 4000.
    int64_t position() const { return static_cast<int64_t>(std::ftell(file_)) - stream_.count(); }
    // Built byte by byte, so the result does not depend on the host's byte order. A stored number
    // of 0x8000 or more comes out negative, and the callers' lower bounds then refuse it.
    bool read16(int16_t &v) {
        uint8_t b[2];
        if (!stream_.read(b, 2)) return false;
        v = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
        return true;
    }
    bool read32(int32_t &v) {
        uint8_t b[4];
        if (!stream_.read(b, 4)) return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // The stream has to be restarted after the move, or it would go on handing out bytes buffered
    // from the old place.
    bool seek(int64_t at) {
        if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return false;
        stream_.start(file_);
        return true;
    }
    bool loadPageSet(int32_t d);
    bool readRecords(Table &table);

    EngineState &state_;
    int32_t pool_;
    std::FILE *file_;
    bool exact_;
    int64_t length_ = 0;
    BufferedStream stream_;
};

// Reads one page-set block and attaches it to page set d. The lengths and offsets are gathered in
// a local directory first, so a bad number returns before the page set is touched. On success the
// stream stands just after the block.
bool PoolFileReader::loadPageSet(int32_t d) {
    if (d < 0 || d >= state_.pageSetCount) return false;
    int16_t segments = 0;
    if (!read16(segments) || segments < 1 || segments > kMaxSegments) return false;
    pages::BlockDirectory dir;
    dir.segments = segments;
    dir.lengths.resize(static_cast<std::size_t>(segments));
    dir.offsets.resize(static_cast<std::size_t>(segments));
    std::vector<uint8_t> header;
    for (int32_t s = 0; s < segments; ++s) {
        int16_t count = 0;
        if (!read16(count) || count < 1 || count > kMaxPages) return false;
        auto &lengths = dir.lengths[static_cast<std::size_t>(s)];
        auto &offsets = dir.offsets[static_cast<std::size_t>(s)];
        std::vector<uint8_t> raw(static_cast<std::size_t>(count) * 2);
        if (!stream_.read(raw.data(), static_cast<int32_t>(raw.size()))) return false;
        lengths.resize(static_cast<std::size_t>(count));
        // One offset more than there are pages: the last one is the end of the segment, so each
        // page's data ends where the next offset begins.
        offsets.resize(static_cast<std::size_t>(count) + 1);
        // Taken after the whole length list is read, so this is where page 0's data starts. With
        // data from 100 and lengths 0, 2 and 10, the offsets become 100, 100, 100 and 108.
        int64_t at = position();
        for (std::size_t p = 0; p < lengths.size(); ++p) {
            const auto length = static_cast<uint16_t>(raw[2 * p] | (raw[2 * p + 1] << 8));
            // A length counts its own two bytes, so 1 is impossible, while 0 stands for an empty
            // page.
            if (length == 1 || length > kMaxPageLength) return false;
            lengths[p] = length;
            offsets[p] = static_cast<uint32_t>(at);
            at += pageDataSize(length);
        }
        offsets[lengths.size()] = static_cast<uint32_t>(at);
        // The segment's data must be in the file: pages read later trust it.
        if (at > length_ || at > static_cast<int64_t>(UINT32_MAX)) return false;
        // Only the first page of the first segment is read here. Its data comes directly after the
        // length list, where the stream already stands.
        if (s == 0) {
            header.resize(pageDataSize(lengths[0]));
            if (!header.empty() && !stream_.read(header.data(), static_cast<int32_t>(header.size()))) return false;
        }
        // Skips the data that was not read, so that the next segment or block starts at the right
        // byte.
        if (!seek(at)) return false;
    }
    return pages::attachDictionaryBlock(dir, header.data(), exact_, reinterpret_cast<intptr_t>(file_),
                                        state_.poolArenas[pool_], state_.pageSets[d]) == 1;
}

// Fills a table whose recordCount is already set and, for model L, already checked against its
// capacity. That check is what keeps the block index below within recordBlocks.
bool PoolFileReader::readRecords(Table &table) {
    char name[kTableNameSize];
    if (!stream_.read(name, kTableNameSize)) return false;
    // The name must be the configured one: a file of another table is not
    // taken for this one.
    if (::strnlen(name, kTableNameSize) == static_cast<std::size_t>(kTableNameSize) ||
        std::strcmp(name, table.name) != 0)
        return false;
    for (int32_t r = 0; r < table.recordCount; ++r) {
        // A new block of record pointers starts at records 0, 1024, 2048 and so on; record 1025 is
        // entry 1 of block 1. The block is zeroed, so a record not yet read stays null, which
        // writePoolFile tests for.
        if (r % kRecordsPerBlock == 0) {
            auto **block = static_cast<uint8_t **>(
                state_.poolArenas[pool_].allocZeroed(static_cast<int32_t>(sizeof(uint8_t *)) * kRecordsPerBlock));
            table.recordBlocks[r / kRecordsPerBlock] = block;
        }
        // A table with record length 0 still asks for one byte per record, though nothing is read
        // into it.
        auto *record = static_cast<uint8_t *>(PoolAlloc(state_, pool_, table.recordLength > 0 ? table.recordLength : 1));
        if (!stream_.read(record, table.recordLength)) return false;
        table.recordBlocks[r / kRecordsPerBlock][r % kRecordsPerBlock] = record;
    }
    return true;
}

// Goes through the file in its stored order. The observer may be null; it is called after each
// part, when position() is the end of that part.
PoolFileResult PoolFileReader::run(bool stopAtTableEnd, PoolFileObserver *observer) {
    const bool modelS = state_.poolModel[pool_] == PoolModel::S;
    if (modelS) {
        if (!loadPageSet(poolFirstPageSet(state_, pool_))) return PoolFileResult::Damaged;
        if (observer) observer->valueDictionaryRead(position());
        // Must come before the table loop, because keyWidthsFromValues uses the code widths set
        // here.
        valueCodeWidths(state_, pool_);
    }
    const int32_t first = poolFirstTableIndex(state_, pool_);
    const int32_t end = poolEndTableIndex(state_, pool_);
    for (int32_t t = first; t < end; ++t) {
        Table &table = *state_.tables[t];
        // Only an end exactly between tables counts as EndedAtTable. A file that stops inside a
        // count or a block is Damaged even with stopAtTableEnd.
        if (stopAtTableEnd && position() >= length_) return PoolFileResult::EndedAtTable;
        int32_t count = 0;
        if (!read32(count) || count < 0) return PoolFileResult::Damaged;
        // The product is taken in 64 bits so that a large capacity cannot overflow. Model S tables
        // have no records in the file, so their count is not held to the capacity.
        if (!modelS && static_cast<int64_t>(count) > static_cast<int64_t>(table.capacity) * kRecordsPerBlock)
            return PoolFileResult::Damaged;
        table.recordCount = count;
        for (int32_t slot = 0; slot < table.keyCount; ++slot) {
            if (!loadPageSet(table.firstDictionary + slot)) return PoolFileResult::Damaged;
            if (observer) observer->keyRead(table, slot, table.firstDictionary + slot, position());
        }
        if (modelS) {
            table.recordNumberWidth = charactersForCount(count);
            keyWidthsFromValues(state_, table);
        }
    }
    // Records follow the dictionaries of all tables, so this needs a second loop, which relies on
    // the counts stored by the first.
    if (!modelS) {
        if (observer) observer->recordsStarted();
        for (int32_t t = first; t < end; ++t) {
            if (!readRecords(*state_.tables[t])) return PoolFileResult::Damaged;
            if (observer) observer->recordsRead(*state_.tables[t], position());
        }
    }
    return PoolFileResult::Read;
}

// Bytes collected and written in pieces; remembers a failed write.
class PoolFileWriter {
public:
    // Nothing is written on destruction: bytes still in the buffer reach the file only through a
    // final flush().
    explicit PoolFileWriter(std::FILE *file) : file_(file) { buffer_.reserve(kWriteChunk); }
    void bytes(const void *data, std::size_t n) {
        const auto *p = static_cast<const uint8_t *>(data);
        buffer_.insert(buffer_.end(), p, p + n);
        // The size is tested after the append, so one large block goes out in a single piece
        // longer than the chunk.
        if (buffer_.size() >= kWriteChunk) flush();
    }
    void i32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                              static_cast<uint8_t>(u >> 24)};
        bytes(b, 4);
    }
    bool flush() {
        // A failure is remembered and never reset, so callers can ignore single writes and test
        // only the last flush().
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
        buffer_.clear();
        return !failed_;
    }
    void fail() { failed_ = true; }

private:
    std::FILE *file_;
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
};

// Appends page set d as one block. False means the number is out of range or the block could not
// be built; a failed write shows only at the final flush.
bool writePageSet(EngineState &state, int32_t pool, int32_t d, PoolFileWriter &out) {
    if (d < 0 || d >= state.pageSetCount) return false;
    pages::PageSet &set = state.pageSets[d];
    TableDictionaries &t = tableDictionaries();
    std::vector<uint8_t> block;
    // A set that was never given tables is an empty dictionary: one segment
    // of one empty page.
    if (!set.lastPage || set.segmentCount < 1) {
        // loadPageSet accepts this block: a page length of 0 gives no data bytes and an empty
        // header.
        const uint8_t empty[6] = {1, 0, 1, 0, 0, 0};
        out.bytes(empty, sizeof empty);
        return true;
    }
    if (!pages::writeDictionaryBlock(set, t.context, pages::BlockOrder::DictionarySet, block)) return false;
    out.bytes(block.data(), block.size());
    return true;
}

}  // namespace

PoolFileResult readPoolFile(EngineState &state, int32_t pool, std::FILE *file, bool stopAtTableEnd,
                            PoolFileObserver *observer) {
    return PoolFileReader(state, pool, file).run(stopAtTableEnd, observer);
}

// An early false leaves the file incomplete, so the caller must not keep it; _WritePull commits
// its replacement file only on true.
bool writePoolFile(EngineState &state, int32_t pool, std::FILE *file) {
    PoolFileWriter out(file);
    const bool modelS = state.poolModel[pool] == PoolModel::S;
    if (modelS && !writePageSet(state, pool, poolFirstPageSet(state, pool), out)) return false;
    const int32_t first = poolFirstTableIndex(state, pool);
    const int32_t end = poolEndTableIndex(state, pool);
    for (int32_t t = first; t < end; ++t) {
        const Table &table = *state.tables[t];
        out.i32(table.recordCount);
        for (int32_t slot = 0; slot < table.keyCount; ++slot)
            if (!writePageSet(state, pool, table.firstDictionary + slot, out)) return false;
    }
    if (!modelS) {
        for (int32_t t = first; t < end; ++t) {
            const Table &table = *state.tables[t];
            char name[kTableNameSize] = {};
            // At most three characters are copied into the zeroed array, so the fourth byte is
            // always 0. readRecords refuses a name without that terminator.
            std::memcpy(name, table.name, ::strnlen(table.name, kTableNameSize - 1));
            out.bytes(name, sizeof name);
            for (int32_t r = 0; r < table.recordCount; ++r) {
                uint8_t **block = table.recordBlocks[r / kRecordsPerBlock];
                const uint8_t *record = block ? block[r % kRecordsPerBlock] : nullptr;
                if (!record) return false;
                out.bytes(record, static_cast<std::size_t>(table.recordLength));
            }
        }
    }
    return out.flush();
}

// Looks up the range of word numbers under each list entry's key in the pool's first page set,
// which must already be loaded. Without a value list it does nothing.
void valueCodeWidths(EngineState &state, int32_t pool) {
    PoolValueList *list = state.poolValueLists[pool];
    if (!list) return;
    const int32_t d = poolFirstPageSet(state, pool);
    for (int32_t j = 0; j < list->count; ++j) {
        char key[3];
        valueEntryKey(j, key);
        if (tableDispatch(state, d, pages::kOpRange, key) == Result::Found) {
            // The result is shared by all lookups, so it is used before the next tableDispatch.
            const pages::DictResult &result = tableResult();
            list->firstNumbers[j] = static_cast<int32_t>(result.number);
            // Both ends of the range count: numbers 10 to 41 make 32 values. The cast keeps the
            // subtraction in 64 bits.
            list->codeWidths[j] =
                charactersForCount(static_cast<int64_t>(result.secondNumber) - result.number + 1);
        } else {
            // An entry without values gets width 0 and so adds nothing to the length of a key that
            // uses it.
            list->firstNumbers[j] = 0;
            list->codeWidths[j] = 0;
        }
    }
}

// Needs the results of valueCodeWidths for the table's pool. Without a value list or value indexes
// the key widths stay as they were.
void keyWidthsFromValues(EngineState &state, Table &table) {
    const PoolValueList *list = state.poolValueLists[table.pool];
    if (!list || !table.valueIndexes) return;
    for (int32_t k = 0; k < table.keyCount; ++k) {
        KeySlot &key = table.keys[k];
        int32_t length = 0;
        // The list holds field numbers from 1 and ends with 0. For 2, 1, 0 the fields are 1 and 0;
        // with widths 3 and 2 the key's fieldWidths become 3 and 2, and its length 5. A key
        // without a list gets length 0.
        for (int32_t i = 0; key.fieldIndexes && key.fieldIndexes[i] != 0; ++i) {
            const int32_t f = key.fieldIndexes[i] - 1;
            const int16_t entry = table.valueIndexes[f];
            // A negative entry, or one past the list, marks a field without its own values, which
            // keeps the table field's width.
            const int32_t width = entry >= 0 && entry < list->count ? list->codeWidths[entry] : table.fields[f]->firstWidth;
            key.fieldWidths[i] = static_cast<uint8_t>(width);
            length += width;
        }
        key.length = static_cast<uint8_t>(length);
    }
}

}  // namespace zul
