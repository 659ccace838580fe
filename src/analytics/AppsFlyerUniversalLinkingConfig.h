#pragma once
// Where the game's short links of the attribution service live: set with the build's settings and
// not read at run time.
#include <string>

namespace vantor {

struct AppsFlyerUniversalLinkingConfig {
    /// The service's domain for short links, appended to SubDomain.
    static constexpr const char* ShortLinkDomainSuffix = ".onelink.me";

    std::string SubDomain;
    bool isTargetingAndroid = true;
    std::string PathPrefix;

    /// SubDomain followed by ShortLinkDomainSuffix.
    std::string Domain() const { return SubDomain + ShortLinkDomainSuffix; }
};

} // namespace vantor
