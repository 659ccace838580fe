#pragma once
// The scene's input hub: owns the on-screen joystick that steers the player's fighter, and turns
// the pointer callbacks of a full-screen touch surface into game events.
#include "fighters/InputType.h"
#include "foundation/SingletonBehaviour.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Math.h"
#include "platform/scene/StaticState.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerHandlers.h"

#include <optional>
#include <string>

namespace platform {
class Camera;
class Image;
class Joystick;
} // namespace platform

namespace stompix {

/// The touch surface (an invisible full-screen image) is a child of this component's object, so
/// its pointer callbacks reach this component; presses and drags on it are also handed to the
/// joystick widget while the joystick is shown. A drag counts as confirmed (DragBegin) once the
/// finger has travelled more than the screen's dots per inch x InitialInputTreshold pixels from
/// where it went down; the gate is a keyed routine ("WaitForJoystick") checked once per frame.
/// While the hub is inactive, only Pressed and ScaledDragging are raised.
class InputController : public vantor::SingletonBehaviour<InputController>,
                        public platform::IPointerDownHandler,
                        public platform::IPointerUpHandler,
                        public platform::IBeginDragHandler,
                        public platform::IDragHandler,
                        public platform::IEndDragHandler {
public:
    /// Inches of finger travel that confirm a drag.
    static constexpr float InitialInputTreshold = 0.005f;
    /// Key of the drag-gate routine.
    static constexpr const char* WaitJoystickCoroutineKey = "WaitForJoystick";

    /// True between a press and the next release or Reset().
    static inline bool IsPressed = false;
    /// True on press, false on release and on reset.
    static inline platform::Event<bool> Pressed;
    /// The press position, on press while active.
    static inline platform::Event<platform::Vec2> PointerDown;
    /// The press position (x, y, 0), when a confirmed drag starts while active.
    static inline platform::Event<platform::Vec3> DragBegin;
    /// The finger's position and its movement since the previous drag callback.
    static inline platform::Event<platform::Vec2, platform::Vec2> Dragging;
    /// ScaledScreenSpace: (x / screen width, y / screen height, 0).
    static inline platform::Event<platform::Vec3> ScaledDragging;
    /// The drag direction turned into the ground plane by the camera's heading, and the raw one.
    static inline platform::Event<platform::Vec3, platform::Vec3> DragInProgress;
    /// At drag end while active.
    static inline platform::Event<const platform::PointerEventData&> DragEnd;
    /// On release while active.
    static inline platform::Event<> PointerUp;
    /// Not pressed, and no subscriber to any of the events above (with the rest of the process-wide state).
    static void ResetStatics() {
        IsPressed = false;
        Pressed.Clear();
        PointerDown.Clear();
        DragBegin.Clear();
        Dragging.Clear();
        ScaledDragging.Clear();
        DragInProgress.Clear();
        DragEnd.Clear();
        PointerUp.Clear();
    }

    /// Scene set-up.
    void SetJoystick(platform::Joystick* joystick);
    void SetRaycastCatcher(platform::Image* catcher);
    void SetMultiTouchEnabled(bool enabled) { _multiTouchEnabled = enabled; }
    InputType GetInputType() const { return _inputType; }
    void SetInputType(InputType type) { _inputType = type; }

    platform::Joystick* Joystick() const { return _joystick.Get(); }
    platform::Image* RaycastCatcher() const { return _raycastCatcher.Get(); }
    /// The main camera, looked up on first use and again whenever the stored one is gone.
    platform::Camera* MainCamera();
    /// True after a drag ended (until the next confirmed drag).
    bool Idle() const { return _idle; }
    bool Active() const { return _active; }
    /// True once the current drag passed the travel threshold.
    bool JoystickEnabled() const { return _joystickEnabled; }

    /// Centres the joystick, then shows it (true) or hides it.
    void ToggleJoystick(bool toggle);
    /// Switches the hub's events (and the touch surface) on or off.
    void Toggle(bool on);
    /// Not pressed any more: IsPressed false, Pressed(false), then Toggle(false).
    void Reset();

    void OnAwake() override;
    void Start() override;
    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

private:
    static platform::Routine WaitForJoystickEnabled(platform::Ref<InputController> self);
    void StopGate();
    bool JoystickShown() const;

    platform::Ref<platform::Joystick> _joystick;
    InputType _inputType = InputType::LocalJoystick;
    platform::Ref<platform::Image> _raycastCatcher;
    bool _multiTouchEnabled = false;
    platform::Ref<platform::Camera> _mainCamera;
    bool _active = true;
    platform::Vec2 _dragStart{0};
    platform::Vec2 _halfScreen{0};
    bool _joystickEnabled = false;
    bool _idle = false;
    std::optional<platform::PointerEventData> _cachedEvent;
    std::optional<platform::PointerEventData> _lastBeginEvent;
    static inline const bool _staticReset = platform::StaticState::Register("InputController", &ResetStatics);
};

} // namespace stompix
