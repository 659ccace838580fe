// The authored fight content: what it holds, and how a wrong file is reported.
#include "content/levels/LevelContent.h"

#include "support/TempDir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using namespace stompix;
using nlohmann::json;

TEST(LevelContent, TheGameHasTenDistinctEnemiesOverTenLevelsGettingHarder) {
    LevelContent content;
    ASSERT_EQ(content.LoadDefault(), "");
    EXPECT_GE(content.enemies.size(), 10u);
    EXPECT_GE(content.levels.size(), 10u);
    std::set<std::string> names;
    for (const FighterDefinition& e : content.enemies) {
        names.insert(e.data->Name());
        EXPECT_TRUE(e.look.facesLeft);
        EXPECT_FALSE(e.look.colors.empty());
    }
    EXPECT_EQ(names.size(), content.enemies.size());
    int previous = 0;
    std::set<std::string> skies;
    for (const LevelDefinition& level : content.levels) {
        const FighterDefinition* enemy = content.Enemy(level.enemies.front());
        ASSERT_NE(enemy, nullptr);
        // A rough measure of how hard an enemy is: how long it lasts, how hard and how often
        // it gets to hit.
        const int strength = enemy->data->Health() * enemy->data->Power() * enemy->data->Speed();
        EXPECT_GE(strength, previous) << level.name;
        previous = strength;
        skies.insert(std::to_string(level.sky.x) + std::to_string(level.sky.y) + std::to_string(level.sky.z));
    }
    EXPECT_EQ(skies.size(), content.levels.size());
    EXPECT_EQ(content.arena.bounds, 11.0f);
    EXPECT_EQ(content.player.data->Health(), 100);
    // Weapon frequencies are cumulative percentages that end at 100.
    ASSERT_FALSE(content.weapons.empty());
    EXPECT_EQ(content.weapons.back().data->Frequency(), 100);
    EXPECT_FALSE(content.hitEffects.empty());
    EXPECT_FALSE(content.textEffects.empty());
    EXPECT_EQ(content.tutorial.caption, "Use joystick to attack");
}

// Writes the default files into a folder with one value changed, and loads from there.
std::string LoadWith(const std::string& file, const std::function<void(json&)>& change) {
    testsupport::TempDir dir;
    for (const char* name : {"fighters.json", "levels.json", "arena.json"}) {
        std::ifstream in(LevelContent::DefaultDirectory() / name);
        json doc = json::parse(in);
        if (file == name) {
            change(doc);
        }
        std::ofstream(dir / name) << doc.dump(2);
    }
    LevelContent content;
    return content.Load(dir.Path());
}

TEST(LevelContent, AWrongValueNamesTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"fighters.json", [](json& d) { d["enemies"][2].erase("health"); },
         "fighters.json: enemies[2].health: missing"},
        {"fighters.json", [](json& d) { d["enemies"][0]["power"] = "lots"; },
         "fighters.json: enemies[0].power: expected integer"},
        {"fighters.json", [](json& d) { d["player"]["speed"] = 500; },
         "fighters.json: player.speed: expected a whole number from 10 to 100, found 500"},
        {"fighters.json", [](json& d) { d["enemies"][1]["id"] = d["enemies"][0]["id"]; },
         "fighters.json: enemies[1].id: the id"},
        {"levels.json", [](json& d) { d["levels"][3]["enemies"][0] = "bob"; },
         "levels.json: levels[3].enemies[0]: unknown enemy \"bob\""},
        {"levels.json", [](json& d) { d["levels"][0]["sky"] = "blue"; },
         "levels.json: levels[0].sky: expected a colour"},
        {"levels.json", [](json& d) { d["levels"][1]["props"][0]["kind"] = "piano"; },
         "levels.json: levels[1].props[0].kind: unknown prop kind \"piano\""},
        {"arena.json", [](json& d) { d["weapons"][0]["type"] = "Spoon"; },
         "arena.json: weapons[0].type: expected \"Bat\", \"Knife\" or \"Sword\""},
        {"arena.json", [](json& d) { d["fighters"]["playerX"] = 5; },
         "arena.json: fighters.playerX: expected the player left of the enemy"},
        {"arena.json",
         [](json& d) {
             d["camera"]["match"]["offset"] = json::array({1, 2});
         },
         "arena.json: camera.match.offset: expected an array of 3 numbers"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadWith(c.file, c.change);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(LevelContent, AFileThatIsNotJsonOrIsMissingIsReported) {
    testsupport::TempDir dir;
    LevelContent content;
    EXPECT_NE(content.Load(dir.Path()).find("fighters.json: cannot be read"), std::string::npos);
    std::ofstream(dir / "fighters.json") << "{ \"player\": ";
    const std::string error = content.Load(dir.Path());
    EXPECT_EQ(error.rfind("fighters.json: ", 0), 0u) << error;
}

} // namespace
