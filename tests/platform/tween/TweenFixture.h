#pragma once
// A clean tween manager per test, driven by hand with fixed frame steps.
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

namespace platform {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Clear(); }
    void TearDown() override { TweenManager::Clear(); }

    /// Runs `frames` frames of `dt` seconds, game time and real time alike.
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            TweenManager::Update(dt, dt);
        }
    }

    /// A float tween over `value` with linear ease.
    static Tween Linear(float& value, float end, float duration) {
        return TweenManager::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

} // namespace platform
