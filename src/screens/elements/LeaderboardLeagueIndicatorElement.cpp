/*
 * Shows one league's state by switching the game objects of four images on and off. SetState is
 * the single entry point and may be called repeatedly, in any order of states.
 */
#include "screens/elements/LeaderboardLeagueIndicatorElement.h"

namespace stompix {
namespace {
// An image that is not wired is skipped, so a cup may lack some of its parts.
void Show(const platform::Ref<platform::Image>& image, bool visible) {
    if (platform::Image* i = image.Get()) {
        i->gameObject().SetActive(visible);
    }
}
} // namespace

void LeaderboardLeagueIndicatorElement::Bind(platform::Image* background, platform::Image* outerFrame,
                                             platform::Image* disabledCupImage,
                                             platform::Image* enabledCupImage) {
    _background = background;
    _outerFrame = outerFrame;
    _disabledCupImage = disabledCupImage;
    _enabledCupImage = enabledCupImage;
}

void LeaderboardLeagueIndicatorElement::SetState(LeagueIndicatorState state) {
    _state = state;
    // Everything is hidden first, so each case lists just what it shows and nothing of the
    // previous state remains.
    Show(_background, false);
    Show(_outerFrame, false);
    Show(_disabledCupImage, false);
    Show(_enabledCupImage, false);
    switch (state) {
    case LeagueIndicatorState::Passed:
        Show(_enabledCupImage, true);
        break;
    case LeagueIndicatorState::Current:
        Show(_background, true);
        Show(_enabledCupImage, true);
        Show(_outerFrame, true);
        break;
    case LeagueIndicatorState::Locked:
        Show(_disabledCupImage, true);
        break;
    }
}

} // namespace stompix
