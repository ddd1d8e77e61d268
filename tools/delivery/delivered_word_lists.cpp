/*
 * Rewrites the plan's territory, product and digit-text dictionaries one after another, each
 * deleted and then filled in the order its words are given.
 */
#include "tools/delivery/delivered_word_lists.h"

#include "search/dataset/dictionary_handle.h"
#include "search/load/delivered_files.h"
#include "zul1.h"

namespace delivery {

bool writeWordList(const char *name, const std::vector<std::string> &words, std::string &error) {
    // Without the delete, words of an older list would stay among the new ones.
    _DELSLV1(name);
    fyn::Dict dict(name, fyn::kOpenWritable);
    if (!dict.isOpen()) {
        error = std::string("cannot open the dictionary ") + name;
        return false;
    }
    for (const auto &w : words)
        if (dict.add(w) < 1) {
            error = std::string("the dictionary ") + name + " refuses a word: " + w.substr(0, 40);
            return false;
        }
    dict.close();
    return true;
}

bool writeDeliveredWordLists(const DeliveryPlan &plan, std::string &error) {
    // The chain stops at the first failure, so later lists keep their old contents.
    return writeWordList(fyn::kDeliveredTerritories, plan.territoryWords, error) &&
           writeWordList(fyn::kDeliveredProducts, plan.productWords, error) &&
           writeWordList(fyn::kDeliveredDigitTexts, plan.digitTextWords, error);
}

}  // namespace delivery
