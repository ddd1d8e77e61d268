#include "search/load/dollar_key.h"

#include "search/dataset/sort_key.h"

namespace fyn {

std::optional<std::string> makeDollarKey(std::string_view tagAndValue) {
    auto key = makeSortKey(tagAndValue);
    if (!key) return std::nullopt;
    key->push_back(kKeyEnd);
    return key;
}

bool valueIsKeyed(std::string_view tagAndValue) {
    std::size_t blank = tagAndValue.find(' ');
    if (blank == std::string_view::npos) return false;
    if (blank + 1 >= tagAndValue.size()) return false;
    return static_cast<unsigned char>(tagAndValue[blank + 1]) > 2;
}

}  // namespace fyn
