// The parser: a table of statements with their results, offsets and stored
// texts; parameters, joins and plans of a few; the messages; and bad texts
// that must fail inside the text without touching it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "statement_fixture.h"
#include "storage/tables/table_descriptor.h"
#include "storage/base/messages.h"
#include "storage/statements/statement_parser.h"

namespace zul::test {
namespace {

// Feeds statement texts to parseStatement and checks the result code, the descriptor it fills and
// the messages it raises; no statement is run here. Every test goes through parse(), which hands
// the parser a private copy of the text and leaves the outcome in the shared desc, so a test must
// read desc before its next parse() call. The tables, their indexes and the message log come from
// the StatementTest fixture, which sets them up anew for each test. Messages pile up within a
// test, so counts are exact only after messages.clear().
class ParserTest : public StatementTest {
protected:
    int32_t parse(const std::string &text) {
        // The host's text in a buffer of its exact size, with guard bytes
        // behind it: the parser must neither read nor write them.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        // The parser gets a writable buffer, so a change to the text shows up only by comparing it
        // with this copy taken beforehand.
        const std::vector<char> before = buffer;
        const int32_t result = parseStatement(*state, buffer.data(), desc);
        EXPECT_EQ(buffer, before) << text;
        return result;
    }
    // One descriptor serves all parses of a test, so whatever a parse fails to reset would leak
    // into the checks of the next one.
    StmtDesc desc;
};

// Offsets count characters from 0: "select " has 7, so a fault in the field list gives 7, and in
// "select ORGNOMR from ORG" the table list starts at 20.
struct ParseCase {
    const char *text;
    int32_t result;          // kParseAccepted, kParseUnrecognised or the offset
    const char *stored;      // the stored text when accepted (null: the text)
};

// Neighbouring rows often differ in one detail, which marks the border of a rule. "=<?" is
// accepted while "<<?" fails at 30, where the condition starts; a lower-case "and" fails at 40,
// though "AND" is accepted in the tests below; "TUMBAR 2" is accepted while "TUMBAR129" fails at
// 31, the start of what follows "where ".
const ParseCase kCases[] = {
    {"select ORGNOMR, ORGKODO from ORG", kParseAccepted, nullptr},
    {"select ORGNOMR from ORG@holdlock where ORGKODO=?", kParseAccepted, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=? @@@@@@@@@@@@@@", kParseAccepted, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=? order by ORGNOMR ", kParseAccepted, nullptr},
    {"select distinct ORGNOMR from ORG", 7, nullptr},
    {"select ORGNOMR ORG", 7, nullptr},
    {"select ORGNOMR", 7, nullptr},
    {"select ORGNOMR from ORG, ADR, EMP, AAA, BBB, CCC", 20, nullptr},
    {"select ORGNOMR from ORG, ADR, ORG", 20, nullptr},
    {"select ORGNOMR from ORG@holdlock", 32, nullptr},
    {"select ORGNOMR from ORGwhere ORGKODO=?", 23, nullptr},
    {"select ORGNOMR from ORG where ORGKODO", 30, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=", 30, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=<?", kParseAccepted, nullptr},
    {"select ORGNOMR from ORG where ORGKODO<<?", 30, nullptr},
    {"select ORGNOMR from ORG where ORGKODO>>?", 30, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=? and ORGNOMR=?", 40, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=? order by ADRNOMR", 49, nullptr},
    {"select ORGNOMR from ORG where ORGKODO=? order by ORGHRDT", 49, nullptr},
    {"select ADRNOMR from ORG", 20, nullptr},
    {"select ORGNOMR from ORG,ADR", kParseAccepted, "select ORGNOMR from ADR, ORG"},
    {"select ORGNOMR, ADRSUMM from ORG,ADR where ADRNOMR=?", kParseAccepted,
     "select ORGNOMR, ADRSUMM from ADR, ORG where ADRNOMR=?"},
    {"select ORGNOMR, ADRSUMM from ORG, ADR where ORGNOMR=ADRNOMR", kParseAccepted, nullptr},
    {"select ORGNOMR, ADRSUMM from ADR, ORG where ORGNOMR=ADRNOMR", kParseAccepted, nullptr},
    {"insert into ORG ( ORGNOMR, ORGKODO )", kParseAccepted, nullptr},
    {"insert into ORG (ORGNOMR, ORGKODO )", 18, nullptr},
    {"insert into ORG ( ORGNOMR, ADRKODO )", 18, nullptr},
    {"insert into ORG ( ORGNOMR", 25, nullptr},
    {"insert into XYZ ( ORGNOMR )", 12, nullptr},
    {"insert into ORG ORGNOMR )", 16, nullptr},
    {"update ORG set ORGKODO=? where ORGNOMR=?", kParseAccepted, nullptr},
    {"update ORG set ORGKODO=?, ORGHRDT=?", kParseAccepted, nullptr},
    {"update ORG set ORGKODO where ORGNOMR=?", 15, nullptr},
    {"update ORG set ORGKODO=? where current of TUMBAR 2", kParseAccepted, nullptr},
    {"update ORG set ORGKODO=? where current of TUMBAR0", 31, nullptr},
    {"update ORG set ORGKODO=? where current of TUMBAR129", 31, nullptr},
    {"update ORG set ORGKODO=? where current of", 31, nullptr},
    {"update ORG ORGKODO=?", 11, nullptr},
    {"update ORG set ORGKODO=? where ORGNOMR=ADRNOMR", 31, nullptr},
    {"delete from ORG", kParseUnrecognised, nullptr},
    {"", kParseUnrecognised, nullptr},
};

TEST_F(ParserTest, TableOfStatements) {
    for (const ParseCase &c : kCases) {
        const int32_t result = parse(c.text);
        EXPECT_EQ(result, c.result) << c.text;
        if (result == kParseAccepted) {
            // With a null stored text the descriptor must hold the input unchanged, down to a
            // trailing blank or a run of "@".
            EXPECT_EQ(desc.text, c.stored ? c.stored : c.text);
            EXPECT_NE(desc.kind, StatementKind::None) << c.text;
        } else {
            // Many failing rows follow an accepted one, so this also proves that a failed parse
            // clears the kind left in desc.
            EXPECT_EQ(desc.kind, StatementKind::None) << c.text;
            // An offset equal to the length is allowed: "insert into ORG ( ORGNOMR" has 25
            // characters and fails at 25, where the text ends too early.
            EXPECT_LE(result, static_cast<int32_t>(std::strlen(c.text))) << c.text;
        }
    }
}

TEST_F(ParserTest, ParametersAreNumberedAndReused) {
    ASSERT_EQ(parse("select ORGNOMR from ORG where ORGKODO=? AND ORGNOMR>? AND ORGKODO=?"), kParseAccepted);
    // ORGKODO takes parameter 0 and ORGNOMR takes 1; the second ORGKODO=? falls back on 0, so
    // three question marks need only two values.
    EXPECT_EQ(desc.parameterCount, 2);
    ASSERT_EQ(desc.clauses[0].conditions.size(), 3u);
    EXPECT_EQ(desc.clauses[0].conditions[0].parameter, 0);
    EXPECT_EQ(desc.clauses[0].conditions[1].parameter, 1);
    EXPECT_EQ(desc.clauses[0].conditions[2].parameter, 0);
    // Only an earlier "=" is reused.
    ASSERT_EQ(parse("select ORGNOMR from ORG where ORGKODO>? AND ORGKODO=?"), kParseAccepted);
    EXPECT_EQ(desc.parameterCount, 2);
    // The set-list takes the first parameters; a condition on a set field
    // reuses its parameter.
    ASSERT_EQ(parse("update ORG set ORGKODO=?, ORGHRDT=? where ORGKODO=? AND ORGNOMR=?"), kParseAccepted);
    // The set-list takes 0 and 1, ORGKODO=? in the condition reuses 0, and ORGNOMR=? takes the
    // next free number, 2.
    EXPECT_EQ(desc.parameterCount, 3);
    ASSERT_EQ(desc.listed.size(), 2u);
    EXPECT_EQ(desc.listed[1].position, 1);
    EXPECT_EQ(desc.clauses[0].conditions[0].parameter, 0);
    EXPECT_EQ(desc.clauses[0].conditions[1].parameter, 2);
    ASSERT_EQ(parse("update ORG set ORGKODO=? where current of TUMBAR 2"), kParseAccepted);
    // Cursors are numbered from 1 in the text but from 0 in the descriptor, so TUMBAR 2 becomes 1.
    EXPECT_EQ(desc.cursor, 1);
}

TEST_F(ParserTest, SignsAndPairs) {
    const std::pair<const char *, Comparison> signs[] = {
        {"=", Comparison::Equal},      {"<", Comparison::Less},          {">", Comparison::Greater},
        {"<=", Comparison::LessEqual}, {">=", Comparison::GreaterEqual}, {"<>", Comparison::NotEqual},
        {"=<", Comparison::LessEqual}, {"=>", Comparison::GreaterEqual}, {"==", Comparison::Equal},
        {"><", Comparison::NotEqual},
    };
    for (const auto &[sign, comparison] : signs) {
        // EMP has no index, so even "=" cannot become a key field and every sign ends up as the
        // single residual test examined below.
        ASSERT_EQ(parse(std::string("select EMPSUMM from EMP where EMPKODO") + sign + "?"), kParseAccepted) << sign;
        ASSERT_EQ(desc.plan[0].residuals.size(), 1u);
        EXPECT_EQ(desc.plan[0].residuals[0].sign, comparison) << sign;
    }
}

TEST_F(ParserTest, JoinsPublishIntoValueSlots) {
    ASSERT_EQ(parse("select ORGKODO, ADRSUMM from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR"), kParseAccepted);
    ASSERT_EQ(desc.tableCount, 2);
    EXPECT_EQ(desc.tables[0], table("ORG"));
    EXPECT_EQ(desc.tables[1], table("ADR"));
    ASSERT_EQ(desc.clauses[0].publishes.size(), 1u);
    const int32_t slot = desc.clauses[0].publishes[0].position;
    // With a shared slot, publishing ORGNOMR would overwrite the host's value for ORGKODO=? while
    // the select still needs it.
    EXPECT_NE(slot, desc.parameterSlots[0]);
    // ADR is read by its NOMR index with the published value as key.
    EXPECT_EQ(desc.plan[1].index, 0);
    ASSERT_EQ(desc.plan[1].keyFields.size(), 1u);
    EXPECT_EQ(desc.plan[1].keyFields[0].position, slot);
    // ORG by its KODO index; the output columns keep their positions.
    EXPECT_EQ(desc.plan[0].index, 1);
    // ADRSUMM is the first output of the ADR level but the second column of the select, so it must
    // go to output 1.
    EXPECT_EQ(desc.clauses[1].outputs[0].position, 1);
    // A second join of the same field reuses its slot.
    ASSERT_EQ(parse("select ORGKODO from ORG, ADR, EMP where ORGKODO=? AND ORGKODO=? AND ADRNOMR=ORGNOMR AND "
                    "ADRSUMM=EMPSUMM AND ORGNOMR=EMPSUMM"),
              kParseAccepted);
    // One slot holds the parameter shared by both ORGKODO=? conditions, one holds ORGNOMR for its
    // two joins, and one holds ADRSUMM for EMPSUMM.
    EXPECT_EQ(desc.valueSlotCount, 3);
}

TEST_F(ParserTest, ValueSlotsAreLimited) {
    std::string text = "select ORGNOMR from ORG where ORGKODO<?";
    // The sign is "<" because a repeated "=" would share its parameter; this way each condition
    // uses up a slot of its own. The loop starts at 1 since the text already holds one condition.
    for (int i = 1; i < kMaxValueSlots; ++i) text += " AND ORGKODO<?";
    ASSERT_EQ(parse(text), kParseAccepted);
    EXPECT_EQ(desc.valueSlotCount, kMaxValueSlots);
    // The offset is that of the first condition, not of the one that exceeds the limit.
    EXPECT_EQ(parse(text + " AND ORGKODO<?"), 30);
}

TEST_F(ParserTest, MessagesOfFailures) {
    ASSERT_EQ(parse("select ORGNOMR, ORGXXXX from ORG"), 7);
    ASSERT_EQ(messages.count(), 1u);
    // The offset points to the start of the field list, while the message names the field without
    // its ORG prefix and runs on to the end of the text.
    EXPECT_EQ(messages.last().text, formatted(msg::kFieldNotFound, "XXXX from ORG"));
    EXPECT_EQ(messages.last().caption, msg::kGetPoleCaption);
    messages.clear();
    ASSERT_EQ(parse("select ORGNOMR from ORG where ORGKODO=? order by ORGHRDT"), 49);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, formatted(msg::kIncompleteSort, "KODOsNOMRsHRDT"));
    EXPECT_EQ(messages.last().caption, msg::kFindIndexCaption);

    // The parse error: the text and the offset; a second box for select and
    // update; a long text is cut in the message.
    messages.clear();
    // The text has 407 characters, of which the message keeps the first 303.
    const std::string text = "select " + std::string(400, 'x');
    reportParseError(text.c_str(), 7);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.messages()[0].text, text.substr(0, 303));
    EXPECT_EQ(messages.messages()[0].caption, formatted(msg::kParseErrorCaption, 7));
    EXPECT_EQ(messages.messages()[1].text, msg::kStatementNotRecognised);
    messages.clear();
    // An insert gets one box only. The offset 12 lies beyond the 11 characters given, so reporting
    // must not depend on it being inside the text.
    reportParseError("insert into", 12);
    EXPECT_EQ(messages.count(), 1u);
    messages.clear();
    reportParseError("drop", kParseUnrecognised);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, msg::kStatementNotRecognised);
    EXPECT_EQ(messages.last().caption, "");
}

// Every prefix of good statements, and random changes of them: each fails
// at an offset inside the text or is accepted, never reading past the text
// (the buffers have their exact size) nor writing into it.
TEST_F(ParserTest, BadTextsFailInsideTheText) {
    const char *good[] = {
        "select ORGNOMR, ADRSUMM from ORG, ADR@holdlock where ORGKODO=? AND ORGNOMR=ADRNOMR order by ORGNOMR ",
        "insert into ORG ( ORGNOMR, ORGKODO, ORGHRDT )",
        "update ORG set ORGKODO=?, ORGHRDT=? where ORGNOMR>=? AND ORGKODO<>?",
        "update ORG set ORGKODO=? where current of TUMBAR 12",
        "select EMPKODO from EMP where EMPSUMM=? @@@@@@@@@@@@@@",
    };
    // The fixed seed and the plain remainders, used instead of library distributions, repeat the
    // same changes on every run, so a failure can be reproduced.
    std::mt19937 random(17);
    // Letters of the table and field names, signs and separators keep many changed texts close to
    // valid, so they get further into the parser than random bytes would.
    const std::string alphabet = "ORGADREMPNOMRKODOSUMMHRDT ,=<>?()@AND";
    for (const char *g : good) {
        const std::string text = g;
        // Both ends count: n = 0 parses the empty text and n = text.size() the whole statement.
        for (std::size_t n = 0; n <= text.size(); ++n) {
            const int32_t r = parse(text.substr(0, n));
            EXPECT_TRUE(r == kParseAccepted || r == kParseUnrecognised || (r >= 0 && r <= static_cast<int32_t>(n)))
                << text.substr(0, n) << " -> " << r;
        }
        for (int round = 0; round < 300; ++round) {
            std::string bad = text;
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < changes; ++i) {
                const std::size_t at = random() % bad.size();
                switch (random() % 3) {
                case 0: bad[at] = alphabet[random() % alphabet.size()]; break;
                case 1: bad.erase(at, 1); break;
                default: bad.insert(at, 1, alphabet[random() % alphabet.size()]); break;
                }
                // The next change takes a remainder by bad.size(), which must not be zero.
                if (bad.empty()) bad = "s";
            }
            const int32_t r = parse(bad);
            EXPECT_TRUE(r == kParseAccepted || r == kParseUnrecognised ||
                        (r >= 0 && r <= static_cast<int32_t>(bad.size())))
                << bad << " -> " << r;
        }
    }
}

}  // namespace
}  // namespace zul::test
