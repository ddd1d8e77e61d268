#include "search/rebuild/small_operations.h"

#include <set>
#include <string>
#include <vector>

#include "fyn1.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/field_code.h"
#include "search/dataset/host_text.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"

namespace fyn {

namespace {

inline constexpr const char *kProductTextsStem = "_fynv";
inline constexpr const char *kProductDetailsWord = "0";
// "3" + field code + record code + term code.
inline constexpr std::size_t kCancelRecordStart = 1 + kFieldCodeLength;
inline constexpr std::size_t kCancelTermStart = kCancelRecordStart + kRecordCodeLength;
inline constexpr std::size_t kCancelLength = kCancelTermStart + kNum5Length;

}  // namespace

bool openProductTexts(DataSetState &state) {
    Dict &products = state.dictionaries.productTexts;
    if (!products.isOpen() && dictExists(state, kProductTextsStem) == 1)
        products.open(dataSetName(state, kProductTextsStem), kOpenReadOnly);
    if (!products.isOpen()) {
        state.settings.prdDetails = 0;
        return false;
    }
    state.settings.prdDetails = products.find(kProductDetailsWord) ? 1 : 0;
    return true;
}

uint32_t removeFieldChanges(DataSetState &state, std::string_view tag) {
    Dict &user = state.dictionaries.userChanges;
    if (!user.isOpen() && dictExists(state, kStemUserChanges) != 1) return 0;
    const std::string name = dataSetName(state, kStemUserChanges);
    if (!user.open(name, kOpenWritable)) {
        user.open(name, kOpenReadOnly);
        return 0;
    }
    state.userDataReadOnly = 0;

    // The records with a user key of the field: each key ends with one.
    std::set<std::string> codes;
    for (const std::string &k : user.words("1" + std::string(tag) + " "))
        if (k.size() >= 1 + tag.size() + 1 + kRecordCodeLength) codes.insert(k.substr(k.size() - kRecordCodeLength));

    std::set<std::string> doomed;
    for (const std::string &code : codes)
        for (const std::string &w : user.words("0" + recordNumberText(unpackRecCode(
                                                          reinterpret_cast<const unsigned char *>(code.data())))))
            doomed.insert(w);
    for (const std::string &k : user.words("1"))
        if (k.size() >= kRecordCodeLength && codes.count(k.substr(k.size() - kRecordCodeLength))) doomed.insert(k);
    for (const std::string &c : user.words("3")) {
        if (c.size() < kCancelLength || !codes.count(c.substr(kCancelRecordStart, kRecordCodeLength))) continue;
        doomed.insert(c);
        // The cancelled posting of the same term and record.
        std::string posting = c.substr(kCancelTermStart, kNum5Length) + c.substr(kCancelRecordStart + 1, 4);
        if (auto number = state.dictionaries.postings.find(posting))
            doomed.insert("2" + c.substr(1, kFieldCodeLength) + num5Text(static_cast<uint32_t>(*number)));
    }
    for (const std::string &w : doomed)
        if (user.find(w)) user.remove(w);
    user.close();
    user.open(name, kOpenReadOnly);
    state.userDataReadOnly = 1;
    return static_cast<uint32_t>(codes.size());
}

void addCancelledPostingsToNames(DataSetState &state) {
    Dict &names = state.selection.names;
    const Dict &user = state.dictionaries.userChanges;
    if (!names.isOpen() || !user.isOpen()) return;
    for (const std::string &w : user.words("2")) names.add(std::string_view(w).substr(1));
    names.close();
}

}  // namespace fyn

FYN_API int32_t _FYN86(void) { return fyn::openProductTexts(fyn::dataSetState()) ? 1 : 0; }

FYN_API int32_t _FYN95(const char *tag) {
    fyn::removeFieldChanges(fyn::dataSetState(), fyn::hostText(tag));
    return 1;
}

FYN_API int32_t _FYN21(void) {
    fyn::addCancelledPostingsToNames(fyn::dataSetState());
    return 1;
}
