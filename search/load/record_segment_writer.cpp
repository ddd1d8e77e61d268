/*
 * Turns the records of one segment into bytes and adds them at the end of a packed record file.
 * appendRecordSegment checks the file's count and length, then has buildSegmentArea lay out
 * bitmap, offset table and blocks in memory, with encodeRecord and fitBlock preparing each block.
 * The table holds positions in the whole file, so an area is valid only at the base it was built
 * for.
 */
#include "search/load/record_segment_writer.h"

#include <algorithm>
#include <sys/types.h>

#include "common/system_files.h"
#include "common/little_endian.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_file_layout.h"
#include "search/load/word_number_code.h"

namespace fyn {

namespace {

struct EncodedRecord {
    unsigned char status;
    std::vector<std::vector<unsigned char>> codes;  // one code per word number
    // Must change together with codes: the header plus the length of each code, later stored as
    // the record's length.
    std::size_t bytes = kRecordHeaderSize;
    std::size_t size() const { return bytes; }
};

EncodedRecord encodeRecord(const std::optional<SegmentRecord> &rec, SegmentWriteStats &stats) {
    EncodedRecord out{kStatusEmpty, {}};
    if (!rec) return out;
    out.status = rec->status;
    // An empty record keeps its status but loses its word numbers, so it takes just the header.
    if (rec->status >= kStatusEmpty) return out;
    for (uint32_t n : rec->wordNumbers) {
        unsigned char code[kMaxWordNumberCodeLength];
        int len = encodeWordNumber(n, code);
        if (len == 0) {
            ++stats.unencodable;
            continue;
        }
        out.codes.emplace_back(code, code + len);
        out.bytes += static_cast<std::size_t>(len);
    }
    return out;
}

// Drops trailing word numbers of the longest records until the block is
// below the readers' limit.
void fitBlock(std::vector<EncodedRecord> &block, SegmentWriteStats &stats) {
    std::size_t total = 0;
    for (const auto &r : block) total += r.size();
    // 32000 bytes over at most 32 records leave the longest with at least 1000, far more than its
    // header, so codes.back() finds an entry. The longest is sought again after each removal,
    // which spreads the loss over records of similar length.
    while (total >= kBlockSizeLimit) {
        auto longest = std::max_element(block.begin(), block.end(),
                                        [](const EncodedRecord &a, const EncodedRecord &b) {
                                            return a.size() < b.size();
                                        });
        std::size_t len = longest->codes.back().size();
        longest->codes.pop_back();
        longest->bytes -= len;
        total -= len;
        ++stats.droppedForBlockLimit;
    }
}

}  // namespace

std::vector<unsigned char> buildSegmentArea(uint32_t base, const SegmentRecords &records,
                                            SegmentWriteStats &stats) {
    std::size_t n = std::min<std::size_t>(records.size(), kRecordsPerSegment);
    std::vector<unsigned char> area(kFirstBlockDisplacement, 0);

    for (std::size_t i = 0; i < kRecordsPerSegment; ++i) {
        bool absent = i >= n || !records[i];
        // The highest bit stands for the lowest index of a byte: index 10 sets 0x20 in byte 1.
        if (absent) area[i / 8] = static_cast<unsigned char>(area[i / 8] | (0x80u >> (i % 8)));
    }

    uint32_t offsets[kBlockTableEntries] = {};
    // Rounded up: 40 records give 2 blocks, the second with 8 records.
    std::size_t blocks = (n + kRecordsPerBlock - 1) / kRecordsPerBlock;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::vector<EncodedRecord> block;
        for (std::size_t i = b * kRecordsPerBlock; i < std::min(n, (b + 1) * kRecordsPerBlock); ++i)
            block.push_back(encodeRecord(records[i], stats));
        fitBlock(block, stats);
        offsets[b] = base + static_cast<uint32_t>(area.size());
        for (const auto &r : block) {
            unsigned char head[kRecordHeaderSize];
            // The stored length includes the header: a record with a single two-byte code stores
            // 5.
            dbe::put16(head, static_cast<uint16_t>(r.size()));
            head[kRecordLengthSize] = r.status;
            area.insert(area.end(), head, head + kRecordHeaderSize);
            for (const auto &c : r.codes) area.insert(area.end(), c.begin(), c.end());
        }
    }
    // One entry past the last block holds the end of the data; a full segment of 256 blocks puts
    // it in the last of the 257 entries.
    if (blocks > 0) offsets[blocks] = base + static_cast<uint32_t>(area.size());
    for (uint32_t b = 0; b < kBlockTableEntries; ++b)
        dbe::put32(area.data() + kBlockTableDisplacement + b * kBlockOffsetSize, offsets[b]);
    return area;
}

bool createRecordFile(std::string_view systemName) {
    dbe::ReplacementFile out(systemName);
    if (!out.file()) return false;
    std::vector<unsigned char> zeros(kNewRecordFileSize, 0);
    if (std::fwrite(zeros.data(), 1, zeros.size(), out.file()) != zeros.size()) return false;
    return out.commit();
}

bool appendRecordSegment(std::FILE *file, const SegmentRecords &records, SegmentWriteStats &stats) {
    if (!file) return false;
    unsigned char countBytes[2];
    if (fseeko(file, kRecordFileCountOffset, SEEK_SET) != 0 || std::fread(countBytes, 1, 2, file) != 2)
        return false;
    // Read as signed, so a stored 0x8000 or more comes out negative and is refused.
    int16_t count = dbe::getSigned16(countBytes);
    if (count < 0 || count >= kMaxSegmentCount) return false;
    // Besides finding the end, this seek is the repositioning that C requires between a read and a
    // write on an update stream.
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    off_t end = ftello(file);
    if (end < static_cast<off_t>(kNewRecordFileSize)) return false;

    stats.segmentNumber = static_cast<uint32_t>(count);
    // Counting goes on in a copy that starts from the caller's counts, so these grow only when the
    // whole append succeeds.
    SegmentWriteStats local = stats;
    auto area = buildSegmentArea(static_cast<uint32_t>(end), records, local);
    if (static_cast<uint64_t>(end) + area.size() > UINT32_MAX) return false;
    local.segmentBase = static_cast<uint32_t>(end);
    if (std::fwrite(area.data(), 1, area.size(), file) != area.size()) return false;
    if (std::fflush(file) != 0) return false;

    unsigned char baseBytes[kSegmentBaseSize];
    dbe::put32(baseBytes, local.segmentBase);
    if (fseeko(file, kRecordFileBasesOffset + kSegmentBaseSize * static_cast<uint32_t>(count), SEEK_SET) != 0 ||
        std::fwrite(baseBytes, 1, sizeof baseBytes, file) != sizeof baseBytes)
        return false;
    // Raised last: until then the base just written lies beyond the counted ones, and the next
    // append reuses its slot.
    dbe::put16(countBytes, static_cast<uint16_t>(count + 1));
    if (fseeko(file, kRecordFileCountOffset, SEEK_SET) != 0 || std::fwrite(countBytes, 1, 2, file) != 2)
        return false;
    if (std::fflush(file) != 0) return false;
    stats = local;
    return true;
}

}  // namespace fyn
