#pragma once
// Where loose pieces of a body go once they no longer follow it.
namespace platform {
class Transform;
}

namespace stompix::detail {

/// The current level's root transform; nullptr (the loaded scene's root) when no level is
/// running, as in tests that build a body on its own.
platform::Transform* CurrentLevelTransform();

} // namespace stompix::detail
