#pragma once
// The template registry: named builders of object trees, loaded by resource path
// (for example "Levels/Level_3"). Instantiate builds a fresh tree from one.
#include "platform/scene/Math.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class GameObject;
class Transform;

class Templates {
public:
    /// Fills `root` (already named after the last part of the path) with components and children.
    using Builder = std::function<void(GameObject& root)>;

    /// Registers (or replaces) the template at `path`.
    void Register(const std::string& path, Builder builder);
    bool Has(const std::string& path) const { return _builders.count(path) > 0; }
    /// Every registered path that starts with `prefix`, in sorted order.
    std::vector<std::string> PathsUnder(const std::string& prefix) const;

    /// Builds the template under `parent` (nullptr: a root of the loaded scene). Awake and
    /// OnEnable of the new objects run after the whole tree has been built, parents first.
    /// Returns nullptr, logging an error, when no template has that path.
    GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    /// As above, placed at a world position and rotation.
    GameObject* Instantiate(const std::string& path, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

private:
    std::map<std::string, Builder> _builders;
};

} // namespace platform
