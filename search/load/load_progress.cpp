/*
 * Calls the host's routine first, so its stop request counts at once.
 */
#include "search/load/load_progress.h"

namespace fyn {

bool Progress::report(int32_t percent) const {
    if (routine_) routine_(percent);
    return !stopped();
}

}  // namespace fyn
