/*
 * Builds and reads the word dictionaries that hold the host's list layouts, and carries layouts
 * over from the older word form to the current one. The field catalogue supplies the tags, which
 * go into a view either bare or joined with their definitions. The exported functions open the
 * view by the host's name, work on it and return 1, or 0 when it cannot be opened or its actions
 * cannot be read. Words are added to what a view already holds; only the actions word is replaced.
 */
#include "search/dataset/views.h"

#include <optional>

#include "fyn1.h"
#include "search/dataset/host_text.h"
#include "search/dataset/data_set_names.h"

namespace fyn {

namespace {

inline constexpr const char *kActionsLead = "Actions_";
inline constexpr const char *kCanExport = "CanExport&";
inline constexpr const char *kUserColumnLead = "ZZ_USR";
inline constexpr const char *kAddedFieldLead = "_ADDFLD";
inline constexpr std::size_t kAttributeCount = 3;

// The tags of the "1" words of "_fynk", in order.
std::vector<std::string> offeredTags(const Dict &fields) {
    std::vector<std::string> tags;
    fields.walk("1", [&](std::string_view w) {
        std::size_t blank = w.find(' ');
        // "1City x" gives "City". A blank at position 1 would leave an empty tag, so that word is
        // skipped and the walk goes on.
        if (blank != std::string_view::npos && blank > 1) tags.emplace_back(w.substr(1, blank - 1));
        return true;
    });
    return tags;
}

}  // namespace

std::vector<ViewField> currentViewFields(const Dict &fields) {
    std::vector<ViewField> out;
    for (const std::string &tag : offeredTags(fields)) {
        // The closing blank keeps "0Addr " from also matching the definition of a longer tag such
        // as "Addr1".
        const std::string key = "0" + tag + " ";
        WordRange r = fields.range(key);
        if (r.empty()) continue;
        auto definition = fields.restore(r.first);
        // The length test guarantees the three attribute characters that are cut out and indexed
        // below.
        if (!definition || definition->size() < key.size() + kAttributeCount) continue;
        const std::string attributes = definition->substr(key.size(), kAttributeCount);
        if (attributes[0] != '2' && attributes[1] == '0') continue;
        // With "0City 21N Town" the key is 6 characters long, the search starts at 9, and the
        // result is "Town$City 21N".
        std::size_t titleBlank = definition->find(' ', key.size() + kAttributeCount);
        if (titleBlank == std::string::npos) continue;
        out.push_back({tag, definition->substr(titleBlank + 1) + "$" + tag + " " + attributes});
    }
    return out;
}

// "ZZ_USR5$abc 12" becomes "12$ZZ_USR5 abc", while "_ADDFLD5$abc 12" becomes "12$5 abc": only the
// added-field lead is dropped.
std::optional<std::string> currentColumnWord(std::string_view oldWord) {
    std::string_view word = oldWord;
    std::string_view lead = kUserColumnLead;
    std::size_t searchFrom = 0;
    if (word.substr(0, std::char_traits<char>::length(kAddedFieldLead)) == kAddedFieldLead) {
        lead = kAddedFieldLead;
        searchFrom = lead.size();
    } else if (word.substr(0, lead.size()) != lead) {
        return std::nullopt;
    }
    std::size_t dollar = word.find('$', searchFrom);
    if (dollar == std::string_view::npos) return std::nullopt;
    std::string_view left = word.substr(0, dollar);
    if (lead == kAddedFieldLead) left.remove_prefix(lead.size());
    std::string_view right = word.substr(dollar + 1);
    std::size_t blank = right.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return std::string(right.substr(blank + 1)) + "$" + std::string(left) + " " + std::string(right.substr(0, blank));
}

}  // namespace fyn

FYN_API int32_t _createMainFYNV(const char *actions, const char *viewName) {
    fyn::Dict view(fyn::hostText(viewName), fyn::kOpenWritable);
    if (!view.isOpen()) return 0;
    // The catalogue of the base folder, opened apart from the data set's.
    fyn::Dict own(fyn::kStemFields, fyn::kOpenReadOnly);
    const fyn::DataSetState &state = fyn::dataSetState();
    const fyn::Dict *fields = &own;
    // The data set's own catalogue stands in only when no folder prefix is set.
    if (!own.isOpen() && state.folderPrefix.empty()) fields = &state.dictionaries.fields;
    for (const std::string &tag : fyn::offeredTags(*fields))
        if (tag.rfind("Addr1", 0) != 0 && tag.rfind("Addr2", 0) != 0) view.add(tag + "$");
    // Old actions go before the new word is added, since this loop would remove that one too.
    // _getActions accepts exactly one such word.
    for (const std::string &old : view.words(fyn::kActionsLead)) view.remove(old);
    view.add(std::string(fyn::kActionsLead) + std::string(fyn::hostText(actions)));
    view.add(fyn::kCanExport);
    return 1;
}

FYN_API int32_t _getActions(char *out, const char *viewName) {
    fyn::Dict view(fyn::hostText(viewName), fyn::kOpenReadOnly);
    fyn::WordRange r = view.range(fyn::kActionsLead);
    if (r.empty() || r.first != r.last) return 0;
    auto word = view.restore(r.first);
    if (!word) return 0;
    std::string actions = word->substr(std::char_traits<char>::length(fyn::kActionsLead));
    fyn::copyToHost(out, actions);
    return 1;
}

FYN_API int32_t _FYN12(const char *viewName) {
    fyn::Dict view(fyn::hostText(viewName), fyn::kOpenWritable);
    if (!view.isOpen()) return 0;
    // Older-form words already in the view stay beside the added ones.
    for (const fyn::ViewField &f : fyn::currentViewFields(fyn::dataSetState().dictionaries.fields)) view.add(f.word);
    return 1;
}

FYN_API int32_t _FYN12new(const char *newViewName, const char *oldViewName) {
    // The old view first, so that a missing one leaves no new view behind.
    fyn::Dict oldView(fyn::hostText(oldViewName), fyn::kOpenReadOnly);
    if (!oldView.isOpen()) return 0;
    fyn::Dict newView(fyn::hostText(newViewName), fyn::kOpenWritable);
    if (!newView.isOpen()) return 0;
    for (const fyn::ViewField &f : fyn::currentViewFields(fyn::dataSetState().dictionaries.fields)) {
        // The "$" makes the tag match whole, so "Addr" is not taken as shown because "Addr1$" is
        // there.
        fyn::WordRange shown = oldView.range(f.tag + "$");
        if (!shown.empty() && shown.first == shown.last) newView.add(f.word);
    }
    // User columns are converted word by word and malformed ones dropped. Actions and the export
    // word are not carried over.
    for (const char *lead : {fyn::kUserColumnLead, fyn::kAddedFieldLead})
        for (const std::string &w : oldView.words(lead))
            if (auto current = fyn::currentColumnWord(w)) newView.add(*current);
    return 1;
}
