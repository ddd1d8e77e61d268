#include "search/dataset/data_set_state.h"

#include "common/system_files.h"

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
    return true;
}

void OpenRecordFile::close() {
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
