/*
 * Keeps the anchor-based layout values and the objects' Transforms in agreement. SyncSelf is where
 * both meet: it adopts a local position that was changed from outside, then writes the position
 * derived from the layout values. Setters sync the ancestor chain, change their value and sync the
 * element again, while reads of placement sync the chain first. ForceUpdateSubtree does the same
 * work top-down for the active descendants, under a pass id that lets Size reuse its results. An
 * element with a root overlay canvas takes its layout from that canvas instead.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

#include <vector>

namespace platform {
namespace {

Canvas* DrivingCanvas(const RectTransform& rect) {
    Canvas* canvas = rect.GetComponent<Canvas>();
    if (canvas && canvas->GetRenderMode() == RenderMode::ScreenSpaceOverlay && canvas->IsRootCanvas()) {
        return canvas;
    }
    return nullptr;
}

// The id of the top-down layout pass running now; 0 outside one.
uint64_t g_pass = 0;
// The last id handed out. It keeps counting up between passes, so a `_passId` left over from an
// earlier pass does not match a new one.
uint64_t g_lastPass = 0;

} // namespace

void RectTransform::SetAnchorMin(Vec2 v) {
    // Sync before the write, here and in the other setters: an outside move of the Transform has
    // to be adopted against the old anchors. Afterwards it would be measured from the new
    // reference and give a wrong anchored position.
    ForceUpdate();
    ++s_layoutVersion;
    _anchorMin = v;
    SyncSelf();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    ForceUpdate();
    ++s_layoutVersion;
    _anchorMax = v;
    SyncSelf();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    ForceUpdate();
    ++s_layoutVersion;
    _anchorMin = min;
    _anchorMax = max;
    SyncSelf();
}

void RectTransform::SetPivot(Vec2 v) {
    ForceUpdate();
    ++s_layoutVersion;
    _pivot = v;
    SyncSelf();
}

Vec2 RectTransform::AnchoredPosition() const {
    ForceUpdate();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    ForceUpdate();
    ++s_layoutVersion;
    _anchoredPosition = v;
    SyncSelf();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    ForceUpdate();
    ++s_layoutVersion;
    _sizeDelta = v;
    SyncSelf();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    ForceUpdate();
    ++s_layoutVersion;
    const RectTransform* parent = ParentRect();
    const Vec2 parentSize = parent ? parent->Size() : Vec2(0);
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    // Solves the formula in Size() for the delta: with a parent 400 wide, anchors 0.25 to 0.75 and
    // a wanted width of 300, it is 300 - 400 * 0.5 = 100.
    _sizeDelta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    SyncSelf();
}

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    ForceUpdate();
    ++s_layoutVersion;
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    SyncSelf();
}

Vec2 RectTransform::Size() const {
    // Outside a pass each call climbs the parent chain again; inside one, the first result serves
    // every later call, so siblings do not recompute their parent's size.
    if (g_pass != 0 && _passId == g_pass) {
        return _passSize;
    }
    Vec2 size;
    if (const Canvas* canvas = DrivingCanvas(*this)) {
        // This has to run before `_sizeDelta` is read, because for a canvas-driven element that
        // value is the size itself, with no parent or anchors involved.
        canvas->ApplyScreenLayout(const_cast<RectTransform&>(*this));
        size = _sizeDelta;
    } else {
        const RectTransform* parent = ParentRect();
        const Vec2 parentSize = parent ? parent->Size() : Vec2(0);
        size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    }
    if (g_pass != 0) {
        _passSize = size;
        _passId = g_pass;
    }
    return size;
}

Rect RectTransform::GetRect() const {
    ForceUpdate();
    const Vec2 size = Size();
    // The pivot is the local origin: a 100 x 40 element with pivot (0.5, 0) gets the rect (-50, 0,
    // 100, 40).
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Mat4& m = transform().LocalToWorldMatrix();
    auto at = [&m](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Rect RectTransform::WorldRect() const {
    const auto corners = GetWorldCorners();
    Vec2 lo(corners[0]);
    Vec2 hi(corners[0]);
    // Under rotation or negative scale any corner can be the lowest or highest, so all four are
    // compared.
    for (const Vec3& c : corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    return Rect::MinMax(lo, hi);
}

Vec3 RectTransform::Position() const {
    ForceUpdate();
    return transform().Position();
}

void RectTransform::SetPosition(const Vec3& world) {
    ForceUpdate();
    ++s_layoutVersion;
    transform().SetPosition(world);
    SyncSelf();
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
    ForceUpdate();
    const Transform& t = transform();
    // Cast along the view axis onto the element's plane, so tilted elements hit-test right.
    const Vec3 normal = t.Rotation() * Vec3(0, 0, 1);
    const Vec3 origin(screenPoint, 0);
    const float facing = normal.z;
    Vec3 hit = origin;
    if (std::abs(facing) > 1e-6f) {
        // Solves for the step along z that puts the point on the plane through the element's
        // position. For an untilted element at z = 5 the normal is (0, 0, 1) and the distance is
        // 5. Near edge-on the division would blow up, so the point then stays at z = 0.
        const float distance = glm::dot(t.Position() - origin, normal) / facing;
        hit = origin + Vec3(0, 0, distance);
    }
    return Vec2(t.InverseTransformPoint(hit));
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    const Transform& t = transform();
    const Vec3 normal = t.Rotation() * Vec3(0, 0, 1);
    if (std::abs(normal.z) < 1e-6f) {
        return false; // seen edge-on
    }
    const Vec3 scale = t.LossyScale();
    // Mapping the point to local space would have to undo a scale of nearly zero, so this is ruled
    // out before ScreenToLocal.
    if (std::abs(scale.x) < 1e-9f || std::abs(scale.y) < 1e-9f) {
        return false; // collapsed (a pop-in at scale 0)
    }
    return GetRect().Contains(ScreenToLocal(screenPoint));
}

RectTransform* RectTransform::ParentRect() const {
    const GameObject* parent = gameObject().Parent();
    return parent ? Of(*parent) : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return gameObject().GetComponentInParent<Canvas>(true);
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) {
        return Vec2(0);
    }
    const Vec2 parentSize = parent->Size();
    const Vec2 parentMin = -parent->_pivot * parentSize;
    // The pivot picks the point between the anchors. With a parent 400 wide and pivot 0.5, the
    // parent's min is -200: anchors 0 and 1 with pivot 0.5 give -200 + 400 * 0.5 = 0, the centre,
    // while both anchors at 1 give 200, the right edge.
    const Vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return parentMin + parentSize * anchor;
}

void RectTransform::SyncSelf() const {
    if (const Canvas* canvas = DrivingCanvas(*this)) {
        canvas->ApplyScreenLayout(const_cast<RectTransform&>(*this));
        return;
    }
    Transform& t = transform();
    const Vec3 local = t.LocalPosition();
    const Vec2 reference = AnchorReference();
    // If the local position is still the one written last, a changed reference comes from the
    // layout: the anchored position is kept and the element moves. Before the first write there is
    // nothing to compare with, so the layout values win.
    if (_hasWritten && Vec2(local) != _writtenLocal) {
        // Moved from outside since the last layout: the Transform's placement wins.
        _anchoredPosition = Vec2(local) - reference;
    }
    const Vec2 wanted = reference + _anchoredPosition;
    if (Vec2(local) != wanted) {
        t.SetLocalPosition(Vec3(wanted, local.z));
    }
    _writtenLocal = wanted;
    _hasWritten = true;
}

void RectTransform::ForceUpdate() const {
    // Parents first: a child's anchor reference depends on its parent's size only, but its
    // world placement depends on every level above it.
    const RectTransform* chain[64];
    int count = 0;
    // The climb ends at the first parent object without a RectTransform, or after 64 elements
    // counted from this one.
    for (const RectTransform* r = this; r && count < 64; r = r->ParentRect()) {
        chain[count++] = r;
    }
    for (int i = count - 1; i >= 0; --i) {
        chain[i]->SyncSelf();
    }
}

void RectTransform::SyncChildren(const GameObject& object) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const GameObject* child = object.ChildAt(i);
        if (!child->ActiveSelf()) {
            continue; // brought up to date when someone reads it
        }
        if (const RectTransform* rect = Of(*child)) {
            rect->SyncSelf();
        }
        // Recurses through children without a RectTransform too, and after the child's own sync,
        // so parents come before their children.
        SyncChildren(*child);
    }
}

void RectTransform::ForceUpdateSubtree() const {
    // A nested call joins the running pass; only the call that started the pass may end it, or the
    // outer one would lose its cached sizes halfway.
    const bool outermost = g_pass == 0;
    if (outermost) {
        g_pass = ++g_lastPass;
    }
    ForceUpdate();
    SyncChildren(gameObject());
    if (outermost) {
        g_pass = 0;
    }
}

} // namespace platform
