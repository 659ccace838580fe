#pragma once

#include "DevServer.h"
#include "FormFields.h"
#include "support/TempDir.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace gmdev::testing {

// The three fields every call starts with.
inline FormFields CommonFields(int gameId = 42) {
    FormFields form;
    form.Add("clientApiVersion", "1.2");
    form.Add("secretKey", "s3cret-game-key");
    form.Add("gameId", std::to_string(gameId));
    return form;
}

inline FormFields InitializeForm(const std::string& deviceId, int gameId = 42) {
    FormFields form = CommonFields(gameId);
    form.Add("platform", "2");
    form.Add("environment", "3");
    form.Add("deviceId", deviceId);
    form.Add("userAge", "4");
    form.Add("lang", "English");
    form.Add("deviceModel", "Pixel 7");
    form.Add("deviceOs", "Android OS 14 / API-34");
    form.Add("clientVersion", "1.4");
    return form;
}

// The common fields plus "playerId" and the given fields.
inline FormFields PlayerForm(std::int64_t playerId, std::initializer_list<FormFields::Field> fields) {
    FormFields form = CommonFields();
    form.Add("playerId", std::to_string(playerId));
    for (const auto& [name, value] : fields) {
        form.Add(name, value);
    }
    return form;
}

// A DevServer on a free loopback port (plain HTTP unless asked), in its own temporary directory,
// with a fixed server clock, and an HTTP client for it.
class DevServerTest : public ::testing::Test {
protected:
    static constexpr std::int64_t ServerTimeMs = 1717171717171;

    void StartServer(bool tls = false, const std::function<void(DevServerOptions&)>& adjust = {}) {
        DevServerOptions options;
        options.dataDir = _dir.Path() / "data";
        options.useTls = tls;
        options.clock = [] { return ServerTimeMs; };
        if (adjust) {
            adjust(options);
        }
        _server = std::make_unique<DevServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(_server->Start(error)) << error;
        if (!tls) {
            _client = std::make_unique<httplib::Client>("127.0.0.1", _server->Port());
            _client->set_read_timeout(30, 0);
        }
    }

    DevServer& Server() { return *_server; }

    httplib::Result Post(const std::string& endpoint, const FormFields& form) {
        return _client->Post(("/tracker/" + endpoint).c_str(), form.Encode(),
                             "application/x-www-form-urlencoded");
    }

    // Posts and expects an answer with a JSON object body; returns the object.
    nlohmann::json PostJson(const std::string& endpoint, const FormFields& form, int expectedStatus = 200) {
        httplib::Result result = Post(endpoint, form);
        if (!result) {
            ADD_FAILURE() << endpoint << ": no answer (" << httplib::to_string(result.error()) << ")";
            return nlohmann::json();
        }
        EXPECT_EQ(result->status, expectedStatus) << endpoint << ": " << result->body;
        nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
        EXPECT_TRUE(body.is_object()) << result->body;
        return body;
    }

    // Initializes a device and returns its player id.
    std::int64_t Initialize(const std::string& deviceId) {
        return PostJson("initialize", InitializeForm(deviceId)).value("playerId", std::int64_t{0});
    }

    httplib::Client& Client() { return *_client; }
    const testsupport::TempDir& Dir() const { return _dir; }

private:
    testsupport::TempDir _dir;
    std::unique_ptr<DevServer> _server;
    std::unique_ptr<httplib::Client> _client;
};

} // namespace gmdev::testing
