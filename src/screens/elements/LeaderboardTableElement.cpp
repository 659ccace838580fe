/*
 * Links the stored league and rank to what the table shows. UpdateLeaderboard reads the record,
 * moves on to the next league if the current one is won, draws the size of the climb and prepares
 * the rows. PlayUpdateAnimation then stores the climbed rank and lets the competitors frame play
 * it, and the frame's OrderingCompleted comes back as ProgressUpdateCompleted. The two share
 * `_playerCurrentPosition` and `_progressAmount`, so the update has to precede each animation.
 */
#include "screens/elements/LeaderboardTableElement.h"

#include "data/player/PlayerData.h"
#include "data/player/StatKeys.h"
#include "data/stats/PlayerStats.h"
#include "platform/log/Log.h"
#include "platform/time/Random.h"

#include <algorithm>

namespace stompix {

namespace {

// The stored league index as the table reads it. The record may hold any number from -1 (no
// league yet) up (a hand edit, the debug panel); past the last league it reads as the last one.
int StoredLeagueIndex(size_t leagueCount) {
    // With no leagues both bounds are -1, and so is the result. With 5 leagues a stored 9 reads as
    // 4.
    const int last = static_cast<int>(leagueCount) - 1;
    return std::clamp(PlayerData::Instance().LeaderboardLeagueIndex(), -1, std::max(last, -1));
}

} // namespace

// Indicators are matched to leagues by index, so both lists need the same order.
void LeaderboardTableElement::Bind(LeaderboardCompetitorsFrame* competitorsFrame,
                                   std::vector<LeaderboardLeagueIndicatorElement*> leagueIndicatorElements,
                                   platform::Label* leagueIndicatorText, std::vector<LeagueData> leagueData) {
    _competitorsFrame = competitorsFrame;
    _leagueIndicatorElements.clear();
    for (LeaderboardLeagueIndicatorElement* indicator : leagueIndicatorElements) {
        _leagueIndicatorElements.emplace_back(indicator);
    }
    _leagueIndicatorText = leagueIndicatorText;
    _leagueData = std::move(leagueData);
}

// Needs the leagues from Bind. A new player starts in the first league at its last rank; an
// existing record is not touched.
void LeaderboardTableElement::Initialize() {
    if (!PlayerStats::HasStat(StatKeys::LeaderboardLeagueTypeIndex) && !_leagueData.empty()) {
        PlayerData::Instance().SetLeaderboardLeagueIndex(0);
        PlayerData::Instance().SetLeaderboardPosition(_leagueData.front().PlayerCount);
    }
}

// Judged from the stored record, not from the members: with 5 leagues it takes index 4 and rank 1.
bool LeaderboardTableElement::IsLeaderboardCompleted() const {
    const PlayerData& data = PlayerData::Instance();
    return StoredLeagueIndex(_leagueData.size()) + 1 == static_cast<int>(_leagueData.size()) &&
           data.LeaderboardPosition() == 1;
}

// A stored -1 leads to league 0. The index goes to the record, while the starting rank is kept in
// the member only.
void LeaderboardTableElement::SetNextLeague() {
    PlayerData& data = PlayerData::Instance();
    data.SetLeaderboardLeagueIndex(StoredLeagueIndex(_leagueData.size()) + 1);
    _currentLeagueDataIndex = data.LeaderboardLeagueIndex();
    if (_currentLeagueDataIndex >= 0 && _currentLeagueDataIndex < static_cast<int>(_leagueData.size())) {
        _currentLeagueData = _leagueData[static_cast<size_t>(_currentLeagueDataIndex)];
        _playerCurrentPosition = _currentLeagueData.PlayerCount;
    }
}

void LeaderboardTableElement::UpdateLeaderboard() {
    if (_leagueData.empty()) {
        platform::Log::Error("LeaderboardTableElement: no leagues");
        return;
    }
    const PlayerData& data = PlayerData::Instance();
    _playerCurrentPosition = data.LeaderboardPosition();
    _currentLeagueDataIndex = StoredLeagueIndex(_leagueData.size());
    if (_playerCurrentPosition == 1 && !IsLeaderboardCompleted()) {
        SetNextLeague();
    }
    const int last = static_cast<int>(_leagueData.size()) - 1;
    if (_currentLeagueDataIndex < 0 || _currentLeagueDataIndex > last) {
        // Only a hand-edited record gets here; show the nearest league rather than fail.
        platform::Log::Error("LeaderboardTableElement: league index " +
                             std::to_string(_currentLeagueDataIndex) + " is outside the " +
                             std::to_string(_leagueData.size()) + " leagues");
        _currentLeagueDataIndex = std::clamp(_currentLeagueDataIndex, 0, last);
    }
    _currentLeagueData = _leagueData[static_cast<size_t>(_currentLeagueDataIndex)];
    SetLeague();

    int climb = platform::Random::RangeInclusive(_currentLeagueData.MINProgressAmount,
                                                 _currentLeagueData.MAXProgressAmount);
    // A climb that would reach rank 1 or overshoot it is cut to end on 1. From rank 6, a climb of
    // 4 stays and ends on 2, while 8 becomes 5; at rank 1 it becomes 0.
    if (_playerCurrentPosition - climb < 2) {
        climb = _playerCurrentPosition - 1;
    }
    // Stored before the frame is set up, because GetMovementTime reads it.
    _progressAmount = climb;
    if (LeaderboardCompetitorsFrame* frame = _competitorsFrame.Get()) {
        frame->SetReorderingTime(GetMovementTime());
        // SetCompetitors does not keep its `climb` argument, so the frame needs the amount here
        // for its later distances.
        frame->SetProgressAmount(climb);
        frame->SetCompetitors(_playerCurrentPosition, climb);
    }
}

// Grows evenly with the climb: 1 place takes the minimum time, 20 or more take 1.5 s longer, and
// 10 take about 0.71 s longer. A climb of 0 counts as 1.
float LeaderboardTableElement::GetMovementTime() const {
    const float places = static_cast<float>(std::clamp(_progressAmount, 1, 20));
    return (places - 1) * 1.5f / 19.0f + PlayerElementMoveMinTime;
}

void LeaderboardTableElement::SetLeague() {
    for (size_t i = 0; i < _leagueIndicatorElements.size(); ++i) {
        LeaderboardLeagueIndicatorElement* indicator = _leagueIndicatorElements[i].Get();
        if (!indicator) {
            continue;
        }
        const int index = static_cast<int>(i);
        if (index < _currentLeagueDataIndex) {
            indicator->SetState(LeagueIndicatorState::Passed);
        } else if (index == _currentLeagueDataIndex) {
            indicator->SetState(LeagueIndicatorState::Current);
        } else {
            indicator->SetState(LeagueIndicatorState::Locked);
        }
    }
    SetLeagueName(_currentLeagueData.LeagueName);
}

void LeaderboardTableElement::SetLeagueName(const std::string& name) {
    if (platform::Label* label = _leagueIndicatorText.Get()) {
        label->SetText(name + " LEAGUE");
    }
}

// The callback also runs when there is nothing to play, so a caller can wait for it;
// ProgressUpdateCompleted is not raised in those cases.
void LeaderboardTableElement::PlayUpdateAnimation(std::function<void()> onUpdateAnimationComplete) {
    if (IsLeaderboardCompleted()) {
        if (onUpdateAnimationComplete) {
            onUpdateAnimationComplete();
        }
        return;
    }
    // The rank is stored before the animation starts, so the climb counts even if the table closes
    // halfway. `_progressAmount` is not cleared, so a second call without an update would subtract
    // it again.
    _playerCurrentPosition -= _progressAmount;
    PlayerData::Instance().SetLeaderboardPosition(_playerCurrentPosition);
    LeaderboardCompetitorsFrame* frame = _competitorsFrame.Get();
    if (!frame) {
        if (onUpdateAnimationComplete) {
            onUpdateAnimationComplete();
        }
        return;
    }
    // The flag keeps a repeated call from subscribing twice, which would announce one climb two
    // times.
    if (!_listeningForOrdering) {
        frame->OrderingCompleted.Subscribe(this, &LeaderboardTableElement::OnOrderingCompleted);
        _listeningForOrdering = true;
    }
    frame->ReorderCompetitors(std::move(onUpdateAnimationComplete));
}

// Listens for one climb only. The subscription and flag are cleared before the event goes out, so
// a listener may start the next animation from it.
void LeaderboardTableElement::OnOrderingCompleted() {
    if (LeaderboardCompetitorsFrame* frame = _competitorsFrame.Get()) {
        frame->OrderingCompleted.Unsubscribe(this, &LeaderboardTableElement::OnOrderingCompleted);
    }
    _listeningForOrdering = false;
    ProgressUpdateCompleted.Invoke();
}

// Affects the rows alone; league, rank and the prepared climb stay.
void LeaderboardTableElement::Reset() {
    if (LeaderboardCompetitorsFrame* frame = _competitorsFrame.Get()) {
        frame->Reset();
    }
}

} // namespace stompix
