// What the field codecs work on besides their arguments: the conversion slot
// (the bytes an encoder writes and a decoder reads), and for the CHARC kind
// the value file of the current pool and the table's count of CHARC fields.
//
// Every caller points the slot at its own bytes before it calls a codec. A
// slot must hold kCodecSlotSize bytes when a codec writes into it; a decoder
// reads at most that many.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zul {

// Bytes of a conversion slot: the longest form a codec writes (a TXT
// character form of up to 219 codes, an AMOUNT text of 20 bytes) with room
// to spare; the statement language's value slots have this size too.
inline constexpr int32_t kCodecSlotSize = 256;

struct CodecContext {
    uint8_t *slot = nullptr;
    // The value file of CHARC fields: texts are appended to it and read back
    // from it by their offsets. Null when the pool has none.
    std::FILE *charcFile = nullptr;
    // CHARC fields of the table whose field is being handled.
    uint8_t charcCount = 0;
};

CodecContext &codecContext();

}  // namespace zul
