/*
 * Builds and takes apart the texts of record words: the three leading bytes, then kind, tag, blank
 * and value. composeWordText and splitWordText are inverses as long as the tag holds no blank.
 */
#include "search/load/record_word.h"

#include "search/dataset/record_code.h"

namespace fyn {

std::string leadingBytes(uint32_t segment, unsigned char wordClass) {
    SegmentCode code = segmentCode(segment);
    return std::string{static_cast<char>(code.high), static_cast<char>(code.low),
                       static_cast<char>(wordClass)};
}

std::string composeWordText(char kind, std::string_view tag, std::string_view value) {
    std::string text;
    text.reserve(2 + tag.size() + value.size());
    text.push_back(kind);
    text.append(tag);
    text.push_back(' ');
    text.append(value);
    return text;
}

// The parts are views into text, which must outlive them. The first blank after the kind ends the
// tag, so later blanks stay in the value: "0Branch a b" gives tag "Branch" and value "a b".
std::optional<WordTextParts> splitWordText(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    std::size_t blank = text.find(' ', 1);
    if (blank == std::string_view::npos) return std::nullopt;
    return WordTextParts{text[0], text.substr(1, blank - 1), text.substr(blank + 1)};
}

unsigned char sharedClassOfProductTag(std::string_view tag) {
    if (tag.size() < 4) return 0;
    switch (tag[3]) {
        case '1': return kClassSharedListText;
        case '2': return kClassSharedAmountUnit;
        case '4': return kClassSharedVolumeUnit;
        case '6': return kClassSharedPriceUnit;
        default: return 0;
    }
}

}  // namespace fyn
