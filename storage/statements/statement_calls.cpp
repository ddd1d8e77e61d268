/*
 * Connects the host's statement slots with the parser and the run functions. A stored text becomes
 * a descriptor that goes into the engine's statement store and that the slot points to; later
 * calls find it again through the slot, so a text has to be stored before it can be run or
 * fetched. The pending cursor and count live in the same store, are set ahead of a statement and
 * are used up by the next one stored. The slot's fetchState decides whether a fetch starts the
 * select afresh, goes on or gives nothing more.
 */
#include "storage/statements/statement_calls.h"

#include <cstring>
#include <memory>

#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/engine/engine_state.h"
#include "storage/statements/statement_parser.h"
#include "storage/statements/statement_store.h"

namespace zul {
namespace {

// What one call works on: store is set only together with slot, so code that has tested the call
// as true may use both.
struct SlotCall {
    EngineState *state = nullptr;
    ZulStatementSlot *slot = nullptr;
    StatementStore *store = nullptr;
    explicit operator bool() const { return slot != nullptr; }
};

SlotCall slotCall(EngineState &state, uintptr_t *link, int32_t connection, int32_t slot) {
    SlotCall call;
    call.state = &state;
    call.slot = statementSlot(link, connection, slot);
    if (call.slot) call.store = &statementStore(state);
    return call;
}

// Stores a statement for the slot: parsed, or (parse false) unparsed.
// True when a parsed statement was accepted.
bool store(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
           ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot, bool parse) {
    // Tested before anything else, so a slot outside the host's store shows no message and leaves
    // the pending cursor and count for the next statement.
    SlotCall call = slotCall(state, link, connection, slot);
    if (!call) return false;
    auto desc = std::make_unique<StmtDesc>();
    int32_t result = kParseAccepted;
    if (parse) {
        result = parseStatement(*call.state, text, *desc);
    } else {
        desc->text = text ? text : "";
        desc->kind = StatementKind::Unparsed;
    }
    // The pending cursor and count go to the new statement (an update's
    // own "current of" wins), then are reset.
    if (desc->kind != StatementKind::Update) desc->cursor = static_cast<int8_t>(call.store->pendingCursor);
    // Set after parsing, because parseStatement begins by resetting the whole descriptor.
    desc->countOnly = call.store->pendingCount;
    call.store->pendingCursor = -1;
    call.store->pendingCount = 0;

    ZulStatementSlot &s = *call.slot;
    s.fetchState = ZUL_FETCH_PENDING;
    s.fourth = fourth;
    s.second = second;
    s.outputs = outputs;
    s.inputs = inputs;
    s.statement = desc.get();
    call.store->put(call.slot, std::move(desc));
    // The rejected statement is stored all the same, with kind None, which execStatement refuses.
    if (result != kParseAccepted) {
        reportParseError(text, result);
        return false;
    }
    return parse;
}

// One row of the slot's select.
FetchOutcome fetch(SlotCall &call, StmtDesc &desc) {
    ZulStatementSlot &s = *call.slot;
    if (desc.kind == StatementKind::Unparsed) {
        // A statement stored unparsed is parsed at its first fetch.
        const std::string text = desc.text;
        // parseStatement resets desc, so the cursor and count given when the text was stored are
        // kept here and put back; otherwise a select stored for cursor 5 would come out with
        // cursor -1.
        const int8_t cursor = desc.cursor;
        const uint8_t countOnly = desc.countOnly;
        const int32_t result = parseStatement(*call.state, text.c_str(), desc);
        desc.cursor = cursor;
        desc.countOnly = countOnly;
        if (result != kParseAccepted) {
            reportParseError(text.c_str(), result);
            s.fetchState = ZUL_FETCH_ERROR;
            return FetchOutcome::Error;
        }
        s.fetchState = ZUL_FETCH_PENDING;
    }
    if (s.fetchState == ZUL_FETCH_STOPPED) return FetchOutcome::NoMore;
    // PENDING starts the select over; RUNNING goes on from the run state kept in desc.
    if (s.fetchState == ZUL_FETCH_PENDING) restartSelect(desc);
    s.fetchState = ZUL_FETCH_RUNNING;
    const FetchOutcome r = fetchRow(*call.state, *call.store, desc, s.inputs, s.outputs);
    if (r == FetchOutcome::Error) {
        ErrorBox(formatMessage(msg::kRunFailed, desc.text.c_str()), msg::kFetchCaption);
        s.fetchState = ZUL_FETCH_ERROR;
    } else if (r == FetchOutcome::Row && s.fetchMode == ZUL_FETCH_STOPPED) {
        // With fetchMode set to STOPPED a select gives one row: the next fetch answers NoMore
        // until mode 0 or a newly stored statement makes the state pending.
        s.fetchState = ZUL_FETCH_STOPPED;
    }
    return r;
}

}  // namespace

bool saveStatement(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
                   ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot) {
    return store(state, text, second, inputs, fourth, outputs, link, connection, slot, true);
}

void saveUnparsed(EngineState &state, const char *text, int16_t second, ZulParam *inputs, int16_t fourth,
                  ZulParam *outputs, uintptr_t *link, int32_t connection, int32_t slot) {
    store(state, text, second, inputs, fourth, outputs, link, connection, slot, false);
}

void setPendingCursor(EngineState &state, int32_t a, int32_t b, int32_t n) {
    // Other values of a and b leave an earlier pending cursor as it was. With both 1, n = 128
    // gives cursor 127 and n = 129 gives -1.
    if (a != 1 || b != 1) return;
    // Cursor numbers outside 1..128 leave no pending cursor.
    statementStore(state).pendingCursor = n >= 1 && n <= kCursorCount ? n - 1 : -1;
}

void setPendingCount(EngineState &state) { statementStore(state).pendingCount = 1; }

RunOutcome execStatement(EngineState &state, uintptr_t *link, int32_t connection, int32_t slot) {
    SlotCall call = slotCall(state, link, connection, slot);
    if (!call) return RunOutcome::Failed;
    StmtDesc *desc = call.store->find(call.slot);
    if (!desc || (desc->kind != StatementKind::Insert && desc->kind != StatementKind::Update)) {
        ErrorBox(msg::kNoUniqueStatements, msg::kExecSqlCaption);
        return RunOutcome::Failed;
    }
    const RunOutcome r = desc->kind == StatementKind::Insert
                             ? runInsert(state, *desc, call.slot->outputs)
                             : runUpdate(state, *call.store, *desc, call.slot->inputs);
    if (r == RunOutcome::RunFailed)
        ErrorBox(formatMessage(msg::kRunFailed, desc->text.c_str()), msg::kExecSqlCaption);
    return r;
}

FetchOutcome getData(EngineState &state, int32_t mode, zul_fetch_fn callback, uintptr_t *link, int32_t connection,
                     int32_t slot) {
    SlotCall call = slotCall(state, link, connection, slot);
    if (!call) return FetchOutcome::Error;
    StmtDesc *desc = call.store->find(call.slot);
    if (!desc) return FetchOutcome::Error;
    ZulStatementSlot &s = *call.slot;
    link[ZUL_HEADER_FETCH_STATE] = reinterpret_cast<uintptr_t>(&s.fetchState);
    // Mode 0 starts the select over, even a stopped one; other modes go on from the state the slot
    // is in.
    if (mode == 0) s.fetchState = ZUL_FETCH_PENDING;

    if (callback == ZUL_FETCH_STEP) return fetch(call, *desc);
    if (callback == ZUL_FETCH_ONE) {
        // A further ZUL_FETCH_ONE without mode 0 finds the slot stopped, so fetch gives NoMore,
        // which becomes Error below unless the select counts.
        const FetchOutcome r = fetch(call, *desc);
        if (r != FetchOutcome::Error) s.fetchState = ZUL_FETCH_STOPPED;
        // No row at all is an error unless the select counts.
        if (r == FetchOutcome::NoMore && !desc->countOnly) return FetchOutcome::Error;
        return r;
    }
    for (;;) {
        const FetchOutcome r = fetch(call, *desc);
        if (r == FetchOutcome::Row) {
            callback(0);
            continue;
        }
        // When the slot's complete flag is set, the callback hears of the end too: -1 when the
        // rows ran out, -2 after an error. Mode 2 suppresses this call.
        if (s.complete && mode != 2) callback(r == FetchOutcome::NoMore ? -1 : -2);
        return r;
    }
}

}  // namespace zul
