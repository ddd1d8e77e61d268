/*
 * Walks the delivered records word by word and lists those dated after the cut-off under a sort
 * key. selectNewRecords deletes the old list, opens a new one and runs examineRecord on each
 * record number in range; both share the counts in state.selection through the context. Word
 * numbers are per segment, so the record's segment must be selected before its words are restored,
 * and segment 0 before a word is added to the list.
 */
#include "search/load/new_record_selection.h"

#include <algorithm>

#include "search/dataset/record_code.h"
#include "search/dataset/record_walk.h"
#include "search/dataset/sort_key.h"
#include "search/load/record_word.h"
#include "zul1.h"

namespace fyn {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

constexpr std::size_t kTerritoryDigits = 6;
constexpr std::size_t kBranchLength = 2;
// The selection reports progress 6 to 25, at most this many times.
constexpr int32_t kProgressSteps = 20;
constexpr int32_t kProgressBase = 5;

// The count rises even when there is no report file. Record 42 is written as 0000042, with no
// separator after it.
void report(SelectionContext &ctx, uint32_t record) {
    ++ctx.stats.reported;
    if (ctx.report) std::fprintf(ctx.report, "%07lu", static_cast<unsigned long>(record));
}

}  // namespace

std::string newRecordKey(std::string_view territory, std::string_view branch, std::string_view year) {
    return std::string(territory) + std::string(branch) + std::string(year);
}

std::optional<std::string> dateAsYyyymmdd(std::string_view d) {
    if (d.size() != 10) return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (!isDigit(d[i])) return std::nullopt;
    // Turns the parts round so that comparing bytes compares dates: "31.12.1999" becomes
    // "19991231".
    return std::string(d.substr(6, 4)) + std::string(d.substr(3, 2)) + std::string(d.substr(0, 2));
}

int examineRecord(SelectionContext &ctx, uint32_t record, std::string_view date) {
    ++ctx.stats.examined;
    if (!ctx.delivered.read(record)) {
        ++ctx.stats.unreadable;
        return 0;
    }
    const uint32_t segment = segmentOfRecord(record);
    // The words are restored one at a time: the examination mostly ends at
    // the record's first words.
    RecordWalk walk(ctx.delivered.current());
    selectSegment(segment);
    // These bounds belong to the segment just selected. A word number outside them is counted as
    // missing without a restore being tried.
    const WordRange known = ctx.deliveredWords.range("");
    std::string territory, branch = "00", year;
    bool branchSeen = false, dated = false;
    for (int32_t n; (n = walk.next()) >= 0;) {
        selectSegment(segment);
        auto restored = n >= known.first && n <= known.last ? ctx.deliveredWords.restore(n) : std::nullopt;
        if (!restored) {
            ++ctx.stats.wordsMissing;
            continue;
        }
        const std::string &word = *restored;
        // The text starts one byte after the leading bytes, so a word with nothing behind that
        // byte is passed over.
        if (word.size() <= static_cast<std::size_t>(kLeadingByteCount) + 1) continue;
        const std::string_view t = std::string_view(word).substr(kLeadingByteCount + 1);
        if (startsWith(t, "KOD_OTR ")) {
            std::string_view v = t.substr(8);
            // Overwrites only as many characters as the value has, up to two: on the initial "00",
            // the value "7" gives "70" and an empty value leaves "00".
            branch.replace(0, std::min(v.size(), kBranchLength), v.substr(0, kBranchLength));
            branchSeen = true;
        } else if (startsWith(t, "KOD_TERR ")) {
            territory.clear();
            // Only the first six characters are looked at, and other characters among them are
            // dropped, not replaced: "01-030" leaves the five digits "01030", which is not a full
            // territory.
            for (char c : t.substr(9, kTerritoryDigits))
                if (isDigit(c)) territory.push_back(c);
        } else if (startsWith(t, "DATE1 ")) {
            auto ymd = dateAsYyyymmdd(t.substr(6));
            if (!ymd || ymd->compare(0, 4, kEarliestDeliveredYear) < 0) {
                report(ctx, record);
                return 1;
            }
            // Result 2 stands for a later date, so a record dated on the cut-off day itself ends
            // here too.
            if (cmpBytes3(*ymd, date) != 2) return 1;
            // The territory has to be known by the time the date is met, whereas the branch may
            // still follow, since the test below runs after each word.
            if (territory.size() != kTerritoryDigits) {
                report(ctx, record);
                return 1;
            }
            year = ymd->substr(0, 4);
            dated = true;
        }
        if (branchSeen && dated) {
            // The code takes five bytes; the sixth is for the closing zero that appending it as a
            // C string relies on.
            unsigned char code[6];
            packRecCode(record, code);
            selectSegment(0);
            ctx.newRecords.add(newRecordKey(territory, branch, year) + reinterpret_cast<const char *>(code));
            ++ctx.stats.listed;
            return 1;
        }
    }
    selectSegment(0);
    return 1;
}

int selectNewRecords(LoadState &state, std::FILE *report, ProgressFn progress, uint32_t highest,
                     std::string_view date) {
    _DELSLV1(kStemNewRecords);
    Dict newRecords(kStemNewRecords, kOpenWritable);
    if (!newRecords.isOpen()) return 0;
    SelectionContext ctx{state.delivered, state.deliveredWords, newRecords, report, state.selection};
    // Record numbers past the delivered segments have no record.
    const int64_t delivered = static_cast<int64_t>(state.delivered.segmentCount()) * kRecordsPerSegment - 1;
    const int64_t last = std::min<int64_t>(highest, delivered);
    // The step comes from highest, not from last: with highest 199 it is 10 and the 20 reports run
    // from 6 to 25. If fewer records are delivered, progress stops earlier. With highest 9 the
    // step is raised to 1.
    const int64_t step = std::max<int64_t>(1, (static_cast<int64_t>(highest) + 1) / kProgressSteps);
    int32_t reports = 0;
    for (int64_t r = 0; r <= last; ++r) {
        examineRecord(ctx, static_cast<uint32_t>(r), date);
        if ((r + 1) % step == 0 && reports < kProgressSteps && progress) progress(kProgressBase + ++reports);
    }
    // examineRecord can return with the record's segment still selected, so segment 0 is put back
    // here.
    selectSegment(0);
    return 1;
}

}  // namespace fyn
