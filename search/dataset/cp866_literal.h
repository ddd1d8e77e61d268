// The search engine's fixed texts are CP866, the code page of every word of
// the directory's dictionaries: "..."_cp866 gives their bytes at compile
// time (common/code_page_literal.h).
#pragma once

#include "common/code_page_literal.h"

namespace fyn {
using dbe::operator""_cp866;
}  // namespace fyn
