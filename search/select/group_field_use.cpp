#include "search/select/group_field_use.h"

#include "search/dataset/field_code.h"
#include "search/dataset/record_code.h"

namespace fyn {

namespace {
// A member word of the current group: 0x81, the first four bytes of a
// record code, then the fifth bytes of its records.
constexpr unsigned char kMemberLead = 0x81;
constexpr std::size_t kMemberListStart = 1 + kRecordCodeLength - 1;
}  // namespace

int groupUsesField(DataSetState &state) {
    const unsigned char *code = state.fieldLookup.fieldCode;
    if (code[0] == 0) return 0;
    const Dict &group = state.dictionaries.currentGroup;
    const Dict &forward = state.dictionaries.forwardIndex;
    const std::string fieldCode{static_cast<char>(code[0]), static_cast<char>(code[1])};
    const uint32_t field = fieldNumberOf({code[0], code[1]});
    WordRange members = group.range(std::string(1, static_cast<char>(kMemberLead)));
    int found = 0;
    for (int32_t n = members.first; n <= members.last && !found; ++n) {
        auto member = group.restore(n);
        if (!member || member->size() < kMemberListStart) continue;
        // The block of the member first: most fields miss whole blocks.
        std::string prefix = fieldCode + member->substr(1, kMemberListStart - 1);
        selectSegment(field);
        if (forward.range(prefix).empty()) {
            selectSegment(0);
            continue;
        }
        for (std::size_t i = kMemberListStart; i < member->size() && !found; ++i)
            if (!forward.range(prefix + (*member)[i]).empty()) found = 1;
        selectSegment(0);
    }
    return found;
}

}  // namespace fyn
