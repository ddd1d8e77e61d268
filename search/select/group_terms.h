// The tests of the value and entry lists: whether a posting's record is in
// the current group, and which term the posting belongs to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/dataset/data_set_state.h"

namespace fyn {

// A posting of "_fyns" whose record is in the current group: its term's
// number and text, and the last posting of the same term (a walk over the
// postings goes on after it).
struct GroupTerm {
    uint32_t term = 0;
    std::string text;
    int32_t lastPosting = 0;
};

// The term of posting number n when its record is in the current group
// (members: the group read once into flags, when the caller has them).
std::optional<GroupTerm> inGroupTerm(const DataSetState &state, int32_t posting,
                                     const std::vector<bool> *members = nullptr);

// Whether a record code (five bytes) names a record of the current group.
bool inGroupCode(const DataSetState &state, std::string_view recordCode);

}  // namespace fyn
