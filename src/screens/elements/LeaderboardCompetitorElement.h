#pragma once
// One row of the league table: a name, a flag and a rank "#n". Rows scroll down past the
// player's row during a climb; a row that leaves the bottom re-enters at the top (SentToTop).
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace stompix {

class LeaderboardCompetitorElement : public platform::Component {
public:
    /// Raised when the row wrapped from the bottom to the top, with the row.
    platform::Event<LeaderboardCompetitorElement&> SentToTop;

    void Bind(platform::Label* playerNameText, platform::Label* playerPositionText,
              platform::Image* background, platform::Image* outerFrame, platform::Image* countryFlag,
              platform::SpritePtr outerFrameForFirstPosition,
              platform::SpritePtr outerFrameForNonFirstPosition);

    /// The rank shown.
    int Position() const { return _position; }
    void SetPosition(int position) { _position = position; }
    bool IsPlayer() const { return _isPlayer; }
    bool IsMoving() const { return _isMoving; }

    /// Name label, rank, flag image and rank label "#n".
    void SetData(const std::string& name, int position, const platform::SpritePtr& flag);
    /// The player's row counts its rank to `newPosition` over `duration` (linear, the label on
    /// every step); other rows only take the new rank.
    void UpdatePosition(int newPosition, float duration);
    /// Moves the row down by `moveAmount` over `duration` seconds, wrapping from `lowerBound` to
    /// `upperBound`.
    void StartMoving(float moveAmount, float duration, float lowerBound, float upperBound);
    /// Mask flag = not `isPlayer`.
    void SetIsPlayer(bool isPlayer);
    /// Whether the background and frame are clipped by the table's mask.
    void SetElementMask(bool isOpen);
    /// Only the player's row shows its frame (the first-place one at rank 1).
    void SetOuterFrame(bool isFirstPosition);
    /// Back to the anchored position recorded when the row woke; movement stops.
    void Reset();

    platform::Vec2 InitialAnchorPosition() const { return _initialAnchorPosition; }
    platform::RectTransform* SelfRect() const { return _selfRectTransform.Get(); }

    void Awake() override;
    void Update() override;

private:
    void ShowRank(int position);

    platform::Ref<platform::Label> _playerNameText;
    platform::Ref<platform::Label> _playerPositionText;
    platform::Ref<platform::Image> _background;
    platform::Ref<platform::Image> _outerFrame;
    platform::Ref<platform::Image> _countryFlag;
    platform::Ref<platform::RectTransform> _selfRectTransform;
    platform::SpritePtr _outerFrameForFirstPosition;
    platform::SpritePtr _outerFrameForNonFirstPosition;
    platform::Vec2 _initialAnchorPosition{0};
    bool _isMoving = false;
    float _lowerBoundYAxisPosition = 0;
    float _upperBoundYAxisPosition = 0;
    float _moveSpeed = 0;
    float _targetedMoveTime = 0;
    float _totalMoveTime = 0;
    int _position = 0;
    bool _isPlayer = false;
    platform::Tween _positionTween;
};

} // namespace stompix
