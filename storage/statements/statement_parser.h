// The statement language: three fixed shapes of text, every value a
// parameter "?".
//
//   insert into TTT ( TTTFFFF, TTTGGGG )
//   select LIST from TTT, UUU[@holdlock] [where COND AND COND ...]
//          [order by TTTFFFF, ... | @@@@@@@@@@@@@@]
//   update TTT set TTTFFFF=?, ... [where COND AND ... | where current of TUMBARn]
//
// A field reference is exactly 7 characters, the table's 3-character code
// and the field's 4-character code, followed by exactly one character: ","
// continues a list (blanks after it skipped), anything else ends it and is
// passed over, blanks after it skipped. A condition is a reference, a sign
// and "?" ("=", "<", ">", "<=", ">=", "<>"; "=<", "=>", "==", "><" read as
// "<=", ">=", "=", "<>"), or a join of two references with one sign between
// them (equi-joins: the sign is not examined). The text is parsed in a copy
// of the engine's own; every fixed-width read checks that the text still
// holds its characters, and the terminator is never passed over.
#pragma once

#include <cstdint>

#include "storage/statements/statement_descriptor.h"

namespace zul {

struct EngineState;

// Result of parsing that means the text was accepted.
inline constexpr int32_t kParseAccepted = -1;
// Result when the text begins with none of the three keywords.
inline constexpr int32_t kParseUnrecognised = -2;

// Parses text into desc (kind, tables, clauses, parameters, plan). Result
// kParseAccepted, kParseUnrecognised, or the offset (from the text's first
// character) of the clause that failed; then desc.kind is None. Shows the
// messages of unknown fields and of an order that no index gives; the
// caller shows the parse error itself (reportParseError).
int32_t parseStatement(EngineState &state, const char *text, StmtDesc &desc);

// The parse error boxes of a result of parseStatement that is not
// kParseAccepted.
void reportParseError(const char *text, int32_t result);

// Field number of a 4-character code in table: kRecordNumberField for the
// table's key code, else its index in the field list; -1 with the message
// "Поле %s не найдено" (message: the text from the code to the end).
int32_t GetPole(const Table &table, const char *code, const char *message);

}  // namespace zul
