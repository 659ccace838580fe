#include "bodies/detail/LevelRoot.h"

namespace stompix::detail {

platform::Transform* CurrentLevelTransform() {
    return nullptr;
}

} // namespace stompix::detail
