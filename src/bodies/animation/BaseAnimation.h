#pragma once
// A code-driven motion of a body: an attack or a step. A plain record configured in content and
// owned by the body's AnimationBehaviour.
#include "bodies/animation/AnimationType.h"

namespace stompix {

class BodyBehaviour;

class BaseAnimation {
public:
    virtual ~BaseAnimation() = default;

    AnimationType GetAnimationType() const { return _animationType; }
    void SetAnimationType(AnimationType type) { _animationType = type; }
    BodyBehaviour* Body() const { return _body; }

    /// Remembers the body (called once by AnimationBehaviour::Initialize).
    virtual void Initialize(BodyBehaviour* body) { _body = body; }
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;

protected:
    AnimationType _animationType = AnimationType::LeftPunch;
    BodyBehaviour* _body = nullptr;
};

} // namespace stompix
