#pragma once
// The league table of the game-over screen. After every level the player climbs a random number
// of places in the current league (never past rank 1); reaching rank 1 promotes the player to
// the next league at its entry rank; rank 1 of the last league ends the climb. Only the league
// index and the rank persist (in the player record).
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Label.h"
#include "screens/elements/LeaderboardCompetitorsFrame.h"
#include "screens/elements/LeaderboardLeagueIndicatorElement.h"
#include "screens/elements/LeagueData.h"

#include <functional>
#include <vector>

namespace stompix {

class LeaderboardTableElement : public platform::Component {
public:
    static constexpr float PlayerElementMoveMinTime = 0.5f;
    static constexpr float PlayerElementMoveMaxTime = 2.0f;

    /// Raised when a climb animation has finished.
    platform::Event<> ProgressUpdateCompleted;

    /// Scene wiring: the rows' frame, one indicator per league (in league order), the league
    /// name label and the league list.
    void Bind(LeaderboardCompetitorsFrame* competitorsFrame,
              std::vector<LeaderboardLeagueIndicatorElement*> leagueIndicatorElements,
              platform::Label* leagueIndicatorText, std::vector<LeagueData> leagueData);

    const std::vector<LeagueData>& GetLeagueData() const { return _leagueData; }

    /// Once, when the game-over screen builds its layout: enters league 0 when the record has no
    /// league stat.
    void Initialize();
    /// At every opening: promotes at rank 1, draws this level's climb and fills the rows.
    void UpdateLeaderboard();
    /// Stores the new rank and plays the climb; `onUpdateAnimationComplete` when done (at once
    /// when the climb is over).
    void PlayUpdateAnimation(std::function<void()> onUpdateAnimationComplete);
    /// In the last league at rank 1.
    bool IsLeaderboardCompleted() const;
    /// Indicators: passed below the current league, current, locked above; the name label.
    void SetLeague();
    void SetLeagueName(const std::string& name);
    /// Enters the next league at its entry rank (the rank is stored only by the animation).
    void SetNextLeague();
    /// Seconds of the climb: from 0.5 for one place to 2.0 for twenty or more.
    float GetMovementTime() const;
    void Reset();
    void OnOrderingCompleted();

    int PlayerCurrentPosition() const { return _playerCurrentPosition; }
    int ProgressAmount() const { return _progressAmount; }
    int CurrentLeagueDataIndex() const { return _currentLeagueDataIndex; }
    const LeagueData& CurrentLeagueData() const { return _currentLeagueData; }
    LeaderboardCompetitorsFrame* Frame() const { return _competitorsFrame.Get(); }

private:
    platform::Ref<LeaderboardCompetitorsFrame> _competitorsFrame;
    std::vector<platform::Ref<LeaderboardLeagueIndicatorElement>> _leagueIndicatorElements;
    platform::Ref<platform::Label> _leagueIndicatorText;
    std::vector<LeagueData> _leagueData;
    int _playerCurrentPosition = 1;
    int _progressAmount = 0;
    int _currentLeagueDataIndex = 0;
    LeagueData _currentLeagueData;
    bool _listeningForOrdering = false;
};

} // namespace stompix
