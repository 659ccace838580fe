#include "platform/log/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through capture hooks; keep the console for gtest's own report.
    platform::Log::SetStderrThreshold(platform::LogSeverity::Error);
    return RUN_ALL_TESTS();
}
