#pragma once
// One league's cup in the row of leagues: locked, current or passed.
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace stompix {

enum class LeagueIndicatorState { Locked = 0, Current = 1, Passed = 2 };

class LeaderboardLeagueIndicatorElement : public platform::Component {
public:
    void Bind(platform::Image* background, platform::Image* outerFrame, platform::Image* disabledCupImage,
              platform::Image* enabledCupImage);

    /// Passed: the enabled cup. Current: background, enabled cup and frame. Locked: the disabled
    /// cup.
    void SetState(LeagueIndicatorState state);
    LeagueIndicatorState State() const { return _state; }

private:
    platform::Ref<platform::Image> _background;
    platform::Ref<platform::Image> _outerFrame;
    platform::Ref<platform::Image> _disabledCupImage;
    platform::Ref<platform::Image> _enabledCupImage;
    LeagueIndicatorState _state = LeagueIndicatorState::Locked;
};

} // namespace stompix
