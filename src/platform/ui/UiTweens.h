#pragma once
// Tween shortcuts for UI elements and transforms, over the tween manager.
//
// Targets, so that TweenManager::Kill / Complete find what a screen animated:
//   - rect and rotation tweens target the object's Transform, as TransformTweens (move, scale,
//     rotate) do, so TransformTweens::Kill(transform) stops all of them together;
//   - colour, fade and fill tweens target the graphic (or canvas group) they change.
// Every tween is killed silently once its target is destroyed, so none writes to a dead object.
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace platform {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace UiTweens {

/// Local x only.
Tween LocalMoveX(Transform& transform, float end, float duration);
/// Local Euler z to `endDegrees`, turning through every degree in between (a full turn from 0 to
/// 360 spins once), starting from the current z angle.
Tween RotateZ(Transform& transform, float endDegrees, float duration);
/// Local Euler z from `fromDegrees` to `toDegrees`.
Tween RotateZ(Transform& transform, float fromDegrees, float toDegrees, float duration);

/// Anchored position to `end`.
Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration);
Tween AnchorPosX(RectTransform& rect, float end, float duration);
Tween AnchorPosY(RectTransform& rect, float end, float duration);

/// The graphic's alpha to `end` (colour kept).
Tween Fade(Graphic& graphic, float end, float duration);
/// The graphic's colour to `end`.
Tween ColorTo(Graphic& graphic, const Color& end, float duration);
/// An image's fill amount to `end`.
Tween Fill(Image& image, float end, float duration);
/// A canvas group's alpha to `end`.
Tween Fade(CanvasGroup& group, float end, float duration);

/// Kills the tweens whose target is `graphic` (colour, fade, fill), completing them first with
/// `complete`. Returns how many.
int KillTweens(Graphic& graphic, bool complete = false);
int KillTweens(CanvasGroup& group, bool complete = false);

} // namespace UiTweens
} // namespace platform
