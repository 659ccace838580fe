#pragma once
// Finds and calls the handlers of one pointer event kind (see PointerHandlers.h).
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace platform {

class ExecuteEvents {
public:
    /// Whether `object` has an active, enabled component implementing H.
    template <class H>
    static bool CanHandle(const GameObject& object) {
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.ComponentAt(i);
            if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) {
                return true;
            }
        }
        return false;
    }

    /// The first object from `object` upwards that can handle H, or nullptr.
    template <class H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* o = object; o; o = o->Parent()) {
            if (CanHandle<H>(*o)) {
                return o;
            }
        }
        return nullptr;
    }

    /// Calls `call(handler)` on every active, enabled H on `object`; false when there was none.
    /// Handlers may destroy or deactivate objects: each is checked before it is called.
    template <class H, class F>
    static bool Execute(GameObject* object, F&& call) {
        if (!object) {
            return false;
        }
        std::vector<Ref<Component>> targets;
        for (size_t i = 0; i < object->ComponentCount(); ++i) {
            Component* c = object->ComponentAt(i);
            if (dynamic_cast<H*>(c)) {
                targets.emplace_back(c);
            }
        }
        bool any = false;
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.Get();
            if (c && c->IsActiveAndEnabled()) {
                call(*dynamic_cast<H*>(c));
                any = true;
            }
        }
        return any;
    }

    /// Execute on the first object from `object` upwards that can handle H; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
        GameObject* target = GetEventHandler<H>(object);
        if (target) {
            Execute<H>(target, call);
        }
        return target;
    }
};

} // namespace platform
