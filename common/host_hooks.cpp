/*
 * Forwards messages, pump calls and progress texts to routines the host has installed through the
 * exported setters. The setters and the three dbe functions share one HookState. With no routine
 * installed, a message goes to stderr, the pump reports no stop and progress text is dropped.
 */
#include "common/host_hooks.h"

#include <cstdio>
#include <string>

#include "common/code_page_display.h"
#include "zul1.h"

namespace dbe {
namespace {

// Module-wide state of the hooks: the installed routines and their contexts.
struct HookState {
    zul_report_fn report = nullptr;
    void *reportCtx = nullptr;
    zul_pump_fn pump = nullptr;
    void *pumpCtx = nullptr;
    zul_progress_fn progress = nullptr;
    void *progressCtx = nullptr;
};

// The local static is constructed on first use, so a setter may run before this unit's other
// initialisation.
HookState &hooks() {
    static HookState state;
    return state;
}

// An installed handler receives the CP1251 text as is; this fallback converts it to UTF-8 and
// ignores the style.
void defaultReport(const char *text, const char *caption, int) {
    std::string line = cp1251ToUtf8(caption ? caption : "");
    line += ": ";
    line += cp1251ToUtf8(text ? text : "");
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void showMessage(const char *textCp1251, const char *captionCp1251, int style) {
    HookState &h = hooks();
    if (h.report)
        h.report(h.reportCtx, textCp1251, captionCp1251, style);
    else
        defaultReport(textCp1251, captionCp1251, style);
}

bool pumpMessages() {
    HookState &h = hooks();
    return h.pump != nullptr && h.pump(h.pumpCtx) != 0;
}

void showProgress(void *window, const char *textCp1251) {
    HookState &h = hooks();
    if (h.progress) h.progress(h.progressCtx, window, textCp1251);
}

}  // namespace dbe

ZUL_API void zul_set_report_handler(zul_report_fn fn, void *ctx) {
    dbe::hooks().report = fn;
    // Removing a handler also drops its context, so no stale pointer is kept.
    dbe::hooks().reportCtx = fn ? ctx : nullptr;
}

ZUL_API void zul_set_pump(zul_pump_fn fn, void *ctx) {
    dbe::hooks().pump = fn;
    dbe::hooks().pumpCtx = fn ? ctx : nullptr;
}

ZUL_API void zul_set_progress_handler(zul_progress_fn fn, void *ctx) {
    dbe::hooks().progress = fn;
    dbe::hooks().progressCtx = fn ? ctx : nullptr;
}
