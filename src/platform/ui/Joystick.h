#pragma once
// The on-screen joystick: a drag inside its area moves a handle inside a round background and
// gives a horizontal and a vertical value, each from -1 to 1.
//
// The object carrying the Joystick is the touch area (give it a raycast-target graphic, for
// instance a transparent Image). With the Floating type the background jumps to where the
// finger goes down and is shown only while the finger is down; with Fixed it stays put.
//
// Values: v = (pointer - background centre) / background radius (in screen pixels), limited to
// the axis option; when |v| is at most the dead zone the value is 0, when above 1 it is v / |v|.
// The handle sits at v x radius x handle range from the centre. Releasing, Reset() and
// deactivating the object centre it (values 0).
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace platform {

class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };
enum class JoystickType { Fixed, Floating };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    Vec2 Direction() const { return _input; }
    /// True between a press on the area and its release.
    bool IsHeld() const { return _held; }

    /// The round background and the handle inside it (children of the area).
    void SetBackground(RectTransform* background);
    void SetHandle(RectTransform* handle);
    RectTransform* Background() const;
    RectTransform* Handle() const;

    JoystickType Type() const { return _type; }
    /// Floating hides the background until the next press.
    void SetType(JoystickType type);
    AxisOptions GetAxisOptions() const { return _axis; }
    void SetAxisOptions(AxisOptions axis) { _axis = axis; }
    /// 0 to 1 of the radius in which the value stays 0 (0 by default).
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float deadZone);
    /// How far the handle travels, in radii (1 by default).
    float HandleRange() const { return _handleRange; }
    void SetHandleRange(float range);

    /// Centres the joystick: values 0, handle at the centre (a press in progress keeps going on
    /// its next drag).
    void Reset();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Start() override;
    void OnDisable() override;

private:
    void Apply(Vec2 screenPoint);

    Ref<RectTransform> _background;
    Ref<RectTransform> _handle;
    JoystickType _type = JoystickType::Fixed;
    AxisOptions _axis = AxisOptions::Both;
    float _deadZone = 0;
    float _handleRange = 1;
    Vec2 _input{0};
    bool _held = false;
};

} // namespace platform
