#pragma once
// Marks a bone of an active ragdoll's animated copy.
#include "bodies/ragdoll/BodyPart.h"

namespace stompix::ragdoll {

class AnimatedBone : public BodyPart {};

} // namespace stompix::ragdoll
