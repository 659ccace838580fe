#pragma once
// Whether the device has a network route, and of which kind. A route is not a promise that a
// server answers: a connected network without internet access counts as reachable.
namespace platform {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

} // namespace platform
