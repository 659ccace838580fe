/*
 * Keeps one process-wide map from name to shared, immutable sprite, held in a function-local
 * static that is built on first use.
 */
#include "platform/ui/SpriteLibrary.h"

namespace platform {
namespace {
std::map<std::string, SpritePtr>& Sprites() {
    static std::map<std::string, SpritePtr> sprites;
    return sprites;
}
} // namespace

void SpriteLibrary::Register(Sprite sprite) {
    // The name is copied out first because the next line moves the sprite away while still needing
    // a key.
    std::string name = sprite.name;
    Sprites()[std::move(name)] = std::make_shared<const Sprite>(std::move(sprite));
}

SpritePtr SpriteLibrary::Find(const std::string& name) {
    const auto& all = Sprites();
    const auto it = all.find(name);
    return it == all.end() ? nullptr : it->second;
}

const std::map<std::string, SpritePtr>& SpriteLibrary::All() {
    return Sprites();
}

void SpriteLibrary::Clear() {
    Sprites().clear();
}

} // namespace platform
