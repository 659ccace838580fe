#pragma once
// The debug panel: an ImGui window listing the options of the DebugOptionRegistry by category,
// in sort order, with their display names: read-only values as text, editable integers as
// number fields, buttons as buttons. Hidden until toggled (F1 or a three-finger tap).
#include "platform/services/DebugOptionRegistry.h"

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

private:
    struct Action {
        std::string name;
        bool press = false;
        int value = 0;
    };
    platform::DebugOptionRegistry* _registry;
    std::vector<Action> _actions;
    bool _visible = false;
};

} // namespace platform_gfx
