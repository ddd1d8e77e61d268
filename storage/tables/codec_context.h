// What the field codecs work on besides their arguments: the conversion slot
// (the bytes an encoder writes and a decoder reads), and for the CHARC kind
// the value file of the current pool and the table's count of CHARC fields.
//
// A caller names these inputs with a CodecScope for the calls it makes; the
// scope gives the enclosing caller's inputs back at its end, so nothing is
// saved and restored by hand. A slot must hold kCodecSlotSize bytes when a
// codec writes into it; a decoder reads at most that many.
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

// The inputs in force: those of the innermost scope.
CodecContext &codecContext();

// The codecs' inputs for the calls made while it lives.
class CodecScope {
public:
    CodecScope(uint8_t *slot, std::FILE *charcFile, uint8_t charcCount) : saved_(codecContext()) {
        codecContext() = CodecContext{slot, charcFile, charcCount};
    }
    // A slot of its own, with the value file and count of the enclosing
    // scope.
    explicit CodecScope(uint8_t *slot) : saved_(codecContext()) { codecContext().slot = slot; }
    ~CodecScope() { codecContext() = saved_; }
    CodecScope(const CodecScope &) = delete;
    CodecScope &operator=(const CodecScope &) = delete;

private:
    CodecContext saved_;
};

}  // namespace zul
