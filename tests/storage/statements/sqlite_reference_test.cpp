// The statement language against SQLite: the same seeded random rows are
// inserted into both, and random keyed and unkeyed selects of up to three
// tables, joins, conditions of every sign, orders and updates run on both;
// the rows delivered agree as sets, and in order where the statement orders
// through an index. The fields are SHORT and LONG, whose stored codes
// compare as their values do.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "statement_fixture.h"

namespace zul::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class Reference {
public:
    Reference() {
        sqlite3_open(":memory:", &db_);
        run("create table org(nomr integer, kodo integer)");
        run("create table adr(nomr integer, summ integer)");
        run("create table emp(kodo integer, summ integer)");
    }
    ~Reference() { sqlite3_close(db_); }
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    Rows query(const std::string &sql, const std::vector<long> &params = {}) {
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        for (std::size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(stmt, static_cast<int>(i + 1), params[i]);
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
    void run(const std::string &sql, const std::vector<long> &params = {}) { query(sql, params); }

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

class SqliteReferenceTest : public StatementTest {};

TEST_F(SqliteReferenceTest, RowsAgreeWithSqlite) {
    ASSERT_EQ(_InitPull(header, 0), 0);
    Reference sql;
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
            const bool present = !sql.query("select 1 from org where nomr=?1", {n}).empty();
            EXPECT_EQ(host.exec(3), present ? 1 : 2);
            sql.run("update org set kodo=?1 where nomr=?2", {k, n});
            // The condition on the set field reuses its parameter.
            const long s = summ(), an = nomr();
            host.input(0, std::to_string(s));
            host.input(1, std::to_string(an));
            const bool adrPresent = !sql.query("select 1 from adr where nomr=?1", {an}).empty();
            EXPECT_EQ(host.exec(4), adrPresent ? 1 : 2);
            reported += (present ? 0u : 1u) + (adrPresent ? 0u : 1u);
            sql.run("update adr set summ=?1 where nomr=?2 and summ<?1", {s, an});
        }
        for (const Query &q : kQueries) {
            for (int trial = 0; trial < 4; ++trial) {
                const std::vector<long> values = {kodo(), nomr(), summ()};
                ASSERT_EQ(host.save(q.statement, kSelect), 0) << q.statement;
                std::vector<long> inputs;
                const std::string text = q.sql;
                for (std::size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at + 1))
                    inputs.push_back(values[static_cast<std::size_t>(text[at + 1] - '1')]);
                for (std::size_t i = 0; i < inputs.size(); ++i)
                    host.input(static_cast<int>(i), std::to_string(inputs[i]));
                int32_t last = 0;
                const Rows got = host.rows(kSelect, q.columns, &last);
                EXPECT_EQ(last, 1) << q.statement;
                const Rows want = sql.query(q.sql, values);
                ASSERT_EQ(sorted(got), sorted(want)) << q.statement << " round " << round;
                delivered += got.size();
                if (q.ordered) {
                    std::vector<std::string> a, b;
                    for (const auto &r : got) a.push_back(r[0]);
                    for (const auto &r : want) b.push_back(r[0]);
                    std::sort(b.begin(), b.end(), [](const std::string &x, const std::string &y) {
                        return std::stol(x) < std::stol(y);
                    });
                    EXPECT_EQ(a, b) << q.statement;
                }
            }
        }
    }
    EXPECT_GT(delivered, 50000u);
    // Only the updates of absent keys report.
    EXPECT_EQ(messages.count(), reported);
}

}  // namespace
}  // namespace zul::test
