#pragma once
// Device and app facts, and the few things the program asks of the system: opening a web page
// and quitting. Facts are read from the system when first asked for and can be set by the window
// layer, the app's start-up and tests. Main thread only.
#include "platform/device/NetworkReachability.h"
#include "platform/device/RuntimePlatform.h"
#include "platform/scene/StaticState.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What OpenUrl does with an accepted URL.
enum class UrlOpening {
    /// Only records it (headless runs and tests).
    Record,
    /// Records it and starts xdg-open with the URL as its only argument (no shell).
    Launch,
};

class Device {
public:
    /// The platform reported to services; LinuxPlayer unless set.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);

    /// The longest model or system text read from the system, in bytes: what the backend keeps.
    static constexpr size_t kMaxTextLength = 64;
    /// The machine's vendor and product name from the firmware tables, e.g. "LENOVO 20XW";
    /// "PC (x86_64)" when they are not readable. In a browser the page's description: the
    /// browser and, where it names it, the hardware ("Chrome 120 on Pixel 7"). Read texts have
    /// no control characters and at most kMaxTextLength bytes.
    static const std::string& Model();
    static void SetModel(std::string model);
    /// "Linux <kernel release> <distribution name>", e.g. "Linux 6.1.0-18-amd64 Debian GNU/Linux 12
    /// (bookworm)"; in a browser the system the page names ("Android 14", "iOS 17.2"). Read as
    /// Model() is.
    static const std::string& OperatingSystem();
    static void SetOperatingSystem(std::string text);
    /// A device text as Model() and OperatingSystem() give it: control characters and runs of
    /// spaces as one space, no space at either end, at most kMaxTextLength bytes, cut before a
    /// UTF-8 sequence rather than inside one.
    static std::string FitText(std::string_view text);
    /// The system language as an English name ("German", "ChineseSimplified"), from LC_ALL,
    /// LC_MESSAGES or LANG in that order; the C and POSIX locales read as "English", languages
    /// without a name here as "Unknown".
    static const std::string& Language();
    static void SetLanguage(std::string language);
    /// The English name for a locale text such as "pt_BR.UTF-8" (rules as Language()).
    static std::string LanguageFromLocale(std::string_view locale);

    /// The app's version, a plain decimal number as the backend reads it: the build's version
    /// as NumericVersion gives it ("0.1" for 0.1.0) unless set.
    static const std::string& AppVersion();
    static void SetAppVersion(std::string version);
    /// A "MAJOR.MINOR.PATCH" version as the plain decimal number a backend compares:
    /// "MAJOR.MINOR" ("0.1.0" -> "0.1", "2" -> "2"); the patch is not part of it, so a minimum
    /// version tells feature versions apart, not patches. Text that does not start with a
    /// number is returned as it is.
    static std::string NumericVersion(std::string_view version);
    /// A "MAJOR.MINOR.PATCH" version as an ever-growing store version code:
    /// MAJOR x 10000 + MINOR x 100 + PATCH ("0.1.0" -> 100, "1.4.2" -> 10402).
    static int VersionCode(std::string_view version);
    /// The app's bundle identifier ("com.stompix.game" unless set).
    static const std::string& BundleId();
    static void SetBundleId(std::string bundleId);

    /// A stable id for this device and app: 32 hex digits of SHA-256 over the system's machine
    /// id and the bundle id. The machine id itself never leaves the device. Without a machine
    /// id (containers) the id is random for this run and a warning is logged once. A page keeps
    /// a random machine id in its local storage.
    static std::string UniqueId();
    /// Files tried in order for the machine id (tests); the default is /etc/machine-id then
    /// /var/lib/dbus/machine-id.
    static void SetMachineIdFiles(std::vector<std::filesystem::path> files);

    /// Screen size in pixels and density in dots per inch, as the window layer sets them. Headless
    /// defaults: 1080 x 1920 at 420 dpi, a common phone.
    static int ScreenWidth();
    static int ScreenHeight();
    static float ScreenDpi();
    static void SetScreenSize(int width, int height);
    static void SetScreenDpi(float dpi);
    /// The frame rate the app's loop aims for, as the quality settings ask for it; -1 (the
    /// platform's default) unless set.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    /// Vertical blanks waited per frame: 0 off, 1 (the default) every blank.
    static int VSyncCount();
    static void SetVSyncCount(int count);

    /// Opens an http or https URL in the user's browser. Anything else (other schemes, spaces or
    /// control characters, malformed text) is refused with an error line and false. Accepted
    /// URLs are recorded in OpenedUrls(); whether a browser is started follows UrlOpeningMode().
    static bool OpenUrl(std::string_view url);
    /// Every URL OpenUrl accepted, oldest first.
    static const std::vector<std::string>& OpenedUrls();
    /// Launch when a display is present (DISPLAY or WAYLAND_DISPLAY), Record otherwise, unless set.
    static UrlOpening UrlOpeningMode();
    static void SetUrlOpeningMode(UrlOpening mode);

    /// Asks the program to end; the frame loop reads IsQuitRequested and stops after the frame.
    static void Quit();
    static bool IsQuitRequested();

    /// The current reachability: the value set by SetInternetReachability, otherwise
    /// ReachableViaLocalAreaNetwork when the system has an IPv4 route or an IPv6 default route
    /// on an interface other than loopback, NotReachable when not. Reads /proc each call.
    static NetworkReachability InternetReachability();
    /// Fixes the reported value (tests, a future platform bridge); nullopt returns to detection.
    static void SetInternetReachability(std::optional<NetworkReachability> value);
    /// The detection rule above applied to the text of /proc/net/route and /proc/net/ipv6_route.
    static NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes,
                                                      std::string_view ipv6Routes);

    /// Forgets every value set or read, so the next call reads the system again (with the rest of
    /// the process-wide state).
    static void Reset();

private:
    static inline const bool _staticReset = StaticState::Register("Device", &Reset);
};

} // namespace platform
