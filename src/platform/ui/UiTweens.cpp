/*
 * Each shortcut gives TweenManager a way to read and write one property, then tags the tween with
 * a target. The lambdas hold raw pointers, so it is the target that ties a tween to the life of
 * what it writes to. Transform and rect tweens are tagged with the Transform and the object's
 * Life(), the others with the graphic or canvas group itself. KillTweens finds that second kind by
 * the same address.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform::UiTweens {

Tween LocalMoveX(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return TweenManager::To([t] { return t->LocalPosition().x; },
                            [t](float x) {
                                // Reads the position afresh at each step and changes x alone, so y
                                // and z can be moved by something else meanwhile.
                                Vec3 p = t->LocalPosition();
                                p.x = x;
                                t->SetLocalPosition(p);
                            },
                            end, duration)
        .SetTarget(&transform, transform.gameObject().Life());
}

Tween RotateZ(Transform& transform, float endDegrees, float duration) {
    Transform* t = &transform;
    return TweenManager::To(
               [t] {
                   // Folds angles above 180 to their negative equal, so a tilt of 350 starts at
                   // -10 and a tween to 0 turns 10 degrees rather than 350.
                   float z = t->LocalEulerAngles().z;
                   return z > 180 ? z - 360 : z;
               },
               [t](float z) {
                   Vec3 e = t->LocalEulerAngles();
                   e.z = z;
                   t->SetLocalEulerAngles(e);
               },
               endDegrees, duration)
        .SetTarget(&transform, transform.gameObject().Life());
}

Tween RotateZ(Transform& transform, float fromDegrees, float toDegrees, float duration) {
    Transform* t = &transform;
    // The start is given, not read back, so it is not folded as in the other overload: 270 stays
    // 270 instead of becoming -90.
    return TweenManager::FromTo(fromDegrees, toDegrees, duration,
                                [t](float z) {
                                    Vec3 e = t->LocalEulerAngles();
                                    e.z = z;
                                    t->SetLocalEulerAngles(e);
                                })
        .SetTarget(&transform, transform.gameObject().Life());
}

Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration) {
    RectTransform* r = &rect;
    // Writes both axes at each step, so it would compete with an AnchorPosX or AnchorPosY running
    // on the same rect.
    return TweenManager::To([r] { return r->AnchoredPosition(); },
                            [r](const Vec2& v) { r->SetAnchoredPosition(v); }, end, duration)
        .SetTarget(&rect.transform(), rect.gameObject().Life());
}

Tween AnchorPosX(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    return TweenManager::To([r] { return r->AnchoredPosition().x; },
                            [r](float x) {
                                // Takes y from the rect at each step, which lets an AnchorPosY run
                                // alongside on the same element.
                                r->SetAnchoredPosition({x, r->AnchoredPosition().y});
                            },
                            end, duration)
        .SetTarget(&rect.transform(), rect.gameObject().Life());
}

Tween AnchorPosY(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    return TweenManager::To([r] { return r->AnchoredPosition().y; },
                            [r](float y) {
                                r->SetAnchoredPosition({r->AnchoredPosition().x, y});
                            },
                            end, duration)
        .SetTarget(&rect.transform(), rect.gameObject().Life());
}

Tween Fade(Graphic& graphic, float end, float duration) {
    Graphic* g = &graphic;
    return TweenManager::To([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, end, duration)
        .SetTarget(g);
}

Tween ColorTo(Graphic& graphic, const Color& end, float duration) {
    Graphic* g = &graphic;
    return TweenManager::To([g] { return g->GetColor(); }, [g](const Color& c) { g->SetColor(c); }, end,
                            duration)
        .SetTarget(g);
}

Tween Fill(Image& image, float end, float duration) {
    Image* i = &image;
    // The target is cast to Graphic so that its address is the one KillTweens(Graphic&) passes; a
    // base class pointer may differ from the Image pointer once both are compared as void
    // pointers.
    return TweenManager::To([i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end,
                            duration)
        .SetTarget(static_cast<Graphic*>(i));
}

Tween Fade(CanvasGroup& group, float end, float duration) {
    CanvasGroup* c = &group;
    return TweenManager::To([c] { return c->Alpha(); }, [c](float a) { c->SetAlpha(a); }, end, duration)
        .SetTarget(c);
}

int KillTweens(Graphic& graphic, bool complete) {
    // Matches by address only. Move and rotation tweens of the same object carry its Transform as
    // target, so they keep running.
    return TweenManager::Kill(static_cast<const void*>(&graphic), complete);
}

int KillTweens(CanvasGroup& group, bool complete) {
    return TweenManager::Kill(static_cast<const void*>(&group), complete);
}

} // namespace platform::UiTweens
