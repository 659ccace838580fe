#pragma once
// Parameters of the game-over panel: the result, the coin reward and what to do once the reward
// has been collected.
#include "screens/GameContentTypes.h"
#include "screens/navigation/PanelParams.h"

#include <functional>

namespace stompix {

class GameOverPanelParams : public vantor::PanelParams {
public:
    /// `earnedCoin` -1 lets the panel draw the reward itself.
    GameOverPanelParams(bool isSuccess, int earnedCoin, std::function<void()> onCompleted)
        : PanelParams(GameContentTypes::GameOverPanel), IsSuccess(isSuccess), EarnedCoin(earnedCoin),
          OnCompleted(std::move(onCompleted)) {}

    /// The level was won.
    bool IsSuccess = false;
    /// The coin reward.
    int EarnedCoin = 0;
    /// Called when the reward has been collected.
    std::function<void()> OnCompleted;
};

} // namespace stompix
