#pragma once
// An engine on the manual clock plus an open window (the offscreen driver when there is no
// display) with a current GL context, for drawing tests.
#include "platform_gfx/Window.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

class GfxTest : public EngineTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        platform_gfx::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        options.vsync = false;
        options.offscreenWithoutDisplay = true;
        std::string error;
        ASSERT_TRUE(window.Open(options, error)) << error;
    }

    platform_gfx::Window window;
};

} // namespace testsupport
