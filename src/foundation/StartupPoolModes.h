#pragma once
#include <cstdint>

namespace vantor {

/// When a pool manager creates its authored startup pools.
enum class StartupPoolModes : int32_t {
    Awake = 0,        // when the manager wakes
    Start = 1,        // in the manager's Start
    CallManually = 2, // when someone calls VanObjectPoolManager::CreateStartupPools()
};

} // namespace vantor
