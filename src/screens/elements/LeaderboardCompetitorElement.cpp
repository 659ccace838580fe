/*
 * Drives one table row on behalf of its owner: name, rank and flag come in first, then a rank
 * count or a timed slide. Two mechanisms work side by side: a tween counts the rank of the
 * player's row, while Update lowers a row by frame time once StartMoving has armed it. On a wrap,
 * Update places the row before it raises SentToTop, so a listener can refill it at its new place.
 * The player flag decides both the frame and the rank count, so it has to be set before either is
 * used.
 */
#include "screens/elements/LeaderboardCompetitorElement.h"

#include "platform/time/Time.h"
#include "platform/tween/TweenManager.h"

namespace stompix {

void LeaderboardCompetitorElement::Bind(platform::Label* playerNameText, platform::Label* playerPositionText,
                                        platform::Image* background, platform::Image* outerFrame,
                                        platform::Image* countryFlag,
                                        platform::SpritePtr outerFrameForFirstPosition,
                                        platform::SpritePtr outerFrameForNonFirstPosition) {
    _playerNameText = playerNameText;
    _playerPositionText = playerPositionText;
    _background = background;
    _outerFrame = outerFrame;
    _countryFlag = countryFlag;
    _outerFrameForFirstPosition = std::move(outerFrameForFirstPosition);
    _outerFrameForNonFirstPosition = std::move(outerFrameForNonFirstPosition);
}

// The place recorded here is the one Reset returns to, so the row has to wake while it still
// stands in its slot.
void LeaderboardCompetitorElement::Awake() {
    _selfRectTransform = GetComponent<platform::RectTransform>();
    if (const platform::RectTransform* rect = _selfRectTransform.Get()) {
        _initialAnchorPosition = rect->AnchoredPosition();
    }
}

void LeaderboardCompetitorElement::ShowRank(int position) {
    if (platform::Label* label = _playerPositionText.Get()) {
        label->SetText("#" + std::to_string(position));
    }
}

void LeaderboardCompetitorElement::SetData(const std::string& name, int position,
                                           const platform::SpritePtr& flag) {
    if (platform::Label* label = _playerNameText.Get()) {
        label->SetText(name);
    }
    _position = position;
    if (platform::Image* image = _countryFlag.Get()) {
        image->SetSprite(flag);
    }
    ShowRank(position);
}

// Rows other than the player's return early: they ignore `duration` and keep their old label text
// until the next SetData.
void LeaderboardCompetitorElement::UpdatePosition(int newPosition, float duration) {
    if (!_isPlayer) {
        _position = newPosition;
        return;
    }
    // An earlier count is stopped first, or two tweens would both write `_position`.
    _positionTween.Kill();
    // The tween callbacks go through this Ref and test it, since they may run when the row is
    // gone.
    platform::Ref<LeaderboardCompetitorElement> self(this);
    _positionTween = platform::TweenManager::To([self] { return self ? self->_position : 0; },
                                                [self](int v) {
                                                    if (LeaderboardCompetitorElement* row = self.Get()) {
                                                        row->_position = v;
                                                        row->ShowRank(v);
                                                    }
                                                },
                                                newPosition, duration)
                         .SetEase(platform::Ease::Linear)
                         .SetTarget(this);
}

void LeaderboardCompetitorElement::StartMoving(float moveAmount, float duration, float lowerBound,
                                               float upperBound) {
    _lowerBoundYAxisPosition = lowerBound;
    _upperBoundYAxisPosition = upperBound;
    _targetedMoveTime = duration;
    _totalMoveTime = 0;
    // Distance becomes speed: 111 units over 0.5 s is 222 units a second. A zero duration gives
    // speed 0, and the next Update ends the move without a step.
    _moveSpeed = duration > 0 ? moveAmount / duration : 0;
    _isMoving = true;
}

void LeaderboardCompetitorElement::Update() {
    if (!_isMoving) {
        return;
    }
    platform::RectTransform* rect = _selfRectTransform.Get();
    if (_totalMoveTime < _targetedMoveTime && rect) {
        float step = platform::Time::DeltaTime();
        if (_totalMoveTime + step > _targetedMoveTime) {
            step = _targetedMoveTime - _totalMoveTime; // the last frame takes only what is left
        }
        _totalMoveTime += step;
        float y = rect->AnchoredPosition().y - step * _moveSpeed;
        // The overshoot is carried over the wrap so that the spacing between rows holds: with
        // bounds -138.75 and 138.75, y = -140 is 1.25 too low and becomes 137.5.
        const bool wrapped = y <= _lowerBoundYAxisPosition;
        if (wrapped) {
            y = _upperBoundYAxisPosition - (_lowerBoundYAxisPosition - y);
        }
        rect->SetAnchoredPosition({0, y});
        if (wrapped) {
            SentToTop.Invoke(*this);
        }
        return;
    }
    // Reached on the frame after the last step, or at once when the rectangle is missing, so
    // IsMoving stays true until then.
    _isMoving = false;
    _totalMoveTime = 0;
    SetElementMask(true);
}

void LeaderboardCompetitorElement::SetIsPlayer(bool isPlayer) {
    SetElementMask(!isPlayer);
    _isPlayer = isPlayer;
}

void LeaderboardCompetitorElement::SetElementMask(bool isOpen) {
    if (platform::Image* background = _background.Get()) {
        background->SetMaskable(isOpen);
    }
    if (platform::Image* frame = _outerFrame.Get()) {
        frame->SetMaskable(isOpen);
    }
}

// Reads `_isPlayer`, so SetIsPlayer has to run first.
void LeaderboardCompetitorElement::SetOuterFrame(bool isFirstPosition) {
    platform::Image* frame = _outerFrame.Get();
    if (!frame) {
        return;
    }
    if (!_isPlayer) {
        frame->gameObject().SetActive(false);
        return;
    }
    frame->gameObject().SetActive(true);
    frame->SetSprite(isFirstPosition ? _outerFrameForFirstPosition : _outerFrameForNonFirstPosition);
}

// Restores place and scale only; name, rank and mask stay as they are.
void LeaderboardCompetitorElement::Reset() {
    _isMoving = false;
    _totalMoveTime = 0;
    _positionTween.Kill();
    if (platform::RectTransform* rect = _selfRectTransform.Get()) {
        rect->SetAnchoredPosition(_initialAnchorPosition);
        rect->transform().SetLocalScale(platform::Vec3(1));
    }
}

} // namespace stompix
