#pragma once
// An engine on the manual clock with an empty first scene, for scene-level tests.
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        engine.Scenes().Register("Empty", [](platform::Scene&) {});
        engine.Boot("Empty");
    }
    platform::Engine engine;
};

} // namespace testsupport
