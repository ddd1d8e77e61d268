// The statement language's exports: storing statements in the host's slots,
// running inserts and updates, fetching the rows of selects.
#include <cstring>
#include <memory>
#include <new>

#include "storage/base/arena.h"
#include "storage/base/error_box.h"
#include "storage/base/messages.h"
#include "storage/engine/engine_state.h"
#include "storage/statements/statement_parser.h"
#include "storage/statements/statement_run.h"
#include "storage/statements/statement_store.h"
#include "zul1.h"

namespace zul {
namespace {

// The engine state of a link block, made the current one; null when the
// link has none.
EngineState *linkState(uintptr_t *link) {
    EngineState *state = engineStateOf(link);
    if (!state) return nullptr;
    EngineGlobals &g = engineGlobals();
    // Both are set together, and only once the state is known, so a link without an engine leaves
    // the earlier current pair in place.
    g.currentHeader = link;
    g.currentState = state;
    return state;
}

struct SlotCall {
    EngineState *state = nullptr;
    ZulStatementSlot *slot = nullptr;
    StatementStore *store = nullptr;
    explicit operator bool() const { return slot != nullptr; }
};

SlotCall slotCall(uintptr_t *link, int32_t connection, int32_t slot) {
    SlotCall call;
    call.state = linkState(link);
    if (!call.state) return call;
    call.slot = statementSlot(link, connection, slot);
    if (call.slot) call.store = &statementStore(*call.state);
    return call;
}

// Stores a statement for the slot: parsed, or (parse false) unparsed.
int32_t store(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
              uintptr_t *link, int32_t connection, int32_t slot, bool parse) {
    SlotCall call = slotCall(link, connection, slot);
    // The integers here are the host's: 0 for an accepted statement, 1 for all else.
    if (!call) return 1;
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
    desc->countOnly = call.store->pendingCount;
    // A rejected statement uses them up as well: a cursor set for it does not pass to the next one
    // stored.
    call.store->pendingCursor = -1;
    call.store->pendingCount = 0;

    // The slot keeps the host's own pointers to the parameters and output descriptors; they are
    // handed on when the statement runs, so they have to stay valid until then.
    ZulStatementSlot &s = *call.slot;
    s.fetchState = ZUL_FETCH_PENDING;
    s.fourth = fourth;
    s.second = second;
    s.outputs = outputs;
    s.inputs = inputs;
    // The plain pointer is taken first, as the move on the next line leaves desc null; the map
    // entry is the owner and frees the descriptor it replaces.
    s.statement = desc.get();
    call.store->statements[call.slot] = std::move(desc);
    if (result != kParseAccepted) {
        reportParseError(text, result);
        return 1;
    }
    // An unparsed statement counts as not accepted, although it is stored.
    return parse ? 0 : 1;
}

// One row of the slot's select: kFetchRow, kFetchNoMore or kFetchError.
int32_t fetch(SlotCall &call, StmtDesc &desc) {
    ZulStatementSlot &s = *call.slot;
    if (desc.kind == StatementKind::Unparsed) {
        // A statement stored unparsed is parsed at its first fetch.
        const std::string text = desc.text;
        // Both were fixed when the text was stored and have to outlive the reset inside
        // parseStatement.
        const int8_t cursor = desc.cursor;
        const uint8_t countOnly = desc.countOnly;
        const int32_t result = parseStatement(*call.state, text.c_str(), desc);
        desc.cursor = cursor;
        desc.countOnly = countOnly;
        if (result != kParseAccepted) {
            reportParseError(text.c_str(), result);
            s.fetchState = ZUL_FETCH_ERROR;
            return kFetchError;
        }
        s.fetchState = ZUL_FETCH_PENDING;
    }
    if (s.fetchState == ZUL_FETCH_STOPPED) return kFetchNoMore;
    // Only a pending select is restarted; in the running state fetchRow goes on from the
    // descriptor's run state.
    if (s.fetchState == ZUL_FETCH_PENDING) restartSelect(desc);
    s.fetchState = ZUL_FETCH_RUNNING;
    const int32_t r = fetchRow(*call.state, *call.store, desc, s.inputs, s.outputs);
    if (r == kFetchError) {
        ErrorBox(formatMessage(msg::kRunFailed, desc.text.c_str()), msg::kFetchCaption);
        s.fetchState = ZUL_FETCH_ERROR;
    } else if (r == kFetchRow && s.fetchMode == ZUL_FETCH_STOPPED) {
        // One row ends a select whose fetchMode is STOPPED; a callback loop then makes a single
        // call with 0 and ends at the next fetch.
        s.fetchState = ZUL_FETCH_STOPPED;
    }
    return r;
}

}  // namespace
}  // namespace zul

using zul::SlotCall;
using zul::StatementKind;
using zul::StmtDesc;

// Running out of memory does not reach the host as an exception but reads as a rejected statement,
// 1.
ZUL_API int32_t _saveLink(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
                          uintptr_t *link, int32_t connection, int32_t slot) {
    try {
        return zul::store(text, second, inputs, fourth, outputs, link, connection, slot, true);
    } catch (const zul::OutOfMemory &) {
        return 1;
    } catch (const std::bad_alloc &) {
        return 1;
    }
}

// Answers 1 whatever store returned, so the result does not tell the host whether the text was
// stored.
ZUL_API int32_t _saveLnk(const char *text, int16_t second, ZulParam *inputs, int16_t fourth, ZulParam *outputs,
                         uintptr_t *link, int32_t connection, int32_t slot) {
    try {
        zul::store(text, second, inputs, fourth, outputs, link, connection, slot, false);
    } catch (const std::bad_alloc &) {
    }
    return 1;
}

ZUL_API int32_t _setCursorZUL(uintptr_t *link, int32_t a, int32_t b, int32_t n) {
    zul::EngineState *state = zul::linkState(link);
    // linkState has run by now, so the link becomes the current one even when a and b ask for
    // nothing.
    if (!state || a != 1 || b != 1) return 0;
    try {
        // Cursor numbers outside 1..128 leave no pending cursor.
        zul::statementStore(*state).pendingCursor = n >= 1 && n <= zul::kCursorCount ? n - 1 : -1;
    } catch (const std::bad_alloc &) {
    }
    return 0;
}

ZUL_API int32_t _GetKol(uintptr_t *link) {
    zul::EngineState *state = zul::linkState(link);
    if (!state) return 0;
    try {
        zul::statementStore(*state).pendingCount = 1;
    } catch (const std::bad_alloc &) {
    }
    return 0;
}

// Gives 0 when nothing could be run (no engine, no slot, an unsuited statement) or memory ran out,
// else the number runInsert or runUpdate returned.
ZUL_API int32_t _ZULexecSQL(int32_t, uintptr_t *link, int32_t connection, int32_t slot) {
    try {
        SlotCall call = zul::slotCall(link, connection, slot);
        if (!call) return 0;
        StmtDesc *desc = call.store->find(call.slot);
        if (!desc || (desc->kind != StatementKind::Insert && desc->kind != StatementKind::Update)) {
            zul::ErrorBox(zul::msg::kNoUniqueStatements, zul::msg::kExecSqlCaption);
            return 0;
        }
        // An insert takes its values from the slot's output descriptors, an update from its input
        // parameters.
        const int32_t r = desc->kind == StatementKind::Insert
                              ? zul::runInsert(*call.state, *desc, call.slot->outputs)
                              : zul::runUpdate(*call.state, *call.store, *desc, call.slot->inputs);
        if (r == zul::kRunFailedReported)
            zul::ErrorBox(zul::formatMessage(zul::msg::kRunFailed, desc->text.c_str()), zul::msg::kExecSqlCaption);
        return r;
    } catch (const zul::OutOfMemory &) {
        return 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

// The result depends on the callback form. ZUL_FETCH_STEP: 3 for a row, 1 for no more rows, 2 for
// an error. ZUL_FETCH_ONE: 1 for a row, or for a counting select without one, else 2. A host
// callback: 1 when the rows ran out, 2 after an error.
ZUL_API int32_t _ZULGetData(int32_t mode, int32_t, uint8_t *status, int32_t, int32_t, zul_fetch_fn callback,
                            uintptr_t *link, int32_t connection, int32_t slot) {
    if (status) *status = 0;
    try {
        SlotCall call = zul::slotCall(link, connection, slot);
        if (!call) return 2;
        StmtDesc *desc = call.store->find(call.slot);
        if (!desc) return 2;
        ZulStatementSlot &s = *call.slot;
        // Gives the host the address of this slot's fetchState in the link block; each call that
        // gets this far points it at the slot it names.
        link[ZUL_HEADER_FETCH_STATE] = reinterpret_cast<uintptr_t>(&s.fetchState);
        if (mode == 0) s.fetchState = ZUL_FETCH_PENDING;

        if (callback == ZUL_FETCH_STEP) {
            const int32_t r = zul::fetch(call, *desc);
            return r == zul::kFetchRow ? 3 : r == zul::kFetchNoMore ? 1 : 2;
        }
        if (callback == ZUL_FETCH_ONE) {
            const int32_t r = zul::fetch(call, *desc);
            // After an error the state stays ZUL_FETCH_ERROR, so the host can tell it from a
            // finished select.
            if (r != zul::kFetchError) s.fetchState = ZUL_FETCH_STOPPED;
            if (r == zul::kFetchRow) return 1;
            return r == zul::kFetchNoMore && desc->countOnly ? 1 : 2;
        }
        for (;;) {
            const int32_t r = zul::fetch(call, *desc);
            if (r == zul::kFetchRow) {
                callback(0);
                continue;
            }
            // A slot with complete set gets one closing call, -1 at the end of the rows or -2 on
            // an error, unless mode is 2.
            if (s.complete && mode != 2) callback(r == zul::kFetchNoMore ? -1 : -2);
            return r == zul::kFetchNoMore ? 1 : 2;
        }
    } catch (const zul::OutOfMemory &) {
        return 2;
    } catch (const std::bad_alloc &) {
        return 2;
    }
}
