#pragma once
#include "platform/scene/Math.h"

namespace vantor {

/// A template's local placement as recorded when its pool was created.
struct PooledObjectTransform {
    platform::Vec3 DefaultPosition{0};
    platform::Vec3 DefaultScale{1};
    platform::Quat DefaultRotation{1, 0, 0, 0};
};

} // namespace vantor
