/*
 * The handler gets this object's address as its context, so a recorder must outlive every report;
 * null texts are stored as empty strings.
 */
#include "support/message_recorder.h"

#include "zul1.h"

namespace dbe::test {

MessageRecorder::MessageRecorder() {
    zul_set_report_handler(
        [](void *ctx, const char *text, const char *caption, int style) {
            static_cast<MessageRecorder *>(ctx)->messages_.push_back(
                {text ? text : "", caption ? caption : "", style});
        },
        this);
}

MessageRecorder::~MessageRecorder() { zul_set_report_handler(nullptr, nullptr); }

}  // namespace dbe::test
