// Structural check of a page set: walks every body reachable from the roots
// and tells the first fault found. Used by the tests and available to the
// dictionary services for diagnostics.
#pragma once

#include <string>

#include "storage/pages/page_set.h"

namespace zul::pages {

// Checks: nodes parse within their bodies and ascend by first code; link
// counts and inline counts equal the words below them; segment roots count
// the words of their trie; inline subtrees hold at most 63 sorted words in
// canonical form, with distinct values in kind 1; pages stay within the
// budget and hold at most 8 entries; the tags of every region run from 0
// without gaps and each sub-body is named by exactly one link. Returns an
// empty text when all hold.
std::string checkTrie(PageSet &set, PageStoreContext &context);

}  // namespace zul::pages
