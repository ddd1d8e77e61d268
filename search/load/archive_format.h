// The update archive: a pair of files "ARCH.adr" and "ARCH.txt" in an
// archive folder, holding coded enterprise records, and the dictionary of
// fragments "fyn_data\_up" that their codes name.
//
// "ARCH.adr"  uint32 little-endian offsets into "ARCH.txt", one per archive
//             record in archive order; 0xFFFFFFFF marks a deleted record.
//             Bytes after the last whole offset are no offset (counted).
// "ARCH.txt"  at each offset: int16 little-endian length L, then L bytes of
//             one coded record: fields, each a coded tag and a coded value,
//             until the L bytes end.
//
//   tag        b < 250       fragment b
//              250..254      fragment (b - 250) * 256 + next byte
//              255           literal text, ended by 254
//   value item b < 240       fragment b * 256 + next byte
//              240..253      fragment (b - 240) * 61440 + next * 256 + after
//              255           literal text, ended by 253 (the value goes on)
//                            or 254 (the value ends)
//              254           end of the value
//
// Fragments are the words of "fyn_data\_up" (raw codes, text mode 0), the
// fragment number being the word number. A fragment's text starts at its
// third byte and is made of nibble pairs (a, b): the character
// (a - 128) * 16 + (b - 128). A last byte a without its pair (the pair
// (a, 0) of the format: the dictionary's terminator) is a separator code
// a + 64 in a value: 208 ends the value, 209 "; ", 210 ": ", 211 ", ", 212
// and 213 a blank; in a tag it is skipped.
//
// Literal text: each code byte stands for the character of the same value
// (the format's first-character table is the identity, its second-character
// table empty); 255 escapes the next byte, which is taken unchanged; a zero
// character is dropped. So any text can be written: bytes 253 to 255 are
// written escaped.
//
// Texts are CP1251. A record whose coding is cut short, names a fragment
// that is not there, or has an empty tag is damaged: it decodes to nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "search/dataset/dictionary_handle.h"

namespace fyn {

inline constexpr const char *kArchiveOffsetsName = "ARCH.adr";
inline constexpr const char *kArchiveRecordsName = "ARCH.txt";
inline constexpr const char *kStemArchiveFragments = "fyn_data\\_up";
inline constexpr uint32_t kDeletedArchiveRecord = 0xFFFFFFFFu;

// Code bytes of the format.
inline constexpr unsigned char kTagTwoByteFrom = 250;
inline constexpr unsigned char kValueThreeByteFrom = 240;
inline constexpr uint32_t kValueThreeByteStep = 61440;
inline constexpr unsigned char kLiteralGoesOn = 253;
inline constexpr unsigned char kLiteralEnds = 254;  // also the end of a value, and of a tag literal
inline constexpr unsigned char kLiteral = 255;      // a literal run; inside one, the escape
// Fragment texts.
inline constexpr std::size_t kFragmentTextAt = 2;
inline constexpr unsigned char kNibbleBase = 128;
inline constexpr unsigned kSeparatorBase = 64;
inline constexpr unsigned kSeparatorEndsValue = 208;

struct ArchiveField {
    std::string tag;
    std::string value;  // CP1251
};

// The fragments of "fyn_data\_up", decoded once each.
class ArchiveFragments {
public:
    // The fragments of an open dictionary; its word count is read once, so
    // that a number past it is refused without asking the engine.
    explicit ArchiveFragments(const Dict &dict);
    struct Text {
        std::string text;
        unsigned separator = 0;  // the separator code of a value fragment, 0 when none
    };
    // Fragment n as a tag or a value; empty when the dictionary has no word n.
    const Text *tag(uint32_t n) { return get(n, true); }
    const Text *value(uint32_t n) { return get(n, false); }

private:
    const Text *get(uint32_t n, bool tag);
    const Dict &dict_;
    uint32_t count_ = 0;
    std::unordered_map<uint64_t, std::optional<Text>> cache_;
};

// Decodes one coded record into its fields; empty when it is damaged.
std::optional<std::vector<ArchiveField>> decodeArchiveRecord(std::string_view coded, ArchiveFragments &fragments);

// The two archive files, open for reading.
class ArchiveFiles {
public:
    ArchiveFiles() = default;
    ~ArchiveFiles() { close(); }
    ArchiveFiles(const ArchiveFiles &) = delete;
    ArchiveFiles &operator=(const ArchiveFiles &) = delete;

    // Opens folder + "ARCH.adr" and folder + "ARCH.txt" (system names);
    // false, nothing open, when either does not open.
    bool open(std::string_view folder);
    void close();

    // The offsets of "ARCH.adr", in file order.
    const std::vector<uint32_t> &offsets() const { return offsets_; }
    // Bytes of "ARCH.adr" after its last whole offset.
    uint32_t trailingBytes() const { return trailing_; }
    // The coded record at an offset; empty when its length is negative or it
    // does not lie whole inside "ARCH.txt".
    std::optional<std::string> record(uint32_t offset) const;

private:
    std::FILE *records_ = nullptr;
    int64_t recordsSize_ = 0;
    std::vector<uint32_t> offsets_;
    uint32_t trailing_ = 0;
};

}  // namespace fyn
