#pragma once
// The authored content of the screens, read from content/screens/: the layout of every element
// at the portrait reference resolution (layout.json), the sprites (sprites.json), the country
// flags (flags.json) and the leagues (leagues.json). Loading checks every value it reads; a file
// that is wrong makes Load fail with a message naming the file, the JSON path and what was
// expected. Sprites and flags are registered in the SpriteLibrary.
#include "content/screens/ElementStyle.h"
#include "platform/ui/CanvasScaler.h"
#include "screens/elements/CountryFlagsContainer.h"
#include "screens/elements/LeagueData.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace stompix {

class ScreenContent {
public:
    /// Reads the four files below `directory`. Empty on success, otherwise the first problem
    /// ("layout.json: elements.gameOver.claim.size: expected array of 2 numbers").
    std::string Load(const std::filesystem::path& directory);
    /// Load from the screens folder of the program's content folder (ContentDir::Default()).
    std::string LoadDefault();
    /// The screens folder of the content folder `contentDir`.
    static std::filesystem::path DirectoryIn(const std::filesystem::path& contentDir) {
        return contentDir / "screens";
    }

    /// The element named `name`; a missing one is a content fault: logged, defaults used.
    const ElementStyle& Element(const std::string& name) const;
    bool HasElement(const std::string& name) const { return _elements.count(name) > 0; }
    /// A text of "texts"; missing: logged, "".
    const std::string& Text(const std::string& name) const;
    /// A number of "values"; missing: logged, `fallback`.
    double Number(const std::string& name, double fallback = 0) const;
    bool Flag(const std::string& name, bool fallback = false) const;
    /// Replaces a value of "values" (a layout variant, such as the game-over screen with ads).
    void SetValue(const std::string& name, const nlohmann::json& value) { _values[name] = value; }

    platform::Vec2 ReferenceResolution() const { return _referenceResolution; }
    /// How the screens' canvases fit the window ("screenMatch"; MatchWidthOrHeight when absent).
    platform::ScreenMatchMode ScreenMatch() const { return _screenMatch; }
    /// Gives a root canvas's scaler the reference resolution and the screen match.
    void ApplyTo(platform::CanvasScaler& scaler) const;
    const std::vector<LeagueData>& Leagues() const { return _leagues; }
    const std::shared_ptr<CountryFlagsContainer>& Flags() const { return _flags; }
    /// Every element name of layout.json, in file order.
    const std::vector<std::string>& ElementNames() const { return _elementNames; }

private:
    std::string LoadLayout(const std::filesystem::path& file);
    std::string LoadSprites(const std::filesystem::path& file);
    std::string LoadFlags(const std::filesystem::path& file);
    std::string LoadLeagues(const std::filesystem::path& file);

    platform::Vec2 _referenceResolution{1125, 2436};
    platform::ScreenMatchMode _screenMatch = platform::ScreenMatchMode::MatchWidthOrHeight;
    std::map<std::string, ElementStyle> _elements;
    std::vector<std::string> _elementNames;
    std::map<std::string, std::string> _texts;
    nlohmann::json _values = nlohmann::json::object();
    std::vector<LeagueData> _leagues;
    std::shared_ptr<CountryFlagsContainer> _flags = std::make_shared<CountryFlagsContainer>();
};

} // namespace stompix
