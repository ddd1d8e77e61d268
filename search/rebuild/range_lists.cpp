// Text lists of how the words of the open data set spread over the
// segments of its segmented dictionaries, written to the engine's base
// folder (not the data folder):
//
//   "fyny.txt" (_FYN111)  one line "%lu %lu %lu\n" per record segment s
//                         with words: the first and last word number of
//                         the words of "_fyny" in segment s that begin with
//                         the segment code 128 + s / 32, 128 + s % 32, and
//                         the last less the first
//   "fyny.txt" (_FYN92)   one line "%s\n" per word of "_fyny" that begins
//                         with the byte 0x80, segment after segment, each
//                         segment's words in order, as stored (code bytes
//                         and CP866 text)
//   "fynn.txt" (_FYN115)  one line "%lu %lu %lu\n" per field f of 0..81
//                         with words in segment f of "_fynn": the range of
//                         the words that begin with the field code
//                         128 + f / 32, 128 + f % 32, and its difference
//
// Lines end with a line feed alone. Each list is written beside its file
// and put in its place when complete; the later of _FYN111 and _FYN92
// replaces the other's list. Nothing is written while no data set is open.
#include <cstdio>

#include "common/system_files.h"
#include "fyn1.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/data_set_state.h"
#include "search/dataset/field_code.h"
#include "search/dataset/record_code.h"
#include "search/rebuild/range_lists.h"

namespace fyn {

namespace {

constexpr const char *kRecordWordList = "fyny.txt";
constexpr const char *kFieldWordList = "fynn.txt";
// The fields that the field list covers.
constexpr uint32_t kListedFields = 82;
// The first byte of the words of the record segments 0 to 31.
constexpr unsigned char kFirstSegmentsLead = 0x80;

void writeRange(std::FILE *out, const WordRange &r) {
    std::fprintf(out, "%lu %lu %lu\n", static_cast<unsigned long>(r.first), static_cast<unsigned long>(r.last),
                 static_cast<unsigned long>(r.last - r.first));
}

// Writes the list `name` of the base folder with write(file); false when
// no data set is open or the file cannot be written.
template <class Write>
bool writeList(const DataSetState &state, const char *name, Write write) {
    if (state.segmentCount <= 0) return false;
    dbe::ReplacementFile out(engineBaseFolder() + name);
    if (!out.file()) return false;
    write(out.file());
    selectSegment(0);
    return !std::ferror(out.file()) && out.commit();
}

}  // namespace

bool writeSegmentRanges(const DataSetState &state) {
    const Dict &words = state.dictionaries.recordWords;
    return writeList(state, kRecordWordList, [&](std::FILE *out) {
        for (int32_t s = 0; s < state.segmentCount; ++s) {
            selectSegment(static_cast<uint32_t>(s));
            const SegmentCode c = segmentCode(static_cast<uint32_t>(s));
            const WordRange r = words.range(std::string{static_cast<char>(c.high), static_cast<char>(c.low)});
            if (!r.empty()) writeRange(out, r);
        }
    });
}

bool writeSegmentWords(const DataSetState &state) {
    const Dict &words = state.dictionaries.recordWords;
    return writeList(state, kRecordWordList, [&](std::FILE *out) {
        for (int32_t s = 0; s < state.segmentCount; ++s) {
            selectSegment(static_cast<uint32_t>(s));
            words.walk(std::string(1, static_cast<char>(kFirstSegmentsLead)), [&](std::string_view w) {
                std::fprintf(out, "%.*s\n", static_cast<int>(w.size()), w.data());
                return true;
            });
        }
    });
}

bool writeFieldRanges(const DataSetState &state) {
    const Dict &forward = state.dictionaries.forwardIndex;
    return writeList(state, kFieldWordList, [&](std::FILE *out) {
        for (uint32_t f = 0; f < kListedFields; ++f) {
            selectSegment(f);
            const FieldCode c = fieldCodeOf(f);
            const WordRange r = forward.range(std::string{static_cast<char>(c.c0), static_cast<char>(c.c1)});
            if (!r.empty()) writeRange(out, r);
        }
    });
}

}  // namespace fyn

FYN_API int32_t _FYN111(void) { return fyn::writeSegmentRanges(fyn::dataSetState()) ? 1 : 0; }

FYN_API int32_t _FYN92(void) { return fyn::writeSegmentWords(fyn::dataSetState()) ? 1 : 0; }

FYN_API int32_t _FYN115(void) { return fyn::writeFieldRanges(fyn::dataSetState()) ? 1 : 0; }
