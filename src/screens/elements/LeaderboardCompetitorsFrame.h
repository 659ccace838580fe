#pragma once
// The window of rows around the player. A climb grows the player's row, counts its rank down
// while the other rows scroll down past it (re-entering at the top as better-ranked strangers),
// then shrinks it back.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "screens/elements/LeaderboardCompetitorElement.h"
#include "screens/elements/LeaderboardDatabase.h"

#include <functional>
#include <vector>

namespace stompix {

class LeaderboardCompetitorsFrame : public platform::Component {
public:
    static constexpr float CompetitorElementScaleAmount = 1.1f;
    static constexpr float CompetitorElementScaleTime = 0.5f;
    static constexpr float CompetitorElementHeight = 47;
    static constexpr float GapBetweenCompetitorElements = 8.5f;
    static constexpr float BottomToTopTransferringGap = 138.75f;
    static constexpr float OneUnitMovementAmount = 55.5f;
    static constexpr int CompetitorElementCountAboveTheFirstPosition = 1;

    /// Raised when the player's row has shrunk back at the end of a climb.
    platform::Event<> OrderingCompleted;

    /// Scene wiring: the names and flags, and the rows from top to bottom.
    void Bind(LeaderboardDatabase* database, std::vector<LeaderboardCompetitorElement*> competitorElements);

    /// Fills the rows around the player's old rank `playerCurrentPosition` for a climb of
    /// `progressAmount` places.
    void SetCompetitors(int playerCurrentPosition, int progressAmount);
    /// Keeps the time and amount of the climb, then SetCompetitors.
    void UpdateProgress(int playerCurrentPosition, float movementTime, int progressAmount);
    /// Plays the climb; `onSequenceCompleted` when it has ended.
    void ReorderCompetitors(std::function<void()> onSequenceCompleted);
    /// Every row back to its recorded place.
    void Reset();
    /// How far a row moves for the climb: progress x 277.5 / rows (one row per place with 5).
    float MovementAmount() const;
    /// 1 when the row at `index` must move one row further than the others (it crosses the
    /// player's row one more time), otherwise 0.
    int GetCompetitorCycleMarginToPlayer(int index) const;
    void OnCompetitorElementSentToTop(LeaderboardCompetitorElement& row);

    void SetReorderingTime(float seconds) { _reorderingTime = seconds; }
    void SetProgressAmount(int amount) { _progressAmount = amount; }
    float ReorderingTime() const { return _reorderingTime; }
    int ProgressAmount() const { return _progressAmount; }
    int PlayerNewPosition() const { return _playerNewPosition; }
    int PlayerArrayPosition() const { return _playerArrayPosition; }
    LeaderboardCompetitorElement* PlayerElement() const { return _playerElement.Get(); }
    const std::vector<platform::Ref<LeaderboardCompetitorElement>>& CompetitorElements() const {
        return _competitorElements;
    }

    void OnDestroy() override;

private:
    int RowCount() const { return static_cast<int>(_competitorElements.size()); }

    platform::Ref<LeaderboardDatabase> _database;
    std::vector<platform::Ref<LeaderboardCompetitorElement>> _competitorElements;
    platform::Ref<LeaderboardCompetitorElement> _playerElement;
    float _reorderingTime = 0.5f;
    int _progressAmount = 0;
    int _playerNewPosition = 0;
    int _playerArrayPosition = 0;
    platform::Sequence _sequence;
};

} // namespace stompix
