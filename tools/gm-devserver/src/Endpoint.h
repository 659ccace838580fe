#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace gmdev {

// The eleven calls of the game-management protocol, each a form-encoded POST to
// "<base path>/<name>" (the base path is "/tracker" by default).
enum class Endpoint {
    Initialize,
    UpdatePlayerProgress,
    UpdateSession,
    UpdateSessionData,
    UpdateSessionDataSuccess,
    Payment,
    UpdatePlayerAbTestAttributes,
    UpdatePlayerAdvertiserId,
    UpdatePlayerAppsFlyerAttributes,
    UpdatePlayerPushAttributes,
    Performance,
};

// Every endpoint, in the order of the enumeration.
inline constexpr std::array<Endpoint, 11> AllEndpoints = {
    Endpoint::Initialize,
    Endpoint::UpdatePlayerProgress,
    Endpoint::UpdateSession,
    Endpoint::UpdateSessionData,
    Endpoint::UpdateSessionDataSuccess,
    Endpoint::Payment,
    Endpoint::UpdatePlayerAbTestAttributes,
    Endpoint::UpdatePlayerAdvertiserId,
    Endpoint::UpdatePlayerAppsFlyerAttributes,
    Endpoint::UpdatePlayerPushAttributes,
    Endpoint::Performance,
};

// The path segment of the endpoint as the client sends it, for example "updatePlayerProgress".
std::string_view EndpointName(Endpoint endpoint);

// The endpoint whose path segment is exactly `name` (case-sensitive); none for anything else.
std::optional<Endpoint> FindEndpoint(std::string_view name);

} // namespace gmdev
