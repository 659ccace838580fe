#pragma once
// Fades and locks a whole subtree of UI at once: its alpha multiplies into every graphic below
// it, and it can make the subtree non-interactable or transparent to pointer hits.
#include "platform/scene/Component.h"

namespace platform {

class CanvasGroup : public Component {
public:
    /// 0 to 1 (1 by default).
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    /// Whether selectables below accept input (true by default).
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    /// Whether graphics below take pointer hits (true by default).
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    /// Stops the walk up: groups above this one have no effect below it.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    /// Product of the enabled groups' alphas from `object` upwards.
    static float AlphaOf(const GameObject& object);
    /// False when an enabled group from `object` upwards is not interactable.
    static bool InteractableOf(const GameObject& object);
    /// False when an enabled group from `object` upwards blocks no raycasts.
    static bool BlocksRaycastsOf(const GameObject& object);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace platform
