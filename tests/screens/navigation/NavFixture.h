/*
 * Builds the navigation scene for each test and clears the shared navigation, event and clock
 * state both before and after it, so that no test sees what another left. The helpers create views
 * inactive under their manager's object and enter them in that manager's definitions. Settle then
 * runs the managers' Start, after which the views can be opened. Engine time moves with Advance,
 * but the navigation clock reads `utc`, which changes only when a test assigns it.
 */
#pragma once
// A scene with the three navigation managers under one canvas, a backdrop, and helpers to add
// panels, popups and overlays; on the manual clock, with the loggers switched on and captured.
#include "foundation/DebugModeOn.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "screens/navigation/BlackenManager.h"
#include "screens/navigation/Nav.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace navtest {

using namespace platform;
using namespace vantor;

/// A popup that counts its restores and remembers what it was restored with.
class TestPopup : public PopupView {
public:
    // Records the call before passing it on, so the count and the argument are kept whatever the
    // base class does with them.
    void Restore(const std::any& info) override {
        ++restores;
        lastRestoreArgs = info;
        PopupView::Restore(info);
    }
    int restores = 0;
    std::any lastRestoreArgs;
};

// Adds no behaviour; it gives tests a distinct type to look up, as with
// `GetDefinition<TestPanel>()`.
class TestPanel : public PanelView {};
class TestOverlay : public OverlayView {};

class NavTest : public testsupport::EngineTest {
protected:
    // The base class has already booted the empty scene, and the log capture member already
    // exists, so messages logged while the managers are built are captured too.
    NavTest() {
        Nav::Reset();
        Screen::Reset();
        EventSystem::Current().Reset();
        // The source captures this fixture, so the destructor has to replace it before `utc` goes
        // away.
        NavigationClock::SetSource([this] { return utc; });
        Canvas* canvas = UiFactory::CreateCanvas("Navigation", 10);
        root = canvas->GetComponent<RectTransform>();
        panels = UiFactory::CreateRect("Panels", *root)->gameObject().AddComponent<PanelManager>();
        popups = UiFactory::CreateRect("Popups", *root)->gameObject().AddComponent<PopupManager>();
        overlays = UiFactory::CreateRect("Overlays", *root)->gameObject().AddComponent<OverlayManager>();
        for (GameObject* o : {&panels->gameObject(), &popups->gameObject(), &overlays->gameObject()}) {
            UiFactory::Stretch(*RectTransform::Of(*o));
        }
        backdropImage = UiFactory::CreateRect("Backdrop", *root)->gameObject().AddComponent<RawImage>();
        UiFactory::Stretch(*backdropImage->GetRectTransform());
        backdropImage->SetColor(Color(0, 0, 0, 0.6f));
        // Starts hidden; AddBackdrop hands both the object and its image to the BlackenManager.
        backdropImage->gameObject().SetActive(false);
    }
    ~NavTest() override {
        Nav::Reset();
        // Drops the function that points into this fixture; a later clock read would otherwise use
        // a destroyed object.
        NavigationClock::SetSource({});
        EventSystem::Current().Reset();
    }

    /// Adds the backdrop manager (after the views exist, as in a scene).
    BlackenManager* AddBackdrop(std::vector<NonBlockedObjectInfo> lifted = {}) {
        GameObject* holder = GameObject::Create("Blacken", &root->transform());
        // The holder stays inactive until Configure has run, so the manager never becomes active
        // without its references.
        holder->SetActive(false);
        auto* blacken = holder->AddComponent<BlackenManager>();
        blacken->Configure(&popups->gameObject(), &overlays->gameObject(), &backdropImage->gameObject(),
                           backdropImage, std::move(lifted));
        holder->SetActive(true);
        return blacken;
    }

    // The type string serves as both the object's name and the key that Open expects. Call this
    // before Settle, because Start maps the views.
    template <class T = TestPanel>
    T* AddPanel(const std::string& type) {
        auto* view = AddView<T>(type, panels->gameObject());
        panels->AddDefinition(type, view);
        return view;
    }
    template <class T = TestPopup>
    T* AddPopup(const std::string& type, bool withCloseButton = true) {
        auto* view = AddView<T>(type, popups->gameObject());
        if (withCloseButton) {
            Button* close = UiFactory::CreateButton("Close", *RectTransform::Of(view->gameObject()));
            UiFactory::Place(*close->GetComponent<RectTransform>(), {300, 300}, {100, 100});
            // The button is assigned while the popup is still inactive and before its manager
            // knows it. Without a close button the field is left untouched.
            view->CloseButton = close;
        }
        popups->AddDefinition(type, view);
        return view;
    }
    template <class T = TestOverlay>
    T* AddOverlay(const std::string& type) {
        auto* view = AddView<T>(type, overlays->gameObject());
        overlays->AddDefinition(type, view);
        return view;
    }

    /// Lets the managers start (their Start maps the views) after the views are added.
    void Settle(float seconds = 0.1f) { engine.Advance(seconds); }

    /// The content type of the active popup, "" when none.
    std::string ActivePopup() const {
        const ContentBase* view = popups->ActiveView.Get();
        return view ? view->ContentType : "";
    }

    /// Records every popup that reports Opened, in order.
    void RecordPopupOpenings() {
        // Only openings after this call are recorded, so subscribe before registering the popups
        // under test.
        popups->Opened.Subscribe([this](const std::string& type) { opened.push_back(type); });
    }

    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture logs;
    // A fixed start, 24 * 365 * 50 = 438,000 hours past the clock's zero point, keeps results
    // independent of the real date. Tests add to it to let navigation time pass.
    NavigationClock::TimePoint utc = NavigationClock::TimePoint(std::chrono::hours(24 * 365 * 50));
    // These pointers are set in the constructor and not deleted here; the objects belong to the
    // scene.
    RectTransform* root;
    PanelManager* panels;
    PopupManager* popups;
    OverlayManager* overlays;
    RawImage* backdropImage;
    // Stays empty unless the test calls RecordPopupOpenings.
    std::vector<std::string> opened;

private:
    // Creates the view but does not register it; the public helpers do that with the manager that
    // matches the parent.
    template <class T>
    T* AddView(const std::string& type, GameObject& parent) {
        RectTransform* rect = UiFactory::CreateRect(type, *RectTransform::Of(parent));
        UiFactory::Place(*rect, {0, 0}, {800, 800});
        rect->gameObject().AddComponent<Image>()->SetColor(Color(1, 1, 1, 1));
        T* view = rect->gameObject().AddComponent<T>();
        // Views begin hidden, so an active object later in a test shows that a manager opened it.
        rect->gameObject().SetActive(false);
        return view;
    }
};

} // namespace navtest
