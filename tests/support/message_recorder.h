// A message sink for tests: installs itself on construction, records every
// message (CP1251 bytes as shown) and restores the default sink on
// destruction.
#pragma once

#include <string>
#include <vector>

namespace dbe::test {

struct RecordedMessage {
    std::string text;
    std::string caption;
    int style = 0;
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const std::vector<RecordedMessage> &messages() const { return messages_; }
    std::size_t count() const { return messages_.size(); }
    const RecordedMessage &last() const { return messages_.back(); }
    void clear() { messages_.clear(); }

private:
    std::vector<RecordedMessage> messages_;
};

}  // namespace dbe::test
