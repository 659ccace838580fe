/*
 * Keeps the list of enabled canvases, finds the canvas that decides scale or layer for a given
 * one, and runs the layout pass from the root. Scale is read through the root canvas, so nested
 * canvases share it, and ApplyScreenLayout turns that factor into the root's size and Transform
 * scale. Each frame LateUpdate compares the inputs of the layout with those of its last pass and
 * walks the tree only when they differ.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

Canvas::~Canvas() {
    // Never leave a dangling entry, even when the object goes without being disabled first.
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool Canvas::IsRootCanvas() const {
    const GameObject* parent = gameObject().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const GameObject* o = gameObject().Parent(); o; o = o->Parent()) {
        if (Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
        }
    }
    return root;
}

// Climbs to the nearest canvas with its own sorting, or else to the root: in root > A > B, B
// resolves to A when A overrides sorting and to the root when neither does.
const Canvas* Canvas::LayerCanvas() const {
    const Canvas* c = this;
    while (!c->_overrideSorting) {
        const GameObject* parent = c->gameObject().Parent();
        const Canvas* above = parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
        if (!above) {
            break;
        }
        c = above;
    }
    return c;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    if (root->_renderMode != RenderMode::ScreenSpaceOverlay) {
        return 1.0f;
    }
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler) {
        return 1.0f;
    }
    const float factor =
        scaler->ScaleFactorFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // ApplyScreenLayout divides by this result, so it has to stay above zero.
    return factor > 0 ? factor : 1.0f;
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::UpdateLayout() const {
    if (const RectTransform* rect = GetComponent<RectTransform>()) {
        rect->ForceUpdateSubtree();
    }
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject().AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
    }
}

// Enabling again appends at the end, so switching a canvas off and on moves it behind the others
// in the list.
void Canvas::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::LateUpdate() {
    if (!IsRootCanvas()) {
        return;
    }
    // Setters lay their element and its parents out at once; the pass brings the rest up to
    // date (children of resized elements, elements shown again, a new screen size).
    const LayoutInputs now{GameObject::HierarchyVersion(),
                           RectTransform::LayoutVersion(),
                           Screen::Width(),
                           Screen::Height(),
                           ScaleFactor(),
                           _renderMode};
    // _laidOut starts with scale 0, which ScaleFactor does not return, so the first pass is not
    // skipped.
    if (now == _laidOut) {
        return;
    }
    UpdateLayout();
    // Stores the values read before the pass, so a version that moves on during it leads to
    // another pass next frame.
    _laidOut = now;
}

void Canvas::ApplyScreenLayout(RectTransform& rect) const {
    const float scale = ScaleFactor();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    rect._anchorMin = Vec2(0);
    rect._anchorMax = Vec2(0);
    rect._pivot = Vec2(0.5f);
    // A 2250 x 4872 screen at scale 2 gives 1125 x 2436 units, which the Transform scale below
    // brings back to full pixels.
    rect._sizeDelta = screen / scale;
    rect._anchoredPosition = screen * 0.5f;
    Transform& t = rect.transform();
    const Vec3 local = t.LocalPosition();
    const Vec3 wantedPosition(screen * 0.5f, local.z);
    // The setters are called only on a difference, so an unchanged screen leaves the Transform
    // alone; z is carried over from the current position.
    if (local != wantedPosition) {
        t.SetLocalPosition(wantedPosition);
    }
    const Vec3 wantedScale(scale, scale, 1);
    if (t.LocalScale() != wantedScale) {
        t.SetLocalScale(wantedScale);
    }
    rect._writtenLocal = Vec2(wantedPosition);
    rect._hasWritten = true;
}

} // namespace platform
