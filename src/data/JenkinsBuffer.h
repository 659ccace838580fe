#pragma once
// Facts of the build that produced this binary, shown by the debug options.

namespace stompix {

struct JenkinsBuffer {
    /// Name of the build job.
    static constexpr const char* ItemName = "StompixAndroid";
    /// Number of the build within its job.
    static constexpr const char* BuildNumber = "39";
    /// The build switches as one comma-separated text.
    static constexpr const char* BuildParameters =
        "Is Debug Mode: false,Is Log Mode: false,Is Local Mode: false,Is App Bundle: True";
};

} // namespace stompix
