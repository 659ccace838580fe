// The backend client's reading of server answers. The input is the body of an answer with HTTP
// status 200. It is read as every call reads its answer (the envelope and its return code, the
// attribution answer's referral texts), and as an initialize answer: the player's identity, the
// A/B test, the server's game settings merged into the local ones, the server time, the remote
// settings taken by the provider and read back through every getter, and the quality setting
// that live tune applies.
#include "FuzzTarget.h"
#include "backend/VanGm.h"
#include "backend/VanGmGameSettings.h"
#include "backend/VanGmHelper.h"
#include "backend/VanGmLiveTune.h"
#include "backend/VanGmRemoteSettings.h"
#include "foundation/DateTimeExtensions.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/StaticState.h"

#include <memory>
#include <string>
#include <vector>

using vantor::VanGm;
using vantor::VanGmHelper;

namespace {

platform::PrefsStore& Store() {
    static const std::unique_ptr<platform::PrefsStore> store = [] {
        auto s = platform::PrefsStore::OpenInMemory();
        platform::Prefs::Bind(s.get());
        return s;
    }();
    return *store;
}

void ReadEveryAnswer(std::string_view body) {
    nlohmann::json parsed;
    const bool accepted = VanGmHelper::GetServerResult(body, parsed);
    FUZZ_EXPECT(parsed.is_null() || parsed.is_object(), "the parsed answer is an object or nothing");
    if (!parsed.is_object()) {
        FUZZ_EXPECT(!accepted, "an answer that is no object is not accepted");
        return;
    }
    if (auto it = parsed.find("ServerReturnCode"); it != parsed.end()) {
        const std::optional<int32_t> code = VanGmHelper::ToInt32(*it);
        FUZZ_EXPECT(!accepted || code == 0, "an accepted answer reads as code 0");
    }
    for (const char* key : {"refSource", "refCampaign", "refAdGroup", "refCreative"}) {
        if (auto it = parsed.find(key); it != parsed.end()) {
            (void)VanGmHelper::ValueText(*it);
        }
    }
}

void ReadInitializeAnswer(std::string_view body) {
    VanGm::InitializeAnswer answer;
    if (!VanGm::ReadInitializeAnswer(body, answer)) {
        return;
    }
    vantor::VanGmGameSettings settings("store-id", false, false, true);
    if (answer.gameSettings) {
        settings.CopyFrom(*answer.gameSettings);
    }
    if (answer.serverTimeMs) {
        VanGm::SetServerTime(vantor::DateTimeExtensions::FromUnixTimestamp(*answer.serverTimeMs));
        (void)vantor::DateTimeExtensions::ToUnixSeconds(VanGm::ServerTimeNow());
    }

    vantor::VanGmRemoteSettings remote;
    remote.VanGmOnInitialized(answer.parameters, settings);
    std::vector<std::string> keys = {"idfaAuthorizationInterval", "idfaAuthorizationEnabled", "missing"};
    for (auto it = vantor::VanGmRemoteSettings::Settings().begin();
         it != vantor::VanGmRemoteSettings::Settings().end(); ++it) {
        keys.push_back(it.key());
    }
    for (const std::string& key : keys) {
        (void)remote.HasKey(key);
        (void)remote.GetInt(key, 7);
        (void)remote.GetFloat(key, 7.5f);
        (void)remote.GetBool(key, true);
        (void)remote.GetString(key, "fallback");
        (void)remote.GetObject(key, nlohmann::json::object());
    }

    vantor::VanGmLiveTune liveTune;
    if (liveTune.ApplyRemoteConfig(answer.parameters)) {
        const int quality = liveTune.CurrentQualitySetting();
        FUZZ_EXPECT(quality >= 1 && quality <= 10, "the applied quality setting is within 1 to 10");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    Store();
    const std::string_view body = fuzz::Text(data, size);
    {
        // The client's objects run their waits on the engine's keyed routine runner.
        platform::Engine engine;
        engine.Scenes().Register("Main", [](platform::Scene&) {});
        engine.Boot("Main");
        ReadEveryAnswer(body);
        ReadInitializeAnswer(body);
        engine.Step(1.0f / 60, 2);
        engine.Shutdown();
        // Every piece of client state back as at start, the remote settings' stored copy included.
        platform::StaticState::ResetAll();
    }
    Store().DeleteAll();
    return 0;
}
