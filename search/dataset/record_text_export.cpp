// Exports of the record texts and of the start of a selection.
#include <cstring>
#include <string>

#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/record_code.h"
#include "search/dataset/record_text.h"
#include "search/select/query_selection.h"
#include "zul1.h"

namespace fyn {
namespace {

// Tags that _FYN05 lists whatever the product details dictionary holds.
constexpr std::string_view kUserColumnTagLead = "ZZ";

// Calls visit(tag, value) for every pair of a record text buffer.
template <class Visit>
void forEachPair(const std::string &buffer, Visit &&visit) {
    std::size_t at = 0;
    while (at < buffer.size() && buffer[at] != '\0') {
        const std::size_t tagEnd = buffer.find('\0', at);
        if (tagEnd == std::string::npos || tagEnd + 1 >= buffer.size()) return;
        const std::size_t valueEnd = buffer.find('\0', tagEnd + 1);
        if (valueEnd == std::string::npos) return;
        visit(std::string_view(buffer).substr(at, tagEnd - at),
              std::string_view(buffer).substr(tagEnd + 1, valueEnd - tagEnd - 1));
        at = valueEnd + 1;
    }
}

// A selection helper of the system folder, emptied and opened for writing.
void createHelper(Dict &helper, const char *stem) {
    helper.close();
    _DELSLV1(stem);
    helper.open(stem, kOpenWritable);
}

}  // namespace
}  // namespace fyn

namespace fyn {
namespace {

// Composes the text of a record into the record text buffer. An empty
// record number gives an empty list. False when the record cannot be read;
// the buffer is then left as it was.
bool showRecordText(DataSetState &state, const char *recordNumber) {
    RecordText recordText;
    if (recordNumber[0] != '\0') {
        auto record = parseRecordNumber(recordNumber);
        if (!record) return false;
        auto read = readRecordText(state, *record);
        if (!read) return false;
        recordText = std::move(*read);
        // The record shown is the one a following change names.
        state.currentRecord = recordNumberText(*record);
    }
    state.recordTextBuffer = recordTextBuffer(recordText);
    return true;
}

}  // namespace
}  // namespace fyn

FYN_API int32_t _FYN04(char **text, const char *recordNumber) {
    if (!text || !recordNumber) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    if (!fyn::showRecordText(state, recordNumber)) return 0;
    *text = state.recordTextBuffer.data();
    return 1;
}

// The same text for the hosts that take no result: a record that cannot be
// read leaves an empty list in the buffer, never the text of an earlier one.
FYN_API int32_t _FYN22(char **text, const char *recordNumber) {
    if (!text) return 1;
    fyn::DataSetState &state = fyn::dataSetState();
    if (!recordNumber || !fyn::showRecordText(state, recordNumber))
        state.recordTextBuffer = fyn::recordTextBuffer(fyn::RecordText{});
    *text = state.recordTextBuffer.data();
    return 1;
}

FYN_API int32_t _FYN05(char *out) {
    if (!out) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    const fyn::Dict &products = state.dictionaries.productTexts;
    std::string lines;
    fyn::forEachPair(state.recordTextBuffer, [&](std::string_view tag, std::string_view value) {
        if (!tag.starts_with(fyn::kUserColumnTagLead) && !products.find(std::string(tag) + "$")) return;
        std::string line = std::string(tag) + " " + std::string(value) + "\n";
        // Only whole lines, and room for the zero byte.
        if (lines.size() + line.size() < FYN_PRODUCT_LINES_SIZE) lines += line;
    });
    std::memcpy(out, lines.c_str(), lines.size() + 1);
    return 1;
}

FYN_API int32_t _FYN07(void) {
    fyn::DataSetState &state = fyn::dataSetState();
    if (!fyn::queryOpen(state)) return 0;
    fyn::SelectionState &selection = state.selection;
    selection.queryLevel += 1;
    return selection.queryLevel;
}

FYN_API int32_t _FYN08(const char *resultName) {
    fyn::SelectionState &selection = fyn::dataSetState().selection;
    fyn::createHelper(selection.helperA, fyn::kStemSelectionHelperA);
    fyn::createHelper(selection.resultWords, fyn::kStemSelectionHelperB);
    selection.queryLevel = 0;
    selection.conditionMode = 0;
    selection.newLevelFlag = 0;
    selection.textConditions.clear();
    if (!resultName) {
        selection.names.close();
        return 0;
    }
    return selection.names.open(resultName, fyn::kOpenWritable) ? 1 : 0;
}
