#pragma once
// The UI in drawing order, for the renderer and the event system alike.
//
// Collect returns every active, enabled graphic of the enabled canvases of one render mode,
// back to front: canvas layers by SortingOrder (ties in the order the canvases were enabled),
// inside a layer depth-first in sibling order (a parent under its children, later siblings over
// earlier ones). A nested canvas with OverrideSorting is its own layer; a disabled nested canvas
// hides its subtree.
//
// What to read per item, all settled by Collect (layout is brought up to date first):
//   - where: graphic->GetRectTransform()->GetWorldCorners() (screen pixels for screen-space
//     canvases, origin bottom-left, y up; world units for world-space canvases)
//   - colour: graphic->DrawColor() (colour x state tint, alpha x CanvasGroup alpha)
//   - clip: graphic->ClipRect(rect) (screen rect of the RectMask2Ds above, if any)
//   - what: graphic->Kind(): Image (GetSprite(), Type(), FillAmount(), DrawnLocalRect()),
//     RawImage (Texture(), UvRect()), Label (Layout().fragments in the rect's local space;
//     map them to the screen with the object's Transform::LocalToWorldMatrix()).
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace platform {

struct UiDrawItem {
    Graphic* graphic = nullptr;
    /// The canvas whose layer the graphic draws in.
    const Canvas* layer = nullptr;
    int sortingOrder = 0;
};

class UiDrawList {
public:
    /// Appends the graphics of `mode` canvases to `out` in drawing order (back to front).
    static void Collect(std::vector<UiDrawItem>& out, RenderMode mode = RenderMode::ScreenSpaceOverlay);
};

} // namespace platform
