/*
 * Works out the fade and lock state of an object by walking from it to the top of the hierarchy on
 * every query, with nothing cached.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform {
namespace {
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (group && group->Enabled()) {
            // The callback runs before the ignore flag is read, so a group that cuts off its
            // parents still counts itself; a disabled group neither counts nor cuts.
            if (!f(*group) || group->IgnoreParentGroups()) {
                return;
            }
        }
    }
}
} // namespace

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Returning the value ends the walk at the first false, so a group higher up cannot turn
        // it back to true.
        result = g.Interactable();
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = g.BlocksRaycasts();
        return result;
    });
    return result;
}

} // namespace platform
