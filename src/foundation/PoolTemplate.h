#pragma once
// What an object pool keys on: a template of the engine's registry, named by its resource path
// ("Effects/HitParticle"), or a builder held by the code that owns it. Copies of a builder
// template share the builder and key the same pool.
#include "platform/scene/Math.h"
#include "platform/scene/Templates.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class GameObject;
}

namespace vantor {

class PoolTemplate {
public:
    /// No template; pools ignore it.
    PoolTemplate() = default;
    /// The template registered at `path` in the running engine's Templates.
    PoolTemplate(std::string path) : _name(std::move(path)) {}
    PoolTemplate(const char* path) : _name(path ? path : "") {}
    /// A template built by `builder`; instances are named `name`.
    static PoolTemplate FromBuilder(std::string name, platform::Templates::Builder builder);

    /// False for the empty template.
    explicit operator bool() const { return _builder != nullptr || !_name.empty(); }
    /// The resource path, or the builder's instance name.
    const std::string& Name() const { return _name; }
    bool IsBuilder() const { return _builder != nullptr; }

    /// Builds an instance as a root of the loaded scene at the template's own placement; Awake
    /// and OnEnable of the new objects run once the tree is built. nullptr (an error line was
    /// written) when a path names no template.
    platform::GameObject* Instantiate() const;
    /// As above, placed at a world position and rotation.
    platform::GameObject* Instantiate(const platform::Vec3& position, const platform::Quat& rotation) const;

    bool operator==(const PoolTemplate& other) const {
        return _builder == other._builder && (_builder || _name == other._name);
    }
    bool operator<(const PoolTemplate& other) const {
        if (_builder || other._builder) {
            return std::less<const void*>()(_builder.get(), other._builder.get());
        }
        return _name < other._name;
    }

private:
    std::string _name;
    std::shared_ptr<const platform::Templates::Builder> _builder;
};

/// A template whose root carries a component T: the component forms of the pool operations take
/// it and hand back the spawned root's T.
template <class T>
class ComponentTemplate : public PoolTemplate {
public:
    using PoolTemplate::PoolTemplate;
    ComponentTemplate() = default;
    explicit ComponentTemplate(PoolTemplate base) : PoolTemplate(std::move(base)) {}
};

} // namespace vantor
