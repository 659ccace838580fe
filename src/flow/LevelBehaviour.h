#pragma once
// Base of every loaded level: announces its start and completion and applies its sky.
#include "platform/event/Event.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/StaticState.h"

#include <functional>
#include <optional>

namespace stompix {

class LevelBehaviour : public platform::Component {
public:
    using Callback = std::function<void()>;

    /// Raised at the beginning of Initialize.
    static inline platform::Event<> Started;
    /// Raised by Complete after its delay, with whether the level was won.
    static inline platform::Event<bool> Completed;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() {
        Started.Clear();
        Completed.Clear();
    }

    /// The level's sky colour (template set-up); none keeps the camera's.
    void SetSkybox(std::optional<platform::Color> sky) { _skybox = sky; }
    const std::optional<platform::Color>& Skybox() const { return _skybox; }
    /// How many times the level list has come round before this level (set by the level cycle
    /// before Initialize): 0 on the list's first pass, 1 on the first repeat of its repeated part.
    void SetRepeatPass(int pass) { _repeatPass = pass; }
    int RepeatPass() const { return _repeatPass; }

    /// Raises Started, installs the sky on the main camera, then runs `onInitialized` (if any).
    virtual void Initialize(Callback onInitialized);
    /// Nothing in the base.
    virtual void Dispose();
    /// Launches the confetti at once when won, then raises Completed(isSuccess) after
    /// `delayTime` real seconds.
    virtual void Complete(bool isSuccess, float delayTime = 0);

private:
    std::optional<platform::Color> _skybox;
    int _repeatPass = 0;
    static inline const bool _staticReset = platform::StaticState::Register("LevelBehaviour", &ResetStatics);
};

} // namespace stompix
