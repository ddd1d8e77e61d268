// The statement language against SQLite: the same seeded random rows are
// put into both, and random keyed and unkeyed selects of up to three
// tables, joins, conditions of every sign, orders and updates run on both;
// the rows delivered agree as sets, and in order where the statement orders
// through an index.
//
// Model "L": the rows are inserted by statements, and the fields are SHORT
// and LONG, whose stored codes compare as their values do. Model "S": the
// rows come from a staged load read back by _ReadPull, twice (the second
// load replaces the first); the fields are SHORT and LONG of values above
// their bias (their codes, and the value indexes of the fields of a value
// entry, order as the values do), CHARC texts (compared as texts) and TXT
// texts (compared with "=" only).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/code_page_literal.h"
#include "statement_fixture.h"
#include "storage/base/messages.h"

namespace zul::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class Reference {
public:
    explicit Reference(const std::vector<std::string> &schema) {
        sqlite3_open(":memory:", &db_);
        for (const std::string &create : schema) run(create);
    }
    ~Reference() { sqlite3_close(db_); }
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    // Parameters that are whole numbers are bound as integers, the others
    // as texts (their bytes as they are).
    Rows query(const std::string &sql, const std::vector<std::string> &params) {
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const std::string &p = params[i];
            char *end = nullptr;
            const long long n = std::strtoll(p.c_str(), &end, 10);
            if (!p.empty() && *end == '\0')
                sqlite3_bind_int64(stmt, static_cast<int>(i + 1), n);
            else
                sqlite3_bind_text(stmt, static_cast<int>(i + 1), p.c_str(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        }
        Rows rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }
    Rows query(const std::string &sql, const std::vector<long> &params = {}) {
        std::vector<std::string> texts;
        for (const long p : params) texts.push_back(std::to_string(p));
        return query(sql, texts);
    }
    void run(const std::string &sql, const std::vector<long> &params = {}) { query(sql, params); }
    void run(const std::string &sql, const std::vector<std::string> &params) { query(sql, params); }

private:
    sqlite3 *db_ = nullptr;
};

struct Query {
    const char *statement;  // the statement language
    const char *sql;        // the same in SQL
    int columns;
    bool ordered;           // the first column's order must agree
};

// The values of a query: ?1 a KODO (0..19), ?2 a NOMR (0..199), ?3 a SUMM
// (0..999). The statement's "?" take them in the order the SQL names them.
const Query kQueries[] = {
    {"select ORGNOMR, ORGKODO from ORG where ORGKODO=?", "select nomr, kodo from org where kodo=?1", 2, false},
    {"select ORGNOMR from ORG where ORGKODO=? order by ORGNOMR ",
     "select nomr from org where kodo=?1 order by nomr", 1, true},
    {"select ORGKODO from ORG where ORGNOMR=?", "select kodo from org where nomr=?2", 1, false},
    {"select ORGNOMR, ORGKODO from ORG where ORGNOMR>? AND ORGKODO<=?",
     "select nomr, kodo from org where nomr>?2 and kodo<=?1", 2, false},
    // KODOsNOMR is chosen, but its key ends at KODO: NOMR is tested on
    // every record of the range.
    {"select ORGNOMR, ORGKODO from ORG where ORGKODO<=? AND ORGNOMR=?",
     "select nomr, kodo from org where kodo<=?1 and nomr=?2", 2, false},
    {"select ADRNOMR, ADRSUMM from ADR where ADRSUMM<?", "select nomr, summ from adr where summ<?3", 2, false},
    {"select ADRNOMR, ADRSUMM from ADR where ADRSUMM<=?", "select nomr, summ from adr where summ<=?3", 2, false},
    {"select ADRNOMR, ADRSUMM from ADR where ADRSUMM>?", "select nomr, summ from adr where summ>?3", 2, false},
    {"select ADRNOMR, ADRSUMM from ADR where ADRSUMM>=?", "select nomr, summ from adr where summ>=?3", 2, false},
    {"select ADRNOMR from ADR where ADRSUMM<>? AND ADRNOMR<?", "select nomr from adr where summ<>?3 and nomr<?2",
     1, false},
    {"select ADRSUMM from ADR where ADRNOMR=? AND ADRSUMM=?", "select summ from adr where nomr=?2 and summ=?3", 1,
     false},
    {"select EMPKODO, EMPSUMM from EMP where EMPSUMM>=?", "select kodo, summ from emp where summ>=?3", 2, false},
    {"select EMPKODO, EMPSUMM from EMP", "select kodo, summ from emp", 2, false},
    {"select ORGNOMR, ADRSUMM from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR",
     "select org.nomr, adr.summ from org, adr where org.kodo=?1 and org.nomr=adr.nomr", 2, false},
    {"select ADRSUMM, ORGKODO from ADR, ORG where ADRSUMM<? AND ADRNOMR=ORGNOMR",
     "select adr.summ, org.kodo from adr, org where adr.summ<?3 and adr.nomr=org.nomr", 2, false},
    {"select ORGNOMR, EMPSUMM from ORG, EMP where ORGNOMR<? AND ORGKODO=EMPKODO",
     "select org.nomr, emp.summ from org, emp where org.nomr<?2 and org.kodo=emp.kodo", 2, false},
    {"select ORGNOMR, ADRSUMM, EMPSUMM from ORG, ADR, EMP where ORGKODO=? AND ORGNOMR=ADRNOMR AND "
     "ORGKODO=EMPKODO AND EMPSUMM>?",
     "select org.nomr, adr.summ, emp.summ from org, adr, emp where org.kodo=?1 and org.nomr=adr.nomr and "
     "org.kodo=emp.kodo and emp.summ>?3",
     3, false},
};

Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs the statement of q in slot and its SQL beside it, with values (the
// SQL's "?N" take values[N - 1]; the statement's "?" take them in the order
// the SQL names them). The rows agree as sets, and in the order of the first
// column (a number) when q orders. The number of rows delivered.
std::size_t compareQuery(StatementHost &host, Reference &sql, const Query &q, const std::vector<std::string> &values,
                         int slot) {
    EXPECT_EQ(host.save(q.statement, slot), 0) << q.statement;
    const std::string text = q.sql;
    int input = 0;
    for (std::size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at + 1))
        host.input(input++, values[static_cast<std::size_t>(text[at + 1] - '1')]);
    int32_t last = 0;
    const Rows got = host.rows(slot, q.columns, &last);
    EXPECT_EQ(last, 1) << q.statement;
    const Rows want = sql.query(q.sql, values);
    EXPECT_EQ(sorted(got), sorted(want)) << q.statement;
    if (q.ordered) {
        std::vector<std::string> a, b;
        for (const auto &r : got) a.push_back(r[0]);
        for (const auto &r : want) b.push_back(r[0]);
        std::stable_sort(b.begin(), b.end(),
                         [](const std::string &x, const std::string &y) { return std::stol(x) < std::stol(y); });
        EXPECT_EQ(a, b) << q.statement;
    }
    return got.size();
}

class SqliteReferenceTest : public StatementTest {};

TEST_F(SqliteReferenceTest, RowsAgreeWithSqlite) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    Reference sql({"create table org(nomr integer, kodo integer)", "create table adr(nomr integer, summ integer)",
                   "create table emp(kodo integer, summ integer)"});
    std::mt19937 random(1162);
    auto kodo = [&] { return static_cast<long>(random() % 20); };
    auto nomr = [&] { return static_cast<long>(random() % 200); };
    auto summ = [&] { return static_cast<long>(random() % 1000); };

    ASSERT_EQ(host.save("insert into ORG ( ORGNOMR, ORGKODO )", 0), 0);
    ASSERT_EQ(host.save("insert into ADR ( ADRNOMR, ADRSUMM )", 1), 0);
    ASSERT_EQ(host.save("insert into EMP ( EMPKODO, EMPSUMM )", 2), 0);
    ASSERT_EQ(host.save("update ORG set ORGKODO=? where ORGNOMR=?", 3), 0);
    ASSERT_EQ(host.save("update ADR set ADRSUMM=? where ADRNOMR=? AND ADRSUMM<?", 4), 0);
    const int kSelect = 5;
    std::size_t reported = 0;
    std::size_t delivered = 0;

    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 100; ++i) {
            const long n = nomr(), k = kodo();
            ASSERT_EQ(host.insert(0, {std::to_string(n), std::to_string(k)}), 1);
            sql.run("insert into org values(?1, ?2)", {n, k});
            const long an = nomr(), as = summ();
            ASSERT_EQ(host.insert(1, {std::to_string(an), std::to_string(as)}), 1);
            sql.run("insert into adr values(?1, ?2)", {an, as});
            if (i % 3 == 0) {
                const long ek = kodo(), es = summ();
                ASSERT_EQ(host.insert(2, {std::to_string(ek), std::to_string(es)}), 1);
                sql.run("insert into emp values(?1, ?2)", {ek, es});
            }
        }
        for (int u = 0; u < 10; ++u) {
            const long k = kodo(), n = nomr();
            host.input(0, std::to_string(k));
            host.input(1, std::to_string(n));
            const bool present = !sql.query("select 1 from org where nomr=?1", std::vector<long>{n}).empty();
            EXPECT_EQ(host.exec(3), present ? 1 : 2);
            sql.run("update org set kodo=?1 where nomr=?2", {k, n});
            // The condition on the set field reuses its parameter.
            const long s = summ(), an = nomr();
            host.input(0, std::to_string(s));
            host.input(1, std::to_string(an));
            const bool adrPresent = !sql.query("select 1 from adr where nomr=?1", std::vector<long>{an}).empty();
            EXPECT_EQ(host.exec(4), adrPresent ? 1 : 2);
            reported += (present ? 0u : 1u) + (adrPresent ? 0u : 1u);
            sql.run("update adr set summ=?1 where nomr=?2 and summ<?1", {s, an});
        }
        for (const Query &q : kQueries) {
            for (int trial = 0; trial < 4; ++trial) {
                const std::vector<long> values = {kodo(), nomr(), summ()};
                std::vector<std::string> texts;
                for (const long v : values) texts.push_back(std::to_string(v));
                SCOPED_TRACE("round " + std::to_string(round));
                delivered += compareQuery(host, sql, q, texts, kSelect);
                if (HasFatalFailure()) return;
            }
        }
    }
    EXPECT_GT(delivered, 50000u);
    // Only the updates of absent keys report.
    EXPECT_EQ(messages.count(), reported);
}

// Model "S". The SQL's parameters: ?1 a KODO (0..21; the rows hold 0..19
// but 7), ?2 a record number (0..rows + 9), ?3 a SUMM (0..1000), ?4 a NAME,
// ?5 a TEXT.
const Query kSmallQueries[] = {
    // Slot 0 (the record words) and the KODO index serve a KODO key; an
    // order through the index; a record by its number.
    {"select ORGNOMR, ORGKODO from ORG where ORGKODO=?", "select nomr, kodo from org where kodo=?1", 2, false},
    {"select ORGSUMM, ORGNOMR from ORG where ORGKODO=? order by ORGSUMM ",
     "select summ, nomr from org where kodo=?1 order by summ", 2, true},
    {"select ORGKODO, ORGSUMM, ORGNAME, ORGTEXT from ORG where ORGNOMR=?",
     "select kodo, summ, name, text from org where nomr=?2", 4, false},
    // Value indexes compared, also for values no record has.
    {"select ORGNOMR, ORGKODO from ORG where ORGNOMR>? AND ORGKODO<=?",
     "select nomr, kodo from org where nomr>?2 and kodo<=?1", 2, false},
    {"select ORGNOMR, ORGKODO from ORG where ORGKODO<?", "select nomr, kodo from org where kodo<?1", 2, false},
    {"select ORGNOMR, ORGKODO from ORG where ORGKODO>?", "select nomr, kodo from org where kodo>?1", 2, false},
    {"select ORGNOMR, ORGKODO from ORG where ORGKODO>=? AND ORGKODO<>?",
     "select nomr, kodo from org where kodo>=?1 and kodo<>?1", 2, false},
    // The SUMM index: its words alone, and the record words of its records.
    {"select ORGNOMR, ORGSUMM from ORG where ORGSUMM<?", "select nomr, summ from org where summ<?3", 2, false},
    {"select ORGNAME, ORGKODO, ORGTEXT from ORG where ORGSUMM=?", "select name, kodo, text from org where summ=?3", 3,
     false},
    // CHARC texts in the value file, TXT values in the value dictionary.
    {"select ORGNOMR, ORGNAME from ORG where ORGNAME>?", "select nomr, name from org where name>?4", 2, false},
    {"select ORGNOMR from ORG where ORGNAME=?", "select nomr from org where name=?4", 1, false},
    {"select ORGNOMR, ORGTEXT from ORG where ORGTEXT=?", "select nomr, text from org where text=?5", 2, false},
    {"select ORGNOMR, ORGKODO, ORGSUMM, ORGNAME, ORGTEXT from ORG", "select nomr, kodo, summ, name, text from org", 5,
     false},
    {"select ADRNOMR, ADRSUMM from ADR where ADRNOMR=?", "select nomr, summ from adr where nomr=?2", 2, false},
    {"select ADRNOMR, ADRSUMM from ADR where ADRSUMM>=? AND ADRNOMR<?",
     "select nomr, summ from adr where summ>=?3 and nomr<?2", 2, false},
    {"select EMPKODO, EMPSUMM from EMP where EMPKODO=? AND EMPSUMM>?",
     "select kodo, summ from emp where kodo=?1 and summ>?3", 2, false},
    {"select EMPKODO, EMPSUMM from EMP", "select kodo, summ from emp", 2, false},
    // Joins: ADR by the record number ORG publishes, ORG by the record
    // number an ADR row names, EMP by a value of a shared value entry.
    {"select ORGNOMR, ADRSUMM from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR",
     "select org.nomr, adr.summ from org, adr where org.kodo=?1 and org.nomr=adr.nomr", 2, false},
    {"select ADRSUMM, ORGKODO, ORGTEXT from ADR, ORG where ADRSUMM<? AND ADRNOMR=ORGNOMR",
     "select adr.summ, org.kodo, org.text from adr, org where adr.summ<?3 and adr.nomr=org.nomr", 3, false},
    {"select ORGNOMR, ADRSUMM, EMPSUMM from ORG, ADR, EMP where ORGKODO=? AND ORGNOMR=ADRNOMR AND "
     "ORGKODO=EMPKODO AND EMPSUMM>?",
     "select org.nomr, adr.summ, emp.summ from org, adr, emp where org.kodo=?1 and org.nomr=adr.nomr and "
     "org.kodo=emp.kodo and emp.summ>?3",
     3, false},
};

class SmallModelReferenceTest : public EngineFixture {
protected:
    void SetUp() override {
        dir.enter();
        std::filesystem::create_directory(dir.file("data"));
        static const std::string config = sourceFile("tests/storage/statements/fixtures/small_reference_zul_arx.ini");
        state = &start(config);
        messages.clear();
    }

    // A staged load of rows ORG records (and as many ADR records naming
    // them, a fifth as many EMP records, interleaved) into pool 10 and the
    // reference, then the pool read back.
    void load(Reference &sql, std::mt19937 &random, int rows) {
        using dbe::operator""_cp1251;
        for (const char *table : {"org", "adr", "emp"}) sql.run(std::string("delete from ") + table);
        ASSERT_EQ(_StartLoadZUL(header, "10", "ORGP"), 1);
        ASSERT_EQ(host.save("insert into ORG ( ORGKODO, ORGSUMM, ORGNAME, ORGTEXT )", 0), 0);
        ASSERT_EQ(host.save("insert into ADR ( ADRNOMR, ADRSUMM )", 1), 0);
        ASSERT_EQ(host.save("insert into EMP ( EMPKODO, EMPSUMM )", 2), 0);
        auto kodo = [&] {
            const long k = static_cast<long>(random() % 19);
            return std::to_string(k < 7 ? k : k + 1);
        };
        auto summ = [&] { return std::to_string(random() % 1000); };
        for (int r = 0; r < rows; ++r) {
            const std::vector<std::string> org = {kodo(), summ(), name(random), text(random)};
            ASSERT_EQ(host.insert(0, org), 1);
            sql.run("insert into org values(?1, ?2, ?3, ?4, ?5)", {std::to_string(r), org[0], org[1], org[2], org[3]});
            const std::vector<std::string> adr = {std::to_string(random() % static_cast<unsigned>(r + 1)), summ()};
            ASSERT_EQ(host.insert(1, adr), 1);
            sql.run("insert into adr values(?1, ?2)", adr);
            if (r % 5 == 0) {
                const std::vector<std::string> emp = {kodo(), summ()};
                ASSERT_EQ(host.insert(2, emp), 1);
                sql.run("insert into emp values(?1, ?2)", emp);
            }
        }
        ASSERT_EQ(_EndLoadZUL(header), 1);
        char progress[64] = "";
        ASSERT_EQ(_LoadZULFFile(header, nullptr, 1, progress, 0), 1);
        ASSERT_EQ(_ReadPull(header, 10, "ORGP"), 0);
    }

    static std::string name(std::mt19937 &random) {
        char text[16];
        std::snprintf(text, sizeof text, "N%04u", static_cast<unsigned>(random() % 2000));
        return text;
    }
    static std::string text(std::mt19937 &random) {
        using dbe::operator""_cp1251;
        return "ТЕКСТ "_cp1251 + std::to_string(random() % 32);
    }

    EngineState *state = nullptr;
    StatementHost host{header};
};

TEST_F(SmallModelReferenceTest, RowsOfAStagedLoadAgreeWithSqlite) {
    Reference sql({"create table org(nomr integer, kodo integer, summ integer, name text, text text)",
                   "create table adr(nomr integer, summ integer)", "create table emp(kodo integer, summ integer)"});
    std::mt19937 random(1146);
    const int kSelect = 5;
    const int kCount = 6;
    std::size_t delivered = 0;
    // Two loads of as many records (the second finds the records of its own
    // words, not those of the first); one of a single record (its words
    // have no record-number characters, and a value entry of one value has
    // codes of no characters); an empty one.
    for (const int rows : {1500, 1500, 1, 0}) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        ASSERT_NO_FATAL_FAILURE(load(sql, random, rows));
        auto values = [&] {
            return std::vector<std::string>{std::to_string(random() % 22), std::to_string(random() % static_cast<unsigned>(rows + 10)),
                                            std::to_string(random() % 1001), name(random), text(random)};
        };
        for (const Query &q : kSmallQueries)
            for (int trial = 0; trial < 6; ++trial) delivered += compareQuery(host, sql, q, values(), kSelect);

        // Count-only selects: a key range counted whole, and one tested
        // record by record.
        for (int trial = 0; trial < 6; ++trial) {
            const std::vector<std::string> v = values();
            _GetKol(header);
            ASSERT_EQ(host.save("select ORGNOMR from ORG where ORGKODO=?", kCount), 0);
            host.input(0, v[0]);
            EXPECT_TRUE(host.rows(kCount, 1).empty());
            EXPECT_EQ(host.outputText(0), sql.query("select count(*) from org where kodo=?1", v)[0][0]);
            _GetKol(header);
            ASSERT_EQ(host.save("select ORGNOMR from ORG where ORGKODO=? AND ORGSUMM<?", kCount), 0);
            host.input(0, v[0]);
            host.input(1, v[2]);
            EXPECT_TRUE(host.rows(kCount, 1).empty());
            EXPECT_EQ(host.outputText(0), sql.query("select count(*) from org where kodo=?1 and summ<?3", v)[0][0]);
        }

        // Updates of model "S" tables stay refused.
        ASSERT_EQ(host.save("update ORG set ORGKODO=? where ORGNOMR=?", 3), 0);
        host.input(0, "1");
        host.input(1, "0");
        EXPECT_EQ(host.exec(3), 0);
        EXPECT_EQ(messages.last().text, msg::kUpdateSmallModel);
        messages.clear();
        ASSERT_EQ(_FreePull(header, 10), 0);
    }
    EXPECT_GT(delivered, 50000u);
    EXPECT_EQ(messages.count(), 0u);
}

// A value entry that holds one value has codes of no characters: value texts
// below, at and above that value still compare as they should.
TEST_F(SmallModelReferenceTest, AnEntryOfOneValueComparesByPlace) {
    ASSERT_EQ(_StartLoadZUL(header, "10", "ORGP"), 1);
    ASSERT_EQ(host.save("insert into ORG ( ORGKODO, ORGSUMM )", 0), 0);
    for (const char *summ : {"1", "2", "3"}) ASSERT_EQ(host.insert(0, {"5", summ}), 1);
    ASSERT_EQ(_EndLoadZUL(header), 1);
    char progress[64] = "";
    ASSERT_EQ(_LoadZULFFile(header, nullptr, 1, progress, 0), 1);
    ASSERT_EQ(_ReadPull(header, 10, "ORGP"), 0);
    struct Case {
        const char *sign;
        const char *value;
        std::size_t rows;
    };
    for (const Case &c : {Case{"<", "6", 3}, Case{"<", "5", 0}, Case{"<", "4", 0}, Case{">", "4", 3}, Case{">", "5", 0},
                          Case{">", "6", 0}, Case{"=", "5", 3}, Case{"=", "4", 0}, Case{"<>", "5", 0},
                          Case{"<>", "6", 3}, Case{">=", "5", 3}, Case{"<=", "4", 0}}) {
        ASSERT_EQ(host.save(std::string("select ORGNOMR, ORGSUMM from ORG where ORGKODO") + c.sign + "?", 5), 0);
        host.input(0, c.value);
        EXPECT_EQ(host.rows(5, 2).size(), c.rows) << c.sign << c.value;
    }
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
}  // namespace zul::test
