/*
 * Tests the controller that shows one tutorial hint at a time, and the gestures that finish each
 * hint. The fixture registers a drag and a tap hint on a canvas; a test plays one by type, then
 * raises the input hub's static events in place of a real touch. A gesture marks the hint as
 * clicked at once, but the controller closes it on a later frame, so the tests step the engine
 * before they check the completion callback or the active hint.
 */
#include "flow/TutorialController.h"

#include "fighters/InputController.h"
#include "flow/DragTutorial.h"
#include "flow/HoldTutorial.h"
#include "flow/TapTutorial.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace stompix;

class TutorialTest : public testsupport::EngineTest {
protected:
    // The canvas has to exist before MakeHint runs, since the hints are created under it. Hold is
    // left unregistered here, so that one test can ask for an unknown type and another can add its
    // own hold hint.
    void SetUp() override {
        GameObject::Create("Input")->AddComponent<InputController>();
        canvas = UiFactory::CreateCanvas("Hints", 20);
        controller = GameObject::Create("Tutorials")->AddComponent<TutorialController>();
        drag = MakeHint<DragTutorial>("Drag");
        tap = MakeHint<TapTutorial>("Tap");
        std::vector<Transform*> path;
        // Two points 200 units apart form the path the drag hand follows, from left to right.
        for (float x : {-100.0f, 100.0f}) {
            auto* point = UiFactory::CreateRect("Point", *canvas->GetComponent<RectTransform>());
            point->SetAnchoredPosition({x, 0});
            path.push_back(&point->transform());
        }
        drag->SetPath(path);
        controller->Tutorials().Add(TutorialType::Drag, Ref<TutorialBase>(drag));
        controller->Tutorials().Add(TutorialType::Tap, Ref<TutorialBase>(tap));
    }
    template <class T>
    T* MakeHint(const std::string& name) {
        RectTransform* rect = UiFactory::CreateRect(name, *canvas->GetComponent<RectTransform>());
        // Deactivated before the component is added, so the hint does not wake until the
        // controller shows it, by which time its hand and caption are set.
        rect->gameObject().SetActive(false);
        T* hint = rect->gameObject().AddComponent<T>();
        hint->SetHandImage(UiFactory::CreateRect("Hand", *rect));
        hint->SetText(UiFactory::CreateLabel("Caption", *rect, "authored"));
        return hint;
    }
    Canvas* canvas = nullptr;
    TutorialController* controller = nullptr;
    DragTutorial* drag = nullptr;
    TapTutorial* tap = nullptr;
};

TEST_F(TutorialTest, PlayShowsTheHintAtItsHeightWithTheCaption) {
    // The last argument is the height: 100 becomes the anchored y, while x stays at 0.
    controller->Play(TutorialType::Drag, {}, "Use joystick to attack", 1.0f, 100.0f);
    EXPECT_EQ(controller->ActiveTutorial(), drag);
    EXPECT_TRUE(drag->gameObject().ActiveSelf());
    EXPECT_EQ(drag->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(0, 100));
    EXPECT_EQ(drag->Text()->Text(), "Use joystick to attack");
}

TEST_F(TutorialTest, AnEmptyCaptionKeepsTheAuthoredOne) {
    controller->Play(TutorialType::Tap);
    EXPECT_EQ(tap->Text()->Text(), "authored");
}

TEST_F(TutorialTest, ASecondPlayAndAnUnknownTypeAreRefused) {
    testsupport::LogCapture log;
    controller->Play(TutorialType::Drag);
    controller->Play(TutorialType::Tap);
    EXPECT_TRUE(log.Contains("There is a tutorial which is currently running!"));
    EXPECT_EQ(controller->ActiveTutorial(), drag);
    EXPECT_FALSE(tap->gameObject().ActiveSelf());
    controller->StopActiveTutorial();
    // The stop takes effect on a later frame. Without these steps the next Play would be refused
    // because the drag hint still runs, not because its type is unknown.
    engine.Step(0.02f);
    engine.Step(0.02f);
    controller->Play(TutorialType::Hold);
    EXPECT_TRUE(log.Contains("There is not a tutorial with type: type"));
}

TEST_F(TutorialTest, AFinishedDragHintClosesOnceAndALaterStopOnlyWarns) {
    testsupport::LogCapture log;
    int completed = 0;
    controller->Play(TutorialType::Drag, [&] { ++completed; });
    InputController::DragBegin.Invoke(Vec3(10, 10, 0));
    EXPECT_TRUE(drag->IsClicked);
    EXPECT_EQ(controller->ActiveTutorial(), drag); // closes on a later frame
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(controller->ActiveTutorial(), nullptr);
    EXPECT_FALSE(drag->gameObject().ActiveSelf());
    // A gesture and a stop after the hint has closed must not run the callback again: the count
    // stays at 1, and the stop leaves only a warning in the log.
    InputController::DragBegin.Invoke(Vec3(10, 10, 0));
    controller->StopActiveTutorial();
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.Contains("There is not an active tutorial!"));
}

TEST_F(TutorialTest, TheDragHandTravelsThePathOnceASecond) {
    controller->Play(TutorialType::Drag);
    const Vec3 start = drag->HandImage()->transform().Position();
    engine.Advance(0.5f, 0.01f);
    const Vec3 middle = drag->HandImage()->transform().Position();
    // Halfway through the one-second trip the hand must be more than 50 units along the 200-unit
    // path; the loose bound does not tie the test to an exact easing.
    EXPECT_GT(middle.x, start.x + 50);
    controller->StopActiveTutorial();
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_FALSE(drag->gameObject().ActiveSelf());
}

TEST_F(TutorialTest, APressFinishesTheTapHintAndResetsTheHand) {
    controller->Play(TutorialType::Tap);
    engine.Advance(0.3f);
    // The hand shrinks as it presses, so a scale below 1 shows that the animation is under way
    // when the press arrives.
    EXPECT_LT(tap->HandImage()->transform().LocalScale().x, 1.0f);
    InputController::PointerDown.Invoke(Vec2(5, 5));
    EXPECT_TRUE(tap->IsClicked);
    // No frame is stepped after the press, so the event handler itself must restore the hand's
    // scale.
    EXPECT_EQ(tap->HandImage()->transform().LocalScale(), Vec3(1));
}

TEST_F(TutorialTest, TheHoldHintPressesItsPointUntilAPress) {
    auto* hold = MakeHint<HoldTutorial>("Hold");
    RectTransform* point = UiFactory::CreateRect("HoldPoint", *hold->GetComponent<RectTransform>());
    // The hold hint needs a point besides its hand and caption; it is set before the hint is
    // registered and played.
    hold->SetHoldPoint(point);
    controller->Tutorials().Add(TutorialType::Hold, Ref<TutorialBase>(hold));
    controller->Play(TutorialType::Hold, {}, "", 2.0f);
    engine.Advance(0.45f + 0.3f, 0.01f); // the hand's dip (0.45 s at double speed), then the point grows
    // By now the hand is still pressed down, below 0.95, while the point has grown past 1.1, which
    // shows the two animations running one after the other.
    EXPECT_LT(hold->HandImage()->transform().LocalScale().x, 0.95f);
    EXPECT_GT(point->transform().LocalScale().x, 1.1f);
    InputController::PointerDown.Invoke(Vec2(1, 1));
    EXPECT_TRUE(hold->IsClicked);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(controller->ActiveTutorial(), nullptr);
    EXPECT_FALSE(hold->gameObject().ActiveSelf());
}

} // namespace
