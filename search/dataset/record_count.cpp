#include "search/dataset/record_count.h"

namespace fyn {

uint32_t recordCountOf(const Dict &fields) {
    WordRange r = fields.range("n");
    if (r.empty()) return 0;
    auto word = fields.restore(r.first);
    if (!word) return 0;
    uint64_t n = 0;
    for (std::size_t i = 1; i < word->size() && (*word)[i] >= '0' && (*word)[i] <= '9'; ++i) {
        n = n * 10 + static_cast<uint64_t>((*word)[i] - '0');
        if (n > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(n);
}

}  // namespace fyn
