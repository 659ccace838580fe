#pragma once
// Draws the UI through an ImGui draw list: the world-space canvases as the camera sees them
// (health bars over the fighters), then the screen-space canvases in their sorting order. Images
// become coloured shapes (rects, rounded rects, circles, stripes, outlines, a centred glyph),
// filled images show their fill, labels draw their laid-out fragments with the regular or bold
// font, and RectMask2D clips. UI positions are Screen pixels (origin bottom-left); they are
// scaled to the display (the window), so the UI stays sharp when the scene is drawn at a lower
// resolution.
#include "platform/scene/Math.h"
#include "platform/ui/UiDrawList.h"

#include <vector>

struct ImDrawList;
struct ImFont;

namespace platform {
class Camera;
} // namespace platform

namespace platform_gfx {

struct UiStats {
    int images = 0;
    int labels = 0;
    int worldItems = 0;
};

class UiRenderer {
public:
    /// Draws every canvas into `list`. `displaySize` is the size of ImGui's display (window
    /// coordinates); `camera` may be null (world-space canvases are then skipped).
    void Draw(ImDrawList& list, const platform::Camera* camera, ImFont* regular, ImFont* bold,
              platform::Vec2 displaySize);
    const UiStats& Stats() const { return _stats; }

private:
    std::vector<platform::UiDrawItem> _items;
    UiStats _stats;
};

} // namespace platform_gfx
