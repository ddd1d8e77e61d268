// The one guard of the exports: nothing thrown below an export crosses the C
// boundary, and a failed allocation of the standard library shows the
// low-memory message like an arena that ran out.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "storage/base/arena.h"
#include "storage/base/messages.h"
#include "storage/exports/export_guard.h"
#include "support/message_recorder.h"

namespace {

TEST(ExportGuard, TurnsWhatIsThrownIntoTheFailureValue) {
    dbe::test::MessageRecorder messages;
    EXPECT_EQ(zul::guarded(5, [] { return 1; }), 1);
    EXPECT_EQ(messages.count(), 0u);

    EXPECT_EQ(zul::guarded(-2, []() -> int { throw zul::OutOfMemory{}; }), -2);
    // The arena shows its message before it throws; the guard adds none.
    EXPECT_EQ(messages.count(), 0u);

    EXPECT_EQ(zul::guarded(-1, []() -> int { throw std::bad_alloc{}; }), -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, zul::msg::kLowMemory);

    EXPECT_EQ(zul::guarded(0, []() -> int { throw std::length_error("x"); }), 0);
    bool ran = false;
    zul::guarded([&] {
        ran = true;
        throw std::bad_alloc{};
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(messages.count(), 2u);
}

}  // namespace
