/*
 * Checks how anchors, pivots, offsets and the canvas scale turn into screen rectangles, and how
 * they follow later changes. The fixture starts with a 1125 x 2436 screen, at which one canvas
 * unit is one pixel, so expected values can be worked out by hand; tests that call Screen::SetSize
 * multiply by the canvas scale. World y grows upwards from the bottom-left corner. Some tests read
 * a rectangle directly, while the frame-pass test steps the engine and reads bare Transforms.
 */
#include "UiFixture.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

using namespace platform;
using testsupport::ExpectNear;

namespace {

class RectTransformTest : public testsupport::UiTest {};

TEST_F(RectTransformTest, RootCanvasCoversTheScreenInPixels) {
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    RectTransform& root = RectOf(canvas);
    ExpectNear(root.Size(), {1125, 2436});
    const Rect world = root.WorldRect();
    ExpectNear(world.Min(), {0, 0});
    ExpectNear(world.Max(), {1125, 2436});
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheElement) {
    RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
    // Top bar: stretched across the top, 200 high, hanging from the top edge.
    RectTransform* bar = UiFactory::CreateRect("Bar", root);
    // The arguments are the two anchors, the pivot, the position and the size delta. The width is
    // 1125 - 100 = 1025 because x is stretched; the height is 200 because both y anchors are 1.
    // Centred on x = 562.5, the bar runs from 50 to 1075.
    bar->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 200});
    ExpectNear(bar->Size(), {1025, 200});
    Rect r = bar->WorldRect();
    ExpectNear(r.Min(), {50, 2236});
    ExpectNear(r.Max(), {1075, 2436});
    // A child in the bar's bottom-left corner, offset by (10, 20).
    RectTransform* icon = UiFactory::CreateRect("Icon", *bar);
    // The bar's bottom-left corner is at (50, 2236), so the icon starts at (60, 2256).
    UiFactory::Place(*icon, {0, 0}, {10, 20}, {50, 50});
    r = icon->WorldRect();
    ExpectNear(r.Min(), {60, 2256});
    ExpectNear(r.Max(), {110, 2306});
}

TEST_F(RectTransformTest, ScreenChangeRelaysOutAndScales) {
    RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
    RectTransform* box = UiFactory::CreateRect("Box", root);
    // Without an anchor argument the offset counts from the parent's centre.
    UiFactory::Place(*box, {0, 100}, {200, 100});

    Screen::SetSize(1080, 1920);
    // The scale is the geometric mean of the width and height ratios: the root of 0.96 x 0.788,
    // about 0.87. The box is then about 174 x 87 pixels, and its offset of 100 becomes 87.
    const float scale = std::sqrt((1080.0f / 1125.0f) * (1920.0f / 2436.0f));
    EXPECT_NEAR(root.GetComponent<Canvas>()->ScaleFactor(), scale, 1e-4f);
    const Rect r = box->WorldRect();
    ExpectNear(r.Center(), {540, 960 + 100 * scale}, 1e-2f);
    ExpectNear(r.Size(), {200 * scale, 100 * scale}, 1e-2f);
}

// What the renderer sees in the Transforms after the frame's layout pass, without any layout read:
// a child follows its resized parent, a child shown again catches up, a new screen size is laid
// out, and frames in which nothing changed keep the placement.
TEST_F(RectTransformTest, TheFramePassBringsTransformsUpToDateAfterChanges) {
    RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
    RectTransform* panel = UiFactory::CreateRect("Panel", root);
    UiFactory::Place(*panel, {0, 0}, {400, 400});
    // Anchor and pivot are both the top-right corner with no offset, so the child's position is
    // exactly the panel's corner and shows directly whether layout followed the panel.
    const auto topRight = [panel](const char* name) {
        RectTransform* r = UiFactory::CreateRect(name, *panel);
        r->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
        return r;
    };
    RectTransform* corner = topRight("Corner");
    RectTransform* hidden = topRight("Hidden");
    hidden->gameObject().SetActive(false);
    // Reads the Transform and not the RectTransform, whose getters could bring the layout up to
    // date and hide a missing frame pass.
    const auto at = [](RectTransform* r) { return Vec2(r->transform().Position()); };
    const Vec2 centre(1125 / 2.0f, 2436 / 2.0f);

    // The panel's corner moves from 200 to 300 units off the centre while one child is active and
    // the other is not.
    panel->SetSizeDelta({600, 600});
    engine.Step(0.02f);
    ExpectNear(at(corner), centre + Vec2(300));
    hidden->gameObject().SetActive(true);
    engine.Step(0.02f);
    ExpectNear(at(hidden), centre + Vec2(300));
    engine.Step(0.02f);
    ExpectNear(at(corner), centre + Vec2(300));

    Screen::SetSize(1080, 1920);
    engine.Step(0.02f);
    const float scale = root.GetComponent<Canvas>()->ScaleFactor();
    ExpectNear(at(corner), Vec2(540, 960) + Vec2(300 * scale), 1e-2f);
}

TEST_F(RectTransformTest, MovingTheTransformUpdatesTheAnchoredPosition) {
    RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
    RectTransform* box = UiFactory::CreateRect("Box", root);
    UiFactory::Place(*box, {0, 1}, {40, -60}, {10, 10});
    const Vec3 before = box->Position();
    // From the top-left anchor, (40, -60) moved by (15, 5) gives (55, -55). Canvas units equal
    // pixels here, so no scaling comes in.
    box->transform().SetPosition(before + Vec3(15, 5, 0));
    ExpectNear(box->AnchoredPosition(), {55, -55});
    // The anchored position keeps working afterwards.
    box->SetAnchoredPosition({0, 0});
    ExpectNear(Vec2(box->Position()), {0, 2436});
}

TEST_F(RectTransformTest, ReparentingKeepsTheScreenPlacement) {
    RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
    RectTransform* a = UiFactory::CreateRect("A", root);
    UiFactory::Place(*a, {-300, 0}, {100, 100});
    RectTransform* b = UiFactory::CreateRect("B", root);
    UiFactory::Place(*b, {300, 500}, {100, 100});
    RectTransform* child = UiFactory::CreateRect("Child", *a);
    UiFactory::Place(*child, {10, 10}, {20, 20});
    const Vec2 world = Vec2(child->Position());
    // The true argument keeps the world position. The child sits at (272.5, 1228) and the centre
    // of B is (862.5, 1718), so its new offset is (-590, -490).
    child->transform().SetParent(&b->transform(), true);
    ExpectNear(Vec2(child->Position()), world);
    ExpectNear(child->AnchoredPosition(), {-590, -490});
}

TEST_F(RectTransformTest, RotationAndScaleShapeTheHitArea) {
    RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
    RectTransform* bar = UiFactory::CreateRect("Bar", root);
    UiFactory::Place(*bar, {0, 0}, {400, 40});
    const Vec2 centre(562.5f, 1218);
    // The bar reaches 200 to the sides and 20 up and down, so a point 150 to the right hits until
    // the quarter turn swaps the two extents.
    EXPECT_TRUE(bar->ContainsScreenPoint(centre + Vec2(150, 0)));
    bar->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(bar->ContainsScreenPoint(centre + Vec2(150, 0)));
    EXPECT_TRUE(bar->ContainsScreenPoint(centre + Vec2(0, 150)));
    // A zero scale leaves no area, so even the centre must miss.
    bar->transform().SetLocalScale(Vec3(0));
    EXPECT_FALSE(bar->ContainsScreenPoint(centre));
}

TEST_F(RectTransformTest, ScalerBlendsWidthAndHeightInLogSpace) {
    CanvasScaler* scaler = GameObject::Create("S")->AddComponent<CanvasScaler>();
    struct Case {
        float match, width, height, expected;
    };
    // Match 0 follows the width and 1 the height. The last row has ratios 2 and 1, which blend at
    // 0.5 to the root of 2; a plain average would give 1.5.
    const Case cases[] = {
        {0, 2250, 4872, 2},   {1, 2250, 4872, 2},    {0, 562.5f, 2436, 0.5f},
        {1, 562.5f, 2436, 1}, {0.5f, 1125, 2436, 1}, {0.5f, 2250, 2436, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ScaleFactorFor(c.width, c.height), c.expected, 1e-4f)
            << c.match << " " << c.width;
    }
    // Expand keeps the whole reference on screen: a landscape window scales by its height and
    // has room at the sides; Shrink fills the screen with part of the reference.
    scaler->SetScreenMatchMode(ScreenMatchMode::Expand);
    // Expand takes the smaller ratio, here 600 / 2436 = 0.246 against 1024 / 1125 = 0.910. Shrink
    // takes the larger for the same window.
    EXPECT_NEAR(scaler->ScaleFactorFor(1024, 600), 600.0f / 2436, 1e-6f);
    EXPECT_NEAR(scaler->ScaleFactorFor(540, 2436), 0.48f, 1e-6f);
    scaler->SetScreenMatchMode(ScreenMatchMode::Shrink);
    EXPECT_NEAR(scaler->ScaleFactorFor(1024, 600), 1024.0f / 1125, 1e-6f);
    scaler->SetScaleMode(ScaleMode::ConstantPixelSize);
    scaler->SetConstantScaleFactor(3);
    EXPECT_FLOAT_EQ(scaler->ScaleFactorFor(100, 100), 3);
}

} // namespace
