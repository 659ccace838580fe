// Loading the voxel fighter's model: the real file loads, and a wrong one is refused with the
// file, the JSON path and what was expected.
#include "content/bodies/VoxelFighterModel.h"

#include "content/bodies/VoxelFighterTemplates.h"
#include "platform/json/Json.h"
#include "platform/scene/Templates.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <functional>
#include <sstream>

using namespace stompix;
using nlohmann::json;

namespace {

// Reads and parses the shipped model afresh on each call, so a test can break its copy without
// affecting the next one. If the file can't be opened, the text stays empty and json::parse
// throws.
json DefaultDocument() {
    std::ifstream in(VoxelFighterModel::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Pins the shipped file as well as the loader: adding a part or bone to it, or retuning its
// balance force, means changing these numbers too.
TEST(VoxelFighterModel, TheGamesModelLoads) {
    VoxelFighterModel model;
    ASSERT_EQ(VoxelFighterModel::LoadDefault(model), "");
    EXPECT_EQ(model.parts.size(), 6u);
    EXPECT_EQ(model.bones.size(), 11u);
    EXPECT_FLOAT_EQ(model.balanceForce, 500);
}

// Breaks one value at a time in an otherwise good document, so the reported path has to come from
// that edit. The document goes back to text through dump, so Parse sees well-formed JSON here and
// the cases reach its checks on values.
TEST(VoxelFighterModel, AWrongFileNamesThePathAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string message;
    };
    // The indexes depend on the order in the shipped file: parts[0] has to be the torso for the
    // hips rule to apply, and parts[2] becomes a second Head after an earlier one. A parent has to
    // be listed earlier, so bones[1] could name nothing but bones[0].
    const std::vector<Case> cases = {
        {"missing key", [](json& d) { d.erase("voxelSize"); }, "voxelSize: missing, expected a number"},
        {"wrong type", [](json& d) { d["weapons"][0]["type"] = 7; },
         "weapons[0].type: expected a string, found integer"},
        {"out of range", [](json& d) { d["voxelSize"] = 5; },
         "voxelSize: expected a number from 0.01 to 1, found 5"},
        {"unknown parent", [](json& d) { d["bones"][1]["parent"] = "Tail"; },
         "bones[1].parent: expected a bone listed before this one, found \"Tail\""},
        {"unknown colour", [](json& d) { d["parts"][0]["groups"][0]["boxes"][0]["color"] = "purple"; },
         "parts[0].groups[0].boxes[0].color: unknown colour slot \"purple\""},
        {"unknown part type", [](json& d) { d["parts"][2]["type"] = "Tail"; },
         "parts[2].type: expected Body, Head, LeftArm, RightArm, LeftLeg or RightLeg, found \"Tail\""},
        {"part type twice", [](json& d) { d["parts"][2]["type"] = "Head"; },
         "parts[2].type: expected each part type once, found \"Head\" again"},
        {"voxels off their part", [](json& d) { d["parts"][2]["groups"][0]["bone"] = "Spine"; },
         "parts[2].groups[0].bone: expected the part's bone or a bone below it that belongs to no other "
         "part"},
        {"short vector",
         [](json& d) {
             d["bones"][0]["position"] = json::array({0, 1});
         },
         "bones[0].position: expected an array of 3 numbers, found 2 elements"},
        {"empty box",
         [](json& d) {
             d["bones"][0]["box"]["to"] = json::array({0, 0, 0});
         },
         "bones[0].box.to: expected a corner above \"from\" on every axis"},
        {"unknown connection", [](json& d) { d["parts"][1]["connected"] = json::array({"Tail"}); },
         "parts[1].connected[0]: expected a part type"},
        {"zero voxels", [](json& d) { d["parts"][1]["groups"][0]["boxes"][0]["count"][1] = 0; },
         "parts[1].groups[0].boxes[0].count[1]: expected an integer from 1 to 64, found 0"},
        {"torso elsewhere", [](json& d) { d["parts"][0]["bone"] = "Spine"; },
         "parts[0].bone: expected the torso to live on the first bone (the hips)"},
        {"armour without a core", [](json& d) { d["parts"][1]["armour"]["core"] = json::array(); },
         "parts[1].armour.core: expected at least one block"},
    };
    for (const Case& c : cases) {
        json document = DefaultDocument();
        c.edit(document);
        VoxelFighterModel model;
        const std::string error = VoxelFighterModel::Parse(document.dump(), "fighter.json", model);
        // With start 0, rfind can match only at the very beginning: it gives 0 when the error
        // starts with the expected text and npos otherwise. Whatever follows that text is left
        // unchecked.
        EXPECT_EQ(error.rfind("fighter.json: " + c.message, 0), 0u) << c.what << ": " << error;
    }
}

TEST(VoxelFighterModel, TextThatIsNoJsonOrNoFileIsRefused) {
    VoxelFighterModel model;
    // The text stops inside the bones array, so there is no parsed value to point at and the path
    // is (root).
    EXPECT_EQ(VoxelFighterModel::Parse("{\"bones\": [", "fighter.json", model)
                  .rfind("fighter.json: (root): expected a JSON document", 0),
              0u);
    const std::string missing = VoxelFighterModel::Load("no/such/fighter.json", model);
    EXPECT_NE(missing.find("no/such/fighter.json: (root): expected a readable file"), std::string::npos);
}

// Gives the template test the engine fixture, which the plain TEST cases above do without. Its
// suite name has to differ from theirs, because GoogleTest refuses TEST and TEST_F in one suite.
class VoxelFighterTemplatesTest : public testsupport::EngineTest {};

TEST_F(VoxelFighterTemplatesTest, RegistersBothFacingsFromTheGamesModel) {
    platform::Templates templates;
    ASSERT_EQ(VoxelFighterTemplates::Register(templates), "");
    EXPECT_TRUE(templates.Has(VoxelFighterTemplates::FacingRight));
    EXPECT_TRUE(templates.Has(VoxelFighterTemplates::FacingLeft));
    ASSERT_NE(VoxelFighterTemplates::Model(), nullptr);
    // Only the left-facing template is built; the right-facing one is checked by name alone.
    platform::GameObject* fighter = templates.Instantiate(VoxelFighterTemplates::FacingLeft);
    ASSERT_NE(fighter, nullptr);
    EXPECT_NE(fighter->transform().Find("Body/Mover/Model"), nullptr);
    EXPECT_NE(fighter->transform().Find("Body/Ragdoll/Hips"), nullptr);
    EXPECT_NE(fighter->transform().Find("PuppetConnector"), nullptr);
}

} // namespace
