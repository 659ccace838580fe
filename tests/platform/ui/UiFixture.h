#pragma once
// An engine with the reference-resolution screen and a fresh event system, for UI tests.
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "support/EngineFixture.h"

namespace testsupport {

class UiTest : public EngineTest {
protected:
    UiTest() {
        platform::Screen::Reset();
        platform::EventSystem::Current().Reset();
        platform::EventSystem::Current().SetPixelDragThreshold(10);
    }
    ~UiTest() override {
        platform::EventSystem::Current().Reset();
        platform::Screen::Reset();
    }
    static platform::RectTransform& RectOf(platform::Canvas* canvas) {
        return *canvas->GetComponent<platform::RectTransform>();
    }
    platform::EventSystem& events = platform::EventSystem::Current();
};

/// Expects two 2-vectors to agree within `eps`.
inline void ExpectNear(platform::Vec2 actual, platform::Vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

} // namespace testsupport
