#pragma once
// Base of the bone markers of an active ragdoll (not the body-part enumeration of the fighters'
// bodies, which lives one namespace up).
#include "platform/scene/Component.h"

namespace stompix::ragdoll {

class BodyPart : public platform::Component {
public:
    /// Takes what the bone needs from its object; nothing in the base.
    virtual void Initialize() {}
    /// Lets go of it; nothing in the base.
    virtual void Dispose() {}
};

} // namespace stompix::ragdoll
