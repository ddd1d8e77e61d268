// The name sort text of a selected record.
//
// A selection hands the host one ten-byte entry per record: the five-byte
// number code of the record's name term in the index, then the record code.
// _PNp5r2 turns an entry into a text that sorts like the name and carries
// the record number: the two letter bytes of the name's key, the folded
// name from its second letter, the record number in seven digits, and a
// closing double quote when the name holds an odd number of them.
//
// An entry that does not begin with a number code (a record whose name the
// user changed is passed as "0", the user's word and the seven digits) is
// copied through; an entry whose term the index does not hold gives 0 and
// an empty text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "fyn1.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"

namespace fyn {
namespace {

// "Name" and its blank: the key length the readers of name terms skip.
constexpr int32_t kNameKeyLength = 5;
constexpr std::size_t kEntryLength = kNum5Length + kRecordCodeLength;
// Where the two letter bytes of a name term stand ("Name ", then them).
constexpr std::size_t kLetterBytesAt = 5;
constexpr std::size_t kNameTextAt = kLetterBytesAt + 1;
constexpr unsigned char kNumberCodeLead = 0x80;

void copyOut(char *out, const std::string &text) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(FYN_NAME_SORT_TEXT_SIZE) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace
}  // namespace fyn

FYN_API int32_t _PNp5r2(const char *entry, char *out) {
    if (!out) return 0;
    out[0] = '\0';
    if (!entry) return 0;
    fyn::DataSetState &state = fyn::dataSetState();
    state.fieldLookup.fieldKeyLen = fyn::kNameKeyLength;

    const auto *code = reinterpret_cast<const unsigned char *>(entry);
    if (code[0] < fyn::kNumberCodeLead) {
        fyn::copyOut(out, entry);
        return 1;
    }
    if (::strnlen(entry, fyn::kEntryLength) < fyn::kEntryLength) return 0;

    fyn::selectSegment(0);
    const fyn::Dict &index = state.dictionaries.index;
    // A number outside the index is refused before the engine is asked,
    // which would report it with a message.
    const auto n = static_cast<int32_t>(fyn::unpackNum5(code));
    const fyn::WordRange all = index.range("");
    if (n < all.first || n > all.last) return 0;
    auto term = index.restore(n);
    if (!term) return 0;
    std::string w = std::move(*term);
    const auto quotes = std::count(w.begin(), w.end(), '"');
    if (!w.empty() && w.back() == '$') w.pop_back();
    const bool hasLetterBytes = w.size() >= fyn::kNameTextAt + 2;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07u", fyn::unpackRecCode(code + fyn::kNum5Length));
    w += digits;
    if (quotes % 2 == 1) w.push_back('"');
    if (hasLetterBytes) {
        // The two letter bytes move one place on, over the repeated first
        // letter; the text from there on is the result.
        w[fyn::kNameTextAt + 1] = w[fyn::kNameTextAt];
        w[fyn::kNameTextAt] = w[fyn::kLetterBytesAt];
        fyn::copyOut(out, w.substr(fyn::kNameTextAt));
    } else {
        fyn::copyOut(out, w.substr(std::min(w.size(), fyn::kLetterBytesAt)));
    }
    return 1;
}
