#include "platform/log/Assert.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(AssertDeathTest, AFailedCheckWritesItsFileLineAndMessageThenAborts) {
    // Quiet console, as in the tests and the headless app: the failure must still be seen.
    platform::Log::SetStderr(false);
    const std::string where = "AssertTest\\.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_DEATH(STOMPIX_ASSERT(1 + 1 == 3, "the sky fell"), where + ": the sky fell \\(1 \\+ 1 == 3\\)");
    platform::Log::SetStderr(true);
}

TEST(Assert, AHoldingCheckEvaluatesItsConditionOnceAndNotItsMessage) {
    int conditions = 0;
    int messages = 0;
    auto message = [&] {
        ++messages;
        return "unused";
    };
    STOMPIX_ASSERT(++conditions == 1, message());
    EXPECT_EQ(conditions, 1);
    EXPECT_EQ(messages, 0);
}

} // namespace
