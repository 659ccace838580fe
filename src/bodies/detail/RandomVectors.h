#pragma once
// Random vectors drawn from the seeded random service.
#include "platform/scene/Math.h"

namespace stompix::detail {

/// A uniformly random point inside the unit sphere.
platform::Vec3 RandomInsideUnitSphere();

} // namespace stompix::detail
