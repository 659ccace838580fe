/*
 * Keeps builders in a map sorted by path and runs them to make new object trees. Instantiate opens
 * a build on the current engine, creates the root, lets the builder fill it and closes the build,
 * which is when the new objects wake.
 */
#include "platform/scene/Templates.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace platform {

void Templates::Register(const std::string& path, Builder builder) {
    _builders[path] = std::move(builder);
}

std::vector<std::string> Templates::PathsUnder(const std::string& prefix) const {
    std::vector<std::string> out;
    // Paths sharing a prefix are neighbours in the sorted map, so the walk starts at the first
    // candidate and stops at the first mismatch. The order is by text: "Level_10" comes before
    // "Level_2".
    for (auto it = _builders.lower_bound(prefix); it != _builders.end() && it->first.starts_with(prefix);
         ++it) {
        out.push_back(it->first);
    }
    return out;
}

GameObject* Templates::Instantiate(const std::string& path, Transform* parent) {
    auto it = _builders.find(path);
    if (it == _builders.end()) {
        Log::Error("Template '" + path + "' couldn't be loaded: no such resource.");
        return nullptr;
    }
    // For "Levels/Level_3" the last slash is at 6, so the root is named "Level_3"; a path without
    // a slash is used whole.
    const size_t slash = path.rfind('/');
    Engine& engine = *Engine::Current();
    engine.BeginBuild();
    GameObject* root = GameObject::Create(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    Builder builder = it->second; // a builder may register or instantiate other templates
    builder(*root);
    engine.EndBuild(*root);
    return root;
}

GameObject* Templates::Instantiate(const std::string& path, const Vec3& position, const Quat& rotation,
                                   Transform* parent) {
    auto it = _builders.find(path);
    if (it == _builders.end()) {
        Log::Error("Template '" + path + "' couldn't be loaded: no such resource.");
        return nullptr;
    }
    const size_t slash = path.rfind('/');
    Engine& engine = *Engine::Current();
    engine.BeginBuild();
    GameObject* root = GameObject::Create(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    Builder builder = it->second;
    builder(*root);
    // Placed after the builder, so this overrides any placement it gave the root, and before
    // EndBuild, so Awake already sees the final one.
    root->transform().SetPositionAndRotation(position, rotation);
    engine.EndBuild(*root);
    return root;
}

} // namespace platform
