/*
 * Maps endpoints to their URL path segments and back. The switch in EndpointName is the sole table
 * of names; FindEndpoint searches it in reverse, so the two directions cannot disagree.
 */
#include "Endpoint.h"

namespace gmdev {

std::string_view EndpointName(Endpoint endpoint) {
    switch (endpoint) {
    case Endpoint::Initialize:
        return "initialize";
    case Endpoint::UpdatePlayerProgress:
        return "updatePlayerProgress";
    case Endpoint::UpdateSession:
        return "updateSession";
    case Endpoint::UpdateSessionData:
        return "updateSessionData";
    case Endpoint::UpdateSessionDataSuccess:
        return "updateSessionDataSuccess";
    case Endpoint::Payment:
        return "payment";
    case Endpoint::UpdatePlayerAbTestAttributes:
        return "updatePlayerAbTestAttributes";
    case Endpoint::UpdatePlayerAdvertiserId:
        return "updatePlayerAdvertiserId";
    case Endpoint::UpdatePlayerAppsFlyerAttributes:
        return "updatePlayerAppsFlyerAttributes";
    case Endpoint::UpdatePlayerPushAttributes:
        return "updatePlayerPushAttributes";
    case Endpoint::Performance:
        return "performance";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "";
}

std::optional<Endpoint> FindEndpoint(std::string_view name) {
    // An endpoint missing from AllEndpoints would have a name but never be found here.
    for (Endpoint endpoint : AllEndpoints) {
        if (EndpointName(endpoint) == name) {
            return endpoint;
        }
    }
    return std::nullopt;
}

} // namespace gmdev
