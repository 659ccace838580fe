/*
 * Reads backend settings from JSON and lays overrides over them. One test loads the real content
 * file and applies environment values, then explicit arguments, to copies of the result. The other
 * feeds broken or absent files to the same loader, which returns nothing and explains itself
 * through its error argument, starting with the file's path.
 */
#include "backend/VanGmSettingsFile.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using vantor::VanGmSettingsFile;

namespace {

TEST(VanGmSettingsFile, TheGamesFileReadsAndOverridesApplyInOrder) {
    std::string error;
    auto settings =
        VanGmSettingsFile::Load(std::filesystem::path(STOMPIX_SOURCE_DIR) / "content/backend.json", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->BaseUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(settings->BaseUrl.substr(settings->BaseUrl.size() - 8), "/tracker");
    EXPECT_NE(settings->GameId, 0);
    EXPECT_FALSE(settings->SecretKey.empty());
    EXPECT_TRUE(settings->CaFile.empty());

    ::setenv("STOMPIX_BACKEND_URL", "https://env.example/tracker/", 1);
    ::setenv("STOMPIX_CA_FILE", "/env/ca.pem", 1);
    // ApplyOverrides changes the object it is called on, so each round works on its own copy; the
    // second then starts from the file's values, not from the environment's.
    VanGmSettingsFile fromEnv = *settings;
    fromEnv.ApplyOverrides("", "");
    EXPECT_EQ(fromEnv.BaseUrl, "https://env.example/tracker"); // one slash joins the endpoint
    EXPECT_EQ(fromEnv.CaFile, "/env/ca.pem");
    VanGmSettingsFile fromFlags = *settings;
    // Both environment variables are still set at this point, which is what shows that a non-empty
    // argument wins over them.
    fromFlags.ApplyOverrides("http://127.0.0.1:8080/tracker", "dev-ca.pem");
    ::unsetenv("STOMPIX_BACKEND_URL");
    ::unsetenv("STOMPIX_CA_FILE");
    EXPECT_EQ(fromFlags.BaseUrl, "http://127.0.0.1:8080/tracker");
    EXPECT_EQ(fromFlags.CaFile, "dev-ca.pem");
}

TEST(VanGmSettingsFile, AWrongFileNamesThePathAndWhatWasExpected) {
    testsupport::TempDir dir;
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"gameId": 1, "secretKey": "k"})", "baseUrl: missing"},
        {R"({"baseUrl": "https://x/tracker", "gameId": "1", "secretKey": "k"})",
         "gameId: expected integer, found string"},
        {R"({"baseUrl": "https://x/tracker", "gameId": 1, "secretKey": "k", "gameSettings": {"legacyMarketingEnabled": 1}})",
         "gameSettings.legacyMarketingEnabled: expected boolean, found integer"},
        {"[1, 2", "parse error"},
    };
    for (const auto& c : cases) {
        const auto file = dir / "backend.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(VanGmSettingsFile::Load(file, error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(VanGmSettingsFile::Load(dir / "absent.json", error).has_value());
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

} // namespace
