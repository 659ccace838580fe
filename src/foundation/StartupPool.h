#pragma once
#include "foundation/PoolTemplate.h"

namespace vantor {

/// An authored pool created at start-up: `Size` idle instances of `Prefab`.
struct StartupPool {
    int Size = 0;
    PoolTemplate Prefab;
};

} // namespace vantor
