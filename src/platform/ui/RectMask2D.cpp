/*
 * Finds the clip rect for an object by climbing from it to the root and intersecting the world
 * rects of the active, enabled masks on the way.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/ui/RectTransform.h"

namespace platform {

Rect RectMask2D::ClipRect() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? rect->WorldRect() : Rect{};
}

bool RectMask2D::ClipRectFor(const GameObject& object, Rect& out) {
    bool any = false;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        const RectMask2D* mask = o->GetComponent<RectMask2D>();
        if (mask && mask->IsActiveAndEnabled()) {
            const Rect r = mask->ClipRect();
            // The first mask replaces whatever the caller had in `out`; with no mask, `out` is
            // left untouched.
            out = any ? out.Intersect(r) : r;
            any = true;
        }
    }
    return any;
}

} // namespace platform
