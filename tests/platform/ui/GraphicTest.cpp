/*
 * Checks when an image reports that it hides the whole screen. A table pairs a named change with
 * the expected answer; the loop builds a canvas, a holder and an image, both stretched to the full
 * screen, applies the change and asks CoversScreen. Changes may hit the canvas, the holder or the
 * image, so inherited fading, clipping and activity count too. A second test asks the same of a
 * stretched text.
 */
#include "UiFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

class GraphicTest : public testsupport::UiTest {};

// A full-screen plain colour hides the whole screen; anything that lets a pixel of what lies
// below show through does not.
TEST_F(GraphicTest, CoversScreenOnlyWhenEveryPixelIsPaintedOpaque) {
    struct Case {
        std::string name;
        std::function<void(Canvas&, RectTransform& holder, Image&)> change;
        bool covers;
    };
    const std::vector<Case> cases = {
        {"stretched plain colour", [](Canvas&, RectTransform&, Image&) {}, true},
        {"larger than the screen, turned a little",
         [](Canvas&, RectTransform&, Image& image) {
             // The margin must outlast the turn. On the 1125 x 2436 screen the image is 1925 x
             // 3236; at 5 degrees a screen corner lies at most about 667 across and 1262 up in the
             // image's own axes, within its half size of 962.5 x 1618.
             RectTransform& r = *image.GetRectTransform();
             r.SetSizeDelta({800, 800});
             r.transform().SetLocalRotation(math::Euler(0, 0, 5));
         },
         true},
        {"turned so a corner shows",
         [](Canvas&, RectTransform&, Image& image) {
             // Without the margin the same corner needs about 667 across, but the half width is
             // 562.5.
             image.GetRectTransform()->transform().SetLocalRotation(math::Euler(0, 0, 5));
         },
         false},
        {"one pixel short",
         [](Canvas&, RectTransform&, Image& image) {
             // On stretched anchors the size delta is added to the parent's size, so the image is
             // 2435 high on a 2436 screen.
             image.GetRectTransform()->SetSizeDelta({0, -1});
         },
         false},
        {"alpha below 1", [](Canvas&, RectTransform&, Image& image) { image.SetAlpha(0.99f); }, false},
        {"faded by a group above",
         [](Canvas&, RectTransform& holder, Image&) {
             holder.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
         },
         false},
        {"a sprite",
         [](Canvas&, RectTransform&, Image& image) {
             auto sprite = std::make_shared<Sprite>();
             sprite->shape = SpriteShape::Circle;
             image.SetSprite(sprite);
         },
         false},
        {"filled in part",
         [](Canvas&, RectTransform&, Image& image) {
             image.SetType(ImageType::Filled);
             image.SetFillAmount(0.5f);
         },
         false},
        {"filled to the end",
         [](Canvas&, RectTransform&, Image& image) {
             image.SetType(ImageType::Filled);
             image.SetFillAmount(1);
         },
         true},
        {"clipped by a mask",
         [](Canvas&, RectTransform& holder, Image&) {
             holder.SetSizeDelta({-200, 0});
             holder.gameObject().AddComponent<RectMask2D>();
         },
         false},
        {"disabled", [](Canvas&, RectTransform&, Image& image) { image.SetEnabled(false); }, false},
        {"object inactive",
         [](Canvas&, RectTransform& holder, Image&) { holder.gameObject().SetActive(false); }, false},
        {"on a world-space canvas",
         [](Canvas& canvas, RectTransform&, Image&) { canvas.SetRenderMode(RenderMode::WorldSpace); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = UiFactory::CreateCanvas("Canvas");
        RectTransform* holder = UiFactory::CreateRect("Holder", RectOf(canvas));
        UiFactory::Stretch(*holder);
        Image* image = UiFactory::CreateImage("Cover", *holder, Color(0.1f, 0.1f, 0.2f, 1));
        UiFactory::Stretch(*image->GetRectTransform());
        // The change has to come after both Stretch calls, so that its size deltas count from
        // full-screen anchors.
        c.change(*canvas, *holder, *image);
        EXPECT_EQ(image->CoversScreen(), c.covers);
        // Switched off as well as destroyed, so this canvas is inactive when the next case builds
        // its own.
        canvas->gameObject().SetActive(false);
        GameObject::Destroy(&canvas->gameObject());
    }
}

TEST_F(GraphicTest, ATextNeverCoversTheScreen) {
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Label* label = UiFactory::CreateLabel("Text", RectOf(canvas), "WWWW");
    UiFactory::Stretch(*label->GetRectTransform());
    EXPECT_FALSE(label->CoversScreen());
}

} // namespace
