// Single dictionaries on real words beside two peers, in one run: every form
// of Debian's Russian hunspell dictionary (expanded with its own unmunch)
// and its stems, in CP866, shuffled. For each word set the project's
// dictionary (through the single-dictionary exports), an order-statistics
// tree (libstdc++ pb_ds) and SQLite (a WITHOUT ROWID table in a file) do the
// same work:
//   Add        build the whole set from empty (the project's close, which
//              writes the file, is not counted; SQLite commits once);
//   Find       a word's number (tree: order_of_key; SQLite: count below);
//   Text       the word of a number (tree: find_by_order; SQLite: OFFSET);
//   Range      the numbers of the words of a 3-character prefix;
//   Enumerate  every word in order;
//   Reopen     open the file and answer one find, after the file's pages
//              were dropped from the cache (Cold) or with them cached (Warm).
// Times are per operation (the counter "per_op"); run with repetitions and
// interleaving (bench/run-real-words does) and read the medians. The files'
// sizes are printed at the start. bench/run-real-words installs the word
// lists when they are missing and passes them in DBE_REAL_WORDS_FORMS and
// DBE_REAL_WORDS_STEMS (UTF-8, one word a line; a stem line may carry
// "/flags").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <iconv.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "zul1.h"

namespace {

using Tree = __gnu_pbds::tree<std::string, __gnu_pbds::null_type, std::less<std::string>, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

// Queries of one timed batch of the look-ups (the set's size bounds them).
constexpr std::size_t kQueries = 200000;
// SQLite answers numbers by counting: fewer of its queries are timed.
constexpr std::size_t kSqliteQueries = 200;

// An empty words vector means that the list could not be had, and usable() turns that into a
// skipped benchmark. The queries are drawn from words, so look-ups ask for words that exist.
struct WordSet {
    std::string name;
    std::vector<std::string> words;    // CP866, shuffled
    std::vector<std::string> sorted;   // in the dictionary's order
    std::vector<std::string> queries;  // words of the set, in random order
    std::vector<std::string> prefixes; // 3-character prefixes of words
};

std::string toCp866(iconv_t cd, const std::string &utf8) {
    char out[512];
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *o = out;
    std::size_t outLeft = sizeof out - 1;
    // Resets the converter, which is shared by the whole load and may have stopped midway in the
    // word before.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A word with invalid UTF-8 or with a character CP866 lacks comes back empty, and load()
    // leaves it out.
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, static_cast<std::size_t>(o - out));
}

// The dictionary's order is the order of its codes, not of the bytes: the
// project's own first read of the sorted set gives it.
WordSet load(const char *name, const char *variable) {
    WordSet s;
    s.name = name;
    const char *path = std::getenv(variable);
    // Without the variable the set keeps its name but has no words.
    if (!path) return s;
    std::ifstream in(path);
    iconv_t cd = iconv_open("CP866", "UTF-8");
    std::unordered_set<std::string> seen;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && std::strcmp(variable, "DBE_REAL_WORDS_STEMS") == 0) {
            first = false;
            continue;  // the .dic file's count line
        }
        first = false;
        // Cuts the flags of a stem: "дом/AB" becomes "дом". Without a slash find returns npos and
        // substr keeps the whole line.
        line = line.substr(0, line.find('/'));
        // The limit counts UTF-8 bytes, so it admits at most 30 Cyrillic letters. CP866 takes no
        // more bytes than UTF-8, which is why the 512-byte buffers of the readers are large
        // enough.
        if (line.empty() || line.size() > 60) continue;
        std::string w = toCp866(cd, line);
        // Duplicates are judged after the flags are cut, so stems that differ only in flags count
        // once. insert copies w before it is moved.
        if (!w.empty() && seen.insert(w).second) s.words.push_back(std::move(w));
    }
    iconv_close(cd);
    // The fixed seed repeats the same order on each run for the same list. The second shuffle
    // continues the generator, so the queries come in another order than the words were added.
    std::mt19937 rng(20261231);
    std::shuffle(s.words.begin(), s.words.end(), rng);
    s.queries = s.words;
    std::shuffle(s.queries.begin(), s.queries.end(), rng);
    // Cutting after the shuffle leaves a random sample, not the front of the list.
    if (s.queries.size() > kQueries) s.queries.resize(kQueries);
    // At most 200000 / 4 = 50000 prefixes are kept. A CP866 character is one byte, so three bytes
    // are three characters; prefixes that occur repeatedly stay repeated.
    for (const std::string &w : s.queries)
        if (w.size() >= 3 && s.prefixes.size() < kQueries / 4) s.prefixes.push_back(w.substr(0, 3));
    return s;
}

// Index 0 is the stems and 1 the forms, matching the Arg values in registerAll. The first call
// loads both sets, and the references stay valid to the end of the run.
const WordSet &wordSet(int which) {
    static const WordSet sets[2] = {load("stems", "DBE_REAL_WORDS_STEMS"), load("forms", "DBE_REAL_WORDS_FORMS")};
    return sets[which];
}

// ---- the project's dictionary, through the exports ---------------------------

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zul_real_words_XXXXXX").string();
        // mkdtemp replaces the X's inside pattern and returns that same buffer, so the name must
        // be copied into path before pattern goes away.
        path = ::mkdtemp(pattern.data());
        std::filesystem::create_directory(path + "/data");
        std::filesystem::create_directory(path + "/sys");
        std::ofstream(path + "/zul_arx.ini") << ".\nHRDT\ndata\\\n0,0\n0\n0\n";
        // The engine is given relative names, "sys\" here and "data\" in the ini file, so the
        // folders, the ini file and the current folder must be in place before INIT_SYST.
        std::filesystem::current_path(path);
        INIT_SYST("sys\\");
    }
    // The engine is stopped before its files are removed. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Folder() {
        STOP_SYST();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The first call creates the folder and starts the engine, so benchmarks call it for that effect
// before they touch a dictionary.
Folder &folder() {
    static Folder f;
    return f;
}

std::string dictionaryName(const WordSet &s) { return "rw_" + s.name; }
std::string dictionaryPath(const WordSet &s) { return folder().path + "/data/" + dictionaryName(s) + ".ADM"; }

// Builds the set's dictionary file once, for the reads.
void ensureDictionary(const WordSet &s) {
    static std::map<std::string, bool> built;
    // operator[] inserts false for a new name, so the first call for a set builds and later ones
    // return here.
    if (built[s.name]) return;
    folder();
    _DELSLV1(dictionaryName(s).c_str());
    const int32_t h = _SLV_INIT1(dictionaryName(s).c_str(), 0);
    for (const std::string &w : s.words) _SLV_ADDR1(w.c_str(), h);
    // The file is written by the close, so it must come before a read opens the dictionary or
    // sizes() measures it.
    _SLV_END1(h);
    built[s.name] = true;
}

void dropFromCache(const std::string &path) {
    // DONTNEED does not discard dirty pages, so fdatasync has to come first; a length of 0 means
    // up to the end of the file. If the file cannot be opened, the cache stays as it is.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// ops is the work of one iteration. The library multiplies it by the iterations, divides by the
// measured time and inverts the rate: 200000 operations in 0.1 s are 2000000 a second, shown as
// 0.5 µs each.
void perOp(benchmark::State &state, std::size_t ops) {
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(ops),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// Must be asked before a set is used, and the caller must return on false: the code after it
// indexes queries and takes remainders by the number of words, which an empty set does not allow.
bool usable(benchmark::State &state, const WordSet &s) {
    if (s.words.empty()) {
        state.SkipWithError("no word list: run bench/run-real-words");
        return false;
    }
    return true;
}

void ProjectAdd(benchmark::State &state) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    folder();
    for (auto _ : state) {
        // Deleting the old dictionary and opening the new one are kept out of the time.
        state.PauseTiming();
        _DELSLV1("rw_build");
        const int32_t h = _SLV_INIT1("rw_build", 0);
        state.ResumeTiming();
        for (const std::string &w : s.words) _SLV_ADDR1(w.c_str(), h);
        state.PauseTiming();
        // The close stays untimed, but it has to happen before the next iteration deletes the
        // dictionary. Timing is resumed afterwards because the loop expects a running timer when
        // it ends.
        _SLV_END1(h);
        state.ResumeTiming();
    }
    perOp(state, s.words.size());
}

// Shared frame of the project's reads. One iteration is one call of work, which goes through a
// whole batch and returns how many operations that was; building, opening and closing lie outside
// the loop.
template <typename Work>
void projectRead(benchmark::State &state, Work work) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    ensureDictionary(s);
    const int32_t h = _SLV_INIT1(dictionaryName(s).c_str(), 1);
    std::size_t ops = 0;
    for (auto _ : state) ops = work(s, h);
    _SLV_END1(h);
    perOp(state, ops);
}

void ProjectFind(benchmark::State &state) {
    projectRead(state, [](const WordSet &s, int32_t h) {
        int64_t sum = 0;
        for (const std::string &w : s.queries) {
            int32_t n = 0, len = 0;
            _YES_WORD1(h, w.c_str(), &n, &len);
            sum += n;
        }
        benchmark::DoNotOptimize(sum);
        return s.queries.size();
    });
}

void ProjectText(benchmark::State &state) {
    projectRead(state, [](const WordSet &s, int32_t h) {
        const auto count = static_cast<uint32_t>(s.words.size());
        char buffer[512];
        uint32_t n = 12345;
        for (std::size_t i = 0; i < s.queries.size(); ++i) {
            // A cheap pseudo-random walk over 0 to count - 1, with unsigned wrap-around. With
            // 100000 words the first step gives 3554416254 % 100000 = 16254, so number 16255 is
            // asked for. TreeText uses the same start and formula and so visits the same
            // positions.
            n = (n * 1103515245u + 12345u) % count;
            _SLV_RESTW1(static_cast<int32_t>(n + 1), buffer, h);
            benchmark::DoNotOptimize(buffer[0]);
        }
        return s.queries.size();
    });
}

void ProjectRange(benchmark::State &state) {
    projectRead(state, [](const WordSet &s, int32_t h) {
        int64_t sum = 0;
        for (const std::string &p : s.prefixes) {
            // Starting from 1 and 0 makes a pair that was left untouched read as an empty range.
            int32_t first = 1, last = 0;
            _SLV_RESTNUMB1(&first, &last, p.c_str(), h);
            sum += last - first;
        }
        benchmark::DoNotOptimize(sum);
        return s.prefixes.size();
    });
}

void ProjectEnumerate(benchmark::State &state) {
    projectRead(state, [](const WordSet &s, int32_t h) {
        // The same buffer goes into each call as the previous call left it, so it must not be
        // changed between them. The walk ends at the first return other than 1.
        char buffer[512] = "";
        std::size_t n = 0;
        while (_SLV_GETZNPZNN1(buffer, h) == 1) ++n;
        benchmark::DoNotOptimize(n);
        return s.words.size();
    });
}

void projectReopen(benchmark::State &state, bool cold) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    ensureDictionary(s);
    // The same word is asked in each iteration. usable() has ruled out an empty set, so the middle
    // index exists even with a single query.
    const std::string &w = s.queries[s.queries.size() / 2];
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Dropping the pages is preparation and is not timed; it is repeated per iteration
            // because the find before it brought pages back into the cache.
            dropFromCache(dictionaryPath(s));
            state.ResumeTiming();
        }
        // Open, find and close are all timed. The close also ensures that the next iteration opens
        // the file anew and does not meet an open dictionary.
        const int32_t h = _SLV_INIT1(dictionaryName(s).c_str(), 1);
        int32_t n = 0, len = 0;
        _YES_WORD1(h, w.c_str(), &n, &len);
        benchmark::DoNotOptimize(n);
        _SLV_END1(h);
    }
    perOp(state, 1);
}
void ProjectReopenCold(benchmark::State &state) { projectReopen(state, true); }
void ProjectReopenWarm(benchmark::State &state) { projectReopen(state, false); }

// ---- the order-statistics tree ---------------------------------------------------

const Tree &tree(const WordSet &s) {
    // One tree per set, built on first use and kept, so the reference stays valid. Its order is
    // that of the CP866 bytes, so a position here need not name the same word as in the project's
    // dictionary.
    static std::map<std::string, std::unique_ptr<Tree>> trees;
    auto &t = trees[s.name];
    if (!t) {
        t = std::make_unique<Tree>();
        for (const std::string &w : s.words) t->insert(w);
    }
    return *t;
}

void TreeAdd(benchmark::State &state) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    for (auto _ : state) {
        Tree t;
        for (const std::string &w : s.words) t.insert(w);
        benchmark::DoNotOptimize(t.size());
        state.PauseTiming();
        // Emptied while the timer is paused, so that freeing the nodes is not charged to the adds;
        // the destructor then finds an empty tree.
        t.clear();
        state.ResumeTiming();
    }
    perOp(state, s.words.size());
}

// The counterpart of projectRead: the tree is built before the loop, and work returns the
// operations of one batch.
template <typename Work>
void treeRead(benchmark::State &state, Work work) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    const Tree &t = tree(s);
    std::size_t ops = 0;
    for (auto _ : state) ops = work(s, t);
    perOp(state, ops);
}

void TreeFind(benchmark::State &state) {
    treeRead(state, [](const WordSet &s, const Tree &t) {
        std::size_t sum = 0;
        // The word is looked up first, then its rank is found by a second descent; adding 1 makes
        // the numbers start at 1.
        for (const std::string &w : s.queries)
            if (t.find(w) != t.end()) sum += t.order_of_key(w) + 1;
        benchmark::DoNotOptimize(sum);
        return s.queries.size();
    });
}

void TreeText(benchmark::State &state) {
    treeRead(state, [](const WordSet &s, const Tree &t) {
        const auto count = static_cast<uint32_t>(t.size());
        char buffer[512];
        uint32_t n = 12345;
        for (std::size_t i = 0; i < s.queries.size(); ++i) {
            n = (n * 1103515245u + 12345u) % count;
            // find_by_order counts from 0, so n is used without the + 1 of ProjectText. The copy
            // that follows matches the project's call, which also delivers the text into a buffer.
            const std::string &w = *t.find_by_order(n);
            std::memcpy(buffer, w.c_str(), w.size() + 1);
            benchmark::DoNotOptimize(buffer[0]);
        }
        return s.queries.size();
    });
}

void TreeRange(benchmark::State &state) {
    treeRead(state, [](const WordSet &s, const Tree &t) {
        std::size_t sum = 0;
        for (const std::string &p : s.prefixes) {
            std::string after = p;
            // The raised last byte bounds the prefix from above: A0 A1 A0 becomes A0 A1 A1. If 40
            // words sort before the prefix and 52 before the bound, 12 words carry it. The last
            // byte must be below 0xFF, as nothing is carried.
            after.back() = static_cast<char>(after.back() + 1);
            sum += t.order_of_key(after) - t.order_of_key(p);
        }
        benchmark::DoNotOptimize(sum);
        return s.prefixes.size();
    });
}

void TreeEnumerate(benchmark::State &state) {
    treeRead(state, [](const WordSet &s, const Tree &t) {
        char buffer[512];
        for (const std::string &w : t) {
            std::memcpy(buffer, w.c_str(), w.size() + 1);
            benchmark::DoNotOptimize(buffer[0]);
        }
        return s.words.size();
    });
}

// ---- SQLite --------------------------------------------------------------------------

std::string sqlitePath(const WordSet &s, const char *what) { return folder().path + "/" + s.name + what + ".db"; }

// The caller owns the connection and must close it with sqlite3_close.
sqlite3 *openSqlite(const std::string &path) {
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    return db;
}

void buildSqlite(const WordSet &s, const std::string &path) {
    // A file from an earlier iteration must go first: CREATE TABLE would fail on the existing
    // table, and sqlite3_exec would stop before it reached BEGIN.
    std::filesystem::remove(path);
    sqlite3 *db = openSqlite(path);
    // BEGIN puts the inserts into one transaction, so the file is synchronised for the set and not
    // for each word. Without a rowid the table is itself the b-tree of its key, with no second
    // index.
    sqlite3_exec(db, "CREATE TABLE w(t BLOB PRIMARY KEY) WITHOUT ROWID; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO w VALUES(?)", -1, &insert, nullptr);
    for (const std::string &w : s.words) {
        // Blobs compare byte by byte, which gives the same order as the tree. SQLITE_STATIC makes
        // no copy, so w has to live through the step; the reset below is needed before the next
        // bind.
        sqlite3_bind_blob(insert, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    // Must precede the close, since sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const std::string &ensureSqlite(const WordSet &s) {
    static std::map<std::string, std::string> built;
    auto &path = built[s.name];
    // An empty path marks a set whose file has not been built yet.
    if (path.empty()) {
        path = sqlitePath(s, "");
        buildSqlite(s, path);
    }
    return path;
}

void SqliteAdd(benchmark::State &state) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    // Removing the old file, creating the table, the inserts, the commit and the close are all
    // timed. The "_build" file is separate from the one the reads use.
    for (auto _ : state) buildSqlite(s, sqlitePath(s, "_build"));
    perOp(state, s.words.size());
}

// One statement run on a list of texts; the column of the first row.
template <typename Bind>
void sqliteRead(benchmark::State &state, const char *sql, std::size_t ops, Bind bind) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    sqlite3 *db = openSqlite(ensureSqlite(s));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // Limited by the queries there are, so bind may index s.queries with i; per_op is then based
    // on this smaller number.
    const std::size_t n = std::min(ops, s.queries.size());
    for (auto _ : state) {
        // The sum adds up the byte lengths of the first column, so that the values are really
        // fetched. A count is turned into text for this: 12345 adds 5.
        int64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            bind(st, s, i);
            while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_bytes(st, 0);
            // Returns the statement to its start; without this the next bind would be refused.
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    perOp(state, n);
}

void SqliteFind(benchmark::State &state) {
    // Counting the words up to and including the one sought gives its number from 1: the third
    // smallest counts 3. SQLite walks the entries to count them, so the cost grows with the
    // position.
    sqliteRead(state, "SELECT count(*) FROM w WHERE t <= ?", kSqliteQueries,
               [](sqlite3_stmt *st, const WordSet &s, std::size_t i) {
                   sqlite3_bind_blob(st, 1, s.queries[i].data(), static_cast<int>(s.queries[i].size()),
                                     SQLITE_STATIC);
               });
}

void SqliteText(benchmark::State &state) {
    // OFFSET steps over the rows before the one wanted, so a high position costs more than a low
    // one.
    sqliteRead(state, "SELECT t FROM w ORDER BY t LIMIT 1 OFFSET ?", kSqliteQueries,
               [](sqlite3_stmt *st, const WordSet &s, std::size_t i) {
                   // The multiplier scatters the positions: with 100000 words, i = 1 asks for
                   // offset 7919 and i = 13 for 102947 % 100000 = 2947.
                   sqlite3_bind_int64(st, 1, static_cast<int64_t>((i * 7919) % s.words.size()));
               });
}

void SqliteRange(benchmark::State &state) {
    // The two counts bound the range: with 40 and 52 the words of the prefix are numbers 41 to 52.
    sqliteRead(state, "SELECT (SELECT count(*) FROM w WHERE t < ?1), (SELECT count(*) FROM w WHERE t < ?2)",
               kSqliteQueries, [](sqlite3_stmt *st, const WordSet &s, std::size_t i) {
                   // Static because the binding keeps a pointer into it, and the statement is
                   // stepped after this lambda has returned.
                   static std::string after;
                   // The remainder starts over when there are fewer prefixes than queries.
                   const std::string &p = s.prefixes[i % s.prefixes.size()];
                   after = p;
                   after.back() = static_cast<char>(after.back() + 1);
                   sqlite3_bind_blob(st, 1, p.data(), static_cast<int>(p.size()), SQLITE_STATIC);
                   sqlite3_bind_blob(st, 2, after.data(), static_cast<int>(after.size()), SQLITE_STATIC);
               });
}

void SqliteEnumerate(benchmark::State &state) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    sqlite3 *db = openSqlite(ensureSqlite(s));
    sqlite3_stmt *st = nullptr;
    // Prepared once outside the loop. The rows already lie in key order in this table, so ORDER BY
    // needs no sort.
    sqlite3_prepare_v2(db, "SELECT t FROM w ORDER BY t", -1, &st, nullptr);
    char buffer[512];
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(st, 0));
            std::memcpy(buffer, sqlite3_column_blob(st, 0), std::min(n, sizeof buffer));
            benchmark::DoNotOptimize(buffer[0]);
        }
        // Starts the query over; the next iteration then walks the whole table again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    perOp(state, s.words.size());
}

void sqliteReopen(benchmark::State &state, bool cold) {
    const WordSet &s = wordSet(static_cast<int>(state.range(0)));
    if (!usable(state, s)) return;
    const std::string &path = ensureSqlite(s);
    const std::string &w = s.queries[s.queries.size() / 2];
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropFromCache(path);
            state.ResumeTiming();
        }
        sqlite3 *db = nullptr;
        // Opened read-only, so a missing file is not created. SQLite reads the schema when the
        // statement is prepared, which is why preparing belongs to the timed part.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        // A single key look-up that answers whether the word is there; its number, which SQLite
        // would have to count, is not asked.
        sqlite3_prepare_v2(db, "SELECT count(*) FROM w WHERE t = ?", -1, &st, nullptr);
        sqlite3_bind_blob(st, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    perOp(state, 1);
}
void SqliteReopenCold(benchmark::State &state) { sqliteReopen(state, true); }
void SqliteReopenWarm(benchmark::State &state) { sqliteReopen(state, false); }

// ---- registration ---------------------------------------------------------------------

void sizes() {
    for (int i = 0; i < 2; ++i) {
        const WordSet &s = wordSet(i);
        if (s.words.empty()) continue;
        ensureDictionary(s);
        const auto adm = std::filesystem::file_size(dictionaryPath(s));
        const auto db = std::filesystem::file_size(ensureSqlite(s));
        std::printf("%s: %zu words; dictionary file %ju bytes (%.2f a word), SQLite file %ju bytes (%.2f a word)\n",
                    s.name.c_str(), s.words.size(), static_cast<uintmax_t>(adm),
                    static_cast<double>(adm) / static_cast<double>(s.words.size()), static_cast<uintmax_t>(db),
                    static_cast<double>(db) / static_cast<double>(s.words.size()));
    }
    // Pushes the sizes out before the benchmarks print their results.
    std::fflush(stdout);
}

void registerAll() {
    // The tree has no Reopen entries because it lives in memory and has no file to open.
    const std::pair<const char *, void (*)(benchmark::State &)> all[] = {
        {"Add/Project", ProjectAdd},       {"Add/Tree", TreeAdd},           {"Add/Sqlite", SqliteAdd},
        {"Find/Project", ProjectFind},     {"Find/Tree", TreeFind},         {"Find/Sqlite", SqliteFind},
        {"Text/Project", ProjectText},     {"Text/Tree", TreeText},         {"Text/Sqlite", SqliteText},
        {"Range/Project", ProjectRange},   {"Range/Tree", TreeRange},       {"Range/Sqlite", SqliteRange},
        {"Enumerate/Project", ProjectEnumerate}, {"Enumerate/Tree", TreeEnumerate},
        {"Enumerate/Sqlite", SqliteEnumerate},
        {"ReopenCold/Project", ProjectReopenCold}, {"ReopenCold/Sqlite", SqliteReopenCold},
        {"ReopenWarm/Project", ProjectReopenWarm}, {"ReopenWarm/Sqlite", SqliteReopenWarm},
    };
    for (const auto &[name, fn] : all) {
        // The argument is the index given to wordSet, so each entry runs once on the stems and
        // once on the forms.
        auto *b = benchmark::RegisterBenchmark(name, fn)->ArgName("set")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
        const std::string n = name;
        // An iteration of a Reopen benchmark is a single find, so 20 are run; in the others one
        // iteration already covers a whole batch or the whole set.
        if (n.rfind("Reopen", 0) == 0)
            b->Iterations(20);
        else
            b->Iterations(1);
    }
}

}  // namespace

int main(int argc, char **argv) {
    // Takes the library's own flags out of argv and must come first; the benchmarks have to be
    // registered before RunSpecifiedBenchmarks selects among them.
    benchmark::Initialize(&argc, argv);
    registerAll();
    sizes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
