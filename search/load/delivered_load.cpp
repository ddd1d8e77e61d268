/*
 * Builds the base data of a data set from delivered files, then runs record selection and
 * conversion on it. The load first checks its inputs, then writes product keys and constants, and
 * only then opens the dictionaries and counters in LoadState that selection and conversion share.
 * Selection has to come first, because its count decides whether conversion may run. The constants
 * step can also be called with a places dictionary, which the delivery load leaves out.
 */
#include "search/load/delivered_load.h"

#include <cstdlib>

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/open_file.h"
#include "search/dataset/record_code.h"
#include "search/load/delivered_files.h"
#include "search/load/load_statistics.h"
#include "search/load/new_record_selection.h"
#include "search/load/record_conversion.h"
#include "zul1.h"

namespace fyn {

namespace {

// Reads one line of at most `length` characters with its line end; empty at
// the end of the file.
std::optional<std::string> readLine(std::FILE *file, std::size_t length) {
    // fgets stores one character less than the buffer size, so the extra byte makes room for the
    // terminating zero. A longer line is not lost: its rest comes back as the next line.
    std::string buffer(length + 1, '\0');
    if (!std::fgets(buffer.data(), static_cast<int>(buffer.size()), file)) return std::nullopt;
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

void stripLineEnd(std::string &line, bool blanksToo) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || (blanksToo && line.back() == ' ')))
        line.pop_back();
}

// A product tree entry has its text from its 15th character (level digit,
// 12-character code, blank).
constexpr std::size_t kProductEntryTextAt = 14;
constexpr char kConstantFieldLead = 'k';
constexpr char kDigitTextLead = 't';
constexpr std::size_t kDigitTextAt = 2;
constexpr char kPlaceLead = 'a';

void forEachWord(const Dict &dict, auto &&fn) {
    selectSegment(0);
    WordRange all = dict.range("");
    for (int32_t n = all.first; n <= all.last; ++n)
        if (auto w = dict.restore(n)) fn(*w);
}

}  // namespace

std::optional<std::string> readArchiveLink(std::string_view baseFolder) {
    OpenFile ini(std::string(baseFolder) + kDeliveredArchiveLink, "rt");
    if (!ini.get()) return std::nullopt;
    // An existing but empty file gives an empty string, so callers can still tell it from a
    // missing file.
    std::string line = readLine(ini.get(), kArchiveLinkLineLength).value_or("");
    stripLineEnd(line, true);
    return line;
}

std::optional<uint32_t> readHighestRecord(std::string_view baseFolder) {
    OpenFile file(std::string(baseFolder) + kDeliveredHighestRecord, "rb");
    if (!file.get()) return std::nullopt;
    auto line = readLine(file.get(), kTextLineLength);
    if (!line) return std::nullopt;
    const char *p = line->c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // strtoul would accept a sign and turn "-1" into a huge number, so the first character after
    // the blanks must be a digit.
    if (*p < '0' || *p > '9') return std::nullopt;
    char *end = nullptr;
    unsigned long n = std::strtoul(p, &end, 10);
    if (n > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(n);
}

std::optional<std::string> productBranchKey(std::string_view w) {
    const std::size_t blank = w.find(' ');
    // The text must start at the 15th character or later, so a word whose first blank comes
    // earlier is no product entry.
    if (blank == std::string_view::npos || blank + 1 < kProductEntryTextAt) return std::nullopt;
    std::string_view value = w.substr(blank + 1);
    value = value.substr(0, value.find(':'));
    if (w.size() < 5 || value.empty()) return std::nullopt;
    // For "1016200000000 Milk: fresh" the third code character is "6", so the fourth, "2", becomes
    // the group. The key is then "201 Milk$1016200000000".
    const char group = w[3] == '6' ? w[4] : w[3];
    return std::string(1, group) + std::string(w.substr(1, 2)) + " " + std::string(value) + "$" +
           std::string(w.substr(0, blank));
}

int buildProductBranchKeys() {
    // Deleting before opening keeps keys of products that are no longer delivered out of the new
    // dictionary.
    _DELSLV1(kStemProductBranchKeys);
    Dict products(kDeliveredProducts, kOpenReadOnly);
    Dict keys(kStemProductBranchKeys, kOpenWritable);
    if (!keys.isOpen()) return 0;
    forEachWord(products, [&](const std::string &w) {
        if (auto key = productBranchKey(w)) keys.add(*key);
    });
    return 1;
}

int loadDataSetConstants(const Dict *places) {
    Dict fields(kStemFields, kOpenWritable);
    Dict digits(kStemDigitTexts, kOpenWritable);
    OpenFile constants(engineBaseFolder() + kDataSetConstants, "rb");
    if (!constants.get()) return 0;
    selectSegment(0);
    while (auto line = readLine(constants.get(), kTextLineLength)) {
        // Only the line end goes; trailing blanks stay as part of the word.
        stripLineEnd(*line, false);
        if (line->empty()) continue;
        fields.add(line->front() == kConstantFieldLead ? line->substr(1) : *line);
    }
    Dict delivered(kDeliveredDigitTexts, kOpenReadOnly);
    forEachWord(delivered, [&](const std::string &w) {
        if (w.front() == kDigitTextLead) {
            // A word of only the lead and the kind has no text and is dropped; "t5abc" adds "abc".
            if (w.size() > kDigitTextAt) digits.add(w.substr(kDigitTextAt));
        } else {
            fields.add(w);
            // The word goes to the field dictionary whole and to the places without its lead:
            // "a010307 Москва" adds "010307 Москва".
            if (places && w.front() == kPlaceLead && w.size() > 1) places->add(w.substr(1));
        }
    });
    return 1;
}

int loadDelivery(LoadState &state, std::string_view dateText, ProgressFn progress) {
    const std::string base = engineBaseFolder();
    auto date = dateAsYyyymmdd(dateText);
    auto highest = readHighestRecord(base);
    if (!date || !highest) return 0;
    if (!dictionaryFileHasWords(base, kDeliveredRecordWords)) return 0;
    // This is the last check, and the record file it opens stays open for selection and
    // conversion.
    if (!state.delivered.open(base + kDeliveredRecordFile)) return 0;

    removeLoadStatistics();
    buildProductBranchKeys();
    loadDataSetConstants();
    if (progress) progress(5);

    // Both sets of counters start fresh, so the limit check below sees only this load's records.
    state.selection = {};
    state.conversion = {};
    state.deliveredWords.open(kDeliveredRecordWords, kOpenReadOnly);
    state.fields.open(kStemFields, kOpenWritable);
    {
        OpenFile report(base + kRejectionReportName, "wt");
        selectNewRecords(state, report.get(), progress, *highest, *date);
    }
    // More new records than postings can name are refused before any
    // record is written.
    const bool fits = state.selection.listed <= kMaxPostedRecords;
    // With too many records the conversion is skipped but the handles are still closed. The 0
    // returned then comes after the product keys and constants were already written.
    if (fits) {
        convertDeliveredRecords(state, progress);
        reportLostWords(state.conversion.wordsRefused, state.conversion.wordsOverLimit, "_FYN23");
    }
    state.delivered.close();
    state.deliveredWords.close();
    state.fields.close();
    return fits ? 1 : 0;
}

}  // namespace fyn
