/*
 * Turns a pool key into a live object. A path template is handed to the running engine's registry,
 * while a builder template is built here, between BeginBuild and EndBuild. Both ways need a
 * current engine.
 */
#include "foundation/PoolTemplate.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace vantor {

PoolTemplate PoolTemplate::FromBuilder(std::string name, platform::Templates::Builder builder) {
    PoolTemplate t(std::move(name));
    // Copies share this pointer and compare equal by its address, so two FromBuilder calls with
    // the same name give two separate pool keys.
    t._builder = std::make_shared<const platform::Templates::Builder>(std::move(builder));
    return t;
}

platform::GameObject* PoolTemplate::Instantiate() const {
    platform::Engine& engine = *platform::Engine::Current();
    if (!_builder) {
        return engine.GetTemplates().Instantiate(_name);
    }
    // Built the way the registry builds its templates: callbacks once the tree is complete.
    engine.BeginBuild();
    platform::GameObject* root = platform::GameObject::Create(_name);
    (*_builder)(*root);
    engine.EndBuild(*root);
    return root;
}

platform::GameObject* PoolTemplate::Instantiate(const platform::Vec3& position,
                                                const platform::Quat& rotation) const {
    platform::Engine& engine = *platform::Engine::Current();
    if (!_builder) {
        return engine.GetTemplates().Instantiate(_name, position, rotation);
    }
    engine.BeginBuild();
    platform::GameObject* root = platform::GameObject::Create(_name);
    (*_builder)(*root);
    // Set after the builder, which may have moved the root, and before EndBuild, so Awake and
    // OnEnable see the final placement.
    root->transform().SetPositionAndRotation(position, rotation);
    engine.EndBuild(*root);
    return root;
}

} // namespace vantor
