// The two look-ups that turn a field tag into its field code (through the
// field entries of the index "_fyni") and into its attributes (through the
// field definitions of "_fynk"), on the dictionaries of the open data set.
// Their results also stay in the data set state (FieldLookupResult) for the
// callers that read the key length, the attributes or the value's lead byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/dataset/data_set_state.h"

namespace fyn {

// 1 with the two-byte field code and a zero byte in out when exactly one
// field entry begins with the key of tag; 0 with out[0] = 0 otherwise (also
// for a key that does not fit the key buffer, or no open index).
int getFieldCode(std::string_view tag, unsigned char out[3]);
int getFieldCode(std::string_view tag, unsigned char out[3], const Dict &index, FieldLookupResult &result);

// The attribute a3 of the field definition of text's tag (text: tag, blank,
// optionally a value) as a signed byte when exactly one definition begins
// with its key; 0 otherwise, the previous attributes then being kept. A
// definition word that ends before its three attribute bytes reads the
// missing ones as 0.
int getFieldInfo(std::string_view text);
int getFieldInfo(std::string_view text, const Dict &fields, FieldLookupResult &result);

}  // namespace fyn
