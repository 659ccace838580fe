#pragma once
// The game's screens as the game builds them: the navigation template from the real content
// files, over a player record on a real SQLite file in a temporary folder.
#include "content/screens/ScreenContent.h"
#include "content/screens/ScreenTemplates.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "foundation/DebugModeOn.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "screens/ScreenBindings.h"
#include "screens/navigation/Nav.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace screentest {

using namespace platform;
using namespace vantor;
using namespace stompix;

/// Expects two 2-vectors to agree within `eps`.
inline void ExpectNear(Vec2 actual, Vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

class ScreenTest : public testsupport::EngineTest {
protected:
    ScreenTest() {
        Nav::Reset();
        Screen::Reset();
        EventSystem::Current().Reset();
        ScreenBindings::Reset();
        NavigationClock::SetSource([this] { return utc; });
        store = PrefsStore::Open(dir / PrefsStore::FileName);
        Prefs::Bind(store.get());
        PlayerData::AddStats(stats);
        PlayerStats::Initialize(stats);
        content = std::make_shared<ScreenContent>();
        const std::string error = content->LoadDefault();
        EXPECT_EQ(error, "");
        ScreenTemplates::Register(engine.GetTemplates(), content);
    }
    ~ScreenTest() override {
        PlayerStats::Shutdown();
        Prefs::Bind(nullptr);
        ScreenBindings::Reset();
        Nav::Reset();
        NavigationClock::SetSource({});
        EventSystem::Current().Reset();
    }

    /// Instantiates the navigation template and lets its managers start.
    GameObject* BuildNavigation() {
        GameObject* root = engine.GetTemplates().Instantiate(ScreenTemplates::Navigation);
        engine.Advance(0.05f);
        return root;
    }

    /// The screen centre of an element.
    static Vec2 Centre(const Component& c) { return Vec2(c.GetComponent<RectTransform>()->Position()); }
    /// A tap on an element's centre.
    static void Tap(const Component& c) { EventSystem::Current().Tap(Centre(c)); }

    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture logs;
    NavigationClock::TimePoint utc = NavigationClock::TimePoint(std::chrono::hours(24 * 365 * 50));
    testsupport::TempDir dir;
    std::unique_ptr<PrefsStore> store;
    StatDictionary stats;
    PlayerData& player = PlayerData::Instance();
    std::shared_ptr<ScreenContent> content;
};

} // namespace screentest
