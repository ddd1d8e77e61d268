// Progress of a long operation of the host (a load, a re-index): the
// host's routine is called with percentages, and the host's stop flag,
// which it may set from that routine, ends the operation early.
#pragma once

#include <cstdint>

#include "fyn1.h"

namespace fyn {

// The host's progress routine: a percentage, result ignored.
using ProgressRoutine = fyn_progress_fn;

// Reports progress and tells whether the work goes on: false once the host
// asked to stop (its stop flag), so that a long step ends early.
class Progress {
public:
    Progress(ProgressRoutine host, const int32_t *stopFlag) : routine_(host), stopFlag_(stopFlag) {}
    bool report(int32_t percent) const;
    bool stopped() const { return stopFlag_ && *stopFlag_ == 1; }
    ProgressRoutine routine() const { return routine_; }

private:
    ProgressRoutine routine_;
    const int32_t *stopFlag_;
};

}  // namespace fyn
