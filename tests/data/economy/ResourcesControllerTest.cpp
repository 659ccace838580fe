/*
 * Checks that the resources controller hands out random particles from its lists, and null while
 * nothing has been set. The component has to be added to an object before Instance() is used.
 */
#include "data/economy/ResourcesController.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace stompix {
namespace {

class ResourcesControllerTest : public testsupport::EngineTest {};

TEST_F(ResourcesControllerTest, RandomPicksCoverTheirListAndAreNoneWhenEmpty) {
    platform::GameObject::Create("Resources")->AddComponent<ResourcesController>();
    ResourcesController* resources = ResourcesController::Instance();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->GetRandomHitParticle(), nullptr);
    EXPECT_EQ(resources->GetRandomTextParticle(), nullptr);
    EXPECT_EQ(resources->DefaultFighterData(), nullptr);

    resources->SetHitParticles({"Effects/HitA", "Effects/HitB", "Effects/HitC"});
    resources->SetTextParticles({"Effects/Pow"});
    // A fixed seed makes the run repeatable. With even picks, 200 draws from three names would
    // miss one with a chance of only about 2e-35.
    platform::Random::InitState(11);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(resources->GetRandomHitParticle()->Name());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Effects/HitA", "Effects/HitB", "Effects/HitC"}));
    EXPECT_EQ(resources->GetRandomTextParticle()->Name(), "Effects/Pow");
}

} // namespace
} // namespace stompix
