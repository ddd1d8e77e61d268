/*
 * Keeps one record file open and reads single records from it, and holds the one data set state of
 * the module. A successful open leaves file, source, header and reader in place, each built on the
 * one before. readRecord then needs only a segment and a code tail.
 */
#include "search/dataset/data_set_state.h"

#include "common/system_files.h"
#include "search/dataset/record_code.h"

namespace fyn {

bool OpenRecordFile::open(const std::string &systemName) {
    close();
    file_ = dbe::openFile(systemName, "rb");
    if (!file_) return false;
    source_ = std::make_unique<PositionedRecordSource>(file_);
    auto header = readRecordFileHeader(*source_);
    if (!header) {
        close();
        return false;
    }
    header_ = std::move(*header);
    reader_ = std::make_unique<RecordReader>(*source_);
    return true;
}

int OpenRecordFile::readRecord(uint32_t segment, const unsigned char codeTail[3]) {
    if (!reader_) return 0;
    if (keptSegment_ != segment) {
        // Forgotten before the load, so a failed load is tried again next time instead of passing
        // for the kept segment.
        keptSegment_.reset();
        auto base = header_.baseOf(segment);
        if (!base || !reader_->loadBlockTable(*base + kBlockTableDisplacement)) return 0;
        keptSegment_ = segment;
    }
    return reader_->readRecordInSegment(indexFromCodeTail(codeTail));
}

std::span<const unsigned char> OpenRecordFile::currentRecord() const {
    return reader_ ? reader_->currentRecord() : std::span<const unsigned char>();
}

void OpenRecordFile::close() {
    // Reverse order of open: the reader works on the source, and the source on the file.
    reader_.reset();
    keptSegment_.reset();
    source_.reset();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    header_ = {};
}

DataSetState &dataSetState() {
    static DataSetState state;
    return state;
}

}  // namespace fyn
