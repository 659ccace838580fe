#pragma once
// Builds UI objects in code: what screen templates and tests use to lay out a screen.
#include "platform/scene/GameObject.h"
#include "platform/ui/HexColor.h"

#include <string>

namespace platform {

class Button;
class Canvas;
class Image;
class Label;
class RectTransform;

class UiFactory {
public:
    /// A root screen-space canvas with a CanvasScaler for the portrait reference resolution
    /// (1125 x 2436, matching width and height halfway) and the given sorting order.
    static Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr);
    /// An empty element under `parent` (anchors, pivot centred; size 100 x 100).
    static RectTransform* CreateRect(const std::string& name, Transform& parent);
    static RectTransform* CreateRect(const std::string& name, RectTransform& parent);
    /// An element with an Image of `color`.
    static Image* CreateImage(const std::string& name, RectTransform& parent, const Color& color = Color(1));
    /// An element with a Label (raycast target off, so taps pass through text to what is behind).
    static Label* CreateLabel(const std::string& name, RectTransform& parent, const std::string& text,
                              float fontSize = 36, const Color& color = Color(1));
    /// An element with an Image and a Button on it.
    static Button* CreateButton(const std::string& name, RectTransform& parent,
                                const Color& color = Color(1));

    /// Anchors to the parent's corners with no margin: the element covers its parent.
    static void Stretch(RectTransform& rect);
    /// Centre anchors and pivot, at `anchoredPosition` with `size`.
    static void Place(RectTransform& rect, Vec2 anchoredPosition, Vec2 size);
    /// Anchors and pivot at `anchor` (0..1 in the parent), at `anchoredPosition` with `size`.
    static void Place(RectTransform& rect, Vec2 anchor, Vec2 anchoredPosition, Vec2 size);
};

} // namespace platform
