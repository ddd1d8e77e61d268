#include "search/dataset/user_change.h"

#include <cstdio>
#include <vector>

#include "search/dataset/field_code.h"
#include "search/dataset/field_lookup.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"
#include "search/dataset/sort_key.h"

namespace fyn {

namespace {

inline constexpr char kListAttribute = '8';

std::vector<std::string> keyWords(std::string_view tag, std::string_view value, char a2,
                                  const std::string &recordCode) {
    std::string tagKey = "1" + std::string(tag) + " ";
    if (a2 == kListAttribute) return digitGroupKeys(tagKey, value, recordCode);
    std::vector<std::string> keys;
    if (auto key = makeSortKey(tagKey + std::string(value))) keys.push_back(*key + recordCode);
    return keys;
}

}  // namespace

std::vector<std::string> digitGroupKeys(std::string_view tagKey, std::string_view value,
                                        std::string_view recordCode) {
    std::vector<std::string> keys;
    std::string part(tagKey);
    auto finish = [&]() {
        if (auto key = makeSortKey(part + "$")) keys.push_back(*key + std::string(recordCode));
        part = std::string(tagKey);
    };
    for (char c : value) {
        if (c >= '0' && c <= '9') part.push_back(c);
        else if (c == ',' || c == ';') finish();
    }
    finish();
    return keys;
}

int applyUserChange(DataSetState &state, uint32_t record, std::string_view tag, std::string_view value) {
    DataSetDictionaries &d = state.dictionaries;
    if (!d.userChanges.isOpen()) return 0;
    char a1 = ' ', a2 = 0;
    std::string definitionKey = "0" + std::string(tag) + " ";
    WordRange def = d.fields.range(definitionKey);
    if (!def.empty() && def.first == def.last) {
        auto word = d.fields.restore(def.first);
        FieldAttributes a = fieldAttributesOf(word ? *word : std::string(), definitionKey.size());
        if (a.a1 != '0') return 0;
        a1 = static_cast<char>(a.a1);
        a2 = static_cast<char>(a.a2);
    }
    unsigned char codeBytes[6];
    packRecCode(record, codeBytes);
    const std::string code(reinterpret_cast<const char *>(codeBytes), kRecordCodeLength);

    unsigned char fieldCode[3];
    if (a1 != ' ' && getFieldCode(tag, fieldCode, d.index, state.fieldLookup) == 1) {
        const std::string field(reinterpret_cast<const char *>(fieldCode), kFieldCodeLength);
        std::vector<std::string> forward;
        selectSegment(fieldNumberOf({fieldCode[0], fieldCode[1]}));
        d.forwardIndex.walk(field + code, [&](std::string_view w) {
            forward.emplace_back(w);
            return true;
        });
        selectSegment(0);
        for (const std::string &w : forward) {
            d.userChanges.add("3" + w);
            if (w.size() < field.size() + code.size() + kNum5Length) continue;
            std::string posting = w.substr(field.size() + code.size(), kNum5Length) + code.substr(1);
            if (auto number = d.postings.find(posting))
                d.userChanges.add("2" + field + num5Text(static_cast<uint32_t>(*number)));
        }
    }

    const std::string valuePrefix = "0" + recordNumberText(record) + a1 + std::string(tag) + " ";
    std::vector<std::string> earlier;
    d.userChanges.walk(valuePrefix, [&](std::string_view w) {
        earlier.emplace_back(w);
        return true;
    });
    for (const std::string &w : earlier) {
        d.userChanges.remove(w);
        for (const std::string &k : keyWords(tag, std::string_view(w).substr(valuePrefix.size()), a2, code))
            d.userChanges.remove(k);
    }
    if (!value.empty()) {
        d.userChanges.add(valuePrefix + std::string(value));
        for (const std::string &k : keyWords(tag, value, a2, code)) d.userChanges.add(k);
    }
    return 1;
}

}  // namespace fyn
