#pragma once
// Keeps a group of boxes in a virtual camera's frame whatever the screen's shape: once the
// camera has followed and aimed, it is moved back along its view direction (a dolly) just far
// enough that every box lies inside the framed part of the screen. The authored shot is the
// nearest the camera comes, so it holds wherever the group fits in it; a narrow phone screen
// gets the same shot from further back instead of one that cuts the group off at the sides.
// Put it on the object of the VirtualCamera; the virtual camera applies it every update.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <limits>
#include <vector>

namespace platform {

class Transform;

class GroupFraming : public Component {
public:
    /// A box in an object's local space (centre and edge lengths before its scale), or a
    /// billboard: a rectangle that always faces the camera (a health bar), `center` from the
    /// object's position in world axes and `size` its width and height in world units. Boxes of
    /// objects that are inactive in the hierarchy, or destroyed, are left out of the group.
    struct Box {
        Ref<GameObject> object;
        Vec3 center{0};
        Vec3 size{0};
        bool billboard = false;
    };

    void AddBox(Transform& object, const Vec3& center, const Vec3& size);
    void AddBillboard(Transform& object, const Vec3& offset, const Vec2& size);
    /// Leaves the boxes of `root` and of everything under it out of the group from now on.
    void RemoveBoxesUnder(const Transform& root);
    void ClearBoxes() { _boxes.clear(); }
    const std::vector<Box>& Boxes() const { return _boxes; }

    /// The share of the screen's width and of its height the group may fill at most, around
    /// the centre (0.8 by default: a tenth of each edge stays clear). Clamped to 0.05..1.
    float FramingSize() const { return _framingSize; }
    void SetFramingSize(float size);
    /// The furthest the camera is moved back, in world units (unbounded by default).
    float MaxDolly() const { return _maxDolly; }
    void SetMaxDolly(float distance) { _maxDolly = distance; }
    /// How quickly the camera comes back in once the group needs less room: each update takes
    /// frame time x this share of the remaining way (2 by default; at most all of it). Moving
    /// back out is immediate, so the group never leaves the frame.
    float ReturnSpeed() const { return _returnSpeed; }
    void SetReturnSpeed(float speed) { _returnSpeed = speed; }

    /// How far back the camera stands now.
    float Dolly() const { return _dolly; }

    /// The dolly the group needs from a camera at `position` with `rotation` (looking along
    /// +z), a vertical field of view of `fieldOfView` degrees and a screen of `aspect` =
    /// width / height: 0 when it already fits, else the least distance back along the view
    /// direction at which every box corner falls inside the framed part (MaxDolly at most).
    float NeededDolly(const Vec3& position, const Quat& rotation, float fieldOfView, float aspect) const;
    /// Moves `camera` (already placed and aimed) back by the dolly for this update, stepped
    /// towards NeededDolly as ReturnSpeed says, over `deltaTime` seconds.
    void Apply(Transform& camera, float fieldOfView, float aspect, float deltaTime);

private:
    std::vector<Box> _boxes;
    float _framingSize = 0.8f;
    float _maxDolly = std::numeric_limits<float>::infinity();
    float _returnSpeed = 2;
    float _dolly = 0;
};

} // namespace platform
