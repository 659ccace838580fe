/*
 * Builds the game's interface as object trees in code: the navigation root with its panels, popups
 * and overlays, the face-off screen, and the joystick. Install registers three build functions as
 * templates; when one runs, RootRect turns the given root object into a scaled canvas and a
 * ScreenBuilder hangs elements on it, looked up by name in the ScreenContent. The view builders
 * keep one order: the view's root, then its children, then Bind where the view needs pointers to
 * them, then registration with a manager under a content type. Numbers, flags and sprites are read
 * while building, so the content has to be loaded before a template runs.
 */
#include "content/screens/ScreenTemplates.h"

#include "content/screens/ScreenBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiFactory.h"
#include "screens/AdContentTypes.h"
#include "screens/AdUiController.h"
#include "screens/AdsNotReadyOverlay.h"
#include "screens/CommonUiController.h"
#include "screens/ConsentOverlay.h"
#include "screens/FaceOffPanel.h"
#include "screens/GameContentTypes.h"
#include "screens/GameOverPanel.h"
#include "screens/IDFAAuthorizationOverlay.h"
#include "screens/InGamePanel.h"
#include "screens/LoadingOverlay.h"
#include "screens/LoadingPanel.h"
#include "screens/NoAdsPopup.h"
#include "screens/NoInternetOverlay.h"
#include "screens/SettingsPopup.h"
#include "screens/UpdateRequiredPopup.h"
#include "screens/UpgradeController.h"
#include "screens/VanButton.h"
#include "screens/elements/CurrencyElement.h"
#include "screens/elements/LeaderboardDatabase.h"
#include "screens/elements/LeaderboardTableElement.h"
#include "screens/navigation/BlackenManager.h"
#include "screens/navigation/CommonContentTypes.h"
#include "screens/navigation/Nav.h"

namespace stompix {
namespace {

using platform::GameObject;
using platform::RectTransform;
using vantor::CommonContentTypes;

// Prepares a template's root object as a canvas of its own. All three templates start here, so
// they share the content's reference resolution and screen match and differ only in sorting order.
// The returned rect is the parent for what the template builds next.
platform::RectTransform& RootRect(GameObject& root, const ScreenContent& content, int sortingOrder) {
    RectTransform* rect = root.GetComponent<RectTransform>();
    // The root may arrive with a RectTransform already on it; that one is kept, so its settings
    // survive and no second one is added.
    if (!rect) {
        rect = root.AddComponent<RectTransform>();
    }
    content.ApplyTo(*root.AddComponent<platform::CanvasScaler>());
    auto* canvas = root.AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return *rect;
}

// A full-screen layer that draws over the layers below it with its own sorting order.
RectTransform& Layer(const std::string& name, RectTransform& parent, int sortingOrder) {
    RectTransform* rect = platform::UiFactory::CreateRect(name, parent);
    platform::UiFactory::Stretch(*rect);
    auto* canvas = rect->gameObject().AddComponent<platform::Canvas>();
    // A layer sits inside the root canvas, so its sorting order is meant to count in its own right
    // instead of following the parent's; the two calls belong together.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sortingOrder);
    return *rect;
}

// A view's root: stretched or placed by its element, inactive until opened.
template <class View>
View* AddView(const ScreenBuilder& b, const std::string& element, RectTransform& parent,
              bool withBackground) {
    // withBackground decides whether the root is an image or a bare rect. The in-game panel is the
    // one view built without a background, which leaves the fight visible behind it.
    GameObject* object = nullptr;
    if (withBackground) {
        object = &b.Image(element, parent)->gameObject();
    } else {
        object = &b.Rect(element, parent)->gameObject();
    }
    View* view = object->AddComponent<View>();
    // Deactivated only after the component is attached. The callers go on adding children to the
    // inactive object, so a half-built view is not shown.
    object->SetActive(false);
    return view;
}

// Makes the button a child of the view and stores it in the view's CloseButton, so View must have
// a member of that name. The button starts hidden, and activating it is left to code outside this
// helper. The `template` keyword is needed because the type of `view` depends on the template
// parameter.
template <class View>
platform::Button* AddCloseButton(const ScreenBuilder& b, View& view, const std::string& element) {
    platform::Button* close = b.Button(element, *view.template GetComponent<RectTransform>());
    view.CloseButton = close;
    close->gameObject().SetActive(false);
    return close;
}

// Callers drop the returned label when the text is fixed, such as a title, and keep it when a view
// has to change the text later.
platform::Label* Caption(const ScreenBuilder& b, const std::string& element, RectTransform& parent) {
    return b.Label(element, parent);
}

// ---- Panels ---------------------------------------------------------------------------------

void BuildLoadingPanel(const ScreenBuilder& b, vantor::PanelManager& panels, RectTransform& root) {
    auto* view = AddView<LoadingPanel>(b, "loading.panel", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    Caption(b, "loading.title", rect);
    Caption(b, "loading.hint", rect);
    panels.AddDefinition(GameContentTypes::LoadingPanel, view);
}

// The view gets just the two parts that change during play, the level label and the damage flash;
// the badge image is decoration and is not bound.
void BuildInGamePanel(const ScreenBuilder& b, vantor::PanelManager& panels, RectTransform& root) {
    auto* view = AddView<InGamePanel>(b, "inGame.panel", root, false);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    platform::Image* flash = b.Image("inGame.damage", rect);
    // Fully transparent from the start: the image exists and is bound, but shows nothing until its
    // alpha is raised.
    flash->SetAlpha(0);
    b.Image("inGame.levelBadge", rect);
    platform::Label* level = Caption(b, "inGame.level", rect);
    view->Bind(level, flash);
    panels.AddDefinition(GameContentTypes::InGamePanel, view);
}

// The coin counter: `prefix` names its area, with ".bar", ".coin", ".amount", ".left" and
// ".right" below it.
CurrencyElement* BuildCurrency(const ScreenBuilder& b, const std::string& prefix, RectTransform& parent,
                               GameObject*& coinIcon) {
    // The coin and the amount are children of the bar, while the left and right places are
    // siblings of the bar under the same area. They therefore stay put when the bar moves between
    // them, and the coin and amount travel with it.
    RectTransform* area = b.Rect(prefix, parent);
    RectTransform* container = b.Image(prefix + ".bar", *area)->GetRectTransform();
    // Handed back through the reference parameter because the game-over screen attaches the target
    // of its flying coins to this object. It is assigned on every call, so the caller's null start
    // value does not remain.
    coinIcon = &b.Image(prefix + ".coin", *container)->gameObject();
    platform::Label* amount = Caption(b, prefix + ".amount", *container);
    RectTransform* left = b.Rect(prefix + ".left", *area);
    RectTransform* right = b.Rect(prefix + ".right", *area);
    auto* element = area->gameObject().AddComponent<CurrencyElement>();
    element->Bind(amount, &container->gameObject(), &left->gameObject(), &right->gameObject());
    return element;
}

// Builds from the inside out, since each Bind needs finished parts: the cup indicators, then the
// rows, then the frame that joins the rows to the database, and last the table that joins the
// frame, the indicators and the league list.
LeaderboardTableElement* BuildLeaderboard(const ScreenBuilder& b, RectTransform& parent) {
    const ScreenContent& content = b.Content();
    RectTransform* tableRect = b.Rect("gameOver.league", parent);
    b.Image("gameOver.league.panel", *tableRect);
    platform::Label* leagueName = Caption(b, "gameOver.league.name", *tableRect);

    // One cup per league, spread evenly along the top of the table.
    RectTransform* cups = b.Rect("gameOver.league.cups", *tableRect);
    std::vector<LeaderboardLeagueIndicatorElement*> indicators;
    const size_t leagues = content.Leagues().size();
    const float spacing = static_cast<float>(content.Number("gameOver.league.cupSpacing", 150));
    for (size_t i = 0; i < leagues; ++i) {
        RectTransform* cup = b.Rect("gameOver.league.cup", *cups);
        // The cups all come from one layout element, so they start out alike; the index gives each
        // its own object name, from cup0 upwards.
        cup->gameObject().SetName("cup" + std::to_string(i));
        // Centres the row of cups on x = 0. With 5 leagues and a spacing of 150 the cups land at
        // -300, -150, 0, 150 and 300; with 4 they land at -225, -75, 75 and 225. The casts come
        // before the subtraction because both counts are unsigned and the left half needs negative
        // values.
        cup->SetAnchoredPosition(
            {(static_cast<float>(i) - (static_cast<float>(leagues) - 1) * 0.5f) * spacing, 0});
        platform::Image* background = b.Image("gameOver.league.cup.background", *cup);
        platform::Image* frame = b.Image("gameOver.league.cup.frame", *cup);
        platform::Image* disabled = b.Image("gameOver.league.cup.disabled", *cup);
        platform::Image* enabled = b.Image("gameOver.league.cup.enabled", *cup);
        auto* indicator = cup->gameObject().AddComponent<LeaderboardLeagueIndicatorElement>();
        indicator->Bind(background, frame, disabled, enabled);
        // Pushed in league order, one per league, so indicators[i] belongs to Leagues()[i]. The
        // table is bound to both lists and relies on them matching.
        indicators.push_back(indicator);
    }

    // The window of five rows, clipped to its rect; rows 55.5 apart (47 high, 8.5 gap).
    RectTransform* window = b.Rect("gameOver.league.window", *tableRect);
    window->gameObject().AddComponent<platform::RectMask2D>();
    // The database, the mask and later the competitors frame share the window's object. The flags
    // are passed in as the container that the content loaded.
    auto* database = window->gameObject().AddComponent<LeaderboardDatabase>();
    database->SetFlags(content.Flags());
    std::vector<LeaderboardCompetitorElement*> rows;
    const int rowCount = 5;
    for (int i = 0; i < rowCount; ++i) {
        RectTransform* row = b.Rect("gameOver.league.row", *window);
        row->gameObject().SetName("row" + std::to_string(i));
        // Centres the rows on y = 0 with row 0 at the largest y: the factors are 2, 1, 0, -1 and
        // -2. At a pitch of 55.5 that gives 111, 55.5, 0, -55.5 and -111. The pitch is the frame's
        // own constant, so the resting places agree with the step the frame moves by; a separate
        // number here could drift from it.
        row->SetAnchoredPosition({0, (static_cast<float>(rowCount - 1) * 0.5f - static_cast<float>(i)) *
                                         LeaderboardCompetitorsFrame::OneUnitMovementAmount});
        platform::Image* background = b.Image("gameOver.league.row.background", *row);
        platform::Image* frame = b.Image("gameOver.league.row.frame", *row);
        platform::Image* flag = b.Image("gameOver.league.row.flag", *row);
        platform::Label* name = Caption(b, "gameOver.league.row.name", *row);
        platform::Label* rank = Caption(b, "gameOver.league.row.rank", *row);
        auto* element = row->gameObject().AddComponent<LeaderboardCompetitorElement>();
        // Each row gets both frame sprites, so it can switch between them later without another
        // lookup. They are found by name in the library that loading the content fills, which is
        // why the content must be loaded first.
        element->Bind(name, rank, background, frame, flag, platform::SpriteLibrary::Find("frame_first"),
                      platform::SpriteLibrary::Find("frame_other"));
        rows.push_back(element);
    }
    auto* frame = window->gameObject().AddComponent<LeaderboardCompetitorsFrame>();
    frame->Bind(database, rows);
    auto* table = tableRect->gameObject().AddComponent<LeaderboardTableElement>();
    // The table comes last because it takes the finished frame and the full indicator list.
    table->Bind(frame, indicators, leagueName, content.Leagues());
    return table;
}

// Collects the pointers to the panel's parts in one Wiring value and binds it in a single call at
// the end. Both button layouts, with and without ads, are built every time and neither is hidden
// here; the flags in the wiring tell the panel what applies.
void BuildGameOverPanel(const ScreenBuilder& b, vantor::PanelManager& panels, RectTransform& root) {
    const ScreenContent& content = b.Content();
    auto* view = AddView<GameOverPanel>(b, "gameOver.panel", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    GameOverPanel::Wiring w;
    w.VictoryEmoji = platform::SpriteLibrary::Find("emoji_victory");
    w.DefeatEmoji = platform::SpriteLibrary::Find("emoji_defeat");
    // Read once, while the panel is being built. A value replaced with SetValue has to be in place
    // before that; a later change does not reach a panel that already exists. When the entries are
    // absent, ads count as unavailable and the leaderboard as active.
    w.AdsAvailable = content.Flag("gameOver.adsAvailable");
    w.IsLeaderboardActive = content.Flag("gameOver.leaderboardActive", true);

    RectTransform* top = b.Rect("gameOver.top", rect);
    w.TopArea = top;
    w.LevelCompleteMessage = Caption(b, "gameOver.message", *top);
    RectTransform* emojiArea = b.Rect("gameOver.emoji", *top);
    w.EmojiArea = emojiArea;
    w.EmojiBackground = &b.Image("gameOver.emoji.rays", *emojiArea)->gameObject();
    w.EmojiImage = b.Image("gameOver.emoji.face", *emojiArea);
    w.LeaderboardTable = BuildLeaderboard(b, *top);

    GameObject* coinIcon = nullptr;
    // The wiring keeps the counter's whole object, while coinIcon is remembered for the coin
    // animation further down.
    w.CurrencyElement = &BuildCurrency(b, "gameOver.currency", rect, coinIcon)->gameObject();

    // The layout without ads.
    RectTransform* plain = b.Rect("gameOver.plain", rect);
    w.UiGroupWithNoAd.GroupMainObject = &plain->gameObject();
    RectTransform* earnedArea = b.Image("gameOver.plain.earned", *plain)->GetRectTransform();
    w.UiGroupWithNoAd.EarnedAmountArea = &earnedArea->gameObject();
    b.Image("gameOver.plain.earned.coin", *earnedArea);
    w.UiGroupWithNoAd.EarnedAmountText = Caption(b, "gameOver.plain.earned.amount", *earnedArea);
    w.UiGroupWithNoAd.ClaimButton = b.Button<VanButton>("gameOver.plain.claim", *plain);
    w.UiGroupWithNoAd.InitialCoinTransform = &b.Rect("gameOver.plain.coinStart", *plain)->gameObject();

    // The layout with the rewarded-video offer (its video request does nothing).
    RectTransform* ads = b.Rect("gameOver.ads", rect);
    w.UiGroupWithAd.GroupMainObject = &ads->gameObject();
    RectTransform* multiplier = b.Image("gameOver.ads.multiplier", *ads)->GetRectTransform();
    w.UiGroupWithAd.MultiplierArea = &multiplier->gameObject();
    // The factors from left to right, highest in the middle. The number of entries also sets how
    // many fields are built and how wide each one is, so the list can be changed without touching
    // the placement below.
    const auto values = std::vector<int>{2, 3, 5, 3, 2};
    // Takes the bar's size at this moment, so the bar must have its final width already. For a bar
    // 500 wide each field is 100, and the markers fall at -150, -50, 50, 150 and 250 from the
    // centre; the last one is the bar's right end.
    const float fieldWidth = multiplier->Size().x / static_cast<float>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        RectTransform* field = b.Image("gameOver.ads.field", *multiplier)->GetRectTransform();
        field->gameObject().SetName("field" + std::to_string(i));
        // A field's marker is its right edge: the gauge is in it while left of the marker.
        field->SetAnchoredPosition(
            {(static_cast<float>(i) + 1 - static_cast<float>(values.size()) * 0.5f) * fieldWidth, 0});
        platform::Label* text = Caption(b, "gameOver.ads.field.text", *field);
        // Stored from left to right, so the markers' x rises with the index. A search for the
        // field under the gauge can then take the first marker that lies to its right.
        w.MultiplierFields.emplace_back(&field->gameObject(), text, values[i]);
    }
    // The start, the end and the gauge itself are children of the same bar, so their positions can
    // be compared and interpolated without converting between parents.
    w.UiGroupWithAd.MultiplierGaugeStartPos = b.Rect("gameOver.ads.gaugeStart", *multiplier);
    w.UiGroupWithAd.MultiplierGaugeEndPos = b.Rect("gameOver.ads.gaugeEnd", *multiplier);
    w.UiGroupWithAd.MultiplierGauge = b.Image("gameOver.ads.gauge", *multiplier)->GetRectTransform();
    RectTransform* adEarned = b.Image("gameOver.ads.earned", *ads)->GetRectTransform();
    w.UiGroupWithAd.EarnedAmountArea = &adEarned->gameObject();
    w.UiGroupWithAd.EarnedAmountText = Caption(b, "gameOver.ads.earned.amount", *adEarned);
    // The multiplied amount and the reject button are fields of the wiring itself and not of the
    // ad group, although their objects sit in the ad layout and are shown and hidden with it.
    w.MultipliedAmountText = Caption(b, "gameOver.ads.multiplied", *ads);
    w.UiGroupWithAd.ClaimButton = b.Button<VanButton>("gameOver.ads.claim", *ads);
    w.RejectButton = b.Button<VanButton>("gameOver.ads.reject", *ads);
    w.UiGroupWithAd.InitialCoinTransform = &b.Rect("gameOver.ads.coinStart", *ads)->gameObject();

    // Twenty coins, flying into the counter's coin.
    RectTransform* spray = b.Rect("gameOver.spray", rect);
    std::vector<GameObject*> coins;
    // The cast drops any fraction, so 7.9 gives 7. Zero or a negative number gives no coins, and
    // the animator is then bound to an empty list.
    const int coinCount = static_cast<int>(content.Number("gameOver.coinCount", 20));
    for (int i = 0; i < coinCount; ++i) {
        platform::Image* coin = b.Image("gameOver.spray.coin", *spray);
        coin->gameObject().SetName("coin" + std::to_string(i));
        // The coins fly across the screen, so they must not catch touches meant for the buttons
        // they pass over.
        coin->SetRaycastTarget(false);
        coins.push_back(&coin->gameObject());
    }
    // The target rides on the counter's coin, so it follows every re-layout.
    RectTransform* target =
        b.Rect("gameOver.spray.target", coinIcon ? *coinIcon->GetComponent<RectTransform>() : rect);
    auto* animator = spray->gameObject().AddComponent<MovingCoinAnimator>();
    animator->Bind(coins, &target->gameObject());
    w.MovingCoin = animator;
    // Bound only now that every part is filled in; a field set on the local wiring after this line
    // could be missed by the view.
    view->Bind(w);
    panels.AddDefinition(GameContentTypes::GameOverPanel, view);
}

// ---- Popups ---------------------------------------------------------------------------------

// A slide switch on `parent`: its track is `element`, its fill, knobs and their two places are
// the "settings.switch" parts.
SliderButton* BuildSwitch(const ScreenBuilder& b, const std::string& element, RectTransform& parent) {
    platform::Image* track = b.Image(element, parent);
    RectTransform& rect = *track->GetRectTransform();
    platform::Image* fill = b.Image("settings.switch.fill", rect);
    // Filled horizontally, so the slider can show a part of the image from one side by changing an
    // amount instead of resizing the rect.
    fill->SetType(platform::ImageType::Filled);
    fill->SetFillMethod(platform::FillMethod::Horizontal);
    RectTransform* onPos = b.Rect("settings.switch.onPosition", rect);
    RectTransform* offPos = b.Rect("settings.switch.offPosition", rect);
    platform::Image* onKnob = b.Image("settings.switch.onKnob", rect);
    platform::Image* offKnob = b.Image("settings.switch.offKnob", rect);
    // The component that reacts to a press sits on the track, so the knobs lying over it are taken
    // out of hit testing.
    onKnob->SetRaycastTarget(false);
    offKnob->SetRaycastTarget(false);
    auto* slider = track->gameObject().AddComponent<SliderButton>();
    // The order is the fill, then place and knob for on, then place and knob for off. The last
    // four are all game objects, so the compiler does not notice a swap.
    slider->Bind(fill, &onPos->gameObject(), &onKnob->gameObject(), &offPos->gameObject(),
                 &offKnob->gameObject());
    return slider;
}

// The switches do not know what they control: their enable and disable events are tied here to the
// view's volume and vibration setters. The view also gets both sliders through Bind, so it can
// reach them from its side.
void BuildSettingsPopup(const ScreenBuilder& b, vantor::PopupManager& popups, RectTransform& root) {
    auto* view = AddView<SettingsPopup>(b, "settings.popup", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    Caption(b, "settings.title", rect);
    Caption(b, "settings.soundLabel", rect);
    SliderButton* sound = BuildSwitch(b, "settings.sound", rect);
    // The handlers hold a plain pointer to the view. The switch is a child of the view's own
    // object, so the two belong to the same tree.
    sound->OnEnableEvents.Subscribe([view] { view->SetVolume(true); });
    sound->OnDisableEvents.Subscribe([view] { view->SetVolume(false); });
    Caption(b, "settings.vibrationLabel", rect);
    SliderButton* vibration = BuildSwitch(b, "settings.vibration", rect);
    vibration->OnEnableEvents.Subscribe([view] { view->SetVibration(true); });
    vibration->OnDisableEvents.Subscribe([view] { view->SetVibration(false); });
    platform::Button* restore = b.Button("settings.restore", rect);
    view->Bind(sound, &restore->gameObject(), vibration);
    AddCloseButton(b, *view, "settings.close");
    popups.AddDefinition(GameContentTypes::SettingsPopup, view);
}

// This popup is given no close button, unlike the settings and no-ads popups; its OK button is
// handed to the view instead.
void BuildUpdateRequiredPopup(const ScreenBuilder& b, vantor::PopupManager& popups, RectTransform& root) {
    auto* view = AddView<UpdateRequiredPopup>(b, "update.popup", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    Caption(b, "update.title", rect);
    Caption(b, "update.text", rect);
    view->Bind(b.Button<VanButton>("update.ok", rect));
    popups.AddDefinition(CommonContentTypes::UpdateRequiredPopup, view);
}

void BuildNoAdsPopup(const ScreenBuilder& b, vantor::PopupManager& popups, RectTransform& root) {
    auto* view = AddView<NoAdsPopup>(b, "noAds.popup", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    Caption(b, "noAds.title", rect);
    Caption(b, "noAds.text", rect);
    b.Button<VanButton>("noAds.buy", rect);
    b.Button<VanButton>("noAds.restore", rect);
    AddCloseButton(b, *view, "noAds.close");
    popups.AddDefinition(GameContentTypes::NoAdsPopup, view);
}

// ---- Overlays -------------------------------------------------------------------------------

template <class View>
View* SimpleOverlay(const ScreenBuilder& b, vantor::OverlayManager& overlays, RectTransform& root,
                    const std::string& prefix, const std::string& contentType) {
    // The prefix supplies both element names: "noInternet" leads to "noInternet.overlay" for the
    // root and "noInternet.text" for the message. An overlay fits this helper only if its view
    // needs no Bind and has just that one text.
    auto* view = AddView<View>(b, prefix + ".overlay", root, true);
    RectTransform& rect = *view->template GetComponent<RectTransform>();
    Caption(b, prefix + ".text", rect);
    overlays.AddDefinition(contentType, view);
    return view;
}

void BuildConsentOverlay(const ScreenBuilder& b, vantor::OverlayManager& overlays, RectTransform& root) {
    auto* view = AddView<ConsentOverlay>(b, "consent.overlay", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    Caption(b, "consent.title", rect);
    platform::Label* links = Caption(b, "consent.text", rect);
    // The view receives this label for its links, so the text itself has to take touches; the
    // other captions do not ask for that here.
    links->SetRaycastTarget(true);
    view->Bind(links);
    platform::Button* ok = b.Button<VanButton>("consent.ok", rect);
    ok->OnClick.Subscribe(view, &ConsentOverlay::OkClicked);
    // Registered under a literal name, not a constant as with the other overlays, so code that
    // opens it must use exactly this spelling.
    overlays.AddDefinition("ConsentOverlay", view);
}

void BuildTrackingOverlay(const ScreenBuilder& b, vantor::OverlayManager& overlays, RectTransform& root) {
    auto* view = AddView<IDFAAuthorizationOverlay>(b, "tracking.overlay", root, true);
    RectTransform& rect = *view->GetComponent<RectTransform>();
    platform::Label* header = Caption(b, "tracking.header", rect);
    platform::Label* description = Caption(b, "tracking.description", rect);
    platform::Image* glow = b.Image("tracking.glow", rect);
    // Decoration near the two buttons: it must not catch the touches meant for them.
    glow->SetRaycastTarget(false);
    platform::Button* allow = b.Button<VanButton>("tracking.allow", rect);
    platform::Button* later = b.Button<VanButton>("tracking.later", rect);
    // Mind the order: `later` comes before `allow`, the reverse of how they are created. Both are
    // buttons, so a swap would compile and exchange the two answers.
    view->Bind(header, description, later, allow, glow);
    overlays.AddDefinition(CommonContentTypes::IDFAAuthorizationOverlay, view);
}

} // namespace

// Builds three groups under one canvas, each with a manager on its group's root. With the default
// orders, panels draw at 10 with the root canvas, popups at 20 and overlays at 30, so an overlay
// covers a popup and a popup covers a panel. The face-off (5) and the joystick (1) have canvases
// of their own below these.
void ScreenTemplates::BuildNavigation(GameObject& root, const ScreenContent& content) {
    const ScreenBuilder b(content);
    RectTransform& canvas =
        RootRect(root, content, static_cast<int>(content.Number("navigation.sortingOrder", 10)));

    RectTransform* panelRoot = platform::UiFactory::CreateRect("Panels", canvas);
    platform::UiFactory::Stretch(*panelRoot);
    // The manager has to exist before the panel builders run, because each of them registers its
    // view with it. The popup and overlay groups follow the same order.
    auto* panels = panelRoot->gameObject().AddComponent<vantor::PanelManager>();
    BuildLoadingPanel(b, *panels, *panelRoot);
    BuildInGamePanel(b, *panels, *panelRoot);
    BuildGameOverPanel(b, *panels, *panelRoot);

    RectTransform& popupRoot =
        Layer("Popups", canvas, static_cast<int>(content.Number("navigation.popupOrder", 20)));
    auto* popups = popupRoot.gameObject().AddComponent<vantor::PopupManager>();
    BuildSettingsPopup(b, *popups, popupRoot);
    BuildUpdateRequiredPopup(b, *popups, popupRoot);
    BuildNoAdsPopup(b, *popups, popupRoot);

    RectTransform& overlayRoot =
        Layer("Overlays", canvas, static_cast<int>(content.Number("navigation.overlayOrder", 30)));
    auto* overlays = overlayRoot.gameObject().AddComponent<vantor::OverlayManager>();
    SimpleOverlay<LoadingOverlay>(b, *overlays, overlayRoot, "loadingOverlay",
                                  CommonContentTypes::LoadingOverlay);
    SimpleOverlay<NoInternetOverlay>(b, *overlays, overlayRoot, "noInternet",
                                     CommonContentTypes::NoInternetOverlay);
    SimpleOverlay<AdsNotReadyOverlay>(b, *overlays, overlayRoot, "adsNotReady",
                                      AdContentTypes::AdsNotReadyOverlay);
    BuildConsentOverlay(b, *overlays, overlayRoot);
    BuildTrackingOverlay(b, *overlays, overlayRoot);

    platform::RawImage* backdrop = b.RawImage("navigation.backdrop", canvas);
    // Hidden until needed. The manager configured below receives both the object, to show or hide
    // it, and its image.
    backdrop->gameObject().SetActive(false);
    GameObject* blackenHolder = GameObject::Create("Blacken", &canvas.transform());
    auto* blacken = blackenHolder->AddComponent<vantor::BlackenManager>();
    // The popup and overlay roots are passed so that the manager can work with those two groups;
    // the panels' root is left out.
    blacken->Configure(&popupRoot.gameObject(), &overlayRoot.gameObject(), &backdrop->gameObject(), backdrop,
                       {});

    // Added once the three managers are filled, so whoever reaches the Nav finds the views already
    // registered.
    auto* nav = root.AddComponent<vantor::Nav>();
    nav->PanelManager = panels;
    nav->PopupManager = popups;
    nav->OverlayManager = overlays;
    // The game has no main-menu panel: the face-off before every fight is its first screen.
    nav->IsOnMainMenu = [] { return FaceOffPanel::IsShown(); };
    root.AddComponent<AdUiController>();
}

// The fighters, the challenge button, the coins and the settings button go below the content rect,
// which can be hidden as a whole. The upgrade row goes directly below the canvas.
void ScreenTemplates::BuildFaceOff(GameObject& root, const ScreenContent& content) {
    const ScreenBuilder b(content);
    RectTransform& canvas =
        RootRect(root, content, static_cast<int>(content.Number("faceOff.sortingOrder", 5)));
    RectTransform* screen = b.Rect("faceOff.content", canvas);

    // Builds one fighter's half. The prefix picks the elements, so "faceOff.player" reads
    // "faceOff.player.name", ".power" and ".speed"; the two label captions are fixed text and are
    // not bound.
    auto side = [&](const std::string& prefix) {
        RectTransform* panel = b.Image(prefix, *screen)->GetRectTransform();
        platform::Label* name = Caption(b, prefix + ".name", *panel);
        Caption(b, prefix + ".powerLabel", *panel);
        platform::Label* power = Caption(b, prefix + ".power", *panel);
        Caption(b, prefix + ".speedLabel", *panel);
        platform::Label* speed = Caption(b, prefix + ".speed", *panel);
        auto* info = panel->gameObject().AddComponent<FighterInfoPanel>();
        info->Bind(name, power, speed);
        return info;
    };
    FighterInfoPanel* player = side("faceOff.player");
    FighterInfoPanel* enemy = side("faceOff.enemy");
    Caption(b, "faceOff.versus", *screen);

    // The row lives beside the screen's content, not in it: its controller must be listening
    // before the screen first shows, and it hides the buttons itself while the screen is hidden.
    RectTransform* row = b.Rect("faceOff.upgrades", canvas);
    // Adds the captions and the coin to one upgrade button and places it at x in the row. The
    // result is ordered level, coin, price, which differs from the order that Bind takes.
    auto upgrade = [&](auto* button, const std::string& prefix, float x) {
        RectTransform* rect = button->GetRectTransform();
        rect->SetAnchoredPosition({x, 0});
        Caption(b, prefix + ".title", *rect);
        platform::Label* level = Caption(b, prefix + ".level", *rect);
        GameObject* coin = &b.Image(prefix + ".coin", *rect)->gameObject();
        platform::Label* price = Caption(b, prefix + ".price", *rect);
        return std::make_tuple(level, coin, price);
    };
    const float spacing = static_cast<float>(content.Number("faceOff.upgradeSpacing", 340));
    // The tag carries no data: its type names the upgrade class, which a generic lambda can only
    // learn from an argument. The VanButton and the upgrade component go on the same object, the
    // button first because the upgrade's Bind needs it.
    auto make = [&](auto tag, const std::string& prefix, float x) {
        using T = typename decltype(tag)::type;
        platform::Image* image = b.Image(prefix, *row);
        auto* button = image->gameObject().AddComponent<VanButton>();
        auto* upgradeButton = image->gameObject().AddComponent<T>();
        auto [level, coin, price] = upgrade(image, prefix, x);
        upgradeButton->Bind(button, price, level, coin);
        return upgradeButton;
    };
    // With the default spacing of 340 the buttons sit at -340, 0 and 340, centred on the row.
    auto* power = make(std::type_identity<PowerUpgradeButton>{}, "faceOff.power", -spacing);
    auto* speed = make(std::type_identity<SpeedUpgradeButton>{}, "faceOff.speed", 0);
    auto* income = make(std::type_identity<IncomeUpgradeButton>{}, "faceOff.income", spacing);
    auto* controller = row->gameObject().AddComponent<UpgradeController>();
    controller->Bind(power, speed, income);
    // The three pointers have different types, so the list names their common base class
    // explicitly. Only the buttons are switched off; the row with the controller stays active.
    for (UpgradeButton* button : std::initializer_list<UpgradeButton*>{power, speed, income}) {
        button->gameObject().SetActive(false); // offered by the controller when the screen shows
    }

    auto* challenge = b.Button<VanButton>("faceOff.challenge", *screen);
    // The player's coins and the settings, in the top corners beside the level badge.
    GameObject* coinIcon = nullptr;
    BuildCurrency(b, "faceOff.currency", *screen, coinIcon);
    auto* settings = b.Button<VanButton>("faceOff.settings", *screen);
    // Placed on the root and bound to the content object, so hiding the content does not
    // deactivate the panel component itself.
    auto* faceOff = root.AddComponent<FaceOffPanel>();
    faceOff->Bind(&screen->gameObject(), player, enemy);
    challenge->OnClick.Subscribe(faceOff, &FaceOffPanel::OnChallengeButtonPressed);
    settings->OnClick.Subscribe(faceOff, &FaceOffPanel::OnSettingsButtonPressed);
}

// The three images are nested: the handle in the background, the background in the touch area.
// Moving the background therefore carries the handle along.
void ScreenTemplates::BuildJoystick(GameObject& root, const ScreenContent& content) {
    const ScreenBuilder b(content);
    RectTransform& canvas =
        RootRect(root, content, static_cast<int>(content.Number("joystick.sortingOrder", 1)));
    platform::Image* area = b.Image("joystick.area", canvas);
    platform::Image* background = b.Image("joystick.background", *area->GetRectTransform());
    platform::Image* handle = b.Image("joystick.handle", *background->GetRectTransform());
    // Only the area, which holds the Joystick component, should receive the touch; the two images
    // drawn over it would otherwise be hit first.
    background->SetRaycastTarget(false);
    handle->SetRaycastTarget(false);
    auto* joystick = area->gameObject().AddComponent<platform::Joystick>();
    joystick->SetBackground(background->GetRectTransform());
    joystick->SetHandle(handle->GetRectTransform());
    // Floating when the flag is absent; an explicit false is needed to get the fixed stick.
    joystick->SetType(content.Flag("joystick.floating", true) ? platform::JoystickType::Floating
                                                              : platform::JoystickType::Fixed);
    joystick->SetDeadZone(static_cast<float>(content.Number("joystick.deadZone", 0.1)));
}

// Builds nothing yet: each template gets a function that fills the root object it is given. Every
// function holds its own shared pointer to the content, so the content lives as long as any of
// them does, even after the caller lets go of it.
void ScreenTemplates::Register(platform::Templates& templates, std::shared_ptr<const ScreenContent> content) {
    templates.Register(Navigation, [content](GameObject& root) { BuildNavigation(root, *content); });
    templates.Register(FaceOff, [content](GameObject& root) { BuildFaceOff(root, *content); });
    templates.Register(Joystick, [content](GameObject& root) { BuildJoystick(root, *content); });
}

// Meant to be called with loaded content, before a template is used. The controllers are not
// initialised during this call but from the hook, once the engine reaches the phase after the
// scene load.
void ScreenTemplates::Install(platform::Engine& engine, std::shared_ptr<const ScreenContent> content) {
    Register(engine.GetTemplates(), std::move(content));
    engine.AddLoadHook(platform::LoadPhase::AfterSceneLoad, [] {
        CommonUiController::Initialize();
        AdUiController::Initialize();
    });
}

} // namespace stompix
