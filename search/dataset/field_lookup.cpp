/*
 * Resolves a field tag to its code or its attributes by searching a dictionary for a key prefix
 * and accepting only a single match. The short overloads supply the dictionaries and result record
 * of the shared data set state; the long ones do the work on whatever they are given.
 */
#include "search/dataset/field_lookup.h"

#include "search/dataset/field_code.h"

namespace fyn {

int getFieldCode(std::string_view tag, unsigned char out[3]) {
    DataSetState &s = dataSetState();
    return getFieldCode(tag, out, s.dictionaries.index, s.fieldLookup);
}

int getFieldCode(std::string_view tag, unsigned char out[3], const Dict &index, FieldLookupResult &result) {
    out[0] = 0;
    auto key = fieldEntryKey(tag);
    if (!key) return 0;
    // Stored before the search, so the key length changes even when no field is found.
    result.fieldKeyLen = key->keyLength;
    WordRange r = index.range(key->key);
    if (r.empty() || r.first != r.last) return 0;
    // Word numbers start at 1 and field numbers at 0, so word 1 becomes field 0.
    FieldCode code = fieldCodeOf(static_cast<uint32_t>(r.first - 1));
    out[0] = code.c0;
    out[1] = code.c1;
    out[2] = 0;
    return 1;
}

int getFieldInfo(std::string_view text) {
    DataSetState &s = dataSetState();
    return getFieldInfo(text, s.dictionaries.fields, s.fieldLookup);
}

int getFieldInfo(std::string_view text, const Dict &fields, FieldLookupResult &result) {
    auto key = fieldDefinitionKey(text);
    if (!key) return 0;
    // The value's lead byte is also replaced on a failed search, unlike the attributes, which
    // change only once the definition word has been restored.
    result.fieldValueLead = key->valueLead;
    WordRange r = fields.range(key->key);
    if (r.empty() || r.first != r.last) return 0;
    auto word = fields.restore(r.first);
    if (!word) return 0;
    FieldAttributes a = fieldAttributesOf(*word, key->key.size());
    result.fieldAttr[0] = a.a1;
    result.fieldAttr[1] = a.a2;
    result.fieldAttr[2] = a.a3;
    result.fieldAttr[3] = 0;
    // A byte of 0x80 or more comes back negative, 0xFF as -1. An attribute of 0 cannot be told
    // from a failed look-up by the return value alone.
    return static_cast<signed char>(a.a3);
}

}  // namespace fyn
