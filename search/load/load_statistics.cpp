/*
 * Counts the records a load selected by walking their ordered key words group by group, and writes
 * a line for each group with names from the delivered territory and product lists. Writing uses up
 * its input, since the dictionary of selected records is deleted afterwards. The other functions
 * remove an earlier statistics file and release the temporary selection dictionaries.
 */
#include "search/load/load_statistics.h"

#include <cstdio>

#include "common/code_pages.h"
#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/dictionary_handle.h"
#include "search/dataset/open_file.h"
#include "search/load/delivered_files.h"
#include "search/load/new_record_selection.h"
#include "zul1.h"

namespace fyn {

namespace {

// The name of the last word that begins with prefix: its text after it.
std::string nameOf(const Dict &list, const std::string &prefix) {
    selectSegment(0);
    WordRange r = list.range(prefix);
    if (r.empty()) return {};
    auto w = list.restore(r.last);
    // With prefix "045 " the word "045 Abc" gives "Abc"; a word that cannot be restored gives an
    // empty name.
    return w && w->size() >= prefix.size() ? statisticsName(w->substr(prefix.size())) : std::string();
}

}  // namespace

std::string statisticsName(std::string_view cp866) {
    std::string name = dbe::cp866ToCp1251(cp866);
    for (char &c : name)
        if (c == ';') c = ',';
    return name;
}

void releaseSelectionHelpers(DataSetState &state) {
    // The engine refuses to delete an open dictionary's files: the record
    // texts' product dictionary and the open helpers are closed first.
    state.dictionaries.productTexts.close();
    state.selection.helperA.close();
    state.selection.resultWords.close();
    _DELSLV1(kStemSelectionHelperA);
    _DELSLV1(kStemSelectionHelperB);
}

void removeLoadStatistics() { dbe::removeFile(engineBaseFolder() + kLoadStatisticsName); }

int32_t writeLoadStatistics() {
    {
        Dict selected(kStemNewRecords, kOpenReadOnly);
        Dict products(kDeliveredProducts, kOpenReadOnly);
        Dict territories(kDeliveredTerritories, kOpenReadOnly);
        OpenFile out(engineBaseFolder() + kLoadStatisticsName, "wt");
        selectSegment(0);
        const WordRange all = selected.range("");
        // When the output file cannot be opened the loop is skipped, but the dictionary is still
        // deleted below.
        for (int32_t n = all.first; out.get() && n <= all.last;) {
            selectSegment(0);
            auto word = selected.restore(n);
            // A word too short to hold a whole key belongs to no group and is passed over singly.
            if (!word || word->size() < kNewRecordKeyLength) {
                ++n;
                continue;
            }
            const std::string key = word->substr(0, kNewRecordKeyLength);
            WordRange group = selected.range(key);
            // Guarantees that the group ends at n or later; otherwise the step at the loop's end
            // could go back or stand still.
            if (group.empty() || group.last < n) group = {n, n};
            // Key "770102AB1999" splits into "77", "7701", "770102", branch "AB" and year "1999".
            const std::string t2 = key.substr(0, 2), t4 = key.substr(0, 4), t6 = key.substr(0, 6);
            const std::string branch = key.substr(6, 2), year = key.substr(8, 4);
            std::string region = nameOf(territories, "1" + t6 + " ");
            if (region.empty()) region = nameOf(territories, "2" + t6 + " ");
            std::fprintf(out.get(), "%s;%s;%s;%s;%s;%s;%s;%s;%s;%lu\r\n", t2.c_str(),
                         nameOf(territories, "0" + t2 + " ").c_str(), t4.c_str(),
                         nameOf(territories, "1" + t4 + " ").c_str(), t6.c_str(), region.c_str(), branch.c_str(),
                         nameOf(products, "0" + branch + " ").c_str(), year.c_str(),
                         static_cast<unsigned long>(group.size()));
            // Jumps past the whole group: words 7 to 9 make one line with count 3, and the walk
            // resumes at 10.
            n = group.last + 1;
        }
    }
    // The block above has ended, so its handle on this dictionary is gone before the delete.
    return _DELSLV1(kStemNewRecords);
}

}  // namespace fyn
