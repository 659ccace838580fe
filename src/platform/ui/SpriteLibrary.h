#pragma once
// The sprites known to this run, by name. Content registers them at start-up; screens look them
// up by the names their content files give.
#include "platform/scene/StaticState.h"
#include "platform/ui/Sprite.h"

#include <map>
#include <string>

namespace platform {

class SpriteLibrary {
public:
    /// Adds or replaces the sprite under its name.
    static void Register(Sprite sprite);
    /// The sprite of that name, or nullptr.
    static SpritePtr Find(const std::string& name);
    static bool Has(const std::string& name) { return Find(name) != nullptr; }
    /// Every registered sprite, by name.
    static const std::map<std::string, SpritePtr>& All();
    /// Forgets every sprite (with the rest of the process-wide state).
    static void Clear();

private:
    static inline const bool _staticReset = StaticState::Register("SpriteLibrary", &Clear);
};

} // namespace platform
