// Selection of new records: the delivered records dated after the cut-off
// date that carry a branch and a full territory code are listed, with a
// sort key, in "_fyn_nn"; records with a bad date or territory are listed
// in the rejection report "%s_fynt.prt".
//
// Word of "_fyn_nn" (17 bytes):
//   six territory digits, two branch characters, four year digits, the
//   five-byte record code
// so the words collate by territory, branch, year and record.
//
// A record is listed once it has shown its "KOD_OTR" word and a "DATE1"
// later than the cut-off with six territory digits already met (from the
// first six characters of "KOD_TERR", digits only). A DATE1 that is not
// dd.mm.yyyy with a year from 1990 on, or a later DATE1 met without six
// territory digits, reports the record; a DATE1 not later than the
// cut-off ends its examination (neither listed nor reported). The report
// is the concatenation of the "%07lu" numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "search/load/load_state.h"

namespace fyn {

inline constexpr const char *kStemNewRecords = "_fyn_nn";
inline constexpr const char *kRejectionReportName = "_fynt.prt";
inline constexpr std::size_t kNewRecordKeyLength = 12;  // territory, branch, year
// The first year a delivered DATE1 may have.
inline constexpr const char *kEarliestDeliveredYear = "1990";

struct SelectionContext {
    DeliveredRecords &delivered;
    const Dict &deliveredWords;
    const Dict &newRecords;  // "_fyn_nn"
    std::FILE *report;       // may be null: nothing is written
    SelectionStats &stats;
};

// The key of a listed record (without its record code).
std::string newRecordKey(std::string_view territory, std::string_view branch, std::string_view year);

// The yyyymmdd of a dd.mm.yyyy date text; empty for any other text.
std::optional<std::string> dateAsYyyymmdd(std::string_view ddmmyyyy);

// Examines record r against the cut-off date (yyyymmdd): 0 when the record
// cannot be read, else 1.
int examineRecord(SelectionContext &ctx, uint32_t record, std::string_view date);

// Examines records 0 to highest (bounded by the delivered segments) into a
// new "_fyn_nn" (an earlier one is deleted first), reporting progress 6 to
// 25. Returns 1; 0 when "_fyn_nn" cannot be opened.
int selectNewRecords(LoadState &state, std::FILE *report, ProgressFn progress, uint32_t highest,
                     std::string_view date);

}  // namespace fyn
