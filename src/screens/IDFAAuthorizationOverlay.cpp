/*
 * Runs one consent prompt from opening to reported decision. Open counts the showing, subscribes
 * to the authorization status, wires the buttons the first time and starts the glow pulse. A tap
 * disables both buttons and goes through ReportDecision, which sends the same facts to the log,
 * analytics and attribution. Later closes the overlay at once, whereas Allow leaves it open until
 * a status change closes it. Calls to the outside go through ScreenBindings, and an unset entry is
 * skipped or replaced by a default.
 */
#include "screens/IDFAAuthorizationOverlay.h"

#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiTweens.h"
#include "screens/ScreenBindings.h"

namespace stompix {
namespace {

// Capitalised words, because these strings go out as event values in ReportDecision as well as
// into the log.
const char* Invariant(bool value) {
    return value ? "True" : "False";
}

// An unset binding yields the fallback, so the labels always get a text.
std::string Remote(const std::string& key, const std::string& fallback) {
    return ScreenBindings::RemoteString ? ScreenBindings::RemoteString(key, fallback) : fallback;
}

std::string ReportLine(const char* head, int abTestId, int abTestGroup, const std::string& decision,
                       bool atStart, bool isInitial, int count) {
    return std::string(head) + "\nAbTestId: " + std::to_string(abTestId) +
           "\nAbTestGroup: " + std::to_string(abTestGroup) + "\nResult: " + decision +
           "\nAtStart: " + Invariant(atStart) + "\nIsInitial: " + Invariant(isInitial) +
           "\nShowCount: " + std::to_string(count);
}

} // namespace

void IDFAAuthorizationOverlay::Bind(platform::Label* headerText, platform::Label* descriptionText,
                                    platform::Button* laterButton, platform::Button* allowButton,
                                    platform::Image* glowImage) {
    _headerText = headerText;
    _descriptionText = descriptionText;
    _laterButton = laterButton;
    _allowButton = allowButton;
    _glowImage = glowImage;
}

// Keeps the glow's colour before a pulse can change it, since Close and AllowClicked restore from
// this copy. Without an image here the copy stays opaque white.
void IDFAAuthorizationOverlay::Awake() {
    if (const platform::Image* glow = _glowImage.Get()) {
        _initialGlowColor = glow->GetColor();
    }
}

// Without bound preferences the count reads as 0 and SetTotalShowCount stores nothing, so reports
// then carry 0.
int IDFAAuthorizationOverlay::TotalShowCount() const {
    return platform::Prefs::IsBound() ? platform::Prefs::GetInt(_totalShowCountKey, 0) : 0;
}

void IDFAAuthorizationOverlay::SetTotalShowCount(int count) {
    if (platform::Prefs::IsBound()) {
        platform::Prefs::SetInt(_totalShowCountKey, count);
    }
}

void IDFAAuthorizationOverlay::Open(const vantor::OverlayParamsPtr& params) {
    _params = std::dynamic_pointer_cast<IDFAAuthorizationOverlayParams>(params);
    // Counted before the player decides, so a report includes the current showing: the first
    // opening turns 0 into 1 and reports 1.
    SetTotalShowCount(TotalShowCount() + 1);
    // Drops a subscription left by an earlier Open that had no Close, so one status change is not
    // handled twice.
    UnsubscribeStatus();
    if (platform::Event<int>* status = ScreenBindings::AuthorizationStatusChanged) {
        // The event is remembered because the binding may be changed or reset before the token is
        // given back.
        _statusSource = status;
        platform::Ref<IDFAAuthorizationOverlay> self(this);
        _statusToken = status->Subscribe([self](int s) {
            if (IDFAAuthorizationOverlay* overlay = self.Get()) {
                overlay->OnAuthorizationStatusChanged(s);
            }
        });
    }
    OverlayView::Open(params);
    // Wired once: a later opening must not answer one tap twice.
    if (!_buttonsWired) {
        if (platform::Button* later = _laterButton.Get()) {
            later->OnClick.Subscribe(this, &IDFAAuthorizationOverlay::LaterClicked);
        }
        if (platform::Button* allow = _allowButton.Get()) {
            allow->OnClick.Subscribe(this, &IDFAAuthorizationOverlay::AllowClicked);
        }
        _buttonsWired = true;
    }
    // Needed on every opening, because the previous decision left both buttons disabled.
    ToggleDecisionButtonSet(true);
    if (platform::Label* header = _headerText.Get()) {
        header->SetText(Remote(HeaderKey, HeaderDefault));
    }
    if (platform::Label* description = _descriptionText.Get()) {
        description->SetText(Remote(DescriptionKey, DescriptionDefault));
    }
    if (platform::Image* glow = _glowImage.Get()) {
        // Ends a pulse still running from an earlier opening, so two tweens never fight over the
        // same colour.
        StopGlow();
        // Fades to alpha 0 in 0.6 s and back in another 0.6 s, a cycle of 1.2 s. The loop count of
        // -1 repeats it without end, so it runs until StopGlow.
        _glowTween = platform::UiTweens::ColorTo(*glow, platform::WithAlpha(glow->GetColor(), 0), 0.6f)
                         .SetLoops(-1, platform::LoopType::Yoyo);
    }
}

void IDFAAuthorizationOverlay::Close() {
    UnsubscribeStatus();
    OverlayView::Close();
    StopGlow();
    if (platform::Image* glow = _glowImage.Get()) {
        // Set after the pulse is stopped, otherwise the tween could overwrite it. The next Open
        // fades from the image's current colour, so it must be visible again by then.
        glow->SetColor(platform::WithAlpha(_initialGlowColor, 1));
    }
}

void IDFAAuthorizationOverlay::StopGlow() {
    _glowTween.Kill();
    _glowTween = {};
}

// Doesn't close the overlay: the status subscription stays active, and the answer to the request
// arrives through OnAuthorizationStatusChanged.
void IDFAAuthorizationOverlay::AllowClicked() {
    StopGlow();
    if (platform::Image* glow = _glowImage.Get()) {
        glow->SetColor(platform::WithAlpha(_initialGlowColor, 1));
    }
    // Disabled before anything is reported, so a second tap cannot send a second decision.
    ToggleDecisionButtonSet(false);
    ReportDecision("Allow");
    if (ScreenBindings::RequestAuthorization) {
        // Missing or wrongly typed parameters leave _params null, and both flags are then passed
        // as false.
        ScreenBindings::RequestAuthorization(_params && _params->OpenedAtStart,
                                             _params && _params->IsInitial);
    }
}

void IDFAAuthorizationOverlay::LaterClicked() {
    ToggleDecisionButtonSet(false);
    ReportDecision("Later");
    // Closing first also ends the status subscription, so a status change raised by the callback
    // below no longer reaches this overlay.
    Close();
    if (ScreenBindings::ExecuteAuthorizationCallback) {
        ScreenBindings::ExecuteAuthorizationCallback();
    }
}

void IDFAAuthorizationOverlay::OnAuthorizationStatusChanged(int /*status*/) {
    // A status that arrives while the object is inactive is ignored, so Close does not run again.
    if (gameObject().ActiveSelf()) {
        Close();
    }
}

void IDFAAuthorizationOverlay::ToggleDecisionButtonSet(bool isEnabled) {
    if (platform::Button* later = _laterButton.Get()) {
        later->SetEnabled(isEnabled);
    }
    if (platform::Button* allow = _allowButton.Get()) {
        allow->SetEnabled(isEnabled);
    }
}

// Builds the report as a closure, because the backend may become ready long after the tap. The
// decision and both flags are copied at the tap, while the test assignment and show count are read
// when the closure runs.
void IDFAAuthorizationOverlay::ReportDecision(const std::string& decision) {
    const bool atStart = _params && _params->OpenedAtStart;
    const bool isInitial = _params && _params->IsInitial;
    platform::Ref<IDFAAuthorizationOverlay> self(this);
    auto report = [self, decision, atStart, isInitial] {
        IDFAAuthorizationOverlay* overlay = self.Get();
        const int abTestId = ScreenBindings::AbTestId ? ScreenBindings::AbTestId() : 0;
        const int abTestGroup = ScreenBindings::AbTestGroup ? ScreenBindings::AbTestGroup() : 0;
        // If the overlay is gone by then, the count comes straight from preferences. The literal
        // key must stay equal to _totalShowCountKey, or the two paths would report different
        // counters.
        const int count =
            overlay ? overlay->TotalShowCount()
                    : (platform::Prefs::IsBound() ? platform::Prefs::GetInt("attOverlayTotalShowCountKey", 0)
                                                  : 0);
        const vantor::VanLog log("IDFAAuthorizationOverlay", vantor::DebugLevels::Debug);
        log.Debug(ReportLine("ATTCustomOverlay event Reported!", abTestId, abTestGroup, decision, atStart,
                             isInitial, count));
        if (ScreenBindings::AnalyticsEvent) {
            // The entry order matters here, as AnalyticsParams keeps it and event names can depend
            // on it. Numbers are widened to int64_t to match the variant's integer type.
            ScreenBindings::AnalyticsEvent("ATTCustomOverlay",
                                           {{"AbTestId", int64_t{abTestId}},
                                            {"AbTestGroup", int64_t{abTestGroup}},
                                            {"Result", decision},
                                            {"AtStart", std::string(Invariant(atStart))},
                                            {"IsInitial", std::string(Invariant(isInitial))},
                                            {"Count", int64_t{count}}});
        }
        log.Debug(ReportLine("AppsFlyer - ATTCustomOverlay event Reported!", abTestId, abTestGroup, decision,
                             atStart, isInitial, count));
        if (ScreenBindings::AttributionEvent) {
            // Attribution accepts text only, so the numbers are converted; its map sorts by key,
            // so order has no meaning here.
            ScreenBindings::AttributionEvent("ATTCustomOverlay",
                                             {{"AbTestId", std::to_string(abTestId)},
                                              {"AbTestGroup", std::to_string(abTestGroup)},
                                              {"Result", decision},
                                              {"AtStart", Invariant(atStart)},
                                              {"IsInitial", Invariant(isInitial)},
                                              {"Count", std::to_string(count)}});
        }
    };
    // The binding decides when the report runs; without one it is sent immediately.
    if (ScreenBindings::DoAfterBackendInitialized) {
        ScreenBindings::DoAfterBackendInitialized(report);
    } else {
        report();
    }
}

// Clears the source and token after use, so repeated calls from Open, Close and OnDestroy do
// nothing more.
void IDFAAuthorizationOverlay::UnsubscribeStatus() {
    if (_statusSource && _statusToken) {
        _statusSource->Unsubscribe(_statusToken);
    }
    _statusSource = nullptr;
    _statusToken = {};
}

void IDFAAuthorizationOverlay::OnDestroy() {
    OverlayView::OnDestroy();
    UnsubscribeStatus();
    // Handlers exist only after a first Open, so an overlay that was never opened has nothing to
    // remove.
    if (_buttonsWired) {
        if (platform::Button* later = _laterButton.Get()) {
            later->OnClick.Unsubscribe(this, &IDFAAuthorizationOverlay::LaterClicked);
        }
        if (platform::Button* allow = _allowButton.Get()) {
            allow->OnClick.Unsubscribe(this, &IDFAAuthorizationOverlay::AllowClicked);
        }
    }
}

} // namespace stompix
