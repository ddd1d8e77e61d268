/*
 * Converts between the words of a group in a dictionary, an in-memory map from run code to 32-bit
 * mask, and plain record numbers. Reading merges words into masks, so combining two groups is a
 * bit operation per run, and writing gives back one header and one word per run. The header count
 * is computed from the masks at that moment, so it agrees with the lists written beside it. The
 * last functions work on single header words without reading the members.
 */
#include "search/rebuild/group_runs.h"

#include <algorithm>
#include <bit>

#include "search/dataset/current_group.h"
#include "search/dataset/number_code.h"
#include "search/dataset/record_code.h"

namespace fyn {

std::string headerPrefix(std::string_view code) {
    return std::string(1, static_cast<char>(kGroupHeaderLead)) + std::string(code);
}

std::string memberWordPrefix(std::string_view code) {
    return std::string(1, static_cast<char>(kGroupMemberLead)) + std::string(code);
}

// The fifth code byte is dropped here because the mask holds it: record 37 has bit 37 % 32 = 5,
// which is written back as list byte 0x85.
std::string runOf(uint32_t record) {
    unsigned char code[6];
    packRecCode(record, code);
    return std::string(reinterpret_cast<const char *>(code), kRunCodeLength);
}

uint32_t listMask(std::string_view list) {
    uint32_t mask = 0;
    for (char c : list) {
        const auto b = static_cast<unsigned char>(c);
        // The range test also guards the shift, which is undefined for 32 or more. The bytes 0x80
        // 0x83 0x83 give mask 1 | 8 = 9.
        if (b >= kFirstListByte && b < kFirstListByte + kRunLength) mask |= 1u << (b - kFirstListByte);
    }
    return mask;
}

std::string listBytes(uint32_t mask) {
    std::string list;
    for (uint32_t b = 0; b < kRunLength; ++b)
        if (mask & (1u << b)) list.push_back(static_cast<char>(kFirstListByte + b));
    return list;
}

GroupRuns GroupRuns::ofRecords(const std::vector<uint32_t> &records) {
    GroupRuns g;
    // A run seen for the first time starts at mask 0, and setting a bit twice changes nothing, so
    // records may come in any order and repeat.
    for (uint32_t r : records) g.runs[runOf(r)] |= bitOf(r);
    return g;
}

GroupRuns GroupRuns::read(const Dict &dict, std::string_view code) {
    GroupRuns g;
    const std::string prefix = memberWordPrefix(code);
    dict.walk(prefix, [&](std::string_view w) {
        // A word too short to hold a run code is passed over; returning true keeps the walk going.
        if (w.size() < prefix.size() + kRunCodeLength) return true;
        g.runs[std::string(w.substr(prefix.size(), kRunCodeLength))] |=
            listMask(w.substr(prefix.size() + kRunCodeLength));
        return true;
    });
    return g;
}

uint32_t GroupRuns::memberCount() const {
    uint32_t n = 0;
    for (const auto &[run, mask] : runs) n += static_cast<uint32_t>(std::popcount(mask));
    return n;
}

std::vector<uint32_t> GroupRuns::records() const {
    std::vector<uint32_t> out;
    for (const auto &[run, mask] : runs) {
        unsigned char code[kRecordCodeLength];
        for (std::size_t i = 0; i < kRunCodeLength; ++i) code[i] = static_cast<unsigned char>(run[i]);
        // Bits are taken upwards and the map is sorted by run code, so the records come out in the
        // byte order of their codes.
        for (uint32_t b = 0; b < kRunLength; ++b) {
            if (!(mask & (1u << b))) continue;
            code[kRunCodeLength] = static_cast<unsigned char>(kFirstListByte + b);
            out.push_back(unpackRecCode(code));
        }
    }
    return out;
}

std::vector<std::string> GroupRuns::words(std::string_view code) const {
    std::vector<std::string> out;
    out.reserve(runs.size() + 1);
    out.push_back(headerPrefix(code) + num5Text(memberCount()));
    const std::string prefix = memberWordPrefix(code);
    for (const auto &[run, mask] : runs) out.push_back(prefix + run + listBytes(mask));
    return out;
}

namespace {

// Every run of a and b, each mask made by combine (a run missing from one
// side counts as empty there).
template <class Combine>
GroupRuns combineAll(const GroupRuns &a, const GroupRuns &b, Combine combine) {
    GroupRuns out = a;
    for (auto &[run, mask] : out.runs) {
        auto other = b.runs.find(run);
        mask = combine(mask, other == b.runs.end() ? 0u : other->second);
    }
    // Only runs missing from a are added: try_emplace leaves those combined above untouched, so no
    // mask is combined twice.
    for (const auto &[run, mask] : b.runs) out.runs.try_emplace(run, combine(0u, mask));
    return out;
}

}  // namespace

GroupRuns unite(const GroupRuns &a, const GroupRuns &b) {
    return combineAll(a, b, [](uint32_t x, uint32_t y) { return x | y; });
}

GroupRuns differ(const GroupRuns &a, const GroupRuns &b) {
    return combineAll(a, b, [](uint32_t x, uint32_t y) { return x ^ y; });
}

// Masks 6 and 9 under the same run give 0, and that run stays with an empty mask; a run found on
// one side only is dropped.
GroupRuns intersect(const GroupRuns &a, const GroupRuns &b) {
    GroupRuns out;
    for (const auto &[run, mask] : a.runs) {
        auto other = b.runs.find(run);
        if (other != b.runs.end()) out.runs.emplace(run, mask & other->second);
    }
    return out;
}

PrefixedWord prefixedWord(const Dict &dict, std::string_view prefix) {
    const WordRange r = dict.range(prefix);
    if (r.empty()) return {};
    // The range includes both ends, so equal ends mean a single word.
    if (r.first != r.last) return {2, {}};
    auto word = dict.restore(r.first);
    // Reported as 2 rather than 0, so that readSavedGroup answers Damaged and not NoGroup.
    if (!word) return {2, {}};
    return {1, *word};
}

std::optional<uint32_t> headerCount(std::string_view header, std::size_t codeLength) {
    // The count follows the lead byte and the code: offset 3 for a two-byte group code, 1 for the
    // current group's empty code.
    const std::size_t at = 1 + codeLength;
    if (header.size() < at + static_cast<std::size_t>(kNum5Length)) return std::nullopt;
    unsigned char count[kNum5Length];
    for (int i = 0; i < kNum5Length; ++i) {
        count[i] = static_cast<unsigned char>(header[at + static_cast<std::size_t>(i)]);
        if (count[i] < 0x80) return std::nullopt;
    }
    return unpackNum5(count);
}

std::string withHeaderCount(std::string_view header, std::size_t codeLength, uint32_t n) {
    const std::size_t at = 1 + codeLength;
    // The clamp matters for a header that ends inside its count: substr throws when it starts past
    // the end, whereas here the tail is simply empty.
    return std::string(header.substr(0, at)) + num5Text(n) +
           std::string(header.substr(std::min(header.size(), at + static_cast<std::size_t>(kNum5Length))));
}

}  // namespace fyn
