#pragma once
// An authored fighter definition: the name, portrait and base stats a fighter starts a level with.
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace stompix {

/// What a fighter gains each time the level list comes round again: added to its authored stats.
struct FighterGrowth {
    int health = 0;
    int power = 0;
    int speed = 0;

    bool IsNone() const { return health == 0 && power == 0 && speed == 0; }
};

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

    /// The same fighter with `growth` added `steps` times to its stats (the name and portrait
    /// kept; CharData clamps the stats as for any authored fighter). A stat saturates at the
    /// int range instead of overflowing, however many steps a stored player level asks for.
    FighterData Grown(const FighterGrowth& growth, int steps) const {
        const auto add = [steps](int stat, int step) {
            const int64_t grown = int64_t{stat} + int64_t{step} * steps;
            return static_cast<int>(
                std::clamp<int64_t>(grown, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        return FighterData(_name, _image, add(_health, growth.health), add(_power, growth.power),
                           add(_speed, growth.speed));
    }

private:
    std::string _name;
    platform::SpritePtr _image;
    int _health = 100;
    int _power = 25;
    int _speed = 25;
};

} // namespace stompix
