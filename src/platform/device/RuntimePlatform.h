#pragma once
// The kinds of platform the program can report itself as.
namespace platform {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

/// "LinuxPlayer", "Android" or "IPhonePlayer".
const char* ToString(RuntimePlatform platform);

} // namespace platform
