/*
 * Derives the range words of the index from the load statistics file. buildRangeWords reads the
 * whole file and passes its bytes to rangeWordsOfStatistics, which parses them into lines and lets
 * addRuns join neighbouring lines of one code into runs. Record positions are not in the file;
 * they come from adding up the line counts, so the order of the lines matters. The finished words
 * are then added to the index, which is opened for writing just for that step.
 */
#include "search/dataset/range_words.h"

#include <cstdint>
#include <optional>

#include "common/system_files.h"
#include "search/dataset/data_set_names.h"
#include "search/dataset/data_set_open.h"
#include "search/dataset/data_set_prefix.h"
#include "search/dataset/record_code.h"

namespace fyn {

namespace {

inline constexpr const char *kStatisticsFile = "_fyn_stt.txt";
inline constexpr char kFieldSeparator = ';';
inline constexpr unsigned char kLineEnd = 13;
// Bytes up to this one are control bytes, dropped from a line.
inline constexpr unsigned char kLastControlByte = 31;
// Where the codes and the count stand: after the n-th separator.
inline constexpr int kTerritoryField = 4;
inline constexpr std::size_t kTerritoryCodeLength = 6;
inline constexpr int kBranchField = 6;
inline constexpr std::size_t kBranchCodeLength = 2;
inline constexpr int kCountField = 9;

struct StatisticsLine {
    std::string territory;
    std::string branch;
    uint32_t count;
};

// The text after the n-th separator of a line (n >= 1); empty when the line
// has fewer.
std::optional<std::string_view> afterSeparator(std::string_view line, int n) {
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = line.find(kFieldSeparator, pos);
        if (pos == std::string_view::npos) return std::nullopt;
        // Steps past the separator found, so the next search finds the following one: for "a;b;c"
        // and n = 2 the rest is "c".
        ++pos;
    }
    return line.substr(pos);
}

std::optional<std::string> codeAt(std::string_view line, int field, std::size_t length) {
    auto rest = afterSeparator(line, field);
    if (!rest || rest->size() < length) return std::nullopt;
    std::string_view code = rest->substr(0, length);
    // A separator within the length means that the field is shorter than the code.
    if (code.find(kFieldSeparator) != std::string_view::npos) return std::nullopt;
    return std::string(code);
}

// The number read as "%lu" reads it: blanks skipped, then decimal digits.
std::optional<uint32_t> countAt(std::string_view line) {
    auto rest = afterSeparator(line, kCountField);
    if (!rest) return std::nullopt;
    std::size_t i = 0;
    while (i < rest->size() && (*rest)[i] == ' ') ++i;
    if (i == rest->size() || (*rest)[i] < '0' || (*rest)[i] > '9') return std::nullopt;
    // The sum is cut to 32 bits after each digit, so it cannot overflow 64 bits; 4294967297 reads
    // as 1.
    uint64_t n = 0;
    for (; i < rest->size() && (*rest)[i] >= '0' && (*rest)[i] <= '9'; ++i)
        n = (n * 10 + static_cast<uint64_t>((*rest)[i] - '0')) & 0xFFFFFFFFu;
    return static_cast<uint32_t>(n);
}

std::vector<StatisticsLine> statisticsLines(std::string_view bytes) {
    std::vector<StatisticsLine> lines;
    std::string line;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b > kLastControlByte) {
            line.push_back(c);
            continue;
        }
        // Other control bytes vanish without ending the line, so the line feed after a carriage
        // return does not get into the next line.
        if (b != kLineEnd) continue;
        auto territory = codeAt(line, kTerritoryField, kTerritoryCodeLength);
        auto branch = codeAt(line, kBranchField, kBranchCodeLength);
        auto count = countAt(line);
        if (territory && branch && count) lines.push_back({*territory, *branch, *count});
        line.clear();
    }
    return lines;
}

std::string recordCodeText(uint32_t record) {
    unsigned char code[6];
    packRecCode(record, code);
    return std::string(reinterpret_cast<const char *>(code), kRecordCodeLength);
}

// Lines with counts 3 and 2 for code A, then 4 for code B, give A the bounds 0 and 5 and B the
// bounds 5 and 9. A code that comes back after another one starts a run, and a word, of its own.
void addRuns(const std::vector<StatisticsLine> &lines, bool territory, std::vector<std::string> &out) {
    const char *lead = territory ? "9t " : "9p ";
    uint32_t sum = 0;
    std::optional<std::string> previous;
    std::string pending;
    for (const StatisticsLine &l : lines) {
        const std::string &code = territory ? l.territory : l.branch;
        if (!previous || code != *previous) {
            if (previous) out.push_back(pending + recordCodeText(sum));
            // Holds the word without its end, which is known only when the code changes or the
            // lines run out.
            pending = lead + code + recordCodeText(sum);
        }
        sum += l.count;
        previous = code;
    }
    // The last run has no following line to close it; without any lines there is nothing to add.
    if (previous) out.push_back(pending + recordCodeText(sum));
}

}  // namespace

std::vector<std::string> rangeWordsOfStatistics(std::string_view fileBytes) {
    std::vector<StatisticsLine> lines = statisticsLines(fileBytes);
    std::vector<std::string> words;
    // Each pass counts records from 0 again, as territories and branches may change at different
    // lines.
    addRuns(lines, true, words);
    addRuns(lines, false, words);
    return words;
}

void buildRangeWords(DataSetState &state) {
    Dict &index = state.dictionaries.index;
    // An existing "9t" word means that the range words are there already, and a second run would
    // add them again.
    if (!index.isOpen() || !index.range("9t").empty()) return;
    // Binary mode keeps the carriage returns, which are the line ends the parser looks for.
    std::FILE *f = dbe::openFile(prefixedName(fullPrefix(state), kStatisticsFile), "rb");
    if (!f) return;
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    std::vector<std::string> words = rangeWordsOfStatistics(bytes);
    // Leaves the index as it was opened when the file yields no words.
    if (words.empty()) return;
    if (index.open(dataSetName(state, kStemIndex), kOpenWritable))
        for (const std::string &w : words) index.add(w);
    // Runs whether or not the writable open succeeded, so the index is asked to open read-only
    // again in both cases.
    index.open(dataSetName(state, kStemIndex), kOpenReadOnly);
}

}  // namespace fyn
