#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "platform_gfx/Desktop.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <memory>

using namespace platform;
using platform_gfx::RgbaImage;

namespace {

constexpr int kSize = 200;

uint32_t Rgb(uint32_t pixel) {
    return pixel >> 8;
}

// A 200 x 200 window with a canvas at one layout unit per pixel and y up from the bottom.
class UiRendererTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        platform_gfx::DesktopOptions options;
        options.window.width = kSize;
        options.window.height = kSize;
        options.window.vsync = false;
        options.window.offscreenWithoutDisplay = true;
        options.sound = false;
        std::string error;
        ASSERT_TRUE(desktop.Open(engine, options, error)) << error;
        Canvas* canvas = UiFactory::CreateCanvas("Canvas");
        canvas->GetComponent<CanvasScaler>()->SetScaleMode(ScaleMode::ConstantPixelSize);
        root = canvas->GetComponent<RectTransform>();
    }
    void TearDown() override {
        desktop.Close();
        Screen::Reset();
    }

    // An image whose rect spans [x, x + w) x [y, y + h) in pixels from the bottom-left.
    platform::Image* At(float x, float y, float w, float h, Color color = Color(1)) {
        platform::Image* image = UiFactory::CreateImage("Image", *root, color);
        image->GetRectTransform()->Set(Vec2(0), Vec2(0), Vec2(0), Vec2(x, y), Vec2(w, h));
        return image;
    }
    // The colour at a point given from the bottom-left, as 0xRRGGBB.
    uint32_t Pixel(int x, int y) { return Rgb(frame.At(x, kSize - 1 - y)); }

    void Draw() {
        engine.Step(1.0f / 60);
        desktop.GetRenderer().Draw(engine);
        frame = desktop.GetRenderer().ReadFrame();
    }

    platform_gfx::Desktop desktop;
    RectTransform* root = nullptr;
    RgbaImage frame;
};

std::shared_ptr<Sprite> MakeSprite(SpriteShape shape) {
    auto s = std::make_shared<Sprite>();
    s->name = "test";
    s->shape = shape;
    return s;
}

TEST_F(UiRendererTest, SpritesDrawTheirShapeStripesAndFill) {
    // A circle: its centre is drawn, its rect's corner is not.
    platform::Image* circle = At(10, 10, 80, 80);
    auto round = MakeSprite(SpriteShape::Circle);
    round->fill = Color(1, 0, 0, 1);
    circle->SetSprite(round);
    // A flag of three horizontal bands, the first on top.
    platform::Image* flag = At(110, 10, 80, 90);
    auto stripes = MakeSprite(SpriteShape::Rect);
    stripes->stripes = {Color(1, 0, 0, 1), Color(1, 1, 1, 1), Color(0, 0, 1, 1)};
    flag->SetSprite(stripes);
    // A radial fill of a quarter, clockwise from the top: the top-right quadrant.
    platform::Image* pie = At(10, 110, 80, 80, Color(0, 1, 0, 1));
    pie->SetType(ImageType::Filled);
    pie->SetFillMethod(FillMethod::Radial360);
    pie->SetFillOrigin(FillOrigin::Top);
    pie->SetFillAmount(0.25f);
    // A horizontal fill from the right, clipped by a mask to its lower half.
    GameObject* maskObject = GameObject::Create("Mask", &root->transform());
    RectTransform* mask = maskObject->AddComponent<RectTransform>();
    mask->Set(Vec2(0), Vec2(0), Vec2(0), Vec2(110, 110), Vec2(80, 40));
    maskObject->AddComponent<RectMask2D>();
    platform::Image* bar = UiFactory::CreateImage("Bar", *mask, Color(1, 1, 0, 1));
    bar->GetRectTransform()->Set(Vec2(0), Vec2(0), Vec2(0), Vec2(0), Vec2(80, 80));
    bar->SetType(ImageType::Filled);
    bar->SetFillOrigin(FillOrigin::Right);
    bar->SetFillAmount(0.5f);
    Draw();

    EXPECT_EQ(Pixel(50, 50), 0xFF0000u);
    EXPECT_NE(Pixel(13, 13), 0xFF0000u);
    EXPECT_EQ(Pixel(150, 95), 0xFF0000u);
    EXPECT_EQ(Pixel(150, 55), 0xFFFFFFu);
    EXPECT_EQ(Pixel(150, 15), 0x0000FFu);
    EXPECT_EQ(Pixel(70, 170), 0x00FF00u);
    EXPECT_NE(Pixel(30, 170), 0x00FF00u);
    EXPECT_NE(Pixel(70, 130), 0x00FF00u);
    EXPECT_EQ(Pixel(180, 120), 0xFFFF00u); // right half, inside the mask
    EXPECT_NE(Pixel(120, 120), 0xFFFF00u); // left half: not filled
    EXPECT_NE(Pixel(180, 170), 0xFFFF00u); // above the mask

    const std::string path = (std::filesystem::temp_directory_path() / "stompix-ui-test.png").string();
    std::string error;
    EXPECT_TRUE(platform_gfx::WritePng(frame, path, error)) << error;
}

TEST_F(UiRendererTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    At(20, 20, 100, 100, Color(1, 0, 0, 1));
    At(60, 60, 100, 100, Color(0, 0, 1, 1)); // a later sibling: over the first
    Canvas* cover = UiFactory::CreateCanvas("Cover", 50);
    cover->GetComponent<CanvasScaler>()->SetScaleMode(ScaleMode::ConstantPixelSize);
    platform::Image* veil =
        UiFactory::CreateImage("Veil", *cover->GetComponent<RectTransform>(), Color(0, 1, 0, 1));
    veil->GetRectTransform()->Set(Vec2(0), Vec2(0), Vec2(0), Vec2(100, 0), Vec2(100, 50));
    Draw();
    EXPECT_EQ(Pixel(40, 90), 0xFF0000u);
    EXPECT_EQ(Pixel(90, 90), 0x0000FFu);
    EXPECT_EQ(Pixel(110, 30), 0x00FF00u); // the cover canvas over both
}

} // namespace
