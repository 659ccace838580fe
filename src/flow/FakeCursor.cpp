/*
 * Swaps the system cursor for one of several image objects and moves its own object with the
 * mouse. Enabling starts in fake-cursor mode, and each update handles the position first, then
 * image choice, then the toggle. Desktop access goes through the CursorInput hooks, each tested
 * before it is called.
 */
#include "flow/FakeCursor.h"

#include "platform/scene/GameObject.h"

namespace stompix {

namespace {
void SystemCursor(bool visible) {
    if (CursorInput::SetSystemCursorVisible) {
        CursorInput::SetSystemCursorVisible(visible);
    }
}
bool Pressed(char key) {
    return CursorInput::KeyDown && CursorInput::KeyDown(key);
}
} // namespace

void FakeCursor::SetCursors(std::vector<platform::GameObject*> cursors) {
    _cursors.clear();
    for (platform::GameObject* cursor : cursors) {
        _cursors.emplace_back(cursor);
    }
}

// An index outside the list gives nullptr, so a bad _currentCursor shows no image instead of
// reading past the end.
platform::GameObject* FakeCursor::Cursor(int index) const {
    if (index < 0 || index >= static_cast<int>(_cursors.size())) {
        return nullptr;
    }
    return _cursors[static_cast<size_t>(index)].Get();
}

// An index that matches no image, such as -1, hides them all.
void FakeCursor::ShowOnly(int index) {
    for (int i = 0; i < static_cast<int>(_cursors.size()); ++i) {
        if (platform::GameObject* cursor = Cursor(i)) {
            cursor->SetActive(i == index);
        }
    }
}

void FakeCursor::OnEnable() {
    SystemCursor(false);
    ShowOnly(-1);
    if (platform::GameObject* cursor = Cursor(_currentCursor)) {
        cursor->SetActive(true);
    }
    _enabled = true;
}

void FakeCursor::OnDisable() {
    SystemCursor(true);
}

void FakeCursor::Update() {
    const int count = static_cast<int>(_cursors.size());
    if (CursorInput::MousePosition) {
        const platform::Vec2 mouse = CursorInput::MousePosition();
        // Keeps the object's own z, since the mouse gives only x and y.
        transform().SetPosition(platform::Vec3(mouse, transform().Position().z));
    }
    // While the system cursor is in use K and L only choose the image space will bring back.
    if (count > 0 && Pressed('k')) {
        // Adding count keeps the left side of % from going negative: from 0 with 3 images, (0 - 1
        // + 3) % 3 = 2.
        _currentCursor = (_currentCursor - 1 + count) % count;
        ShowOnly(_enabled ? _currentCursor : -1);
    }
    if (count > 0 && Pressed('l')) {
        _currentCursor = (_currentCursor + 1) % count;
        ShowOnly(_enabled ? _currentCursor : -1);
    }
    // Handled after K and L, so an image chosen in the same frame is the one toggled.
    if (Pressed(' ')) {
        _enabled = !_enabled;
        SystemCursor(!_enabled);
        if (platform::GameObject* cursor = Cursor(_currentCursor)) {
            cursor->SetActive(_enabled);
        }
    }
}

} // namespace stompix
