// The registry of process-wide state: every registered reset runs, each once, and owners show
// in the order they registered.
#include "platform/scene/StaticState.h"

#include "platform/ui/Screen.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using platform::StaticState;

int g_resets = 0;
void CountReset() {
    ++g_resets;
}

TEST(StaticState, ResetAllRunsEveryRegisteredResetOnce) {
    const size_t before = StaticState::Owners().size();
    EXPECT_TRUE(StaticState::Register("Counter", &CountReset));
    EXPECT_TRUE(StaticState::Register("Counter again", &CountReset)); // the same function: kept once
    const std::vector<std::string> owners = StaticState::Owners();
    ASSERT_EQ(owners.size(), before + 1);
    EXPECT_EQ(owners.back(), "Counter");

    // An owner registered from its own header (the screen) is put back with the rest.
    EXPECT_NE(std::find(owners.begin(), owners.end(), "Screen"), owners.end());
    platform::Screen::SetSize(100, 200);
    g_resets = 0;
    StaticState::ResetAll();
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(platform::Screen::Width(), 1125);
    EXPECT_EQ(platform::Screen::Height(), 2436);
}

} // namespace
