/*
 * Turns the clauses of a parsed statement into one plan node per table, and turns records into the
 * words its indexes hold. Planning reads each index definition in two parallel parts, the field
 * numbers and the marks in its text, scores it against the table's conditions and order-by fields,
 * and splits the conditions between the key of the winner and the residuals. Running a statement
 * then looks up the range of that key and tests the residuals on each candidate. Inserts and
 * updates build their index words here, so a word to be removed must be built exactly as it was
 * when added.
 */
#include "storage/statements/statement_plan.h"

#include <algorithm>
#include <cstring>

#include "storage/engine/engine_state.h"
#include "storage/base/error_box.h"
#include "storage/tables/record_bits.h"
#include "storage/base/messages.h"
#include "storage/statements/statement_values.h"

namespace zul {
namespace {

// One leading field with a condition outweighs up to 29 matching sort fields, so narrowing the
// range comes before order.
constexpr int32_t kLeadingFieldScore = 30;
constexpr char kSortMark = 's';
constexpr char kDataMark = 'd';
constexpr char kCarriedMark = '+';

bool isMark(char c) { return c == kSortMark || c == kDataMark || c == kCarriedMark; }

// The list ends at a zero byte and its numbers start at 1, hence the subtraction; a null list
// gives no fields.
std::vector<int32_t> keyFieldNumbers(const KeySlot &key) {
    std::vector<int32_t> fields;
    for (const uint8_t *f = key.fieldIndexes; f && *f; ++f) fields.push_back(*f - 1);
    return fields;
}

bool hasCondition(const TableClause &clause, int32_t field, bool equalOnly) {
    return std::any_of(clause.conditions.begin(), clause.conditions.end(), [&](const FieldCondition &c) {
        return c.field == field && (!equalOnly || c.sign == Comparison::Equal);
    });
}

bool named(const std::vector<int32_t> &list, int32_t field) {
    return std::find(list.begin(), list.end(), field) != list.end();
}

}  // namespace

// A mark is looked for only in front of a code, whose 4 characters are then skipped: "sAAAABBBB"
// with two fields gives "s" and a blank.
std::string keyMarks(const KeySlot &key) {
    std::string marks;
    const char *t = key.text;
    const std::size_t fields = keyFieldNumbers(key).size();
    while (t && *t && marks.size() < fields) {
        char mark = ' ';
        if (isMark(*t)) mark = *t++;
        marks += mark;
        for (int i = 0; i < 4 && *t; ++i) ++t;
    }
    // Pads the marks of a short or null text, so that callers can index them by any field
    // position.
    marks.resize(fields, ' ');
    return marks;
}

bool keyHasRecordNumbers(const KeySlot &key) {
    // The marks as keyMarks reads them, without making them: every insert
    // asks this of every index.
    std::size_t fields = 0;
    for (const uint8_t *f = key.fieldIndexes; f && *f; ++f) ++fields;
    const char *t = key.text;
    for (std::size_t m = 0; t && *t && m < fields; ++m) {
        if (*t == kDataMark) return false;
        if (isMark(*t)) ++t;
        for (int i = 0; i < 4 && *t; ++i) ++t;
    }
    return true;
}

// Tables are planned independently, in statement order. On false the nodes of earlier tables are
// already filled, so the plan must not be run.
bool buildPlan(EngineState &, StmtDesc &desc) {
    desc.plan.assign(desc.tableCount, PlanNode{});
    for (int32_t i = 0; i < desc.tableCount; ++i) {
        const TableClause &clause = desc.clauses[static_cast<std::size_t>(i)];
        const Table &table = *clause.table;
        PlanNode &node = desc.plan[static_cast<std::size_t>(i)];

        int32_t best = -1;
        int32_t bestScore = 0;
        for (int32_t k = 0; k < table.keyCount; ++k) {
            const KeySlot &key = table.keys[k];
            if (!keyHasRecordNumbers(key)) continue;
            const std::vector<int32_t> fields = keyFieldNumbers(key);
            const std::string marks = keyMarks(key);
            int32_t leading = 0;
            // Any sign counts here, though only "=" enters the key. An index chosen for a "<" on
            // its first field gets an empty key, and the condition stays a residual.
            while (leading < static_cast<int32_t>(fields.size()) &&
                   hasCondition(clause, fields[static_cast<std::size_t>(leading)], false))
                ++leading;
            // Conditions on the first two fields and one sort field in the order-by list score 2 *
            // 30 + 1 = 61; conditions on the first and third fields only score 30.
            int32_t score = leading * kLeadingFieldScore;
            for (std::size_t f = 0; f < fields.size(); ++f)
                if (marks[f] == kSortMark && named(clause.orderBy, fields[f])) ++score;
            if (score > bestScore) {
                best = k;
                bestScore = score;
            }
        }

        // Marks the conditions the key or record number already guarantees. A second "=" on the
        // same field is not marked and is still tested.
        std::vector<bool> served(clause.conditions.size(), false);
        if (best >= 0) {
            const KeySlot &key = table.keys[best];
            const std::vector<int32_t> fields = keyFieldNumbers(key);
            const std::string marks = keyMarks(key);
            node.index = best;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                // A CHARC field's code is a place in the value file: no
                // value text gives it, so the key ends there.
                if (table.fields[fields[f]]->kind == FieldKind::Charc) break;
                std::size_t c = 0;
                while (c < clause.conditions.size() &&
                       !(clause.conditions[c].field == fields[f] && clause.conditions[c].sign == Comparison::Equal))
                    ++c;
                if (c == clause.conditions.size()) break;
                served[c] = true;
                node.keyFields.push_back({fields[f], clause.conditions[c].slot});
                node.keyLength += key.fieldWidths[f];
                // A field the index names twice is written in the key with
                // the width of its last place.
                int32_t width = 0;
                for (std::size_t g = 0; g < fields.size(); ++g)
                    if (fields[g] == fields[f]) width = key.fieldWidths[g];
                node.keyWidths.push_back(width);
            }
            // Lets the run expect few words for this key and read them from its place without
            // first looking up the range's end.
            node.keyCoversIndex = node.keyFields.size() == fields.size();
            // The order the range gives: the definition's sort fields from the
            // first on.
            std::vector<int32_t> sortPart;
            std::vector<int32_t> shared;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (marks[f] != kSortMark) continue;
                sortPart.push_back(fields[f]);
                if (named(clause.orderBy, fields[f])) shared.push_back(fields[f]);
            }
            // shared is drawn from sortPart, so it is never longer. With sort fields A, B, C,
            // sharing A and B passes, while sharing only B fails against A.
            if (!std::equal(shared.begin(), shared.end(), sortPart.begin())) {
                ErrorBox(formatMessage(msg::kIncompleteSort, key.text), msg::kFindIndexCaption);
                return false;
            }
        } else {
            // Without an index, the first "=" on the record number replaces the scan by that
            // single record.
            for (std::size_t c = 0; c < clause.conditions.size(); ++c)
                if (clause.conditions[c].field == kRecordNumberField && clause.conditions[c].sign == Comparison::Equal) {
                    node.recordNumberSlot = clause.conditions[c].slot;
                    served[c] = true;
                    break;
                }
        }
        for (std::size_t c = 0; c < clause.conditions.size(); ++c)
            if (!served[c]) node.residuals.push_back(clause.conditions[c]);
    }
    return true;
}

std::string indexWord(const Table &table, int32_t k, const uint8_t *record, int32_t r) {
    return indexWord(table, k, record, r, keyHasRecordNumbers(table.keys[k]));
}

// The record need not lie in the table: an update passes a changed copy to get the new word.
// numbered must agree with the index's marks, since readers take the last characters as the record
// number.
std::string indexWord(const Table &table, int32_t k, const uint8_t *record, int32_t r, bool numbered) {
    const KeySlot &key = table.keys[k];
    std::string word;
    word.reserve(static_cast<std::size_t>(key.length) + kRecordNumberCharacters);
    int32_t f = 0;
    // Cleared once: each load rewrites the packed form's head, and the rest
    // stays clear for digits past it.
    uint8_t packed[kCodecSlotSize] = {};
    for (const uint8_t *field = key.fieldIndexes; field && *field; ++field, ++f) {
        loadFieldCode(record, *table.fields[*field - 1], packed);
        appendDigits(word, packed, key.fieldWidths[f]);
    }
    if (numbered) appendNumberDigits(word, static_cast<uint32_t>(r), kRecordNumberCharacters);
    return word;
}

}  // namespace zul
