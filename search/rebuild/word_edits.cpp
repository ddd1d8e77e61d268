#include "search/rebuild/word_edits.h"

namespace fyn {

bool WordEdits::add(std::string_view word) {
    if (dict_.add(word) != 1) return false;
    done_.push_back({true, std::string(word)});
    return true;
}

bool WordEdits::remove(std::string_view word) {
    if (!dict_.remove(word)) return false;
    done_.push_back({false, std::string(word)});
    return true;
}

bool WordEdits::replace(std::string_view old, std::string_view next) {
    if (old == next) return true;
    if (!add(next)) return false;
    if (remove(old)) return true;
    rollbackLast();
    return false;
}

void WordEdits::rollback() {
    while (!done_.empty()) rollbackLast();
}

void WordEdits::rollbackLast() {
    const Change &c = done_.back();
    if (c.added) dict_.remove(c.word);
    else dict_.add(c.word);
    done_.pop_back();
}

}  // namespace fyn
