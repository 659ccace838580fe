#pragma once
// An on-screen cursor that replaces the system cursor when the game is recorded on a desktop.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/StaticState.h"

#include <functional>
#include <vector>

namespace platform {
class GameObject;
}

namespace stompix {

/// What the fake cursor needs from the desktop; the windowed app fills these in, and every
/// entry left empty is skipped (headless runs and tests).
struct CursorInput {
    /// The mouse position in screen pixels.
    static inline std::function<platform::Vec2()> MousePosition;
    /// True in the frame in which the key (a lower-case letter, or ' ' for space) went down.
    static inline std::function<bool(char key)> KeyDown;
    /// Shows or hides the system cursor.
    static inline std::function<void(bool visible)> SetSystemCursorVisible;
    /// Every entry empty (with the rest of the process-wide state).
    static void ResetStatics() {
        MousePosition = nullptr;
        KeyDown = nullptr;
        SetSystemCursorVisible = nullptr;
    }
    static inline const bool _staticReset = platform::StaticState::Register("CursorInput", &ResetStatics);
};

/// Follows the mouse every frame. K selects the previous cursor image and L the next (both
/// wrapping; with the system cursor in use they only choose the image); space toggles between
/// the fake cursor and the system cursor.
class FakeCursor : public platform::Component {
public:
    /// Scene set-up: the cursor images, each an object moved with the mouse.
    void SetCursors(std::vector<platform::GameObject*> cursors);
    int CurrentCursor() const { return _currentCursor; }
    void SetCurrentCursor(int index) { _currentCursor = index; }
    /// True while the fake cursor replaces the system one.
    bool IsFakeCursorOn() const { return _enabled; }
    /// The cursor image at `index`, or nullptr.
    platform::GameObject* Cursor(int index) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowOnly(int index);

    std::vector<platform::Ref<platform::GameObject>> _cursors;
    int _currentCursor = 0;
    bool _enabled = false;
};

} // namespace stompix
