#include "platform/device/Device.h"

#include "platform/device/detail/Sha256.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <thread>
#include <tuple>
#include <utility>

using platform::Device;
using platform::NetworkReachability;
using platform::UrlOpening;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    DeviceTest() {
        Device::Reset();
        // Recording keeps OpenUrl from starting a browser; the accepted addresses are read back
        // through OpenedUrls.
        Device::SetUrlOpeningMode(UrlOpening::Record);
    }
    // The second reset keeps values set by the last test from reaching tests that don't use this
    // fixture.
    ~DeviceTest() override { Device::Reset(); }

    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
    // file closed before the path is returned. Writing the same name again replaces the content.
    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        auto path = _dir / name;
        std::ofstream(path) << text;
        return path;
    }

    testsupport::TempDir _dir;
};

} // namespace

TEST(Sha256, MatchesTheStandardVectors) {
    using platform::detail::Sha256Hex;
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding forms a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Lengths around the block size, where the padding takes one block or two.
    const std::pair<size_t, const char*> padding[] = {
        {55, "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {56, "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {63, "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {64, "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {119, "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {120, "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    };
    // The padding adds one marker byte and an 8-byte length. 55 + 9 = 64 fills one block exactly
    // while 56 spills into a second; likewise 119 + 9 = 128 fills two and 120 needs a third.
    for (const auto& [length, digest] : padding) {
        EXPECT_EQ(Sha256Hex(std::string(length, 'x')), digest) << length << " bytes";
    }
}

TEST_F(DeviceTest, UniqueIdIsStableAndHidesTheMachineId) {
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    // The files are tried in order, and one that doesn't exist is passed over for the next.
    Device::SetMachineIdFiles({_dir / "absent", WriteFile("machine-id", machineId + "\n")});
    std::string id = Device::UniqueId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_NE(id, machineId);
    EXPECT_EQ(Device::UniqueId(), id);
    Device::Reset(); // as a new run would
    Device::SetMachineIdFiles({WriteFile("machine-id-copy", machineId)});
    // The copy has another name and no newline at its end, yet gives the same id: neither the path
    // nor the trailing newline enters into it.
    EXPECT_EQ(Device::UniqueId(), id);

    // The bundle id is part of the input too, and changing it takes effect even though an id was
    // already given out in this run.
    Device::SetBundleId("com.example.other");
    EXPECT_NE(Device::UniqueId(), id);
    Device::Reset();
    Device::SetMachineIdFiles({WriteFile("other-machine", "fedcba9876543210fedcba9876543210")});
    EXPECT_NE(Device::UniqueId(), id);
}

TEST_F(DeviceTest, WithoutMachineIdTheIdIsRandomForTheRun) {
    testsupport::LogCapture log;
    // A file with nothing but a newline counts as having no machine id, just like an absent one.
    Device::SetMachineIdFiles({_dir / "absent", WriteFile("empty", "\n")});
    std::string id = Device::UniqueId();
    EXPECT_EQ(Device::UniqueId(), id);
    // The id was asked for twice but the message appears once, since the random id is drawn on the
    // first call and kept until Reset.
    EXPECT_EQ(log.Count("No machine id"), 1);
    Device::Reset();
    Device::SetMachineIdFiles({_dir / "absent"});
    EXPECT_NE(Device::UniqueId(), id);
}

// The part before the underscore picks the language, and the encoding and modifier are ignored.
// Only Chinese needs the region here: CN gives simplified and TW traditional. "C", "POSIX" and an
// empty locale count as English, while an unlisted language gives "Unknown".
TEST_F(DeviceTest, LanguageNamesFromLocales) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German"},
        {"en_US", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"pt_BR.UTF-8@euro", "Portuguese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"nb_NO", "Norwegian"},
        {"tlh_QO", "Unknown"},
    };
    for (const auto& [locale, name] : cases) {
        EXPECT_EQ(Device::LanguageFromLocale(locale), name) << locale;
    }
    Device::SetLanguage("French");
    EXPECT_EQ(Device::Language(), "French");
}

// The build's version reaches the backend as the plain decimal number it compares.
TEST_F(DeviceTest, VersionsAsTheBackendAndTheStoreReadThem) {
    // The numeric version keeps at most the first two parts. The code fits major * 10000 + minor *
    // 100 + patch, with absent parts as zero: 1.4.2 gives 10000 + 400 + 2 = 10402. Text without
    // numbers stays as it is and has code 0.
    const std::tuple<const char*, const char*, int> cases[] = {{"0.1.0", "0.1", 100},
                                                               {"1.4.2", "1.4", 10402},
                                                               {"2", "2", 20000},
                                                               {"3.12", "3.12", 31200},
                                                               {"dev", "dev", 0}};
    for (const auto& [version, numeric, code] : cases) {
        EXPECT_EQ(Device::NumericVersion(version), numeric) << version;
        EXPECT_EQ(Device::VersionCode(version), code) << version;
    }
    EXPECT_NE(Device::AppVersion(), "1.0");
}

TEST_F(DeviceTest, FactsHaveValuesAndCanBeSet) {
    EXPECT_FALSE(Device::Model().empty());
    // rfind with position 0 can only match at the start, so this asks whether the text begins with
    // "Linux".
    EXPECT_EQ(Device::OperatingSystem().rfind("Linux", 0), 0u) << Device::OperatingSystem();
    EXPECT_EQ(Device::Platform(), platform::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Device::AppVersion(), Device::NumericVersion(STOMPIX_VERSION));
    EXPECT_EQ(Device::ScreenWidth(), 1080);
    EXPECT_EQ(Device::ScreenHeight(), 1920);
    EXPECT_GT(Device::ScreenDpi(), 0);

    Device::SetModel("Pixel 7");
    Device::SetOperatingSystem("Android OS 14 / API-34");
    Device::SetPlatform(platform::RuntimePlatform::Android);
    Device::SetScreenSize(720, 1280);
    Device::SetScreenDpi(320);
    EXPECT_EQ(Device::Model(), "Pixel 7");
    EXPECT_EQ(Device::OperatingSystem(), "Android OS 14 / API-34");
    EXPECT_STREQ(platform::ToString(Device::Platform()), "Android");
    EXPECT_EQ(Device::ScreenWidth(), 720);
    EXPECT_EQ(Device::ScreenDpi(), 320);

    EXPECT_FALSE(Device::IsQuitRequested());
    // Quit only raises a flag for the caller to read; the process goes on, or the next line would
    // never run.
    Device::Quit();
    EXPECT_TRUE(Device::IsQuitRequested());
}

// Read model and system texts reach the backend as one clean line of bounded length.
TEST_F(DeviceTest, ReadTextsAreOneLineOfBoundedLength) {
    // Fitting an already fitted text changes nothing, so equality here shows that the text read
    // from the system went through FitText.
    EXPECT_EQ(Device::Model(), Device::FitText(Device::Model()));
    EXPECT_EQ(Device::OperatingSystem(), Device::FitText(Device::OperatingSystem()));
    const std::string max(Device::kMaxTextLength, 'x');
    struct Case {
        std::string raw, fitted;
    };
    // Runs of blanks and control characters become one space before the length is cut: 60 x's,
    // three spaces and "wxyz" shrink to 65 bytes, and only the z is lost. The limit is 64 bytes,
    // not characters. In the last case the cut leaves a space at the end, which is dropped too,
    // giving 63.
    const Case cases[] = {
        {"  LENOVO\t20XW\n", "LENOVO 20XW"},
        {"a\x01\x7f  b", "a b"},
        {"", ""},
        {max + "yz", max},
        {max.substr(0, 60) + "   wxyz", max.substr(0, 60) + " wxy"},
        {max.substr(0, 62) + "\xc3\xa9\xc3\xa9", max.substr(0, 62) + "\xc3\xa9"}, // two bytes each
        {max.substr(0, 63) + "\xc3\xa9", max.substr(0, 63)},                      // never half of one
        {max.substr(0, 63) + " y", max.substr(0, 63)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Device::FitText(c.raw), c.fitted) << c.raw;
    }
}

TEST_F(DeviceTest, OpenUrlAcceptsOnlyWebAddresses) {
    testsupport::LogCapture log;
    EXPECT_TRUE(Device::OpenUrl("https://play.google.com/store/apps/details?id=com.stompix.game"));
    EXPECT_TRUE(Device::OpenUrl("http://example.com/privacy#top"));
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "https://a b/",
                            "https://example.com/\n--help", "--version", ""}) {
        EXPECT_FALSE(Device::OpenUrl(bad)) << bad;
    }
    EXPECT_EQ(Device::OpenedUrls(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.stompix.game",
                                        "http://example.com/privacy#top"}));
    // Each of the seven refused addresses, the empty one included, logs exactly one message.
    EXPECT_EQ(log.Count("URL not opened"), 7);
}

TEST_F(DeviceTest, LaunchPassesTheUrlAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open that writes down what it was given.
    auto bin = _dir / "bin";
    std::filesystem::create_directory(bin);
    auto out = _dir / "argv.txt";
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(bin / "xdg-open");
        // The script notes its argument count and first argument in a temporary file, then renames
        // it. The waiting loop below therefore never finds a half-written note.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
               << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    Device::SetUrlOpeningMode(UrlOpening::Launch);
    // The address is full of characters a shell would act on. One argument, equal to the address
    // byte for byte, shows that none interpreted it.
    const std::string url = "https://example.com/?q=$(touch%20pwned);a=`id`&b='x'";
    bool opened = Device::OpenUrl(url);
    // PATH is restored before the assertion, which would leave the test at once on failure.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);

    // The launched program runs on its own; wait for its note, bounded.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // If the note never comes, the loop ends after 10 seconds, both strings stay empty and the
    // checks fail instead of hanging.
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(DeviceTest, ReachabilityFollowsRoutesUnlessSet) {
    // The texts follow Linux's /proc/net/route and /proc/net/ipv6_route. Reachable means an active
    // default route: the wired line has destination zero and flags 0003 (up, gateway), while wlan0
    // has 0002 and so is not up. The loopback and link-local routes lead only to their own
    // networks. An IPv6 default route alone is enough.
    const char* header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
    std::string wired = std::string(header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    std::string loopbackOnly =
        std::string(header) + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
    std::string down = std::string(header) + "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    std::string v6Default = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                            "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n";
    std::string v6LinkLocal = "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                              "00000000000000000000000000000000 00000100 00000001 00000000 00000001 eth0\n";

    using R = NetworkReachability;
    EXPECT_EQ(Device::ReachabilityFromRoutes(wired, ""), R::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Device::ReachabilityFromRoutes(loopbackOnly, ""), R::NotReachable);
    EXPECT_EQ(Device::ReachabilityFromRoutes(down, v6LinkLocal), R::NotReachable);
    EXPECT_EQ(Device::ReachabilityFromRoutes(header, v6Default), R::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Device::ReachabilityFromRoutes("", ""), R::NotReachable);

    Device::SetInternetReachability(R::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Device::InternetReachability(), R::ReachableViaCarrierDataNetwork);
    // NotReachable is a set value like the others and does not mean "go back to the routes".
    Device::SetInternetReachability(R::NotReachable);
    EXPECT_EQ(Device::InternetReachability(), R::NotReachable);
}
