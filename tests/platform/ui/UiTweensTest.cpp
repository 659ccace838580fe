/*
 * Runs tweens on UI elements by advancing the engine clock and checks the values they leave
 * behind, then checks the order in which graphics are collected for drawing. Tweens live in a
 * shared manager and not in the fixture, so the fixture clears them when a test ends.
 */
#include "platform/ui/UiTweens.h"

#include "UiFixture.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiDrawList.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class UiTweensTest : public testsupport::UiTest {
protected:
    UiTweensTest() : root(&RectOf(UiFactory::CreateCanvas("Canvas"))) {}
    ~UiTweensTest() override { TweenManager::Clear(); }
    RectTransform* root;
};

TEST_F(UiTweensTest, AnchoredPositionFadeAndFillReachTheirEnds) {
    Image* image = UiFactory::CreateImage("Bar", *root);
    RectTransform* rect = image->GetRectTransform();
    rect->SetAnchoredPosition({0, 225});
    UiTweens::AnchorPosY(*rect, 0, 0.35f).SetEase(Ease::InExpo);
    UiTweens::Fade(*image, 0.25f, 0.3f);
    image->SetType(ImageType::Filled);
    UiTweens::Fill(*image, 0.5f, 0.2f);
    engine.Advance(0.2f);
    // The fill has ended, but the move lasts 0.35 seconds and InExpo covers very little ground
    // early, so y is still well above 0.
    EXPECT_GT(rect->AnchoredPosition().y, 0);
    engine.Advance(0.3f);
    testsupport::ExpectNear(rect->AnchoredPosition(), {0, 0});
    EXPECT_FLOAT_EQ(image->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
}

TEST_F(UiTweensTest, RectTweensDieWithTheTransformKill) {
    RectTransform* rect = UiFactory::CreateRect("Box", *root);
    UiTweens::AnchorPosX(*rect, 300, 1);
    UiTweens::RotateZ(rect->transform(), 0, 360, 5).SetLoops(-1).SetEase(Ease::Linear);
    engine.Advance(0.5f);
    // Both tweens count as belonging to the transform, though one was started on the
    // RectTransform. The kill also ends the endless rotation.
    EXPECT_EQ(TransformTweens::Kill(rect->transform()), 2);
    const float x = rect->AnchoredPosition().x;
    engine.Advance(0.5f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, x);
}

TEST_F(UiTweensTest, DrawListIsBackToFrontAcrossCanvases) {
    Image* a = UiFactory::CreateImage("A", *root);
    Label* b = UiFactory::CreateLabel("B", *a->GetRectTransform(), "text");
    // Top is created before Bottom, so creation order alone would give the wrong list. Within a
    // canvas, a parent comes before its child.
    Canvas* top = UiFactory::CreateCanvas("Top", 5);
    Image* c = UiFactory::CreateImage("C", RectOf(top));
    Canvas* bottom = UiFactory::CreateCanvas("Bottom", -1);
    Image* d = UiFactory::CreateImage("D", RectOf(bottom));
    std::vector<UiDrawItem> items;
    UiDrawList::Collect(items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].graphic, d);
    EXPECT_EQ(items[1].graphic, a);
    EXPECT_EQ(items[2].graphic, b);
    EXPECT_EQ(items[3].graphic, c);
    EXPECT_EQ(items[3].sortingOrder, 5);
}

} // namespace
