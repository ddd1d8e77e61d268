// The host-facing platform layer: the message sink that stands in for modal
// message boxes, the message pump of long operations and the progress text
// of a host window. Each hook has a default that does not block; a host or a
// test installs its own through the setters exported in zul1.h.
#pragma once

namespace dbe {

// Box styles the engine uses.
inline constexpr int kStylePlain = 0;      // OK button, no icon
inline constexpr int kStyleError = 16;     // OK button with the hand icon

// Shows a message: text and caption are CP1251. Returns when the sink does.
void showMessage(const char *textCp1251, const char *captionCp1251, int style);

// Runs the host's message pump once. True when the stop message was seen.
bool pumpMessages();

// Sets the progress text of the host window (an opaque host value).
void showProgress(void *window, const char *textCp1251);

}  // namespace dbe
