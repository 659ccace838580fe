/*
 * Answers what is asked of a drawn element: its final colour, what clips it, whether a screen
 * point hits it and whether it hides the whole screen. Nothing is cached: each query looks up the
 * RectTransform, canvas, groups and masks it needs, so the answer follows the hierarchy as it is
 * at the call. Raycast and CoversScreen share ClipRect, and both check flags before any geometry.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

#include <array>
#include <initializer_list>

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
    // Groups scale only the alpha: colour 0.8, tint 0.5 and groups 0.5 give 0.2.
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
    // Without a mask `clip` stays a zero rect, so it must not be tested then.
    if (ClipRect(clip) && !clip.Contains(screenPoint)) {
        return false;
    }
    return rect->ContainsScreenPoint(screenPoint);
}

bool Graphic::CoversScreen() const {
    if (!IsActiveAndEnabled() || !FillsRect() || DrawColor().w < 1) {
        return false;
    }
    const Canvas* canvas = GetCanvas();
    const RectTransform* rect = GetRectTransform();
    if (!canvas || canvas->RootCanvas()->GetRenderMode() != RenderMode::ScreenSpaceOverlay || !rect) {
        return false;
    }
    // The element's quad as the screen sees it (world units of a screen-space canvas are pixels).
    const std::array<Vec3, 4> quad = rect->GetWorldCorners();
    const auto inside = [&quad](Vec2 p) {
        // On the same side of all four edges; the quad may wind either way.
        float sign = 0;
        for (size_t i = 0; i < quad.size(); ++i) {
            const Vec2 a(quad[i]);
            const Vec2 edge = Vec2(quad[(i + 1) % quad.size()]) - a;
            const float cross = edge.x * (p.y - a.y) - edge.y * (p.x - a.x);
            // A negative product means p lies on different sides of two edges, so outside. A zero
            // cross keeps the earlier sign, so a quad exactly as large as the screen still holds
            // the screen's corners.
            if (cross * sign < 0) {
                return false;
            }
            if (cross != 0) {
                sign = cross;
            }
        }
        // A quad collapsed to a point gives only zeros and covers nothing.
        return sign != 0;
    };
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    Rect clip;
    const bool clipped = ClipRect(clip);
    for (const Vec2 corner : {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)}) {
        // The quad is convex, so holding the screen's corners it holds the whole screen.
        if (!inside(corner) || (clipped && !clip.Contains(corner))) {
            return false;
        }
    }
    return true;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject().AddComponent<RectTransform>();
    }
}

} // namespace platform
