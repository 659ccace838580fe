/*
 * Checks how SingletonBehaviour picks its one instance, how it treats a second one and what
 * Instance does when there is none. An instance can be taken up through its own Awake or through
 * an earlier read of Instance, and OnAwake must run once by either path. Destroyed objects go at
 * the end of a frame, so the tests step the engine before they look at the result.
 */
#include "foundation/SingletonBehaviour.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace singletontest {

// Counts OnAwake calls, which tells an accepted instance (1) from a refused duplicate (0) or a
// repeated setup (2).
class GameController : public vantor::SingletonBehaviour<GameController> {
public:
    void OnAwake() override { ++awakeCount; }
    int awakeCount = 0;
};

// Declares FullTypeName, which the error text then uses in place of the C++ type name.
class Named : public vantor::SingletonBehaviour<Named> {
public:
    static constexpr std::string_view FullTypeName = "Game.Scripts.Named";
};

// Reads the singleton from its own Awake, as a sibling set up before it would.
class EarlyReader : public Component {
public:
    void Awake() override { seen = GameController::Instance(); }
    GameController* seen = nullptr;
};

} // namespace singletontest

using singletontest::EarlyReader;
using singletontest::GameController;

class SingletonBehaviourTest : public testsupport::EngineTest {};

TEST_F(SingletonBehaviourTest, DuplicateIsDestroyedWithItsObjectWithoutOnAwake) {
    GameController* first = GameObject::Create("first")->AddComponent<GameController>();
    GameObject* secondObject = GameObject::Create("second");
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show.
    Ref<GameObject> secondRef(secondObject);
    GameController* second = secondObject->AddComponent<GameController>();

    EXPECT_EQ(GameController::Instance(), first);
    EXPECT_EQ(first->awakeCount, 1);
    EXPECT_EQ(second->awakeCount, 0);
    engine.Frame(0.016f);
    EXPECT_FALSE(secondRef) << "the duplicate's whole object goes at the end of the frame";
    EXPECT_EQ(GameController::Instance(), first);
    EXPECT_EQ(first->awakeCount, 1);
}

TEST_F(SingletonBehaviourTest, MissingInstanceWritesTheErrorOnEveryRead) {
    testsupport::LogCapture capture;
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_EQ(GameController::Instance(), nullptr);
    const std::string expected =
        "An instance of singletontest::GameController is needed in the scene, but there is none.";
    ASSERT_EQ(capture.lines.size(), 2u);
    for (const auto& line : capture.lines) {
        EXPECT_EQ(line.severity, LogSeverity::Error);
        EXPECT_EQ(line.text, expected);
    }
    // Drops the two earlier lines so that the next check sees only the message for Named.
    capture.Clear();
    EXPECT_EQ(singletontest::Named::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains("An instance of Game.Scripts.Named is needed")) << "a declared name wins";
}

TEST_F(SingletonBehaviourTest, FirstReadBeforeOwnAwakeRunsOnAwakeOnceOnly) {
    // Both are built with one template, so the reader's Awake runs before the controller's.
    engine.GetTemplates().Register("Boot", [](GameObject& root) {
        root.AddComponent<EarlyReader>();
        GameObject::Create("controller", &root.transform())->AddComponent<GameController>();
    });
    GameObject* root = engine.GetTemplates().Instantiate("Boot");
    GameController* controller = root->transform().GetChild(0)->gameObject().GetComponent<GameController>();
    EXPECT_EQ(root->GetComponent<EarlyReader>()->seen, controller);
    // The read in EarlyReader has already run OnAwake, so the controller's own Awake must not run
    // it again.
    EXPECT_EQ(controller->awakeCount, 1);
    // Had the controller taken itself for a duplicate in its own Awake, this frame would destroy
    // it.
    engine.Frame(0.016f);
    EXPECT_TRUE(controller->IsAlive());
}

TEST_F(SingletonBehaviourTest, DestroyedInstanceEmptiesTheSlotAndNextReadResolvesAnew) {
    GameController* first = GameObject::Create("first")->AddComponent<GameController>();
    GameObject::Destroy(&first->gameObject());
    engine.Frame(0.016f);
    GameController* second = nullptr;
    {
        // The capture ends with this block, so it counts just the one read of the empty slot.
        testsupport::LogCapture capture;
        EXPECT_EQ(GameController::Instance(), nullptr);
        EXPECT_EQ(capture.Count("is needed in the scene"), 1);
    }
    // Created inactive, so its own Awake has not run yet: the read resolves it and runs OnAwake.
    GameObject* holder = GameObject::Create("second");
    holder->SetActive(false);
    second = holder->AddComponent<GameController>();
    EXPECT_EQ(second->awakeCount, 0);
    holder->SetActive(true);
    EXPECT_EQ(GameController::Instance(), second);
    // One call in total for the activation and the read together.
    EXPECT_EQ(second->awakeCount, 1);
}
