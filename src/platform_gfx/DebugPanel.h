#pragma once
// The debug panel: an ImGui window listing the options of the DebugOptionRegistry by category,
// in sort order, with their display names: read-only values as text, editable integers as
// number fields, buttons as buttons. Hidden until toggled (F1 or a three-finger tap).
#include "platform/services/DebugOptionRegistry.h"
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

    /// Draws the window when visible; call between ImGui's NewFrame and Render. Presses and
    /// edits take effect after the listing is drawn, so an option may change the registry.
    void Draw();

    /// Where the control of the option with this member name was drawn in the last Draw, in
    /// window coordinates (origin top-left); nothing when it was not drawn. An editable integer
    /// also has its step buttons, under name + ".decrease" and name + ".increase".
    std::optional<platform::Rect> ItemRect(const std::string& name) const;

private:
    void Record(const std::string& name);
    struct Action {
        std::string name;
        bool press = false;
        int value = 0;
    };
    platform::DebugOptionRegistry* _registry;
    std::vector<Action> _actions;
    std::vector<std::pair<std::string, platform::Rect>> _itemRects;
    bool _visible = false;
};

} // namespace platform_gfx
