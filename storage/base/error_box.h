// The one way the storage engine reports an error: a message box with a
// Russian text (CP1251) and the failing operation's name as caption.
//
// Texts with placeholders are formatted into the engine's message buffer,
// which holds 304 bytes; a longer result is cut at 303 bytes (statement
// texts and file names come from outside and can be of any length). The
// buffer keeps the last formatted text until the next formatMessage.
#pragma once

#include <cstddef>

namespace zul {

// Bytes of the message buffer, terminator included.
inline constexpr std::size_t kMessageBufferSize = 304;

// Shows text with caption in the error style (OK with the hand icon).
void ErrorBox(const char *text, const char *caption);

// Formats into the message buffer (cut at its size) and returns the buffer.
const char *formatMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The message buffer itself, for callers that borrow its bytes.
char *messageBuffer();

}  // namespace zul
