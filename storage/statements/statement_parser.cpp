/*
 * Turns the text of an insert, select or update into a descriptor the run functions can work from.
 * The text is read from left to right in a private copy; readers for references, lists and
 * conditions move a shared position, and the three statement parsers call them in the order the
 * language fixes. Then setTables lays out one clause per table, SlotBuilder numbers parameters and
 * value slots in those clauses, and buildPlan makes the plan of a select or update, so this order
 * has to be kept. A failure comes back as an offset into the text, and parseStatement then empties
 * the descriptor.
 */
#include "storage/statements/statement_parser.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/table_descriptor.h"
#include "storage/tables/table_records.h"
#include "storage/base/messages.h"
#include "storage/statements/statement_plan.h"

namespace zul {
namespace {

constexpr std::size_t kTableCodeLength = 3;
constexpr std::size_t kFieldCodeLength = 4;
// 3 characters of table code and 4 of field code without a separator: 7 in all.
constexpr std::size_t kReferenceLength = kTableCodeLength + kFieldCodeLength;
// A condition on a parameter: reference, sign, "?"; a join: reference,
// sign, reference.
constexpr std::size_t kSignOffset = kReferenceLength;
constexpr std::size_t kJoinLength = 2 * kReferenceLength + 1;
// The keywords are compared byte for byte, so case counts, and a blank at their end is part of the
// match: "select" followed by a tab is not recognised.
constexpr const char *kInsertKeyword = "insert into ";
constexpr const char *kSelectKeyword = "select ";
constexpr const char *kUpdateKeyword = "update ";
constexpr const char *kDistinct = "distinct ";
constexpr const char *kFrom = "from ";
constexpr const char *kWhere = "where ";
constexpr const char *kOrderBy = "order by ";
constexpr const char *kHoldLock = "@holdlock";
constexpr const char *kCurrentOf = "current of TUMBAR";
constexpr const char *kSet = "set ";
// Has no blanks of its own; readConditions skips those on either side and needs none, so "=?AND"
// is read as well.
constexpr const char *kAnd = "AND";
// The tail a host may put after the conditions of a select.
constexpr std::size_t kTailMarks = 14;

// The engine's copy of a statement text and a position in it. Reads past
// the end give the terminator; nothing passes over it.
struct Text {
    std::string s;
    std::size_t at = 0;

    bool has(std::size_t n) const { return at + n <= s.size(); }
    char peek(std::size_t k = 0) const { return at + k < s.size() ? s[at + k] : '\0'; }
    bool atEnd() const { return at >= s.size(); }
    bool startsWith(const char *word) const {
        const std::size_t n = std::strlen(word);
        return has(n) && s.compare(at, n, word) == 0;
    }
    void skipBlanks() {
        while (peek() == ' ') ++at;
    }
    void passOver() {
        if (!atEnd()) ++at;
    }
    // This number is what the parsers return for a failure, counted from 0 in the text as given,
    // since the copy is changed only after a select has passed every check.
    int32_t offset() const { return static_cast<int32_t>(at); }
};

struct Reference {
    Table *table = nullptr;
    int32_t field = -1;
};

struct Condition {
    Reference left;
    Comparison sign = Comparison::Equal;
    bool join = false;
    Reference right;
};

// The table of a 3-character code at the text's position.
Table *tableAt(EngineState &state, const Text &t) {
    if (!t.has(kTableCodeLength)) return nullptr;
    // Zero-filled, because copy writes the 3 characters without a terminator.
    char code[kTableCodeLength + 1] = {};
    t.s.copy(code, kTableCodeLength, t.at);
    return findTable(state, code);
}

// A field reference at the position (which it then passes).
bool readReference(EngineState &state, Text &t, Reference &ref) {
    if (!t.has(kReferenceLength)) return false;
    ref.table = tableAt(state, t);
    if (!ref.table) return false;
    const char *code = t.s.c_str() + t.at + kTableCodeLength;
    // GetPole itself shows a message for a code the table lacks; the position then stays at the
    // start of the reference.
    ref.field = GetPole(*ref.table, code, code);
    if (ref.field < 0) return false;
    t.at += kReferenceLength;
    return true;
}

// A list of references; with parameterMark each is directly followed by
// "=?". Ends after the character behind the last reference and blanks.
bool readList(EngineState &state, Text &t, bool parameterMark, std::vector<Reference> &out) {
    for (;;) {
        Reference ref;
        if (!readReference(state, t, ref)) return false;
        if (parameterMark) {
            if (!t.startsWith("=?")) return false;
            t.at += 2;
        }
        out.push_back(ref);
        if (t.peek() == ',') {
            ++t.at;
            t.skipBlanks();
            continue;
        }
        // The character directly behind the last reference is passed unseen: the blank in "select
        // TABFLD1 from ", or the blank an insert list has before its ")".
        t.passOver();
        t.skipBlanks();
        return true;
    }
}

bool isSign(char c) { return c == '=' || c == '<' || c == '>'; }

// The comparison of one sign or a pair of signs; false for "<<" and ">>".
bool comparisonOf(char first, char second, Comparison &out) {
    // A zero second sign means there was only one; the caller has checked first, so what is
    // neither "=" nor "<" is ">".
    if (second == '\0') {
        out = first == '=' ? Comparison::Equal : first == '<' ? Comparison::Less : Comparison::Greater;
        return true;
    }
    const std::string pair{first, second};
    if (pair == "<=" || pair == "=<") out = Comparison::LessEqual;
    else if (pair == ">=" || pair == "=>") out = Comparison::GreaterEqual;
    else if (pair == "<>" || pair == "><") out = Comparison::NotEqual;
    else if (pair == "==") out = Comparison::Equal;
    else return false;
    return true;
}

// Conditions joined by "AND" and blanks.
bool readConditions(EngineState &state, Text &t, std::vector<Condition> &out) {
    for (;;) {
        Condition c;
        if (!t.has(kSignOffset + 2)) return false;
        // The character behind the sign tells the two forms apart. In "TABFLD1=?" it is "?" and in
        // "TABFLD1<=?" it is "=", both parameters; in "TABFLD1=ABCFLD2" it is the capital "A" of a
        // table code, a join.
        const char next = t.peek(kSignOffset + 1);
        if (next >= 'A' && next <= 'Z') {
            if (!t.has(kJoinLength) || !readReference(state, t, c.left)) return false;
            ++t.at;  // the sign
            if (!readReference(state, t, c.right)) return false;
            c.join = true;
        } else {
            if (!readReference(state, t, c.left)) return false;
            const char first = t.peek();
            if (!isSign(first)) return false;
            ++t.at;
            char second = '\0';
            if (isSign(t.peek())) second = t.s[t.at++];
            if (!comparisonOf(first, second, c.sign)) return false;
            if (t.peek() != '?') return false;
            ++t.at;
        }
        out.push_back(c);
        t.skipBlanks();
        if (!t.startsWith(kAnd)) return true;
        t.at += std::strlen(kAnd);
        t.skipBlanks();
    }
}

// Whether field is a key field of table: its key code or a field of one of
// its indexes (a model "S" table's first key slot holds its records).
bool isKeyField(const EngineState &state, const Table &table, int32_t field) {
    if (field == kRecordNumberField) return true;
    // The index lists hold field numbers from 1 and end with 0, hence the - 1 below: a list 3, 5,
    // 0 names fields 2 and 4.
    for (int32_t k = state.poolModel[table.pool] == PoolModel::S ? 1 : 0; k < table.keyCount; ++k)
        for (const uint8_t *f = table.keys[k].fieldIndexes; f && *f; ++f)
            if (*f - 1 == field) return true;
    return false;
}

// Whether a join condition reaches inner through one of its key fields
// from outer.
bool linkedByKey(const EngineState &state, const std::vector<Condition> &conditions, const Table *outer,
                 const Table *inner) {
    for (const Condition &c : conditions) {
        if (!c.join) continue;
        // A join may name the two tables in either order, so both directions are tried.
        if (c.left.table == outer && c.right.table == inner && isKeyField(state, *inner, c.right.field)) return true;
        if (c.right.table == outer && c.left.table == inner && isKeyField(state, *inner, c.left.field)) return true;
    }
    return false;
}

// The select's table order: by the number of "=?" conditions on each, most
// first; then each pair of neighbours with equal counts is swapped unless a
// join reaches the second through its key fields from the first.
void orderTables(const EngineState &state, std::vector<Table *> &tables, const std::vector<Condition> &conditions) {
    // Counts equalities with a parameter only; joins and other comparisons do not bring a table
    // forward.
    auto count = [&](const Table *table) {
        return std::count_if(conditions.begin(), conditions.end(), [&](const Condition &c) {
            return !c.join && c.sign == Comparison::Equal && c.left.table == table;
        });
    };
    std::stable_sort(tables.begin(), tables.end(),
                     [&](const Table *a, const Table *b) { return count(a) > count(b); });
    // One pass from left to right, in which a swapped table goes on into the next pair: A, B, C
    // with equal counts and no joins become B, A, C and then B, C, A. Where a join reaches a key
    // field of B from A, the pair is left alone, so A can publish the value B compares with. Swaps
    // between equal counts leave the sort by count intact.
    for (std::size_t i = 0; i + 1 < tables.size(); ++i)
        if (count(tables[i]) == count(tables[i + 1]) && !linkedByKey(state, conditions, tables[i], tables[i + 1]))
            std::swap(tables[i], tables[i + 1]);
}

// Numbers the parameters and value slots of the conditions, given the
// statement's tables in desc. False when a condition names a table outside
// the statement, a join joins a table with itself, or the slots run out.
class SlotBuilder {
public:
    explicit SlotBuilder(StmtDesc &desc) : desc_(desc) {}

    int32_t position(const Table *table) const {
        for (int32_t i = 0; i < desc_.tableCount; ++i)
            if (desc_.tables[i] == table) return i;
        return -1;
    }

    // A set-list field: the next parameter, which later conditions on the
    // field reuse.
    bool setField(int32_t field) {
        const int32_t p = newParameter();
        if (p < 0) return false;
        // An update has one table, at position 0. In "set TABFLD1=? where TABFLD1>?" both marks
        // are parameter 0, so the host gives one value for the two.
        reuse_[{0, field}] = p;
        desc_.listed.push_back({field, p});
        return true;
    }

    bool condition(const Condition &c) {
        const int32_t a = position(c.left.table);
        if (a < 0) return false;
        if (!c.join) {
            const auto key = std::make_pair(a, c.left.field);
            auto found = reuse_.find(key);
            int32_t p = found != reuse_.end() ? found->second : newParameter();
            if (p < 0) return false;
            // Only an equality, or a set-list field, makes its parameter shared. "TABFLD1=? AND
            // TABFLD1<?" needs one parameter; "TABFLD1>? AND TABFLD1<?" needs two, so a range
            // keeps its two ends.
            if (c.sign == Comparison::Equal && found == reuse_.end()) reuse_[key] = p;
            desc_.clauses[static_cast<std::size_t>(a)].conditions.push_back(
                {c.left.field, c.sign, desc_.parameterSlots[static_cast<std::size_t>(p)], p});
            return true;
        }
        const int32_t b = position(c.right.table);
        if (b < 0 || a == b) return false;
        // The outer table publishes its field; the inner compares with it.
        const int32_t outer = std::min(a, b);
        // The table earlier in the new order is the outer one, whichever side of the sign it
        // stands on.
        const int32_t inner = std::max(a, b);
        const int32_t outerField = outer == a ? c.left.field : c.right.field;
        const int32_t innerField = inner == a ? c.left.field : c.right.field;
        const auto key = std::make_pair(outer, outerField);
        int32_t slot;
        // A field joined to several inner tables is published once, into one slot that all of them
        // read.
        auto found = published_.find(key);
        if (found != published_.end()) {
            slot = found->second;
        } else {
            slot = newSlot();
            if (slot < 0) return false;
            published_[key] = slot;
            desc_.clauses[static_cast<std::size_t>(outer)].publishes.push_back({outerField, slot});
        }
        // Parameter -1 marks a value that comes from another table and not from the host.
        desc_.clauses[static_cast<std::size_t>(inner)].conditions.push_back({innerField, Comparison::Equal, slot, -1});
        return true;
    }

private:
    int32_t newSlot() {
        if (desc_.valueSlotCount >= kMaxValueSlots) return -1;
        return desc_.valueSlotCount++;
    }
    // Parameter and slot numbers part once a join takes a slot: a parameter, a join and a second
    // parameter take slots 0, 1 and 2, so parameterSlots holds 0 and 2 for parameters 0 and 1.
    int32_t newParameter() {
        const int32_t slot = newSlot();
        if (slot < 0) return -1;
        desc_.parameterSlots.push_back(slot);
        return desc_.parameterCount++;
    }

    StmtDesc &desc_;
    // Keyed by table position and field: the parameter number here, the value slot in published_.
    std::map<std::pair<int32_t, int32_t>, int32_t> reuse_;
    std::map<std::pair<int32_t, int32_t>, int32_t> published_;
};

void setTables(StmtDesc &desc, const std::vector<Table *> &tables) {
    desc.tableCount = static_cast<uint8_t>(tables.size());
    // Clause i and desc.tables[i] belong to the same table, and SlotBuilder indexes both by that
    // position. desc.tables has room for kMaxStatementTables entries, a limit parseSelect checks
    // before it calls.
    desc.clauses.assign(tables.size(), TableClause{});
    for (std::size_t i = 0; i < tables.size(); ++i) {
        desc.tables[i] = tables[i];
        desc.clauses[i].table = tables[i];
    }
}

// After the conditions of a select or an update: "order by" (select only)
// and its list, the end of the text, or the 14 "@".
int32_t readTail(EngineState &state, Text &t, bool orderAllowed, std::vector<Reference> &order, int32_t &orderAt) {
    if (t.atEnd()) return kParseAccepted;
    if (orderAllowed && t.startsWith(kOrderBy)) {
        t.at += std::strlen(kOrderBy);
        t.skipBlanks();
        orderAt = t.offset();
        return readList(state, t, false, order) ? kParseAccepted : orderAt;
    }
    // The marks must be exactly 14 and run to the end of the text; 13, or 14 with a blank behind
    // them, are refused.
    if (t.s.size() - t.at == kTailMarks && t.s.find_first_not_of('@', t.at) == std::string::npos)
        return kParseAccepted;
    return t.offset();
}

int32_t parseInsert(EngineState &state, Text &t, StmtDesc &desc) {
    t.at = std::strlen(kInsertKeyword);
    const int32_t tableAtOffset = t.offset();
    Table *table = tableAt(state, t);
    if (!table) return tableAtOffset;
    t.at += kTableCodeLength;
    t.passOver();
    t.skipBlanks();
    if (t.peek() != '(') return t.offset();
    ++t.at;
    // Passes the character after "(" without a check; in the form "( TABFLD1, TABFLD2 )" it is a
    // blank.
    t.passOver();
    t.skipBlanks();
    const int32_t listAt = t.offset();
    std::vector<Reference> fields;
    if (!readList(state, t, false, fields)) return listAt;
    if (t.peek() != ')') return t.offset();
    for (const Reference &f : fields)
        if (f.table != table || f.field == kRecordNumberField) return listAt;
    setTables(desc, {table});
    for (std::size_t i = 0; i < fields.size(); ++i)
        desc.listed.push_back({fields[i].field, static_cast<int32_t>(i)});
    // Sorted by field index, while the second number keeps the place in the statement: fields 4
    // and 1 listed in that order give (4, 0), (1, 1), then (1, 1), (4, 0), so each value still
    // comes from its own output descriptor.
    if (state.poolModel[table->pool] == PoolModel::S)
        std::stable_sort(desc.listed.begin(), desc.listed.end(),
                         [](const FieldPosition &a, const FieldPosition &b) { return a.field < b.field; });
    desc.kind = StatementKind::Insert;
    return kParseAccepted;
}

int32_t parseSelect(EngineState &state, Text &t, StmtDesc &desc) {
    const int32_t listAt = static_cast<int32_t>(std::strlen(kSelectKeyword));
    t.at = static_cast<std::size_t>(listAt);
    // Refused before the column list is read, so such a text does not first bring up GetPole's
    // message for a field it cannot find.
    if (t.s.find(kFrom) == std::string::npos || t.startsWith(kDistinct)) return listAt;
    std::vector<Reference> columns;
    if (!readList(state, t, false, columns)) return listAt;
    if (!t.startsWith(kFrom)) return t.offset();
    t.at += std::strlen(kFrom);
    t.skipBlanks();

    // The from-list.
    const std::size_t fromAt = t.at;
    std::vector<Table *> tables;
    std::vector<std::string> codes;
    for (;;) {
        Table *table = tableAt(state, t);
        // Covers an unknown table, a sixth table and one named twice; clauses are found by table,
        // so two uses of one table could not be told apart.
        if (!table || tables.size() == kMaxStatementTables ||
            std::find(tables.begin(), tables.end(), table) != tables.end())
            return static_cast<int32_t>(fromAt);
        tables.push_back(table);
        codes.push_back(t.s.substr(t.at, kTableCodeLength));
        t.at += kTableCodeLength;
        if (t.peek() != ',') break;
        ++t.at;
        t.skipBlanks();
    }
    const std::size_t fromEnd = t.at;
    // A select may end right after the from-list; once "@holdlock" or a blank follows, a "where"
    // is required.
    bool where = true;
    if (t.startsWith(kHoldLock)) {
        t.at += std::strlen(kHoldLock);
    } else if (t.atEnd()) {
        where = false;
    } else if (t.peek() != ' ') {
        return t.offset();
    }

    std::vector<Condition> conditions;
    int32_t conditionsAt = t.offset();
    std::vector<Reference> order;
    // Starts at the end of the from part, so that a failing plan has an offset to report for a
    // select without "order by".
    int32_t orderAt = t.offset();
    if (where) {
        t.skipBlanks();
        if (!t.startsWith(kWhere)) return t.offset();
        t.at += std::strlen(kWhere);
        t.skipBlanks();
        conditionsAt = t.offset();
        if (!readConditions(state, t, conditions)) return conditionsAt;
        const int32_t tail = readTail(state, t, true, order, orderAt);
        if (tail != kParseAccepted) return tail;
    }

    // After this check position finds every column's table, so the cast of its result further down
    // cannot meet -1.
    for (const Reference &c : columns)
        if (std::find(tables.begin(), tables.end(), c.table) == tables.end()) return static_cast<int32_t>(fromAt);
    std::vector<Table *> ordered = tables;
    orderTables(state, ordered, conditions);
    // Has to come before the builder, which looks up positions in the new order; parameters are
    // still numbered in the order of the text.
    setTables(desc, ordered);
    SlotBuilder slots(desc);
    for (std::size_t i = 0; i < columns.size(); ++i)
        desc.clauses[static_cast<std::size_t>(slots.position(columns[i].table))].outputs.push_back(
            {columns[i].field, static_cast<int32_t>(i)});
    for (const Condition &c : conditions)
        if (!slots.condition(c)) return conditionsAt;
    for (const Reference &o : order) {
        const int32_t p = slots.position(o.table);
        if (p < 0) return orderAt;
        desc.clauses[static_cast<std::size_t>(p)].orderBy.push_back(o.field);
    }
    if (!buildPlan(state, desc)) return orderAt;

    // The stored text names the tables in their new order.
    std::string list;
    for (const Table *table : ordered) {
        if (!list.empty()) list += ", ";
        list += codes[static_cast<std::size_t>(std::find(tables.begin(), tables.end(), table) - tables.begin())];
    }
    // Only the codes between fromAt and fromEnd are replaced: "from AAA, BBB where" may become
    // "from BBB, AAA where". Done after the last failure exit, so the offsets returned above refer
    // to the host's text.
    t.s = t.s.substr(0, fromAt) + list + t.s.substr(fromEnd);
    desc.kind = StatementKind::Select;
    return kParseAccepted;
}

int32_t parseUpdate(EngineState &state, Text &t, StmtDesc &desc) {
    t.at = std::strlen(kUpdateKeyword);
    const int32_t tableAtOffset = t.offset();
    Table *table = tableAt(state, t);
    if (!table) return tableAtOffset;
    t.at += kTableCodeLength;
    t.skipBlanks();
    if (!t.startsWith(kSet)) return t.offset();
    t.at += std::strlen(kSet);
    t.skipBlanks();
    const int32_t listAt = t.offset();
    std::vector<Reference> fields;
    if (!readList(state, t, true, fields)) return listAt;
    for (const Reference &f : fields)
        if (f.table != table || f.field == kRecordNumberField) return listAt;
    setTables(desc, {table});
    SlotBuilder slots(desc);
    for (const Reference &f : fields)
        if (!slots.setField(f.field)) return listAt;
    desc.cursor = -1;
    if (!t.atEnd()) {
        if (!t.startsWith(kWhere)) return t.offset();
        t.at += std::strlen(kWhere);
        t.skipBlanks();
        const int32_t conditionsAt = t.offset();
        if (t.startsWith(kCurrentOf)) {
            t.at += std::strlen(kCurrentOf);
            t.skipBlanks();
            int32_t n = 0;
            std::size_t digits = 0;
            // Stops as soon as n passes 128, so a long row of digits cannot overflow: n is at most
            // 128 * 10 + 9 = 1289 here, and the next test refuses it.
            while (t.peek() >= '0' && t.peek() <= '9' && n <= kCursorCount) {
                n = n * 10 + (t.peek() - '0');
                ++t.at;
                ++digits;
            }
            if (digits == 0 || n < 1 || n > kCursorCount) return conditionsAt;
            desc.cursor = static_cast<int8_t>(n - 1);
        } else {
            std::vector<Condition> conditions;
            if (!readConditions(state, t, conditions)) return conditionsAt;
            std::vector<Reference> none;
            int32_t unused = 0;
            const int32_t tail = readTail(state, t, false, none, unused);
            if (tail != kParseAccepted) return tail;
            for (const Condition &c : conditions)
                if (c.join || !slots.condition(c)) return conditionsAt;
        }
    }
    if (!buildPlan(state, desc)) return listAt;
    desc.kind = StatementKind::Update;
    return kParseAccepted;
}

}  // namespace

// Looks up a 4-character field code, the table's key name first. A negative result means not
// found, and a box with message has then been shown, so callers need not report the field again.
int32_t GetPole(const Table &table, const char *code, const char *message) {
    if (table.keyFieldName && std::strncmp(table.keyFieldName, code, kFieldCodeLength) == 0)
        return kRecordNumberField;
    const int32_t f = findField(table, code);
    if (f < 0) ErrorBox(formatMessage(msg::kFieldNotFound, message), msg::kGetPoleCaption);
    return f;
}

int32_t parseStatement(EngineState &state, const char *text, StmtDesc &desc) {
    Text t;
    t.s = text ? text : "";
    // Clears everything, the cursor and count included; a caller that wants those set has to do it
    // after this call. The text was copied first, so the reset cannot touch it.
    desc = StmtDesc{};
    int32_t result = kParseUnrecognised;
    if (t.startsWith(kInsertKeyword)) result = parseInsert(state, t, desc);
    else if (t.startsWith(kSelectKeyword)) result = parseSelect(state, t, desc);
    else if (t.startsWith(kUpdateKeyword)) result = parseUpdate(state, t, desc);
    desc.text = std::move(t.s);
    if (result != kParseAccepted) {
        // A statement that failed keeps nothing that could be run.
        const std::string kept = std::move(desc.text);
        // Drops tables, clauses and slots filled before the failure and sets kind back to None;
        // the text alone survives.
        desc = StmtDesc{};
        desc.text = kept;
    }
    return result;
}

void reportParseError(const char *text, int32_t result) {
    if (result == kParseAccepted) return;
    if (result == kParseUnrecognised) {
        ErrorBox(msg::kStatementNotRecognised, "");
        return;
    }
    char caption[kMessageBufferSize];
    std::snprintf(caption, sizeof caption, msg::kParseErrorCaption, static_cast<int>(result));
    // Passed through "%s" so that percent signs in the statement are not taken as format marks.
    ErrorBox(formatMessage("%s", text ? text : ""), caption);
    const bool selectOrUpdate = text && (std::strncmp(text, kSelectKeyword, std::strlen(kSelectKeyword)) == 0 ||
                                         std::strncmp(text, kUpdateKeyword, std::strlen(kUpdateKeyword)) == 0);
    if (selectOrUpdate) ErrorBox(msg::kStatementNotRecognised, caption);
}

}  // namespace zul
