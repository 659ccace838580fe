#pragma once
// The debug panel: an ImGui window with the frame times of the last second, then the options of
// the DebugOptionRegistry by category, in sort order, as a table of two columns: the display
// name, and the value (read-only values as text, editable integers as number fields within
// their range, buttons as buttons). Both columns wrap, so no value is cut off or runs into its
// name; an option that cannot be used now is greyed out with the reason below it. The window
// fits inside the one it is drawn in. Hidden until toggled (F1 or a three-finger tap).
#include "platform/services/DebugOptionRegistry.h"
#include "platform/time/FrameTimes.h"
#include "platform/ui/Rect.h"

#include <optional>
#include <string>
#include <vector>

namespace platform_gfx {

class DebugPanel {
public:
    /// The registry listed (the program's registry by default).
    explicit DebugPanel(platform::DebugOptionRegistry& registry = platform::DebugOptionRegistry::Instance())
        : _registry(&registry) {}

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }

    /// Draws the window when visible, with `frameTimes` when given; call between ImGui's
    /// NewFrame and Render. Presses and edits take effect after the listing is drawn, so an
    /// option may change the registry.
    void Draw(const platform::FrameTimes* frameTimes = nullptr);

    /// Where the control or value of the option with this member name was drawn in the last
    /// Draw, in window coordinates (origin top-left); nothing when it was not drawn. Its name
    /// is under name + ".label", an unavailable option's reason under name + ".why", an editable
    /// integer's step buttons under name + ".decrease" and name + ".increase", and the frame
    /// times under "FrameTime" (their title "FrameTime.label").
    std::optional<platform::Rect> ItemRect(const std::string& name) const;
    /// Every rect of the last Draw, in drawing order.
    const std::vector<std::pair<std::string, platform::Rect>>& ItemRects() const { return _itemRects; }
    /// The panel's window in the last Draw; nothing when it was not drawn.
    std::optional<platform::Rect> WindowRect() const { return _windowRect; }

private:
    void Record(const std::string& name);
    void DrawFrameTimes(const platform::FrameTimes& frameTimes);
    void DrawOption(const platform::DebugOption& option);
    struct Action {
        std::string name;
        bool press = false;
        int value = 0;
    };
    platform::DebugOptionRegistry* _registry;
    std::vector<Action> _actions;
    std::vector<std::pair<std::string, platform::Rect>> _itemRects;
    std::optional<platform::Rect> _windowRect;
    bool _visible = false;
};

} // namespace platform_gfx
