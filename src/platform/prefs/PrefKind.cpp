/*
 * Maps a preference kind to a fixed lowercase name.
 */
#include "platform/prefs/PrefKind.h"

namespace platform {

const char* ToString(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int:
        return "int";
    case PrefKind::Float:
        return "float";
    case PrefKind::String:
        return "string";
    case PrefKind::Long:
        return "long";
    case PrefKind::Bool:
        return "bool";
    }
    // Reached for numbers outside the enumerators, such as 9 cast to PrefKind.
    return "unknown";
}

} // namespace platform
