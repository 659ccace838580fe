#pragma once
// Base of everything the UI draws: a colour, whether it takes pointer hits, and whether a
// RectMask2D above it clips it. Its shape is the rect of the RectTransform on the same object.
#include "platform/scene/Component.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class RectTransform;

enum class GraphicKind { Image, RawImage, Label };

class Graphic : public Component {
public:
    virtual GraphicKind Kind() const = 0;

    /// Tint and opacity (white, opaque by default).
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Alpha() const { return _color.w; }
    /// Changes the alpha only.
    void SetAlpha(float alpha) { _color.w = alpha; }

    /// Whether the event system hits this graphic (true by default). A graphic with alpha 0 is
    /// still hit: a transparent full-screen image is how a screen catches every touch.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    /// Whether a RectMask2D on this object or above it clips this graphic (true by default).
    bool Maskable() const { return _maskable; }
    void SetMaskable(bool value) { _maskable = value; }

    RectTransform* GetRectTransform() const;
    /// The nearest canvas above (or on) this object, or nullptr.
    Canvas* GetCanvas() const;
    /// The alpha of the CanvasGroups above, multiplied (1 without any).
    float GroupAlpha() const;
    /// A multiplier over the colour that a Selectable sets for its state (white by default), so
    /// state tints never overwrite the colour the screens set or animate.
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    /// The colour as drawn: colour times tint, the alpha also times GroupAlpha().
    Color DrawColor() const;
    /// The screen rect this graphic is clipped to, when a RectMask2D clips it.
    bool ClipRect(Rect& out) const;
    /// Whether the pointer at `screenPoint` hits this graphic: active and enabled, a raycast
    /// target, not below a CanvasGroup that blocks no raycasts, inside the clip rect and the
    /// (rotated, scaled) rect of the element.
    bool Raycast(Vec2 screenPoint) const;
    /// Whether this graphic hides everything drawn before it on the whole screen, the 3D scene
    /// included: active and enabled below a screen-space canvas, of a kind that paints every
    /// pixel of its rect (FillsRect), drawn fully opaque (DrawColor alpha 1), and its rect and
    /// clip rect each reach every corner of the screen.
    bool CoversScreen() const;

    void Awake() override;

protected:
    /// Whether the graphic paints every pixel of its rect in its colour; false unless the kind
    /// knows it does (a sprite or a text may leave pixels uncovered).
    virtual bool FillsRect() const { return false; }

private:
    Color _color{1, 1, 1, 1};
    Color _tint{1, 1, 1, 1};
    bool _raycastTarget = true;
    bool _maskable = true;
};

} // namespace platform
