// Error boxes: the style, and formatted texts cut at the message buffer.
#include <gtest/gtest.h>

#include <string>

#include "common/host_hooks.h"
#include "storage/engine/error_box.h"
#include "support/message_recorder.h"

namespace {

TEST(ErrorBox, ShowsTextAndCaptionInTheErrorStyle) {
    dbe::test::MessageRecorder recorder;
    zul::ErrorBox("text", "Caption");
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "text");
    EXPECT_EQ(recorder.last().caption, "Caption");
    EXPECT_EQ(recorder.last().style, dbe::kStyleError);
}

TEST(ErrorBox, FormattedTextsAreCutAtTheBuffer) {
    const std::string longName(1000, 'a');
    const char *text = zul::formatMessage("name: %s", longName.c_str());
    EXPECT_EQ(text, zul::messageBuffer());
    EXPECT_EQ(std::string(text), "name: " + std::string(zul::kMessageBufferSize - 1 - 6, 'a'));

    // The buffer's own text may be an argument.
    zul::formatMessage("%s", "abc");
    EXPECT_STREQ(zul::formatMessage("%s-%s", zul::messageBuffer(), zul::messageBuffer()), "abc-abc");
}

}  // namespace
