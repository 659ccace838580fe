/*
 * Works out how a UI element looks and whether a pointer hits it, from its own settings and from
 * what its parents impose. Raycast shares ClipRect with drawing, so hits end where clipping does.
 * Nothing is cached here; parents are consulted again on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return gameObject().GetComponentInParent<Canvas>(true);
}

float Graphic::GroupAlpha() const {
    return CanvasGroup::AlphaOf(gameObject());
}

Color Graphic::DrawColor() const {
    Color c = _color * _tint;
    c.w *= GroupAlpha();
    return c;
}

bool Graphic::ClipRect(Rect& out) const {
    return _maskable && RectMask2D::ClipRectFor(gameObject(), out);
}

bool Graphic::Raycast(Vec2 screenPoint) const {
    if (!_raycastTarget || !IsActiveAndEnabled()) {
        return false;
    }
    const RectTransform* rect = GetRectTransform();
    if (!rect || !CanvasGroup::BlocksRaycastsOf(gameObject())) {
        return false;
    }
    Rect clip;
    // A non-maskable graphic skips this test, so it can be hit outside a mask above it.
    if (ClipRect(clip) && !clip.Contains(screenPoint)) {
        return false;
    }
    return rect->ContainsScreenPoint(screenPoint);
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject().AddComponent<RectTransform>();
    }
}

} // namespace platform
