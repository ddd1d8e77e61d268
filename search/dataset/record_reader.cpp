/*
 * Reads single records out of the packed file through interchangeable byte sources. The header
 * gives a segment's base, the block table behind it gives the bounds of a block, and readIndexed
 * loads that block and steps to the wanted record. A caller reading many records of one segment
 * calls loadBlockTable once and then readRecordInSegment, which saves reading the table each time.
 * All reads share one block buffer, so a new read replaces the record found before.
 */
#include "search/dataset/record_reader.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

#include "common/little_endian.h"
#include "search/dataset/record_code.h"

namespace fyn {

bool StdioRecordSource::readAt(uint64_t offset, unsigned char *dst, std::size_t n) {
    if (!file_) return false;
    // Larger offsets would turn negative in the cast to a signed 64-bit off_t.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(dst, 1, n, file_) == n;
}

PositionedRecordSource::PositionedRecordSource(std::FILE *file) : descriptor_(file ? fileno(file) : -1) {}

// pread leaves the stream's file position alone and may return fewer bytes than asked, so the loop
// goes on until n bytes have arrived. A result of 0 means the file ended early and fails the read.
bool PositionedRecordSource::readAt(uint64_t offset, unsigned char *dst, std::size_t n) {
    if (descriptor_ < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    while (n > 0) {
        const ssize_t got = ::pread(descriptor_, dst, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        dst += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool MemoryRecordSource::readAt(uint64_t offset, unsigned char *dst, std::size_t n) {
    // Subtracting after the first test avoids the overflow that offset + n could have.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    if (n) std::memcpy(dst, bytes_.data() + offset, n);
    return true;
}

std::optional<uint32_t> RecordFileHeader::baseOf(uint32_t segment) const {
    if (segment >= segmentBase.size()) return std::nullopt;
    uint32_t base = segmentBase[segment];
    if (base == 0) return std::nullopt;
    return base;
}

std::optional<RecordFileHeader> readRecordFileHeader(RecordFileSource &source) {
    unsigned char countBytes[2];
    if (!source.readAt(kRecordFileCountOffset, countBytes, 2)) return std::nullopt;
    int16_t count = dbe::getSigned16(countBytes);
    if (count < 0 || count > kMaxSegmentCount) return std::nullopt;
    std::vector<unsigned char> table(static_cast<std::size_t>(count) * kSegmentBaseSize);
    if (!table.empty() && !source.readAt(kRecordFileBasesOffset, table.data(), table.size()))
        return std::nullopt;
    RecordFileHeader header;
    header.segmentBase.resize(static_cast<std::size_t>(count));
    for (std::size_t s = 0; s < header.segmentBase.size(); ++s)
        header.segmentBase[s] = dbe::get32(table.data() + s * kSegmentBaseSize);
    return header;
}

namespace {

bool readBlockTable(RecordFileSource &source, uint32_t tableOffset, uint32_t out[kBlockTableEntries]) {
    // Offset 0 holds the file's own header, never a block table.
    if (tableOffset == 0) return false;
    unsigned char raw[kBlockTableSize];
    if (!source.readAt(tableOffset, raw, sizeof raw)) return false;
    for (uint32_t b = 0; b < kBlockTableEntries; ++b) out[b] = dbe::get32(raw + b * kBlockOffsetSize);
    return true;
}

}  // namespace

int RecordReader::readRecord(uint32_t segmentBase, const unsigned char codeTail[3]) {
    // Without this test a base of 0 would put the table at offset 1024, which readBlockTable does
    // not refuse because it only rejects 0.
    if (segmentBase == 0) {
        haveRecord_ = false;
        return 0;
    }
    return readRecordAt(segmentBase + kBlockTableDisplacement, codeTail);
}

int RecordReader::readRecordAt(uint32_t blockTableOffset, const unsigned char codeTail[3]) {
    haveRecord_ = false;
    uint32_t offsets[kBlockTableEntries];
    if (!readBlockTable(source_, blockTableOffset, offsets)) return 0;
    return readIndexed(offsets, indexFromCodeTail(codeTail));
}

bool RecordReader::loadBlockTable(uint32_t blockTableOffset) {
    // A failed load also withdraws the table kept before, so readRecordInSegment cannot go on with
    // another segment's offsets.
    haveKeptOffsets_ = readBlockTable(source_, blockTableOffset, keptOffsets_);
    return haveKeptOffsets_;
}

int RecordReader::readRecordInSegment(uint32_t index) {
    haveRecord_ = false;
    if (!haveKeptOffsets_) return 0;
    return readIndexed(keptOffsets_, index);
}

// Index 1000 lies in block 31 (1000 / 32) at place 8, so eight records are skipped by their
// lengths. The range check on index keeps b at 255 or below, and b + 1 then still falls on the
// 257th entry.
int RecordReader::readIndexed(const uint32_t *offsets, uint32_t index) {
    if (index >= kRecordsPerSegment) return 0;
    uint32_t b = index / kRecordsPerBlock;
    uint32_t j = index % kRecordsPerBlock;
    uint32_t start = offsets[b];
    uint32_t end = offsets[b + 1];
    // Blocks that were never written keep the offset 0.
    if (start == 0 || end == 0 || end <= start) return 0;
    uint32_t size = end - start;
    if (size >= kBlockSizeLimit) return 0;
    block_.resize(size);
    if (!source_.readAt(start, block_.data(), size)) return 0;

    std::size_t cursor = 0;
    for (uint32_t k = 0;; ++k) {
        // The cursor never passes size, because each length was checked against the bytes left, so
        // the subtraction cannot wrap. A block with too few records ends here with 0.
        if (size - cursor < kRecordHeaderSize) return 0;
        std::size_t length = dbe::get16(block_.data() + cursor);
        // The lower bound also makes every step move forward, so the loop must end.
        if (length < kRecordHeaderSize || length > size - cursor) return 0;
        if (k == j) {
            cursor_ = cursor;
            recordLength_ = length;
            haveRecord_ = true;
            return 1;
        }
        cursor += length;
    }
}

// The span points into block_ and is valid only until the next read resizes or refills it.
std::span<const unsigned char> RecordReader::currentRecord() const {
    if (!haveRecord_) return {};
    return {block_.data() + cursor_, recordLength_};
}

}  // namespace fyn
