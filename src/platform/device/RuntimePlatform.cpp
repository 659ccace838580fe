/*
 * Maps each platform kind to a fixed string literal, with "LinuxPlayer" for a value outside the
 * enum.
 */
#include "platform/device/RuntimePlatform.h"

namespace platform {

const char* ToString(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    }
    return "LinuxPlayer";
}

} // namespace platform
