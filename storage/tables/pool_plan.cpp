// _PlanPull: measures a pool file. The pool is read as _ReadPull reads it,
// the share of the file each dictionary and table takes is written to the
// statistics file "ZUL.SXM" in the data folder, the words of the listed
// dictionaries follow, and the pool is emptied again.
//
// "ZUL.SXM" (text, rewritten by every call):
//   ====================== SLV =====================
//   PZN(SLV0)=12.34%.[kpages=3,full=56.78%]          model "S": the value dictionary
//   FIR(SLV1)=...%.[kwords=N,kpages=P,full=...%]     per key slot of each table
//   ====================== TBL =====================  model "L" only
//   FIR(TBL0)=...%                                   per table: its records
//   ====================== SLV2 =====================  per listed number N
//   word                                             every word of the pool's page set N
//
// Percentages of the file are (end - start) x 100 / file length, 0.00 for
// an empty file; "full" is the bytes over kpages x 4,094, 0.00 when kpages
// is 0. kpages counts the in-memory last-page indexes of the segments (one
// more for the value dictionary, and for keys of a pool whose value list
// has more than one entry), as the statistics always have.
#include <cstdio>
#include <string>

#include "common/system_files.h"
#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/pool_operations.h"
#include "storage/tables/pool_file.h"
#include "storage/tables/pool_store.h"
#include "storage/tables/table_dictionary.h"
#include "storage/base/messages.h"
#include "storage/pages/page_format.h"

namespace zul {
namespace {

constexpr const char *kStatisticsFile = "ZUL.SXM";

double share(int64_t bytes, int64_t whole) { return whole > 0 ? static_cast<double>(bytes) * 100.0 / static_cast<double>(whole) : 0.0; }

long lastPageSum(const pages::PageSet &set) {
    long sum = 0;
    for (int32_t s = 0; set.lastPage && s < set.segmentCount; ++s) sum += set.lastPage[s];
    return sum;
}

class PlanStatistics : public PoolFileObserver {
public:
    PlanStatistics(EngineState &state, int32_t pool, std::FILE *out, int64_t length)
        : state_(state), pool_(pool), out_(out), length_(length) {}

    void valueDictionaryRead(int64_t position) override {
        const long pages = 1 + lastPageSum(state_.pageSets[poolFirstPageSet(state_, pool_)]);
        const int64_t bytes = position - previous_;
        std::fprintf(out_, "PZN(SLV%d)=%4.2f%%.[kpages=%ld,full=%4.2f%%]\n", line_, share(bytes, length_), pages,
                     share(bytes, static_cast<int64_t>(pages) * pages::kPageBudget));
        previous_ = position;
        ++line_;
    }
    void keyRead(const Table &table, int32_t, int32_t pageSet, int64_t position) override {
        const PoolValueList *list = state_.poolValueLists[pool_];
        const long pages = (list && list->count > 1 ? 1 : 0) + lastPageSum(state_.pageSets[pageSet]);
        const int64_t bytes = position - previous_;
        std::fprintf(out_, "%s(SLV%d)=%4.2f%%.[kwords=%ld,kpages=%ld,full=%4.2f%%]\n", table.name, line_,
                     share(bytes, length_), static_cast<long>(table.recordCount), pages,
                     share(bytes, static_cast<int64_t>(pages) * pages::kPageBudget));
        previous_ = position;
        ++line_;
    }
    void recordsStarted() override {
        std::fputs("====================== TBL =====================\n", out_);
        line_ = 0;
    }
    void recordsRead(const Table &table, int64_t position) override {
        std::fprintf(out_, "%s(TBL%d)=%4.2f%%\n", table.name, line_, share(position - previous_, length_));
        previous_ = position;
        ++line_;
    }

private:
    EngineState &state_;
    int32_t pool_;
    std::FILE *out_;
    int64_t length_;
    int64_t previous_ = 0;
    int32_t line_ = 0;
};

// The words of the pool's page sets named in list ("0,2": decimal numbers
// separated by ","; the list ends at any other character, such as "[").
void dumpDictionaries(EngineState &state, int32_t pool, const char *list, std::FILE *out) {
    const char *p = list ? list : "";
    while (*p >= '0' && *p <= '9') {
        long n = 0;
        while (*p >= '0' && *p <= '9' && n < 1000000) n = n * 10 + (*p++ - '0');
        while (*p >= '0' && *p <= '9') ++p;
        const int64_t d = poolFirstPageSet(state, pool) + n;
        // Only the pool's own page sets hold its words.
        if (d < poolEndPageSet(state, pool)) {
            std::fprintf(out, "====================== SLV%ld =====================\n", n);
            for (uint32_t number = 1;; ++number) {
                if (tableDispatch(state, static_cast<int32_t>(d), pages::kOpTextByNumber, nullptr, number) !=
                    Result::Found)
                    break;
                std::fprintf(out, "%s\n", tableResult().resultText);
            }
        }
        if (*p != ',') break;
        ++p;
    }
}

}  // namespace

bool planPool(EngineState &state, int32_t pool, const char *name, const char *list) {
    const char *caption = msg::kPlanPullCaption;
    if (!checkPool(state, pool, caption, true)) return false;
    const std::string path = dataFile(state, name);
    std::FILE *file = dbe::openFile(path, "rb");
    if (!file) {
        ErrorBox(formatMessage(msg::kPoolFileNotOpened, path.c_str()), caption);
        return false;
    }
    state.poolSourceFiles[pool] = file;
    const std::string statisticsPath = dataFile(state, kStatisticsFile);
    bool damaged = false;
    bool written = false;
    {
        // The pool is empty again at the end, and its page sets keep no
        // closed file.
        PoolRelease release(state, pool);
        dbe::ReplacementFile out(statisticsPath);
        if (out.file()) {
            std::fseek(file, 0, SEEK_END);
            const int64_t length = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            openPool(state, pool);
            std::fputs("====================== SLV =====================\n", out.file());
            PlanStatistics statistics(state, pool, out.file(), length);
            damaged = readPoolFile(state, pool, file, true, &statistics) == PoolFileResult::Damaged;
            if (!damaged) {
                dumpDictionaries(state, pool, list, out.file());
                written = out.commit();
            }
        }
    }
    if (damaged) {
        ErrorBox(formatMessage(msg::kPoolFileDamaged, path.c_str()), caption);
        return false;
    }
    if (!written) {
        ErrorBox(formatMessage(msg::kStatisticsNotWritten, statisticsPath.c_str()), caption);
        return false;
    }
    return true;
}

}  // namespace zul
