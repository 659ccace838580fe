/*
 * Answers questions about the machine and the app from one process-wide state object, and opens
 * web pages. The model, system text, language and URL mode are worked out by the first getter call
 * and kept, while a setter called earlier puts its value in the same slot and so prevents the
 * reading. The machine id and the network routes are looked up again on each call, so changes
 * there show at once. On Linux the sources are files under /sys, /etc and /proc, uname and
 * environment variables; in the browser build small JavaScript functions are asked first. Nothing
 * here locks, so calls must not overlap between threads.
 */
#include "platform/device/Device.h"

#include "platform/device/detail/Sha256.h"
#include "platform/http/HttpUrl.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace platform {

namespace {

// An empty optional means "not determined yet", which is how the getters tell a missing value from
// one that was set, even one set to an empty string. Plain fields start with the default reported
// until a setter runs. Getters that return references point into this object, so a caller must
// copy a text it wants to keep past a setter or Reset.
struct DeviceState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::optional<std::string> model;
    std::optional<std::string> operatingSystem;
    std::optional<std::string> language;
    // Runs while the static in State() is still being constructed, so NumericVersion and what it
    // calls must not use State(): entering that initialization again is undefined behaviour.
    std::string appVersion = Device::NumericVersion(STOMPIX_VERSION);
    std::string bundleId = "com.stompix.game";
    std::vector<std::filesystem::path> machineIdFiles = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    // Filled by MachineId when no other source gives an id, and kept so that later calls in the
    // same run agree.
    std::string randomMachineId;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 420;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    std::vector<std::string> openedUrls;
    std::optional<UrlOpening> urlOpening;
    bool quitRequested = false;
    // Holds a fixed answer only. A detected one is not stored here, unlike the optionals above,
    // because the network can change while the program runs.
    std::optional<NetworkReachability> reachability;
};

// Built on first use rather than at namespace scope, so code in other translation units can call
// Device during static initialization without depending on the order of construction.
DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string Trim(std::string s) {
    // The parameter is unsigned char because isspace is undefined for negative values, which plain
    // char gives for bytes of 0x80 and up on many platforms.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just after the last non-space character, so the erase
    // starts there. For an all-space text the line above has already emptied the string and this
    // erases nothing.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// A file that is missing or unreadable gives an empty string, which callers treat as "no such
// fact". Reading through the stream buffer to the end needs no file size, which matters for /proc
// files because they report a size of 0.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#if defined(__EMSCRIPTEN__)
// clang-format off
// What the page found out about the device (web/page/device.js): the model (0) or the system (1);
// under node, the runtime and the host's system. A text the caller frees, or null.
EM_JS(char*, stompix_browser_device, (int which), {
    let text = "";
    if (typeof Module !== "undefined" && Module.stompixDevice) {
        text = String(which ? Module.stompixDevice.os : Module.stompixDevice.model);
    } else if (typeof process !== "undefined" && process.versions && process.versions.node) {
        text = which ? process.platform + " " + process.arch : "Node.js " + process.versions.node;
    }
    if (!text) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// A page has no machine id: it keeps a random one in its local storage instead, so the device
// id stays the same across visits. Null where there is no storage (node, a refusing browser).
EM_JS(char*, stompix_browser_machine_id, (), {
    try {
        const key = "stompix-machine-id";
        let id = localStorage.getItem(key);
        // A stored value is reused only if it is exactly 32 lower-case hex digits; anything else
        // is replaced, so an edited or cut entry does not become the id.
        if (!id || id.length !== 32 || /[^0-9a-f]/.test(id)) {
            const bytes = new Uint8Array(16);
            crypto.getRandomValues(bytes);
            // Each byte becomes two digits, with padStart keeping the leading zero (10 becomes
            // "0a"), so 16 bytes give the 32 characters the check above expects.
            id = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
            localStorage.setItem(key, id);
        }
        // One byte per character plus the terminator is enough, since the id is plain ASCII by
        // now.
        const out = _malloc(id.length + 1);
        stringToUTF8(id, out, id.length + 1);
        return out;
    } catch (e) {
        // Reached when localStorage is undefined or throws, on writing as well as reading. The
        // null sends MachineId on to its random id for the run.
        return 0;
    }
});
// clang-format on

std::string BrowserDevice(int which) {
    // The JavaScript side allocates the text with malloc, so it is copied and then freed here.
    // Null means nothing was found and becomes an empty string; free accepts null.
    char* text = stompix_browser_device(which);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}
#endif

} // namespace

std::string Device::FitText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ';
        if (space) {
            // Writes a space only after a non-space, which drops leading spaces and joins runs:
            // "\n A \t B" becomes "A B".
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    if (out.size() > kMaxTextLength) {
        size_t end = kMaxTextLength;
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence. If the first byte to be dropped is
        // one, the cut would split a character, so it moves back to the lead byte. With a
        // three-byte character at 63 to 65, out[64] is a continuation byte, end becomes 63 and the
        // whole character goes.
        while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) {
            --end;
        }
        out.resize(end);
    }
    // Comes after the cut because shortening can leave a space at the end that was inside the text
    // before.
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

namespace {

std::string ReadModel() {
#if defined(__EMSCRIPTEN__)
    if (std::string browser = BrowserDevice(0); !browser.empty()) {
        return browser;
    }
#endif
    std::string vendor = Trim(ReadText("/sys/devices/virtual/dmi/id/sys_vendor"));
    std::string product = Trim(ReadText("/sys/devices/virtual/dmi/id/product_name"));
    if (!product.empty()) {
        // The vendor is left out when the product name already starts with it, so the name is not
        // doubled. A vendor without a product name is not used at all; the text then comes from
        // uname.
        return vendor.empty() || product.rfind(vendor, 0) == 0 ? product : vendor + " " + product;
    }
    utsname u{};
    return uname(&u) == 0 ? std::string("PC (") + u.machine + ")" : std::string("PC");
}

std::string ReadOperatingSystem() {
#if defined(__EMSCRIPTEN__)
    if (std::string browser = BrowserDevice(1); !browser.empty()) {
        return browser;
    }
#endif
    utsname u{};
    std::string text = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : std::string("Linux");
    // Where the file does not exist the stream is empty, the loop does not run, and the text stays
    // at the kernel name and release.
    std::istringstream release(ReadText("/etc/os-release"));
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=". The value may stand in double or single quotes,
            // which are removed only as a matching pair; the size check keeps a lone quote
            // character from counting as both ends.
            std::string name = Trim(line.substr(12));
            if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
                name.back() == name.front()) {
                name = name.substr(1, name.size() - 2);
            }
            if (!name.empty()) {
                text += " " + name;
            }
            break;
        }
    }
    return text;
}

// A variable that is set but empty counts as unset, so LC_ALL="" lets LANG decide. With none of
// them set the result is empty, which LanguageFromLocale reads as English.
std::string ReadLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return value;
        }
    }
    return {};
}

std::string MachineId() {
    // The files come before the browser's stored id and the random one, and the first with any
    // non-space content wins. They are read on each call, so a file that appears later takes over
    // from a random id.
    for (const auto& file : State().machineIdFiles) {
        std::string id = Trim(ReadText(file));
        if (!id.empty()) {
            return id;
        }
    }
#if defined(__EMSCRIPTEN__)
    if (char* stored = stompix_browser_machine_id()) {
        std::string id = stored;
        std::free(stored);
        return id;
    }
#endif
    DeviceState& s = State();
    // Drawn once and then reused, which keeps UniqueId steady within the run and the warning to a
    // single line. Reset and SetMachineIdFiles empty it, after which a new id is drawn and the
    // warning can appear again.
    if (s.randomMachineId.empty()) {
        std::random_device rd;
        std::ostringstream id;
        for (int i = 0; i < 4; ++i) {
            id << std::hex << rd();
        }
        s.randomMachineId = id.str();
        Log::Warning("No machine id found; the device id is random for this run");
    }
    return s.randomMachineId;
}

#if !defined(__EMSCRIPTEN__)
// Does the PATH search here so that Launch can use execv with a full path. Empty entries, which a
// shell would take as the current directory, are skipped, and an unset or empty PATH falls back to
// the usual system directories.
std::optional<std::string> FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) {
            continue;
        }
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Starts `program url` detached from this process: no shell, output discarded, no zombie left.
bool Launch(const std::string& program, const std::string& url) {
    // execv wants writable char pointers, hence the local copies. They are made before fork so
    // that the child does not have to allocate memory.
    std::string arg0 = program;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once; the grandchild is adopted by init.
        if (fork() == 0) {
            // A session of its own detaches the opener from this program's terminal, so a Ctrl+C
            // there does not reach it.
            setsid();
            int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, 0);
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            execv(program.c_str(), argv);
            // Reached only if execv failed. _exit skips exit handlers and stdio flushing, which
            // would otherwise run a second time on state copied from the parent.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait before the child is reaped, so it is repeated. The wait is
    // short because the intermediate child does not wait for the grandchild.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Reports the intermediate child's exit, not the opener's: a failed execv ends the grandchild
    // with 127, which is not seen here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

#if defined(__EMSCRIPTEN__)
// clang-format off
// The page's view of the network: offline, a phone's data connection, or anything else.
EM_JS(int, stompix_browser_reachability, (), {
    if (typeof navigator === "undefined" || navigator.onLine === false) {
        // The numbers are those of NetworkReachability, since InternetReachability casts the
        // result directly: 0 not reachable, 1 carrier data, 2 local network. Without a navigator
        // object, as under some versions of node, the answer is 2.
        return typeof navigator === "undefined" ? 2 : 0;
    }
    const connection = navigator.connection;
    return connection && connection.type === "cellular" ? 1 : 2;
});

// A new tab (a phone's browser switches to it); false when a popup blocker refused.
EM_JS(int, stompix_browser_open, (const char* url), {
    const opened = typeof window !== "undefined" && window.open(UTF8ToString(url), "_blank", "noopener");
    return opened === null ? 0 : 1;
});
// clang-format on
#endif

struct LanguageName {
    const char* code;
    const char* name;
};

// Searched from the start with an exact comparison after the locale's language has been lowered,
// so codes here must be lower case. Several codes may share a name, such as "no", "nb" and "nn".
// Chinese is absent because its name also depends on territory or script.
constexpr LanguageName Languages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},     {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},    {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},     {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},     {"hi", "Hindi"},         {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"no", "Norwegian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},
    {"ro", "Romanian"},      {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},     {"es", "Spanish"},
    {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
};

} // namespace

RuntimePlatform Device::Platform() {
    return State().platform;
}
void Device::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

const std::string& Device::Model() {
    auto& s = State();
    if (!s.model) {
        // The text is fitted as it is read, so the stored copy already keeps the length limit.
        // SetModel stores its argument unchanged, and the same holds for the operating system
        // text.
        s.model = FitText(ReadModel());
    }
    return *s.model;
}
void Device::SetModel(std::string model) {
    State().model = std::move(model);
}

const std::string& Device::OperatingSystem() {
    auto& s = State();
    if (!s.operatingSystem) {
        s.operatingSystem = FitText(ReadOperatingSystem());
    }
    return *s.operatingSystem;
}
void Device::SetOperatingSystem(std::string text) {
    State().operatingSystem = std::move(text);
}

std::string Device::LanguageFromLocale(std::string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    // For "pt_BR.UTF-8" the base is "pt_BR", the language "pt" and the territory "BR". Without a
    // separator find_first_of gives npos and the whole base is the language. Both '_' and '-' are
    // accepted, so browser-style tags such as "pt-BR" work too.
    std::string language(base.substr(0, base.find_first_of("_-")));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The size check is needed because with no separator the start would lie past the end of base,
    // and substr would throw.
    std::string territory(base.size() > language.size() ? base.substr(language.size() + 1)
                                                        : std::string_view());
    std::transform(territory.begin(), territory.end(), territory.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (language.empty() || language == "c" || language == "posix") {
        return "English";
    }
    if (language == "zh") {
        // The script is looked for in the whole locale because in a tag like "zh-Hant-HK" the
        // territory text is "HANT-HK" and matches none of the three codes. That search is
        // case-sensitive and uses the unchanged input.
        bool traditional = territory == "TW" || territory == "HK" || territory == "MO" ||
                           locale.find("Hant") != std::string_view::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const auto& entry : Languages) {
        if (language == entry.code) {
            return entry.name;
        }
    }
    return "Unknown";
}

const std::string& Device::Language() {
    auto& s = State();
    if (!s.language) {
        s.language = LanguageFromLocale(ReadLocale());
    }
    return *s.language;
}
void Device::SetLanguage(std::string language) {
    State().language = std::move(language);
}

namespace {

// The numbers of a dotted version, as far as they go ("1.4.2" -> 1, 4, 2; "2.x" -> 2).
std::vector<int> VersionParts(std::string_view version) {
    std::vector<int> parts;
    size_t i = 0;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
        int n = 0;
        // The bound keeps n from overflowing: the last digit is added while n is below 100000, so
        // a part has at most 999999. Digits left over are not a dot, so parsing ends there.
        while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])) && n < 100000) {
            n = n * 10 + (version[i] - '0');
            ++i;
        }
        parts.push_back(n);
        // Only a dot leads to another part. "1.4-beta" gives 1 and 4, and for "2.x" the outer loop
        // ends at the 'x'.
        if (i >= version.size() || version[i] != '.') {
            break;
        }
        ++i;
    }
    return parts;
}

} // namespace

// Parts are printed from their integer values, so leading zeros disappear: "1.04.2" gives "1.4".
std::string Device::NumericVersion(std::string_view version) {
    const std::vector<int> parts = VersionParts(version);
    if (parts.empty()) {
        return std::string(version);
    }
    return parts.size() == 1 ? std::to_string(parts[0])
                             : std::to_string(parts[0]) + "." + std::to_string(parts[1]);
}

int Device::VersionCode(std::string_view version) {
    const std::vector<int> parts = VersionParts(version);
    // Missing parts count as 0, so "2" gives 20000 and "1.4" gives 10400. Codes keep the order of
    // versions as long as minor and patch stay below 100.
    const auto part = [&](size_t i) { return i < parts.size() ? parts[i] : 0; };
    return part(0) * 10000 + part(1) * 100 + part(2);
}

const std::string& Device::AppVersion() {
    return State().appVersion;
}
void Device::SetAppVersion(std::string version) {
    State().appVersion = std::move(version);
}
const std::string& Device::BundleId() {
    return State().bundleId;
}
void Device::SetBundleId(std::string bundleId) {
    State().bundleId = std::move(bundleId);
}

// Computed on each call from the machine id and the current bundle id, so SetBundleId changes the
// result. Start-up has to set the bundle id before anything stores or sends this value.
std::string Device::UniqueId() {
    // Domain-separated so the same machine id gives unrelated values elsewhere.
    std::string input = "stompix device id\n" + MachineId() + "\n" + State().bundleId;
    return detail::Sha256Hex(input).substr(0, 32);
}

void Device::SetMachineIdFiles(std::vector<std::filesystem::path> files) {
    State().machineIdFiles = std::move(files);
    // Drops an id drawn under the old list, so that if the new files give nothing either, a fresh
    // one is made.
    State().randomMachineId.clear();
}

int Device::ScreenWidth() {
    return State().screenWidth;
}
int Device::ScreenHeight() {
    return State().screenHeight;
}
float Device::ScreenDpi() {
    return State().screenDpi;
}
void Device::SetScreenSize(int width, int height) {
    // Negative sizes become 0, and 0 is kept, so code that divides by a dimension has to allow for
    // it.
    State().screenWidth = std::max(width, 0);
    State().screenHeight = std::max(height, 0);
}
void Device::SetScreenDpi(float dpi) {
    // The comparison is false for NaN as well, so a NaN density is stored as 0 like a negative
    // one.
    State().screenDpi = dpi > 0 ? dpi : 0;
}
int Device::TargetFrameRate() {
    return State().targetFrameRate;
}
void Device::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}
int Device::VSyncCount() {
    return State().vSyncCount;
}
void Device::SetVSyncCount(int count) {
    State().vSyncCount = count < 0 ? 0 : count;
}

bool Device::OpenUrl(std::string_view url) {
    std::string why;
    // Parsing comes first, so a refused URL is neither recorded nor passed to another program; the
    // reason it writes to why goes into the log line.
    if (!HttpUrl::Parse(url, &why)) {
        Log::Error("URL not opened: " + why);
        return false;
    }
    auto& s = State();
    // Recorded before any attempt to open it, so the list also holds URLs for which the launch
    // then failed and false was returned.
    s.openedUrls.emplace_back(url);
    if (UrlOpeningMode() == UrlOpening::Record) {
        return true;
    }
#if defined(__EMSCRIPTEN__)
    // "noopener" may make the browser report no window even when it opened one; only a
    // blocked popup is worth a line, and that cannot be told apart, so nothing is logged.
    stompix_browser_open(std::string(url).c_str());
    return true;
#else
    auto program = FindInPath("xdg-open");
    if (!program) {
        Log::Error("URL not opened: xdg-open is not installed: " + std::string(url));
        return false;
    }
    if (!Launch(*program, std::string(url))) {
        Log::Error("URL not opened: xdg-open could not be started: " + std::string(url));
        return false;
    }
    return true;
#endif
}

const std::vector<std::string>& Device::OpenedUrls() {
    return State().openedUrls;
}

UrlOpening Device::UrlOpeningMode() {
    auto& s = State();
    if (!s.urlOpening) {
#if defined(__EMSCRIPTEN__)
        s.urlOpening = UrlOpening::Launch; // a page can always open a tab
        return *s.urlOpening;
#endif
        // Decided once and kept, so a later change to these variables has no effect until Reset. A
        // variable that is set but empty counts as no display.
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        s.urlOpening = (x && *x) || (wayland && *wayland) ? UrlOpening::Launch : UrlOpening::Record;
    }
    return *s.urlOpening;
}
void Device::SetUrlOpeningMode(UrlOpening mode) {
    State().urlOpening = mode;
}

void Device::Quit() {
    // Sets a flag and returns; the caller keeps running until the frame loop looks at it. Reset
    // clears the flag.
    State().quitRequested = true;
}
bool Device::IsQuitRequested() {
    return State().quitRequested;
}

NetworkReachability Device::ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    // IPv4 table: a header line, then "Iface Destination Gateway Flags ..." in hex.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    // Skips the header line. For an empty text this read fails, and the loop below then does not
    // run.
    std::getline(v4, line);
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags) || iface == "lo") {
            continue;
        }
        // The flags are hexadecimal text, so "0003" is 3 and has the up bit set. Any such route on
        // another interface than loopback is enough; the destination is not compared.
        if (std::strtoul(flags.c_str(), nullptr, 16) & 0x1) { // RTF_UP
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    // IPv6 table, no header: destination, prefix length, ..., flags, device last.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string x; fields >> x;) {
            f.push_back(x);
        }
        // A full line has ten columns, with flags at index 8 and the device at index 9; shorter
        // lines are skipped before those are read.
        if (f.size() < 10 || f[9] == "lo") {
            continue;
        }
        // A default route has an all-zero destination and prefix length 00. It is required here
        // because an interface that is merely up usually has a link-local IPv6 route, which says
        // nothing about a way out.
        bool isDefault = f[0] == std::string(32, '0') && f[1] == "00";
        if (isDefault && (std::strtoul(f[8].c_str(), nullptr, 16) & 0x1)) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability Device::InternetReachability() {
    // A fixed value comes before any detection, in the browser build too. On Linux an unreadable
    // route table reads as empty, and two empty tables give NotReachable.
    if (auto fixed = State().reachability) {
        return *fixed;
    }
#if defined(__EMSCRIPTEN__)
    return static_cast<NetworkReachability>(stompix_browser_reachability());
#endif
    return ReachabilityFromRoutes(ReadText("/proc/net/route"), ReadText("/proc/net/ipv6_route"));
}

void Device::SetInternetReachability(std::optional<NetworkReachability> value) {
    State().reachability = value;
}

void Device::Reset() {
    // Assigning a fresh object restores defaults and empties the optionals in one step, so a field
    // added to DeviceState is covered without a change here. Values the window layer or start-up
    // had set are lost as well and must be set again.
    State() = DeviceState();
}

} // namespace platform
