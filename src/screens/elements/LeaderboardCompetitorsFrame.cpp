/*
 * Lays out a window of leaderboard rows around the player and animates a climb in it.
 * UpdateProgress stores the climb and fills the rows through SetCompetitors; ReorderCompetitors
 * then plays it from that stored state. The player's row keeps its slot while the other rows
 * scroll by, and a row that raises SentToTop gets a new name and a better rank. Rows are held
 * through Refs that are checked before use, so a row that is gone is skipped.
 */
#include "screens/elements/LeaderboardCompetitorsFrame.h"

#include "data/Saturating.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace stompix {

void LeaderboardCompetitorsFrame::Bind(LeaderboardDatabase* database,
                                       std::vector<LeaderboardCompetitorElement*> competitorElements) {
    // Old rows are released before the list is replaced, so a row bound again does not end up
    // subscribed twice.
    for (const auto& row : _competitorElements) {
        if (LeaderboardCompetitorElement* r = row.Get()) {
            r->SentToTop.Unsubscribe(this, &LeaderboardCompetitorsFrame::OnCompetitorElementSentToTop);
        }
    }
    _database = database;
    _competitorElements.clear();
    for (LeaderboardCompetitorElement* row : competitorElements) {
        // A null row still takes an entry, which keeps the indices equal to the slots from top to
        // bottom.
        _competitorElements.emplace_back(row);
        if (row) {
            row->SentToTop.Subscribe(this, &LeaderboardCompetitorsFrame::OnCompetitorElementSentToTop);
        }
    }
}

void LeaderboardCompetitorsFrame::OnDestroy() {
    for (const auto& row : _competitorElements) {
        if (LeaderboardCompetitorElement* r = row.Get()) {
            r->SentToTop.Unsubscribe(this, &LeaderboardCompetitorsFrame::OnCompetitorElementSentToTop);
        }
    }
    _sequence.Kill();
}

void LeaderboardCompetitorsFrame::UpdateProgress(int playerCurrentPosition, float movementTime,
                                                 int progressAmount) {
    _reorderingTime = movementTime;
    _progressAmount = progressAmount;
    SetCompetitors(playerCurrentPosition, progressAmount);
}

// Leaves _progressAmount alone, although MovementAmount and the margin read it; UpdateProgress
// sets both together.
void LeaderboardCompetitorsFrame::SetCompetitors(int playerCurrentPosition, int progressAmount) {
    _playerNewPosition = playerCurrentPosition - progressAmount;
    // New ranks 1 and 2 use index 1, later ones index 2. From rank 10 climbing 4, the new rank is
    // 6 and the index 2, so five rows start as 8, 9, 10, 11, 12.
    _playerArrayPosition = std::clamp(playerCurrentPosition - progressAmount, 2, 3) - 1;
    const LeaderboardDatabase* database = _database.Get();
    for (int i = 0; i < RowCount(); ++i) {
        LeaderboardCompetitorElement* row = _competitorElements[static_cast<size_t>(i)].Get();
        if (!row) {
            continue;
        }
        const bool isPlayer = i == _playerArrayPosition;
        if (isPlayer) {
            _playerElement = row;
            row->transform().SetAsLastSibling(); // drawn over the rows it passes
        }
        row->SetIsPlayer(isPlayer);
        row->SetOuterFrame(_playerNewPosition == 1);
        // A hand-edited position near the top of the range shows its ranks without wrapping.
        const int rank = SaturatingAdd(playerCurrentPosition, i - _playerArrayPosition);
        row->SetData(database ? database->GetName(isPlayer) : (isPlayer ? "YOU" : ""), rank,
                     database ? database->GetFlag(isPlayer) : nullptr);
    }
}

float LeaderboardCompetitorsFrame::MovementAmount() const {
    // At least 1, so an empty frame does not divide by zero.
    const int rows = std::max(RowCount(), 1);
    return static_cast<float>(_progressAmount) * 277.5f / static_cast<float>(rows);
}

int LeaderboardCompetitorsFrame::GetCompetitorCycleMarginToPlayer(int index) const {
    const int rows = std::max(RowCount(), 1);
    // Slots from this row down to the player's, wrapping past the bottom. With five rows, the
    // player at index 2 and a climb of 7, the remainder is 2: rows 0 and 1 (distances 2 and 1) get
    // 1, rows 3 and 4 (distances 4 and 3) get 0.
    int d = _playerArrayPosition - index;
    if (d < 0) {
        d += rows;
    }
    return d <= (_progressAmount % rows) ? 1 : 0;
}

void LeaderboardCompetitorsFrame::OnCompetitorElementSentToTop(LeaderboardCompetitorElement& row) {
    const LeaderboardDatabase* database = _database.Get();
    const bool isPlayer = row.IsPlayer();
    // Re-entering at the top puts the row a whole window higher: with five rows, 19 becomes 14.
    row.SetData(database ? database->GetName(isPlayer) : "", row.Position() - RowCount(),
                database ? database->GetFlag(isPlayer) : nullptr);
}

void LeaderboardCompetitorsFrame::ReorderCompetitors(std::function<void()> onSequenceCompleted) {
    LeaderboardCompetitorElement* player = _playerElement.Get();
    if (!player) {
        if (onSequenceCompleted) {
            onSequenceCompleted();
        }
        return;
    }
    _sequence.Kill();
    // The callbacks run later, so they look up the frame and the player's row again instead of
    // keeping raw pointers.
    platform::Ref<LeaderboardCompetitorsFrame> self(this);
    platform::Tween grow =
        platform::TransformTweens::Scale(player->transform(), CompetitorElementScaleAmount,
                                         CompetitorElementScaleTime)
            .SetEase(platform::Ease::Linear)
            .OnComplete([self] {
                LeaderboardCompetitorsFrame* frame = self.Get();
                LeaderboardCompetitorElement* playerRow = frame ? frame->_playerElement.Get() : nullptr;
                if (!playerRow) {
                    return;
                }
                playerRow->UpdatePosition(frame->_playerNewPosition, frame->_reorderingTime);
                for (int i = 0; i < frame->RowCount(); ++i) {
                    LeaderboardCompetitorElement* row =
                        frame->_competitorElements[static_cast<size_t>(i)].Get();
                    if (!row || row == playerRow) {
                        continue;
                    }
                    const int margin = frame->GetCompetitorCycleMarginToPlayer(i);
                    // The rank changes before the move starts, because each wrap subtracts from
                    // it. Climbing 7 from 20, the top row goes from 18 to 19, moves 388.5 + 55.5 =
                    // 444 units and wraps once to 14, just below the player's 13.
                    row->UpdatePosition(SaturatingAdd(row->Position(), std::max(0, margin)), 0);
                    row->StartMoving(
                        frame->MovementAmount() + static_cast<float>(margin) * OneUnitMovementAmount,
                        frame->_reorderingTime, -BottomToTopTransferringGap, BottomToTopTransferringGap);
                }
            });
    platform::Tween shrink =
        platform::TransformTweens::Scale(player->transform(), 1.0f, CompetitorElementScaleTime)
            .SetEase(platform::Ease::Linear)
            .SetDelay(_reorderingTime)
            .OnComplete([self] {
                LeaderboardCompetitorsFrame* frame = self.Get();
                if (!frame) {
                    return;
                }
                frame->OrderingCompleted.Invoke();
                if (LeaderboardCompetitorElement* playerRow = frame->_playerElement.Get()) {
                    playerRow->SetElementMask(true);
                }
            });
    _sequence = platform::TweenManager::CreateSequence();
    _sequence.Append(grow).Append(shrink).SetTarget(this).OnComplete([onSequenceCompleted] {
        if (onSequenceCompleted) {
            onSequenceCompleted();
        }
    });
}

void LeaderboardCompetitorsFrame::Reset() {
    // Stopped first, so a pending grow callback cannot set the rows moving again after they are
    // reset.
    _sequence.Kill();
    for (const auto& row : _competitorElements) {
        if (LeaderboardCompetitorElement* r = row.Get()) {
            r->Reset();
        }
    }
}

} // namespace stompix
