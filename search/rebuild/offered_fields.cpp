/*
 * Walks the field entries of the index, keeps those that the current group uses by a term or a
 * user entry, and adds a catalogue word for each offered name. Tags from "A" up are added at once,
 * while "0" names wait in a list until the loop ends, because later entries may still append their
 * leading character.
 */
#include "search/rebuild/offered_fields.h"

#include <vector>

#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/record_code.h"
#include "search/select/group_field_use.h"
#include "search/select/group_terms.h"

namespace fyn {

namespace {

// Whether a user entry of the tag ("_fynq" word "1" + tag + blank + key +
// record code) belongs to a record of the current group.
bool userEntryInGroup(const DataSetState &state, const std::string &tag) {
    bool found = false;
    state.dictionaries.userChanges.walk("1" + tag + " ", [&](std::string_view w) {
        // The record code is the tail of the word; the walk stops at the first one that is in the
        // group.
        found = w.size() >= kRecordCodeLength && inGroupCode(state, w.substr(w.size() - kRecordCodeLength));
        return !found;
    });
    return found;
}

}  // namespace

int addOfferedFields(WordTarget target, DataSetState &state) {
    const Dict &index = state.dictionaries.index;
    WordRange entries = index.range(std::string(1, static_cast<char>(kFieldEntryLead)));
    std::vector<std::string> named;  // "0" + name + " " + kind digits
    for (int32_t n = entries.first; n <= entries.last; ++n) {
        auto entry = index.restore(n);
        // Lead byte, at least one tag character and the closing character: this keeps tag[0] below
        // valid.
        if (!entry || entry->size() < 3) continue;
        std::string_view text = std::string_view(*entry).substr(1);
        if (text == "Addr1$" || text == "Addr2$") continue;
        std::string tag(text.substr(0, text.size() - 1));
        const unsigned char lead = static_cast<unsigned char>(tag[0]);
        // Must come before groupUsesField, which is given only the state and no tag.
        getFieldCode(tag, state.fieldLookup.fieldCode, index, state.fieldLookup);
        if (!groupUsesField(state) && !userEntryInGroup(state, tag)) continue;
        if (lead >= 'A') {
            target.add("1" + tag + " ");
        } else if (lead == '0') {
            named.push_back(tag + " ");
        } else {
            // The blank ends the name, so "1Pri" does not match "0Price". Used tags "0Price",
            // "1Price" and "3Price" grow "0Price " to "0Price 13", added below as "1Price 13".
            const std::string name = tag.substr(1) + " ";
            for (std::string &e : named)
                if (std::string_view(e).substr(1).starts_with(name)) e.push_back(static_cast<char>(lead));
        }
    }
    for (std::string &e : named) {
        e[0] = '1';
        target.add(e);
    }
    target.add("1Addr ");
    return 1;
}

}  // namespace fyn
