/*
 * Drives the in-game HUD, consent overlay, scale helper, settings switch, release button and
 * praise word with simulated input and stepped time, then reads alphas, scales, texts and stored
 * player values. Tests that go through Nav set their bindings or device mode before
 * BuildNavigation and then fetch the live view by a cast; the others build a bare canvas or object
 * of their own. Animation checks depend on the seconds stepped just before them, so changing one
 * duration can shift the checks that follow it.
 */
#include "ScreenFixture.h"
#include "platform/device/Device.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiFactory.h"
#include "screens/ConsentOverlay.h"
#include "screens/GameContentTypes.h"
#include "screens/InGamePanel.h"
#include "screens/SettingsPopup.h"
#include "screens/SliderButton.h"
#include "screens/UIScaleUtility.h"
#include "screens/VanButton.h"
#include "screens/elements/SuccessWordsElement.h"

#include <algorithm>

namespace screentest {
namespace {

class CommonScreensTest : public ScreenTest {
protected:
    // The path is resolved from the view's own transform, and a path that finds no child gives
    // nullptr. Callers use the result directly, so the paths must match the child names in the
    // view.
    template <class T>
    T* FindUnder(Component& view, const std::string& path) {
        Transform* t = view.transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
};

TEST_F(CommonScreensTest, HitFlashRestartsFromZeroAndNeverPassesSevenTenths) {
    Event<> damage;
    // The binding holds the address of a local event, so it must be set before the panel opens and
    // is usable only while this test body runs.
    ScreenBindings::PlayerTakeDamage = &damage;
    BuildNavigation();
    player.SetPlayerLevel(12);
    Nav::Panel()->Open(GameContentTypes::InGamePanel);
    auto* hud = dynamic_cast<InGamePanel*>(Nav::Panel()->ActivePanelView());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(FindUnder<Label>(*hud, "level")->Text(), "LEVEL 12");
    Image* flash = FindUnder<Image>(*hud, "damage");
    float highest = 0;
    // Alpha is sampled after every frame because one long step could jump over the peak. The
    // maximum is kept across calls, so it covers the interrupted hit as well as the restarted one.
    auto run = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            engine.Step(1.0f / 60);
            highest = std::max(highest, flash->Alpha());
        }
    };
    damage.Invoke();
    run(0.2f);
    const float before = flash->Alpha();
    EXPECT_GT(before, 0.3f);
    damage.Invoke(); // a second hit within 0.3 s
    // No step lies between the hit and this check, so the reset to zero has to happen inside
    // Invoke itself.
    EXPECT_FLOAT_EQ(flash->Alpha(), 0);
    run(1.0f);
    // The first bound forbids overshoot, with a little room for float error; the second proves the
    // peak is really reached, allowing for frames that fall just beside it.
    EXPECT_LE(highest, 0.7f + 1e-4f);
    EXPECT_NEAR(highest, 0.7f, 0.02f);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0);
    // In slow motion it keeps its real-time pace: gone 0.6 s after the hit, not 12 s.
    Time::SetTimeScale(0.05f);
    damage.Invoke();
    // At scale 0.05 these 0.3 s are only 0.015 s of scaled time, so an alpha near 0.7 shows that
    // the flash counts unscaled seconds. The next 0.35 s brings the total to 0.65 s, just past the
    // 0.6 s end.
    run(0.3f);
    EXPECT_NEAR(flash->Alpha(), 0.7f, 0.05f);
    run(0.35f);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0);
    Time::SetTimeScale(1);
    // Closed, the panel no longer listens.
    Nav::Panel()->Close();
    EXPECT_EQ(damage.Count(), 0u);
}

TEST_F(CommonScreensTest, ConsentOpensOnlyTheLinkUnderTheFinger) {
    Device::SetUrlOpeningMode(UrlOpening::Record);
    BuildNavigation();
    Nav::Overlay()->Open(std::make_shared<OverlayParams>("ConsentOverlay", false, true, false));
    auto* consent = dynamic_cast<ConsentOverlay*>(Nav::Overlay()->ActiveOverlayView());
    ASSERT_NE(consent, nullptr);
    Label* text = FindUnder<Label>(*consent, "text");
    // Counting from here keeps links recorded earlier out of the result.
    const size_t before = Device::OpenedUrls().size();
    EventSystem::Current().Tap(Vec2(text->GetRectTransform()->Position()) + Vec2(0, 400)); // above the text
    EventSystem::Current().Tap({20, 20});
    EXPECT_EQ(Device::OpenedUrls().size(), before);
    // Fragment rectangles are in the label's local space, while Tap takes a screen position, so
    // the centre goes through this matrix first.
    const Mat4& toScreen = text->transform().LocalToWorldMatrix();
    for (const TextFragment& f : text->Layout().fragments) {
        if (f.link == "https://example.com/stompix/privacy") {
            // Stops at the first match, since a link split over several fragments would otherwise
            // be tapped more than once and break the count of one. If no fragment matches, nothing
            // is tapped and the assertion below fails.
            EventSystem::Current().Tap(Vec2(toScreen * Vec4(f.rect.Center(), 0, 1)));
            break;
        }
    }
    ASSERT_EQ(Device::OpenedUrls().size(), before + 1);
    EXPECT_EQ(Device::OpenedUrls().back(), "https://example.com/stompix/privacy");
}

TEST_F(CommonScreensTest, ScaleUtilityFollowsTheAspectRatioWithinItsClamps) {
    GameObject* holder = GameObject::Create("Scaled");
    // Starts inactive so that each activation in the loop applies the factor for the size set just
    // before it.
    holder->SetActive(false);
    auto* scale = holder->AddComponent<UIScaleUtility>();
    struct Case {
        int width, height;
        float factor;
    };
    // The factor is the screen's width/height over 1125/2436, held between 0.5 and 1.7. For 2436 x
    // 1125 the raw value is about 4.69, cut to 1.7; for 500 x 4000 it is about 0.27, raised to
    // 0.5.
    const Case cases[] = {
        {1080, 1920, (1080.0f / 1920) / (1125.0f / 2436)}, {2436, 1125, 1.7f}, {500, 4000, 0.5f}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(scale->Factor(), c.factor, 1e-4f);
        holder->SetActive(true);
        EXPECT_NEAR(holder->transform().LocalScale().x, c.factor, 1e-4f);
        holder->SetActive(false);
        EXPECT_FLOAT_EQ(holder->transform().LocalScale().x, 1); // put back when disabled
    }
    EXPECT_NEAR(cases[0].factor, 1.218f, 1e-3f);
}

TEST_F(CommonScreensTest, SoundSwitchStartsOffAndTogglesTheStoredSetting) {
    std::vector<float> volumes;
    ScreenBindings::SetMasterVolume = [&](float v) { volumes.push_back(v); };
    BuildNavigation();
    auto* settings = dynamic_cast<SettingsPopup*>(Nav::Popup()->GetPopupView("SettingsPopup"));
    ASSERT_NE(settings, nullptr);
    SliderButton* sound = settings->AudioButton();
    int offRuns = 0;
    int clicks = 0;
    sound->OnDisableEvents.Subscribe([&] { ++offRuns; });
    sound->OnClickEvents.Subscribe([&] { ++clicks; });
    // Initialize runs the off and click handlers at once although nobody clicked, which is how the
    // starting state reaches the player and the volume. The exact list {0} also shows that
    // building the navigation sent no volume of its own.
    sound->Initialize(false);
    EXPECT_EQ(offRuns, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(player.SoundEnabled());
    EXPECT_EQ(volumes, std::vector<float>{0});
    Transform& track = sound->transform();
    EXPECT_FALSE(track.Find("onKnob")->gameObject().ActiveSelf());
    EXPECT_TRUE(track.Find("offKnob")->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(track.Find("fill")->gameObject().GetComponent<Image>()->FillAmount(), 0);

    Nav::Popup()->Register("SettingsPopup", NavigationType::Queue);
    // Gives the popup time to come up before the tap, which needs the switch on screen.
    engine.Advance(0.6f);
    Tap(*sound); // a click flips it, animated
    engine.Advance(0.7f);
    EXPECT_TRUE(player.SoundEnabled());
    EXPECT_EQ(volumes.back(), 1);
    EXPECT_TRUE(track.Find("onKnob")->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(track.Find("fill")->gameObject().GetComponent<Image>()->FillAmount(), 1);
    // Goes through the popup rather than the switch; setting and volume must change without any
    // further step.
    settings->ToggleVolume();
    EXPECT_FALSE(player.SoundEnabled());
    EXPECT_EQ(volumes.back(), 0);
}

TEST_F(CommonScreensTest, ReleaseButtonFiresOnlyWhenReleasedOnIt) {
    RectTransform& root = *UiFactory::CreateCanvas("Canvas")->GetComponent<RectTransform>();
    Image* image = UiFactory::CreateImage("Go", root);
    UiFactory::Place(*image->GetRectTransform(), {0, 0}, {300, 150});
    auto* button = image->gameObject().AddComponent<VanButton>();
    int clicks = 0;
    button->OnClick.Subscribe([&] { ++clicks; });
    const Vec2 at(image->GetRectTransform()->Position());
    EventSystem& events = EventSystem::Current();
    events.PointerDown(at);
    engine.Advance(0.3f);
    EXPECT_NEAR(button->transform().LocalScale().x, 0.9f, 1e-3f); // shrinks while held
    EXPECT_EQ(clicks, 0);
    events.PointerUp(at);
    EXPECT_EQ(clicks, 1);
    engine.Advance(0.3f);
    EXPECT_NEAR(button->transform().LocalScale().x, 1.0f, 1e-3f);
    events.PointerLeave();

    events.PointerDown(at);
    // The shift ends well outside the button, so the release belongs to a press that began on it
    // but must not count.
    events.PointerMove(at + Vec2(400, 0)); // slid off: exit
    events.PointerUp(at + Vec2(400, 0));
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    events.Tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CommonScreensTest, PraiseWordPopsUpStaysASecondAndGoes) {
    RectTransform& root = *UiFactory::CreateCanvas("Canvas")->GetComponent<RectTransform>();
    Label* word = UiFactory::CreateLabel("Word", root, "");
    auto* praise = root.gameObject().AddComponent<SuccessWordsElement>();
    praise->Bind(word);
    engine.Advance(0.05f);
    EXPECT_FALSE(word->gameObject().ActiveSelf()); // hidden when it starts
    int started = 0;
    int completed = 0;
    praise->ShootRandomWord([&] { ++started; }, [&] { ++completed; });
    EXPECT_TRUE(word->gameObject().ActiveSelf());
    const auto& words = praise->Words();
    // The word is picked at random, so only its membership in the list can be checked.
    EXPECT_NE(std::find(words.begin(), words.end(), word->Text()), words.end());
    engine.Advance(0.6f);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(word->transform().LocalScale().x, 1, 1e-3f);
    // The clock is now 1.6 s after the shot and the word must still be up; the next 0.5 s makes
    // 2.1 s, by which time it has finished and hidden itself.
    engine.Advance(1.0f);
    EXPECT_EQ(completed, 0);
    engine.Advance(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(word->gameObject().ActiveSelf());
}

} // namespace
} // namespace screentest
