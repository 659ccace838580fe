// The authored fight content: what it holds, and how a wrong file is reported.
#include "content/levels/LevelContent.h"

#include "content/ContentDir.h"
#include "content/levels/GameScene.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using namespace stompix;
using nlohmann::json;

TEST(LevelContent, ThirtyLevelsEachWithAnEnemyOfItsOwn) {
    LevelContent content;
    // Load reports through its return value: an empty string is success, anything else the error
    // text.
    ASSERT_EQ(content.LoadDefault(), "");
    ASSERT_GE(content.levels.size(), 30u);
    // Every level brings an enemy no other level has: its own name and colours, and no two
    // share their size and stats (how hard each one is, is the balance report's business).
    std::set<std::string> ids, names, looks, builds, skies;
    for (const LevelDefinition& level : content.levels) {
        // Looks only at the first enemy of each level, so a level needs at least one. A null
        // result means that no enemy has the id.
        const FighterDefinition* enemy = content.Enemy(level.enemies.front());
        ASSERT_NE(enemy, nullptr) << level.name;
        EXPECT_TRUE(enemy->look.facesLeft);
        ids.insert(enemy->id);
        names.insert(enemy->data->Name());
        // Joins every colour slot and its three channels into one key, so two enemies count as
        // alike only if all their colours agree.
        std::string look;
        for (const auto& [slot, c] : enemy->look.colors) {
            look += slot + std::to_string(c.x) + std::to_string(c.y) + std::to_string(c.z);
        }
        looks.insert(look);
        // Without the slashes, health 12 with power 34 and health 123 with power 4 would both read
        // 1234.
        builds.insert(std::to_string(enemy->look.size) + "/" + std::to_string(enemy->data->Health()) + "/" +
                      std::to_string(enemy->data->Power()) + "/" + std::to_string(enemy->data->Speed()));
        skies.insert(std::to_string(level.sky.x) + std::to_string(level.sky.y) + std::to_string(level.sky.z));
    }
    for (const auto* distinct : {&ids, &names, &looks, &builds, &skies}) {
        EXPECT_EQ(distinct->size(), content.levels.size());
    }
    // The list names the part that repeats after its end.
    EXPECT_GT(content.repeatFrom, 0);
    // The file gives a level's name, the loaded value is its index. Above 0 means that at least
    // one level comes before the repeating part.
    EXPECT_LT(content.repeatFrom, static_cast<int>(content.levels.size()));
    // This and the exact values below are pinned to the authored files, so retuning those means
    // changing them here too.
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
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before Load reads it.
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
        {"levels.json", [](json& d) { d["repeatFrom"] = "99"; },
         "levels.json: repeatFrom: no level is named \"99\""},
        {"levels.json",
         [](json& d) {
             // The power entry is valid, so the error has to single out luck.
             d["repeatGrowth"] = json{{"power", 2}, {"luck", 1}};
         },
         "levels.json: repeatGrowth.luck: expected health, power or speed"},
        {"levels.json",
         [](json& d) {
             d["repeatGrowth"] = json{{"speed", -1}};
         },
         "levels.json: repeatGrowth.speed: expected a whole number from 0 to 100, found -1"},
        {"fighters.json",
         [](json& d) {
             // Head is accepted, which makes the message prove the index: the bad entry is [1].
             d["enemies"][4]["armour"] = json::array({"Head", "Tail"});
         },
         "fighters.json: enemies[4].armour[1]: expected Body, Head, LeftArm, RightArm, LeftLeg or RightLeg, "
         "found \"Tail\""},
        {"arena.json", [](json& d) { d["weapons"][0]["type"] = "Spoon"; },
         "arena.json: weapons[0].type: expected \"Bat\", \"Knife\" or \"Sword\""},
        {"arena.json", [](json& d) { d["fighters"]["playerX"] = 5; },
         "arena.json: fighters.playerX: expected the player left of the enemy"},
        {"arena.json",
         [](json& d) {
             d["camera"]["match"]["offset"] = json::array({1, 2});
         },
         "arena.json: camera.match.offset: expected an array of 3 numbers"},
        {"arena.json",
         [](json& d) {
             d["surround"]["size"] = json::array({160, 5});
         },
         "arena.json: surround.size: expected at least the ground's size"},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh copies of the default files, so its one change is the sole
        // cause of the error. The message need only occur in the text, so a case may give just its
        // beginning, as the one on a repeated id does.
        const std::string error = LoadWith(c.file, c.change);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(LevelContent, ArmourOnlyOnPartsTheBodyModelArmours) {
    testsupport::TempDir dir;
    // Copies the whole content folder, as this check sets the fighters file against the body model
    // and needs both.
    std::filesystem::copy(ContentDir::Default(), dir.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path fighters = LevelContent::DirectoryIn(dir.Path()) / "fighters.json";
    json doc = json::parse(std::ifstream(fighters));
    // LeftArm is a valid part name, so the value passes on its own; the refusal comes from
    // voxel_humanoid.json, which gives that part no armour.
    doc["enemies"][0]["armour"] = json::array({"LeftArm"});
    std::ofstream(fighters) << doc.dump(2);
    GameScene::Content content;
    EXPECT_EQ(GameScene::Load(content, dir.Path()),
              "fighters.json: enemy \"rex\": armour on a part that voxel_humanoid.json gives no armour");
}

TEST(LevelContent, AFileThatIsNotJsonOrIsMissingIsReported) {
    testsupport::TempDir dir;
    LevelContent content;
    // The folder is empty; fighters.json is the file named although the other two are missing as
    // well.
    EXPECT_NE(content.Load(dir.Path()).find("fighters.json: cannot be read"), std::string::npos);
    std::ofstream(dir / "fighters.json") << "{ \"player\": ";
    const std::string error = content.Load(dir.Path());
    // With position 0, rfind can match only at the start, so this is a starts-with test; the words
    // after the file name are left open.
    EXPECT_EQ(error.rfind("fighters.json: ", 0), 0u) << error;
}

} // namespace
