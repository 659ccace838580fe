/*
 * Drives the UI event system with made-up pointer input and checks which object is hit and which
 * handlers run, in what order. Tests build canvases, images and buttons under one root canvas,
 * then send taps, presses, moves and releases at points given relative to the centre. Results are
 * read from raycasts, from click counters, or from a log shared by the recorders, so the order of
 * events across several objects can be compared as one list.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Records every pointer event it receives, as "<name>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The log belongs to the test and is not owned here, so it has to outlive the component.
    explicit Recorder(std::vector<std::string>* log) : _log(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    // Adds the horizontal movement of this one event, cut to a whole number, so the log shows that
    // deltas are per move and not totals.
    void OnDrag(PointerEventData& e) override { Add("drag" + std::to_string(static_cast<int>(e.delta.x))); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }

private:
    void Add(const std::string& what) { _log->push_back(name() + ":" + what); }
    std::vector<std::string>* _log;
};

// Holds the root canvas that tests build on and the log that their recorders write to.
class EventSystemTest : public testsupport::UiTest {
protected:
    EventSystemTest() : root(&RectOf(UiFactory::CreateCanvas("Canvas"))) {}

    // The position is an offset from the parent's centre, so {0, 0} puts the box in the middle of
    // its parent.
    Image* Box(const std::string& name, RectTransform& parent, Vec2 pos, Vec2 size) {
        Image* image = UiFactory::CreateImage(name, parent);
        UiFactory::Place(*image->GetRectTransform(), pos, size);
        return image;
    }
    Recorder* Record(Graphic* g) { return g->gameObject().AddComponent<Recorder>(&log); }

    // The middle of the root canvas in pointer coordinates: a box placed there at {0, 0} is hit at
    // this point.
    static Vec2 Centre() { return {562.5f, 1218}; }
    RectTransform* root;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, TapOnButtonClicksOnceAndReleaseElsewhereDoesNot) {
    Button* button = UiFactory::CreateButton("Play", *root);
    UiFactory::Place(*button->GetComponent<RectTransform>(), {0, 0}, {300, 120});
    int clicks = 0;
    button->OnClick.Subscribe([&] { ++clicks; });

    events.Tap(Centre());
    EXPECT_EQ(clicks, 1);

    events.PointerDown(Centre());
    // The button is 300 wide and ends 150 from the centre, so a release at 400 is well outside it.
    events.PointerUp(Centre() + Vec2(400, 0)); // released off the button
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    events.Tap(Centre());
    EXPECT_EQ(clicks, 1);
    // The button's own switch is turned back on first, so the last check depends on the
    // CanvasGroup alone.
    button->SetInteractable(true);
    button->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    events.Tap(Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstHandlerUpTheChain) {
    Button* button = UiFactory::CreateButton("Play", *root);
    UiFactory::Place(*button->GetComponent<RectTransform>(), {0, 0}, {300, 120});
    // The button's label covers it and takes the hit; the click still reaches the button.
    Image* face = Box("Face", *button->GetComponent<RectTransform>(), {0, 0}, {280, 100});
    int clicks = 0;
    button->OnClick.Subscribe([&] { ++clicks; });
    // Guards the point of the test: if the ray hit the button directly, the click would prove
    // nothing about bubbling.
    ASSERT_EQ(events.Raycast(Centre()), &face->gameObject());
    events.Tap(Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, SortingOrderAndSiblingOrderDecideWhatIsHit) {
    Image* back = Box("Back", *root, {0, 0}, {500, 500});
    Image* front = Box("Front", *root, {0, 0}, {200, 200});
    EXPECT_EQ(events.Raycast(Centre()), &front->gameObject());
    // Front reaches 100 from the centre and Back 250, so 200 to the side is over Back alone. At
    // the centre the later sibling wins.
    EXPECT_EQ(events.Raycast(Centre() + Vec2(200, 0)), &back->gameObject());

    // A canvas with a higher sorting order is on top, even though it was made first... or later.
    Canvas* low = UiFactory::CreateCanvas("Low", -5);
    Image* under = Box("Under", RectOf(low), {0, 0}, {1000, 1000});
    EXPECT_EQ(events.Raycast(Centre()), &front->gameObject());
    Canvas* high = UiFactory::CreateCanvas("High", 10);
    Image* over = Box("Over", RectOf(high), {0, 0}, {50, 50});
    EXPECT_EQ(events.Raycast(Centre()), &over->gameObject());
    // This point is 462.5 left of the centre and 1118 below it. The largest box reaches 500 each
    // way, so it is within its width but far below it.
    EXPECT_EQ(events.Raycast({100, 100}), nullptr);
    EXPECT_EQ(events.Raycast(Centre() + Vec2(400, 0)), &under->gameObject());

    // A nested canvas that overrides sorting is its own layer.
    RectTransform* nest = UiFactory::CreateRect("Nest", *root);
    // While it overrides sorting, this canvas competes with its own order of 20, above the 10 of
    // "High", although its parent canvas lies below that one.
    Canvas* nested = nest->gameObject().AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(20);
    Image* popup = Box("Popup", *nest, {0, 0}, {50, 50});
    EXPECT_EQ(events.Raycast(Centre()), &popup->gameObject());
    nested->SetOverrideSorting(false); // back inside the root canvas's layer, under "High"
    EXPECT_EQ(events.Raycast(Centre()), &over->gameObject());
}

TEST_F(EventSystemTest, HiddenBlockedAndClippedGraphicsAreNotHit) {
    Image* back = Box("Back", *root, {0, 0}, {500, 500});
    Image* front = Box("Front", *root, {0, 0}, {200, 200});
    front->gameObject().SetActive(false);
    EXPECT_EQ(events.Raycast(Centre()), &back->gameObject());
    front->gameObject().SetActive(true);
    front->SetRaycastTarget(false);
    EXPECT_EQ(events.Raycast(Centre()), &back->gameObject());
    front->SetRaycastTarget(true);
    // The alpha stays at 0 for the next check, so when the hit then falls through to Back, the
    // CanvasGroup is the cause.
    front->SetAlpha(0); // a transparent catcher still catches
    EXPECT_EQ(events.Raycast(Centre()), &front->gameObject());
    front->gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(events.Raycast(Centre()), &back->gameObject());

    // A mask clips its children's hit area to its own rect.
    RectTransform* window = UiFactory::CreateRect("Window", *root);
    UiFactory::Place(*window, {0, -600}, {100, 100});
    window->gameObject().AddComponent<RectMask2D>();
    // The row is 400 tall in a window of 100: it spans -800 to -400 from the centre, the window
    // -650 to -550. A point at -750 is on the row but outside the mask, and exempting the row from
    // masking makes it hittable again.
    Image* row = Box("Row", *window, {0, 0}, {100, 400});
    EXPECT_EQ(events.Raycast(Centre() + Vec2(0, -600)), &row->gameObject());
    EXPECT_EQ(events.Raycast(Centre() + Vec2(0, -750)), nullptr);
    row->SetMaskable(false);
    EXPECT_EQ(events.Raycast(Centre() + Vec2(0, -750)), &row->gameObject());
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndEndsOnRelease) {
    Image* pad = Box("Pad", *root, {0, 0}, {600, 600});
    Record(pad);
    events.PointerDown(Centre());
    events.PointerMove(Centre() + Vec2(6, 0)); // below the 10 px threshold
    // At 12 px the threshold is passed, so begin and the first drag both come from this move. The
    // delta runs from the previous move, 12 - 6 = 6, though that move sent no event itself.
    events.PointerMove(Centre() + Vec2(12, 0));
    events.PointerMove(Centre() + Vec2(20, 0));
    // The pad takes both the press and the drag, so releasing over it still clicks. The click
    // falls between up and the end of the drag.
    events.PointerUp(Centre() + Vec2(20, 0));
    events.PointerLeave();
    const std::vector<std::string> expected = {"Pad:enter", "Pad:down",  "Pad:begin",
                                               "Pad:drag6", "Pad:drag8", "Pad:up",
                                               "Pad:click", "Pad:end",   "Pad:exit"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, ADragTakenByAnotherObjectCancelsTheClick) {
    // A list that drags, with a button on it that clicks.
    Image* list = Box("List", *root, {0, 0}, {600, 600});
    Record(list);
    Button* item = UiFactory::CreateButton("Item", *list->GetRectTransform());
    UiFactory::Place(*item->GetComponent<RectTransform>(), {0, 0}, {200, 100});
    int clicks = 0;
    item->OnClick.Subscribe([&] { ++clicks; });
    events.PointerDown(Centre());
    // The button takes the press, but the drag goes up to the list, the nearest object that
    // handles one.
    events.PointerMove(Centre() + Vec2(0, 30));
    // The release is back over the button, so the missing click comes from the drag and not from
    // where the pointer ended.
    events.PointerUp(Centre());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(item->IsPointerDown()); // it was told the press is over
    EXPECT_NE(std::find(log.begin(), log.end(), "List:begin"), log.end());
}

TEST_F(EventSystemTest, EnterAndExitFollowTheHoveredObjectAndItsParents) {
    Image* panel = Box("Panel", *root, {0, 0}, {600, 600});
    Image* inner = Box("Inner", *panel->GetRectTransform(), {0, 0}, {100, 100});
    Record(panel);
    Record(inner);
    events.PointerMove(Centre() + Vec2(200, 0)); // over the panel only
    events.PointerMove(Centre());                // into the inner box: the panel stays entered
    events.PointerMove(Centre() + Vec2(500, 0)); // out of both
    // Crossing into the child gives no exit for the panel, because the child lies inside it. On
    // leaving both, the child is told first.
    const std::vector<std::string> expected = {"Panel:enter", "Inner:enter", "Inner:exit", "Panel:exit"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, AHandlerMayHideItsObjectWhileHandling) {
    Button* button = UiFactory::CreateButton("Close", *root);
    UiFactory::Place(*button->GetComponent<RectTransform>(), {0, 0}, {200, 200});
    Image* below = Box("Below", *root, {0, 0}, {400, 400});
    // Below was created later and would lie on top of the button; moving it to the front of the
    // sibling list puts it behind.
    below->transform().SetAsFirstSibling();
    Record(below);
    button->OnClick.Subscribe([&] { button->gameObject().SetActive(false); });
    events.Tap(Centre());
    EXPECT_FALSE(button->gameObject().ActiveSelf());
    // The button is hidden now, so the same tap reaches the image that it covered.
    events.Tap(Centre());
    EXPECT_NE(std::find(log.begin(), log.end(), "Below:click"), log.end());
}

TEST_F(EventSystemTest, MultiTouchOffIgnoresFurtherFingers) {
    Image* pad = Box("Pad", *root, {0, 0}, {600, 600});
    Record(pad);
    events.SetMultiTouchEnabled(false);
    // Pointer 1 is ignored here even though no other pointer is down: with multi-touch off the id
    // decides, not the number of fingers.
    events.PointerDown(Centre(), 1);
    EXPECT_TRUE(log.empty());
    events.SetMultiTouchEnabled(true);
    events.PointerDown(Centre(), 1);
    EXPECT_TRUE(events.IsPressed(1));
    EXPECT_FALSE(events.IsPressed(0));
}

} // namespace
