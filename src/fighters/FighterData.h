#pragma once
// An authored fighter definition: the name, portrait and base stats a fighter starts a level with.
#include "platform/ui/Sprite.h"

#include <string>

namespace stompix {

/// Immutable once authored; shared (shared_ptr<const FighterData>) by fighters and resources.
/// The stats are stored as authored; CharData clamps them when a fighter is built.
class FighterData {
public:
    FighterData() = default;
    FighterData(std::string name, platform::SpritePtr image, int health, int power, int speed)
        : _name(std::move(name)), _image(std::move(image)), _health(health), _power(power), _speed(speed) {}

    const std::string& Name() const { return _name; }
    /// Portrait for the face-off screen; may be null.
    const platform::SpritePtr& Image() const { return _image; }
    int Health() const { return _health; }
    int Power() const { return _power; }
    int Speed() const { return _speed; }

private:
    std::string _name;
    platform::SpritePtr _image;
    int _health = 100;
    int _power = 25;
    int _speed = 25;
};

} // namespace stompix
