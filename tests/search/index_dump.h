// Reading an index back for tests: the words of a dictionary, and the
// postings of "_fyns" as term texts of "_fyni" with their records.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "search/dataset/dictionary_handle.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"

namespace fyn_test {

inline std::vector<std::string> dictionaryWords(const std::string &name) {
    fyn::Dict d(name, fyn::kOpenReadOnly);
    std::vector<std::string> out;
    fyn::WordRange r = d.range("");
    for (int32_t n = r.first; n <= r.last; ++n)
        if (auto w = d.restore(n)) out.push_back(*w);
    return out;
}

inline std::set<std::string> dictionaryWordSet(const std::string &name) {
    auto w = dictionaryWords(name);
    return {w.begin(), w.end()};
}

// term text -> records posted under it; a posting whose term number names
// no word of the index is listed under "?".
inline std::map<std::string, std::set<uint32_t>> postingsByTerm(const std::string &indexName,
                                                                 const std::string &postingsName) {
    fyn::Dict index(indexName, fyn::kOpenReadOnly);
    std::map<std::string, std::set<uint32_t>> out;
    for (const std::string &p : dictionaryWords(postingsName)) {
        if (p.size() != 9) {
            out["?"].insert(0);
            continue;
        }
        auto term = index.restore(static_cast<int32_t>(fyn::unpackNum5(reinterpret_cast<const unsigned char *>(p.data()))));
        unsigned char code[5] = {0x80};
        for (std::size_t i = 0; i < 4; ++i) code[i + 1] = static_cast<unsigned char>(p[5 + i]);
        out[term.value_or("?")].insert(fyn::unpackRecCode(code));
    }
    return out;
}

}  // namespace fyn_test
