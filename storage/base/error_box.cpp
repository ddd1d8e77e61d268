/*
 * Formatted texts pass through a stack copy into one static buffer shared by all callers, while
 * ErrorBox hands its text straight to the host's message box.
 */
#include "storage/base/error_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/host_hooks.h"

namespace zul {
namespace {

struct MessageBuffer {
    char text[kMessageBufferSize] = {};
};

MessageBuffer &buffer() {
    static MessageBuffer b;
    return b;
}

}  // namespace

void ErrorBox(const char *text, const char *caption) {
    dbe::showMessage(text, caption, dbe::kStyleError);
}

const char *formatMessage(const char *format, ...) {
    // Formatted aside first: an argument may be the buffer's own text.
    char text[kMessageBufferSize];
    std::va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A negative count is a formatting error; the caller then gets an empty text.
    if (n < 0) text[0] = '\0';
    char *out = buffer().text;
    std::memcpy(out, text, sizeof text);
    return out;
}

char *messageBuffer() { return buffer().text; }

}  // namespace zul
