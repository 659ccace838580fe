#pragma once
// Base of scene components of which exactly one may exist (the game controller, the input
// controller, ...). T is the concrete class: `class GameController : public
// SingletonBehaviour<GameController>`.
//
// Instance() resolves the component on first use by searching the loaded scenes for an active
// component of type T, and runs its one-time start hook OnAwake() then. The component's own
// creation (Awake) resolves it the same way if nobody asked before; a second component of the
// class destroys its whole object instead, without running OnAwake. When the resolved component
// is destroyed the slot reads as empty and the next read resolves anew. Main thread only.
#include "foundation/TypeName.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <string>

namespace vantor {

template <class T>
class SingletonBehaviour : public platform::Component {
public:
    /// The resolved singleton, resolving it first when needed. Returns nullptr, after writing the
    /// engine error "An instance of <T> is needed in the scene, but there is none.", when the
    /// loaded scenes hold no active component of type T (on every such read).
    static T* Instance() {
        if (T* resolved = _instance.Get()) {
            return resolved;
        }
        T* found = FindActive();
        _instance = found;
        if (found) {
            found->OnAwake();
        } else {
            ReportMissing();
        }
        return _instance.Get();
    }

    /// The subclass's one-time start hook, run once per resolution. Never call it directly.
    virtual void OnAwake() {}

    /// Resolves the slot or, for a duplicate, destroys this component's object. Subclasses set
    /// themselves up in OnAwake instead.
    void Awake() final {
        T* resolved = Instance();
        if (!resolved) {
            T* found = FindActive();
            _instance = found;
            if (!found) {
                ReportMissing();
            } else {
                OnAwake();
            }
        } else if (resolved != static_cast<T*>(this)) {
            platform::GameObject::Destroy(&gameObject());
        }
    }

private:
    static T* FindActive() {
        platform::Engine* engine = platform::Engine::Current();
        return engine ? engine->Scenes().template FindObjectOfType<T>(false) : nullptr;
    }

    static void ReportMissing() {
        platform::Log::Error("An instance of " + std::string(TypeName<T>()) +
                             " is needed in the scene, but there is none.");
    }

    static inline platform::Ref<T> _instance;
};

} // namespace vantor
