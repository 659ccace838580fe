#pragma once
// Clips the maskable graphics on its object and below it to its own rect on the screen
// (axis-aligned; nested masks intersect). Pointer hits outside the rect miss them too.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectMask2D : public Component {
public:
    /// The screen rect of this mask's element.
    Rect ClipRect() const;
    /// The intersection of the enabled masks from `object` upwards; false when none applies.
    static bool ClipRectFor(const GameObject& object, Rect& out);
};

} // namespace platform
