/*
 * Adds one digit group per text to the index, for an index that has no such words yet. The texts
 * are scanned first and their words gathered in memory. Only then is the index reopened for
 * writing, filled and put back to read-only.
 */
#include "search/dataset/digit_group_words.h"

#include <vector>

#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"

namespace fyn {

namespace {
inline constexpr const char *kDigitGroupLead = "9u ";
}  // namespace

// The text "24 305 77(5" gives "305": blanks close 24 and 305, while 77 is still open when the
// parenthesis stops the scan.
std::optional<std::string> digitGroupOf(std::string_view text) {
    std::string best;
    std::string run;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Only the start of a run is tested, so 21 is accepted, while 12 rejects the text even
            // after a group was closed.
            if (run.empty() && c == '1') return std::nullopt;
            run.push_back(c);
        } else if (c == ' ') {
            if (!run.empty()) {
                if (run.size() > best.size()) best = run;
                run.clear();
            }
        } else if (c == '(') {
            break;
        }
    }
    if (best.empty()) return std::nullopt;
    return best;
}

void buildDigitGroupWords(DataSetState &state) {
    Dict &index = state.dictionaries.index;
    // Without an index there is nothing to add to: a new one would hold the
    // "9u" words alone and read as field entries later.
    if (!index.isOpen() || !index.range("9u").empty()) return;
    std::vector<std::string> words;
    {
        Dict texts(dataSetName(state, kStemDigitTexts), kOpenReadOnly);
        texts.walk("", [&](std::string_view w) {
            if (auto group = digitGroupOf(w)) words.push_back(kDigitGroupLead + *group);
            return true;
        });
    }
    if (words.empty()) return;
    if (index.open(dataSetName(state, kStemIndex), kOpenWritable))
        for (const std::string &w : words) index.add(w);
    // Runs whether or not the writable open succeeded.
    index.open(dataSetName(state, kStemIndex), kOpenReadOnly);
}

}  // namespace fyn
