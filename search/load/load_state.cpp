/*
 * Reads single records of a delivered file by number, holds the one state shared by the load's
 * steps, and tells the user about lost words. The record number selects a segment base from the
 * header that open has read, and the packed code, from its index byte on, locates the record
 * through that segment's block table.
 */
#include "search/load/load_state.h"

#include <string>

#include "common/code_page_literal.h"
#include "common/host_hooks.h"
#include "common/system_files.h"
#include "search/dataset/record_code.h"
#include "search/load/delivered_files.h"

namespace fyn {

using dbe::operator""_cp1251;

void reportLostWords(uint32_t refused, uint32_t overLimit, const char *caption) {
    if (refused == 0 && overLimit == 0) return;
    static const std::string kFormat =
        "Не записано слов загружаемых записей: %lu (длиннее, чем принимает словарь: %lu; сверх 999 слов "
        "записи: %lu)"_cp1251;
    char text[256];
    // The first number is the sum of the other two: 3 refused and 2 over the limit show as 5, 3
    // and 2.
    std::snprintf(text, sizeof text, kFormat.c_str(), static_cast<unsigned long>(refused) + overLimit,
                  static_cast<unsigned long>(refused), static_cast<unsigned long>(overLimit));
    dbe::showMessage(text, caption, dbe::kStylePlain);
}

bool DeliveredRecords::open(std::string_view systemName) {
    close();
    std::FILE *file = dbe::openFile(systemName, "rb");
    if (!file) return false;
    // A local source reads the head, so the members are set only once it proved readable.
    StdioRecordSource source(file);
    auto header = readRecordFileHeader(source);
    if (!header) {
        std::fclose(file);
        return false;
    }
    file_ = file;
    source_ = StdioRecordSource(file_);
    header_ = std::move(*header);
    return true;
}

void DeliveredRecords::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    source_ = StdioRecordSource(nullptr);
    header_ = {};
}

bool DeliveredRecords::read(uint32_t record) {
    if (!file_) return false;
    auto base = header_.baseOf(segmentOfRecord(record));
    if (!base) return false;
    auto table = deliveredBlockTableOffset(*base);
    if (!table) return false;
    unsigned char code[6];
    packRecCode(record, code);
    return reader_.readRecordAt(*table, code + kRecordCodeIndexByte) == 1;
}

LoadState &loadState() {
    static LoadState state;
    return state;
}

}  // namespace fyn
