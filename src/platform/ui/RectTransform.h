#pragma once
// The layout of a UI element inside its parent element, as anchors, pivot, anchored position
// and size. It lives beside the object's Transform and drives the Transform's local x and y; the
// Transform keeps the local z, rotation and scale, so rotating or scaling an element is done on
// the Transform.
//
// Geometry, in the parent's local space (the parent rect has its origin at the parent's pivot):
//   anchor reference = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot)
//   local position   = anchor reference + anchoredPosition
//   size             = parent size * (anchorMax - anchorMin) + sizeDelta
// The element's own rect, in its local space, is (-pivot * size, size).
//
// For an element on a screen-space canvas, world space is screen pixels (origin bottom-left,
// y up), so GetWorldCorners gives where the element is on the screen after layout.
//
// When something moves the Transform directly (a tween on the position, reparenting with the
// world placement kept), the next read adopts the new local x and y into anchoredPosition, so
// both ways of placing an element agree.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

#include <array>
#include <cstdint>

namespace platform {

class Canvas;

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Component {
public:
    /// The RectTransform of `object`, or nullptr.
    static RectTransform* Of(const GameObject& object) { return object.GetComponent<RectTransform>(); }

    // Layout values. Defaults: anchors (0.5, 0.5), pivot (0.5, 0.5), position (0, 0),
    // size delta (100, 100).
    Vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 v);
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 v);
    /// Sets both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return _pivot; }
    /// Changes the pivot keeping the anchored position (the element moves, as in the editor's
    /// raw mode).
    void SetPivot(Vec2 v);
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 v);
    /// Sets the size along one axis for the current anchors (changes sizeDelta only).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    /// Anchors, pivot, position and size in one call.
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);

    /// The element's size after layout.
    Vec2 Size() const;
    /// The element's rect in its own local space: (-pivot * size, size).
    Rect GetRect() const;

    /// The four corners in world space, in the order bottom-left, top-left, top-right,
    /// bottom-right (scale and rotation of every level applied).
    std::array<Vec3, 4> GetWorldCorners() const;
    /// The axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    /// The world position of the pivot (after layout).
    Vec3 Position() const;
    /// Moves the pivot to `world`; the anchored position follows.
    void SetPosition(const Vec3& world);
    /// True when the screen point lies on the element (its rect, under rotation and scale).
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    /// The screen point in the element's local space (same frame as GetRect()).
    Vec2 ScreenToLocal(Vec2 screenPoint) const;

    /// The RectTransform of the parent object, or nullptr.
    RectTransform* ParentRect() const;
    /// The nearest canvas on this object or above it (inactive ones included), or nullptr.
    Canvas* GetCanvas() const;

    /// Brings this element's Transform (and those of its ancestors) up to date with the layout
    /// values. Every read above does it; call it before reading the Transform directly.
    void ForceUpdate() const;
    /// Brings this element and every active element below it up to date, in one top-down pass.
    void ForceUpdateSubtree() const;

    /// Goes up whenever a layout value of any element is set (see Canvas: a pass is skipped when
    /// neither this nor the hierarchy nor the screen has changed since the last one).
    static uint64_t LayoutVersion() { return s_layoutVersion; }

    /// The element's showing, hiding, moving and removal count for the layout pass from now on.
    void Awake() override { gameObject().CountInHierarchyVersion(); }

private:
    friend class Canvas;
    Vec2 AnchorReference() const;
    void SyncSelf() const;
    static void SyncChildren(const GameObject& object);

    static inline uint64_t s_layoutVersion = 1;

    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    mutable Vec2 _anchoredPosition{0};
    Vec2 _sizeDelta{100};
    mutable Vec2 _writtenLocal{0};
    mutable bool _hasWritten = false;
    // Size computed during the current top-down layout pass (sizes cannot change inside one).
    mutable Vec2 _passSize{0};
    mutable uint64_t _passId = 0;
};

} // namespace platform
