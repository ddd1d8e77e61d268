// A dictionary written whole in place of another one.
//
// The words go into a work dictionary beside the target, which is closed
// (the engine writes it out) and then renamed over the target's file in one
// step: a crash or a failure on the way leaves the old dictionary as it was.
// The target must not be open in a slot while it is replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fyn {

// Names are the engine's dictionary names (resolved against its base
// folder). Any old work dictionary is removed first. False, the target
// unchanged and no work file left, when a word could not be added or the
// file could not be written or renamed.
bool writeDictionaryOver(std::string_view workName, std::string_view targetName,
                         const std::vector<std::string> &words);

}  // namespace fyn
