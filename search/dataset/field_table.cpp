/*
 * Fills the slots that map a display position to a field's kind and tag. A first pass over the
 * order words collects the usable positions, and a second looks up each definition to replace the
 * lead letter by the kind. The highest position of a shown field is tracked on the way and finally
 * turned into a count.
 */
#include "search/dataset/field_table.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace fyn {

namespace {

inline constexpr char kOrderLead = 'p';
inline constexpr char kKindShown = '0';

// The number as "%d" reads it: blanks skipped, an optional sign, digits.
std::optional<int64_t> leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // A plus sign has to be skipped by hand because from_chars accepts only a minus sign.
    if (i < text.size() && text[i] == '+') ++i;
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), n);
    if (ec != std::errc() || end == text.data() + i) return std::nullopt;
    return n;
}

}  // namespace

void buildFieldTable(DataSetState &state) {
    const Dict &fields = state.dictionaries.fields;
    for (std::string &slot : state.fieldTable) slot.clear();
    state.shownFieldCount = 0;
    std::vector<std::pair<int64_t, std::string>> orders;  // n and "p" + tag + " "
    fields.walk(std::string(1, kOrderLead), [&](std::string_view w) {
        // The search starts after the lead letter, so eq - 1 is the length of the tag. In
        // "pName=7" eq is 5, the tag has 4 characters and the number is 7.
        std::size_t eq = w.find('=', 1);
        if (eq == std::string_view::npos) return true;
        auto n = leadingNumber(w.substr(eq + 1));
        if (!n || *n < 0 || *n >= static_cast<int64_t>(kFieldTableSlots)) return true;
        if (eq - 1 > kFieldTableMaxTag) return true;
        orders.emplace_back(*n, std::string(w.substr(0, eq)) + " ");
        return true;
    });
    // The definitions are looked up after the walk: one enumeration at a time.
    for (auto &[n, slot] : orders) {
        // The slot "pName " gives the key "0Name "; the blank keeps longer tags that begin with
        // "Name" from matching.
        std::string key = "0" + slot.substr(1);
        WordRange r = fields.range(key);
        if (!r.empty()) {
            auto definition = fields.restore(r.first);
            // The definition must have at least one byte after the key, since that byte is the
            // kind.
            if (definition && definition->size() > key.size()) {
                slot[0] = (*definition)[key.size()];
                if (slot[0] == kKindShown && n > state.shownFieldCount) state.shownFieldCount = static_cast<int32_t>(n);
            }
        }
        state.fieldTable[static_cast<std::size_t>(n)] = slot;
    }
    // Positions start at 0, so a highest shown position of 7 means 8 slots.
    state.shownFieldCount += 1;
}

}  // namespace fyn
