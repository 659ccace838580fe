/*
 * Loads the screen content from JSON files, builds the screens from it and checks both the result
 * and the errors. The good path runs in a fixed order: load the content, register the screen
 * templates with it, instantiate them by path, then advance the engine. The bad path copies the
 * real folder, swaps one file for a broken one and compares the error text. Navigation and screen
 * size are static state shared between tests, so the fixture resets them.
 */
#include "content/screens/ScreenContent.h"

#include "content/ContentDir.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiDrawList.h"
#include "screens/navigation/Nav.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace stompix {
namespace {

namespace fs = std::filesystem;

class ScreenContentTest : public testsupport::EngineTest {
protected:
    // Clears what an earlier test may have left in the static navigation and screen size, so each
    // test starts from the default resolution.
    ScreenContentTest() {
        vantor::Nav::Reset();
        platform::Screen::Reset();
    }
    ~ScreenContentTest() override { vantor::Nav::Reset(); }

    /// A copy of the real content folder with one file replaced.
    fs::path CopyWith(const std::string& file, const std::string& text) {
        const fs::path source = ScreenContent::DirectoryIn(stompix::ContentDir::Default());
        // The source folder has to be flat, since copy_file throws on a subdirectory. Overwriting
        // matters when one test calls this repeatedly: after a broken leagues.json, the next call
        // puts the good one back before it breaks flags.json. Without the option, the second call
        // would throw on the first file already there.
        for (const auto& entry : fs::directory_iterator(source)) {
            fs::copy_file(entry.path(), dir / entry.path().filename().string(),
                          fs::copy_options::overwrite_existing);
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller reads the folder.
        std::ofstream(dir / file) << text;
        return dir.Path();
    }
    testsupport::TempDir dir;
};

TEST_F(ScreenContentTest, TheRealContentBuildsEveryScreenWithoutAMissingValue) {
    // Capturing starts before loading, so the check below sees messages from loading, building and
    // the first update. A line that mentions layout.json counts as a missing value.
    testsupport::LogCapture logs;
    auto content = std::make_shared<ScreenContent>();
    ASSERT_EQ(content->LoadDefault(), "");
    EXPECT_GE(content->Leagues().size(), 5u);
    // The loader refuses a flags.json without this entry, as the wrong-file test shows.
    EXPECT_TRUE(content->Flags()->Flags().ContainsKey("row"));
    EXPECT_GE(content->Flags()->Flags().Count(), 11);
    for (const char* sprite : {"coin", "emoji_victory", "emoji_defeat", "cup_enabled", "cup_disabled"}) {
        EXPECT_TRUE(platform::SpriteLibrary::Has(sprite)) << sprite;
    }
    ScreenTemplates::Register(engine.GetTemplates(), content);
    for (const std::string& path :
         {ScreenTemplates::Navigation, ScreenTemplates::FaceOff, ScreenTemplates::Joystick}) {
        ASSERT_NE(engine.GetTemplates().Instantiate(path), nullptr) << path;
    }
    engine.Advance(0.1f);
    for (const auto& line : logs.lines) {
        EXPECT_EQ(line.text.find("layout.json"), std::string::npos) << line.text;
    }
    ASSERT_NE(vantor::Nav::Panel(), nullptr);
    EXPECT_NE(vantor::Nav::Panel()->GetPanelView("GameOverPanel"), nullptr);
    EXPECT_NE(vantor::Nav::Overlay()->GetOverlayView("IDFAAuthorizationOverlay"), nullptr);
    EXPECT_NE(vantor::Nav::Popup()->GetPopupView("UpdateRequiredPopup"), nullptr);
}

TEST_F(ScreenContentTest, ElementsKeepTheirPlaceOnOtherScreens) {
    auto content = std::make_shared<ScreenContent>();
    ASSERT_EQ(content->LoadDefault(), "");
    ScreenTemplates::Register(engine.GetTemplates(), content);
    platform::GameObject* root = engine.GetTemplates().Instantiate(ScreenTemplates::FaceOff);
    engine.Advance(0.05f);
    // Measures anew on each call. The loop below calls it right after SetSize without advancing
    // the engine, so the rectangle has to follow the new size at once.
    auto challenge = [&] {
        return root->transform()
            .Find("content/challenge")
            ->gameObject()
            .GetComponent<platform::RectTransform>()
            ->WorldRect();
    };
    // At the reference resolution: 680 x 190, centred, its bottom 300 above the screen's.
    platform::Rect r = challenge();
    // Half of the reference width of 1125.
    EXPECT_NEAR(r.Center().x, 562.5f, 0.01f);
    EXPECT_NEAR(r.y, 300, 0.01f);
    EXPECT_NEAR(r.width, 680, 0.01f);
    // On other screens everything scales so that the whole reference area shows (by the
    // height on a 1080 x 1920 phone, and in a landscape window, where the portrait layout
    // stands in the middle) and stays centred.
    struct Case {
        int width, height;
        float scale;
    };
    // The smaller of the two ratios to 1125 x 2436 wins. For 1080 x 1920 they are 0.96 and about
    // 0.788, so the bottom lies near 236.5 and the width is about 536. For 1024 x 600 the height
    // gives about 0.246. The last size doubles both sides, giving 600 and 1360.
    for (const Case c :
         {Case{1080, 1920, 1920.0f / 2436}, Case{1024, 600, 600.0f / 2436}, Case{2250, 4872, 2}}) {
        platform::Screen::SetSize(c.width, c.height);
        r = challenge();
        EXPECT_NEAR(r.Center().x, static_cast<float>(c.width) / 2, 0.01f) << c.width;
        EXPECT_NEAR(r.y, 300 * c.scale, 0.01f) << c.width;
        EXPECT_NEAR(r.width, 680 * c.scale, 0.01f) << c.width;
    }
    // The fixture's destructor resets only the navigation, so the changed size has to be undone
    // here for tests in other suites.
    platform::Screen::Reset();
}

TEST_F(ScreenContentTest, AWrongFileNamesTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // Each message is a fragment to be found anywhere in the error. A dot inside a key is kept as
    // it is, so the single key "a.b" shows up as elements.a.b. Finite here means finite as a
    // float: -1e39 fits a double but lies beyond the float range of about 3.4e38. The cut-off
    // document is checked for its file name only.
    const Case cases[] = {
        {"leagues.json", R"({"leagues": [{"name": "A", "entryRank": "ten", "minClimb": 1, "maxClimb": 2}]})",
         "leagues.json: leagues[0].entryRank: expected integer, found string"},
        {"leagues.json", R"({"leagues": []})", "leagues.json: leagues: expected at least one league"},
        {"flags.json", R"({"default": {"fill": "#FFF"}, "flags": {"de": {"stripes": ["#000", "red"]}}})",
         "flags.json: flags.de.stripes[1]: expected colour"},
        {"flags.json", R"({"default": {}, "flags": {}})", "flags.json: flags.row: missing"},
        {"sprites.json", R"({"sprites": {"coin": {"shape": "Star"}}})",
         "sprites.json: sprites.coin.shape: expected"},
        {"layout.json", R"({"elements": {"a.b": {"size": [1]}}})",
         "layout.json: elements.a.b.size: expected array of 2 numbers"},
        {"layout.json", R"({"elements": {"a.b": {"sprite": "nothing"}}})",
         "layout.json: elements.a.b.sprite: expected a sprite"},
        {"layout.json", R"({"elements": {"x": {"align": "Middle"}}})",
         "layout.json: elements.x.align: expected a text anchor"},
        {"layout.json", "{\"elements\": ", "layout.json: "},
        // Sizes no screen can have: the game would sit on the screen for ever.
        {"layout.json", R"({"elements": {"gameOver.claim": {"size": [-1, 80]}}})",
         "layout.json: elements.gameOver.claim.size: expected a size of 2 numbers of 0 or more, found "
         "[-1,80]"},
        {"layout.json", R"({"elements": {"gameOver.claim": {"size": [1e308, 80]}}})",
         "layout.json: elements.gameOver.claim.size: expected array of 2 finite numbers, found [1e+308,80]"},
        {"layout.json", R"({"elements": {"x": {"pos": [0, -1e39]}}})",
         "layout.json: elements.x.pos: expected array of 2 finite numbers"},
        {"layout.json", R"({"elements": {"x": {"fontSize": -3}}})",
         "layout.json: elements.x.fontSize: expected a length of 0 or more, found -3"},
        {"layout.json", R"({"elements": {"x": {"scale": 1e300}}})",
         "layout.json: elements.x.scale: expected a finite number, found 1e+300"},
        {"layout.json", R"({"referenceResolution": [0, 2436], "elements": {}})",
         "layout.json: referenceResolution: expected a width and a height above 0"},
        {"sprites.json", R"({"sprites": {"coin": {"size": [10, -10]}}})",
         "sprites.json: sprites.coin.size: expected a size of 2 numbers of 0 or more"},
    };
    for (const Case& c : cases) {
        ScreenContent content;
        const std::string error = content.Load(CopyWith(c.file, c.text));
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

} // namespace
} // namespace stompix
