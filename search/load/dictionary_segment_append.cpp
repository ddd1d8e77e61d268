/*
 * Adds a dictionary file of one segment to the end of a larger one. Such a file holds the segment
 * count, a table of page lengths per segment, and then the page data in the same order. Since the
 * tables stand before the data, joining writes a whole new file: raised count, all tables, old
 * data, new data. The append functions choose the file names and, where wanted, first give an
 * empty temporary dictionary a placeholder word.
 */
#include "search/load/dictionary_segment_append.h"

#include <cstdio>
#include <sys/types.h>
#include <string>
#include <vector>

#include "common/system_files.h"
#include "search/dataset/open_file.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/dictionary_handle.h"
#include "common/little_endian.h"
#include "search/dataset/record_code.h"
#include "search/load/record_word.h"
#include "zul1.h"

namespace fyn {

namespace {

// Files are copied in pieces of this size.
constexpr std::size_t kCopyPiece = 4096;

bool readU16(std::FILE *f, uint16_t &v) {
    unsigned char b[2];
    if (std::fread(b, 1, 2, f) != 2) return false;
    v = dbe::get16(b);
    return true;
}

// The segment table of one segment: the page count and its used lengths,
// as stored. dataSize grows by the bytes of the segment's pages in the
// file: each page without its used length, nothing for a page never used.
bool readSegmentTable(std::FILE *f, std::vector<unsigned char> &out, uint64_t &dataSize) {
    uint16_t pages = 0;
    // The limit is checked before the count sizes the buffer, so a damaged file cannot ask for an
    // oversized table.
    if (!readU16(f, pages) || pages > kMaxPagesPerSegment) return false;
    std::size_t size = 2 + 2 * static_cast<std::size_t>(pages);
    std::size_t at = out.size();
    out.resize(at + size);
    dbe::put16(out.data() + at, pages);
    if (std::fread(out.data() + at + 2, 1, size - 2, f) != size - 2) return false;
    for (std::size_t p = 0; p < pages; ++p) {
        uint16_t used = dbe::get16(out.data() + at + 2 + 2 * p);
        // A used length counts its own two bytes: 1 cannot occur.
        if (used == 1) return false;
        // Used lengths 100, 0 and 2 add 98, 0 and 0 bytes, as the two length bytes are in the
        // table and not with the page data.
        if (used) dataSize += used - 2u;
    }
    return true;
}

// Whether the file holds exactly dataSize bytes after its tables.
bool dataSizeIs(std::FILE *f, uint64_t dataSize) {
    off_t here = ftello(f);
    if (here < 0 || fseeko(f, 0, SEEK_END) != 0) return false;
    off_t end = ftello(f);
    // The position goes back to the first data byte, where copyRest later starts reading.
    if (end < here || fseeko(f, here, SEEK_SET) != 0) return false;
    return static_cast<uint64_t>(end - here) == dataSize;
}

bool copyRest(std::FILE *from, std::FILE *to) {
    unsigned char piece[kCopyPiece];
    for (;;) {
        std::size_t got = std::fread(piece, 1, sizeof piece, from);
        if (got && std::fwrite(piece, 1, got, to) != got) return false;
        // A short read means end of file or an error, and only ferror tells them apart. A file
        // that ends exactly on a piece boundary takes one more read, of 0 bytes.
        if (got < sizeof piece) return !std::ferror(from);
    }
}

}  // namespace

JoinResult joinDictionaryFiles(std::string_view targetFile, std::string_view temporaryFile) {
    // Without a target there is nothing to join, so the temporary file becomes the target by
    // renaming, and its tables are not read.
    if (!dbe::fileExists(targetFile)) {
        if (!dbe::fileExists(temporaryFile)) return JoinResult::NoTemporary;
        return dbe::renameFile(temporaryFile, targetFile) ? JoinResult::BecameTarget : JoinResult::WriteFailed;
    }
    OpenFile target(targetFile, "rb");
    if (!target.get()) return JoinResult::BadTarget;
    OpenFile temporary(temporaryFile, "rb");
    if (!temporary.get()) return JoinResult::NoTemporary;

    uint16_t segments = 0;
    if (!readU16(target.get(), segments) || segments > kMaxJoinedSegments) return JoinResult::BadTarget;
    std::vector<unsigned char> tables(2);
    // The count is already the new one. The target's tables are appended behind it and then the
    // temporary's, the same order in which the data is copied.
    dbe::put16(tables.data(), static_cast<uint16_t>(segments + 1));
    uint64_t targetData = 0;
    for (uint32_t s = 0; s < segments; ++s)
        if (!readSegmentTable(target.get(), tables, targetData)) return JoinResult::BadTarget;
    // Surplus or missing bytes here would shift the new segment's data against the lengths in the
    // tables.
    if (!dataSizeIs(target.get(), targetData)) return JoinResult::BadTarget;

    uint16_t temporarySegments = 0;
    uint64_t temporaryData = 0;
    // Exactly one segment is required because the count written above was raised by one.
    if (!readU16(temporary.get(), temporarySegments) || temporarySegments != 1) return JoinResult::BadTemporary;
    if (!readSegmentTable(temporary.get(), tables, temporaryData) || !dataSizeIs(temporary.get(), temporaryData))
        return JoinResult::BadTemporary;

    // The target is still being read while the joined file is written, so the output goes to a
    // replacement that takes its place only at the commit.
    dbe::ReplacementFile joined(targetFile);
    if (!joined.file()) return JoinResult::WriteFailed;
    if (std::fwrite(tables.data(), 1, tables.size(), joined.file()) != tables.size() ||
        !copyRest(target.get(), joined.file()) || !copyRest(temporary.get(), joined.file()))
        return JoinResult::WriteFailed;
    if (!joined.commit()) return JoinResult::WriteFailed;
    // Removed only after the commit, so a failed join leaves the temporary file in place.
    dbe::removeFile(temporaryFile);
    return JoinResult::Joined;
}

int appendDictSegment(std::string_view filePrefix, std::string_view dictionaryPrefix,
                      std::string_view targetStem, std::string_view temporaryStem,
                      std::string_view placeholder, PlaceholderAdd add) {
    // The placeholder is added only when the temporary dictionary has no words, so that a segment
    // without entries can still be appended and later segments keep their numbers.
    if (add != PlaceholderAdd::None && !dictionaryFileHasWords(filePrefix, temporaryStem)) {
        Dict temporary(prefixedName(dictionaryPrefix, temporaryStem), kOpenWritable);
        if (!temporary.isOpen()) return 0;
        selectSegment(0);
        // A copy is needed because _SLV_ADDM2 is given a writable character pointer.
        std::string word(placeholder);
        int32_t added = add == PlaceholderAdd::PlainBulk ? temporary.addBulk(word)
                                                         : _SLV_ADDM2(word.data(), temporary.handle());
        // The dictionary is closed before its file is read or renamed by the join below.
        temporary.close();
        if (added < 1) return 0;
    }
    std::string target = prefixedName(filePrefix, targetStem) + kDictionaryExtension;
    std::string temporary = prefixedName(filePrefix, temporaryStem) + kDictionaryExtension;
    JoinResult r = joinDictionaryFiles(target, temporary);
    return r == JoinResult::Joined || r == JoinResult::BecameTarget ? 1 : 0;
}

std::string wordSegmentPlaceholder(uint32_t segment) { return leadingBytes(segment, kClassMostUsed) + " "; }

int appendWordSegment(uint32_t segment) {
    // The record dictionary grows by a segment: the words kept of it are
    // those of the dictionary before.
    dataSetState().recordWordTexts.clear();
    return appendDictSegment(fullPrefix(), dataSetState().folderPrefix, kStemRecordWords, kStemWordSegmentBatch,
                             wordSegmentPlaceholder(segment), PlaceholderAdd::PlainBulk);
}

int appendFieldIndexSegment(uint32_t field) {
    SegmentCode code = segmentCode(field);
    // The braces make a string of these two characters; parentheses would read them as a count and
    // a fill character.
    std::string placeholder{static_cast<char>(code.high), static_cast<char>(code.low)};
    return appendDictSegment(fullPrefix(), dataSetState().folderPrefix, kStemForwardIndex, kStemForwardBatch,
                             placeholder, PlaceholderAdd::AskingBulk);
}

// Works in the base folder without a data set prefix and adds no placeholder, so a missing
// temporary file gives 0.
int appendLoadedWordSegment() {
    return appendDictSegment(engineBaseFolder(), "", kStemRecordWords, kStemWordSegmentBatch, "",
                             PlaceholderAdd::None);
}

}  // namespace fyn
