// Field definitions: the named fields of the configuration with their kind,
// widths and parameters, which every table field is copied from.
#pragma once

#include <cstdint>

#include "storage/tables/field_codecs.h"

namespace zul {

// Field definitions the engine keeps, the date field included.
inline constexpr int32_t kMaxFieldTypes = 300;
// Bytes of a definition's name: up to five characters and a terminator.
inline constexpr int32_t kFieldTypeNameSize = 6;

struct FieldDefinition {
    char name[kFieldTypeNameSize];
    int16_t packedWidth;     // bits of the packed form (model "L" records)
    int16_t characterWidth;  // bits of the character form, 5 bits a character
    int16_t a;               // third item of the definition line
    int16_t b;               // fourth item
    FieldCodecs codecs;
    uint8_t kindCode;        // the stored kind code (CHARC and TXT share 5)
    FieldKind kind;
};

}  // namespace zul
