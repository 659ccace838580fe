/*
 * Moves a fighter along x by one step per Tick while initialized, using the last direction set.
 * Position is read from and written to the rigid body when there is one, otherwise the object's
 * transform.
 */
#include "fighters/MovementBehaviour.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <utility>

namespace stompix {

using platform::Vec3;

MovementBehaviour::MovementBehaviour(platform::Transform& movingTransform, std::shared_ptr<CharData> stat)
    : _movingTransform(movingTransform.gameObject().GetComponent<platform::Rigidbody>()),
      _movingObject(&movingTransform.gameObject()), _stat(std::move(stat)) {
    // Needs both references above, since CurrentPosition falls back from the body to the object.
    _initialPos = CurrentPosition();
}

void MovementBehaviour::Initialize() {
    SetMovementDirection(0);
    _isInitialized = true;
}

void MovementBehaviour::Dispose() {
    _isInitialized = false;
}

void MovementBehaviour::Tick() {
    if (_isInitialized) {
        Move(_direction);
    }
}

void MovementBehaviour::SetMovementDirection(float direction) {
    _direction = std::clamp(direction, -1.0f, 1.0f);
}

float MovementBehaviour::Speed() const {
    // Read on each step, so a change to the shared stats counts at once. Without stats the speed
    // is 0 and the fighter stays put.
    return _stat ? static_cast<float>(_stat->Speed()) / 10.0f : 0.0f;
}

Vec3 MovementBehaviour::CurrentPosition() const {
    if (auto* body = _movingTransform.Get()) {
        return body->Position();
    }
    if (auto* object = _movingObject.Get()) {
        return object->transform().Position();
    }
    return Vec3(0);
}

void MovementBehaviour::Move(float dir) {
    platform::GameObject* object = _movingObject.Get();
    if (!object) {
        return;
    }
    // Direction is relative to facing: with forward x = -1, dir 1, speed stat 50 and a step of
    // 0.02, x changes by 0.02 * -1 * 1 * 5 = -0.1.
    const float forwardX = object->transform().Forward().x;
    const float x = std::clamp(CurrentPosition().x + platform::Time::DeltaTime() * forwardX * dir * Speed(),
                               -_maxPosition, _maxPosition);
    const Vec3 target(x, _initialPos.y, _initialPos.z);
    if (auto* body = _movingTransform.Get()) {
        body->SetPosition(target);
    } else {
        object->transform().SetPosition(target);
    }
}

} // namespace stompix
