#include "content/screens/ScreenContent.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/SpriteLibrary.h"

#include <fstream>
#include <sstream>

namespace stompix {
namespace {

using nlohmann::json;

// Reads typed values from one document, keeping the first failure as "<file>: <path>: ...".
class Reader {
public:
    Reader(std::string file, const json& root) : _file(std::move(file)), _root(root) {}

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    void Fail(const std::string& path, const std::string& what) {
        if (_error.empty()) {
            _error = _file + ": " + (path.empty() ? "(root)" : path) + ": " + what;
        }
    }

    const json* Find(const std::string& path) const { return platform::Json::Find(_root, path); }
    bool Has(const std::string& path) const { return Find(path) != nullptr; }

    const json* Object(const std::string& path) {
        const json* v = Find(path);
        if (!v || !v->is_object()) {
            Fail(path, v ? std::string("expected object, found ") + platform::Json::KindName(*v) : "missing");
            return nullptr;
        }
        return v;
    }
    const json* Array(const std::string& path) {
        const json* v = Find(path);
        if (!v || !v->is_array()) {
            Fail(path, v ? std::string("expected array, found ") + platform::Json::KindName(*v) : "missing");
            return nullptr;
        }
        return v;
    }
    std::string String(const std::string& path, const std::string& fallback = "") {
        auto r = platform::Json::GetString(_root, path);
        if (!r) {
            Fail("", r.Error());
            return fallback;
        }
        return *r;
    }
    double Number(const std::string& path, double fallback = 0) {
        auto r = platform::Json::GetDouble(_root, path);
        if (!r) {
            Fail("", r.Error());
            return fallback;
        }
        return *r;
    }
    int Int(const std::string& path, int fallback = 0) {
        auto r = platform::Json::GetInt(_root, path);
        if (!r) {
            Fail("", r.Error());
            return fallback;
        }
        return *r;
    }
    bool Bool(const std::string& path, bool fallback = false) {
        auto r = platform::Json::GetBool(_root, path);
        if (!r) {
            Fail("", r.Error());
            return fallback;
        }
        return *r;
    }
    platform::Vec2 Vec2(const std::string& path, platform::Vec2 fallback = platform::Vec2(0)) {
        const json* v = Find(path);
        if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            Fail(path, v ? "expected array of 2 numbers" : "missing");
            return fallback;
        }
        return {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    platform::Color Color(const std::string& path) {
        const std::string text = String(path, "#FFFFFF");
        platform::Color c(1);
        if (!Failed() && !platform::ParseHexColor(text, c)) {
            Fail(path, "expected colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + text + "\"");
        }
        return c;
    }

private:
    std::string _file;
    const json& _root;
    std::string _error;
};

std::string ReadDocument(const std::filesystem::path& file, json& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return file.filename().string() + ": cannot be read (" + file.string() + ")";
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = platform::Json::Parse(text.str());
    if (!parsed) {
        return file.filename().string() + ": " + parsed.Error();
    }
    out = std::move(parsed).Value();
    return "";
}

bool ParseAnchor(const std::string& name, platform::TextAnchor& out) {
    static const char* kNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i) {
        if (name == kNames[i]) {
            out = static_cast<platform::TextAnchor>(i);
            return true;
        }
    }
    return false;
}

void ReadSprite(Reader& r, const std::string& path, const std::string& name, platform::Sprite& s) {
    s.name = name;
    const std::string shape = r.Has(path + ".shape") ? r.String(path + ".shape") : "Rect";
    if (shape == "Rect") {
        s.shape = platform::SpriteShape::Rect;
    } else if (shape == "RoundedRect") {
        s.shape = platform::SpriteShape::RoundedRect;
    } else if (shape == "Circle") {
        s.shape = platform::SpriteShape::Circle;
    } else {
        r.Fail(path + ".shape", "expected \"Rect\", \"RoundedRect\" or \"Circle\", found \"" + shape + "\"");
    }
    if (r.Has(path + ".corner")) {
        s.cornerRadius = static_cast<float>(r.Number(path + ".corner"));
    }
    if (r.Has(path + ".fill")) {
        s.fill = r.Color(path + ".fill");
    }
    if (r.Has(path + ".stripes")) {
        if (const json* stripes = r.Array(path + ".stripes")) {
            for (size_t i = 0; i < stripes->size(); ++i) {
                s.stripes.push_back(r.Color(path + ".stripes[" + std::to_string(i) + "]"));
            }
        }
    }
    if (r.Has(path + ".vertical")) {
        s.stripeDirection = r.Bool(path + ".vertical") ? platform::StripeDirection::Vertical
                                                       : platform::StripeDirection::Horizontal;
    }
    if (r.Has(path + ".outline")) {
        s.outline = r.Color(path + ".outline");
        s.outlineWidth = static_cast<float>(r.Number(path + ".outlineWidth", 4));
    }
    if (r.Has(path + ".glyph")) {
        s.glyph = r.String(path + ".glyph");
        s.glyphColor =
            r.Has(path + ".glyphColor") ? r.Color(path + ".glyphColor") : platform::Color(0, 0, 0, 1);
    }
    if (r.Has(path + ".size")) {
        s.size = r.Vec2(path + ".size");
    }
}

} // namespace

std::string ScreenContent::LoadDefault() {
    return Load(std::filesystem::path(STOMPIX_CONTENT_DIR) / "screens");
}

std::string ScreenContent::Load(const std::filesystem::path& directory) {
    for (auto step : {&ScreenContent::LoadSprites, &ScreenContent::LoadFlags, &ScreenContent::LoadLeagues,
                      &ScreenContent::LoadLayout}) {
        const char* file = step == &ScreenContent::LoadSprites   ? "sprites.json"
                           : step == &ScreenContent::LoadFlags   ? "flags.json"
                           : step == &ScreenContent::LoadLeagues ? "leagues.json"
                                                                 : "layout.json";
        std::string error = (this->*step)(directory / file);
        if (!error.empty()) {
            return error;
        }
    }
    return "";
}

std::string ScreenContent::LoadSprites(const std::filesystem::path& file) {
    json doc;
    if (std::string error = ReadDocument(file, doc); !error.empty()) {
        return error;
    }
    Reader r("sprites.json", doc);
    if (const json* sprites = r.Object("sprites")) {
        for (const auto& [name, value] : sprites->items()) {
            platform::Sprite sprite;
            ReadSprite(r, "sprites." + name, name, sprite);
            if (r.Failed()) {
                break;
            }
            platform::SpriteLibrary::Register(std::move(sprite));
        }
    }
    return r.Error();
}

std::string ScreenContent::LoadFlags(const std::filesystem::path& file) {
    json doc;
    if (std::string error = ReadDocument(file, doc); !error.empty()) {
        return error;
    }
    Reader r("flags.json", doc);
    _flags = std::make_shared<CountryFlagsContainer>();
    platform::Sprite fallback;
    ReadSprite(r, "default", "flag_default", fallback);
    if (r.Failed()) {
        return r.Error();
    }
    platform::SpriteLibrary::Register(fallback);
    _flags->SetDefaultFlag(platform::SpriteLibrary::Find("flag_default"));
    if (const json* flags = r.Object("flags")) {
        for (const auto& [code, value] : flags->items()) {
            platform::Sprite flag;
            ReadSprite(r, "flags." + code, "flag_" + code, flag);
            if (r.Failed()) {
                break;
            }
            platform::SpriteLibrary::Register(flag);
            _flags->Flags()[code] = platform::SpriteLibrary::Find("flag_" + code);
        }
    }
    if (!r.Failed() && !_flags->Flags().ContainsKey("row")) {
        r.Fail("flags.row", "missing (the player's own flag)");
    }
    return r.Error();
}

std::string ScreenContent::LoadLeagues(const std::filesystem::path& file) {
    json doc;
    if (std::string error = ReadDocument(file, doc); !error.empty()) {
        return error;
    }
    Reader r("leagues.json", doc);
    _leagues.clear();
    if (const json* leagues = r.Array("leagues")) {
        for (size_t i = 0; i < leagues->size() && !r.Failed(); ++i) {
            const std::string at = "leagues[" + std::to_string(i) + "]";
            LeagueData league;
            league.LeagueName = r.String(at + ".name");
            league.PlayerCount = r.Int(at + ".entryRank");
            league.MINProgressAmount = r.Int(at + ".minClimb");
            league.MAXProgressAmount = r.Int(at + ".maxClimb");
            if (!r.Failed() && (league.PlayerCount < 2 || league.MINProgressAmount < 1 ||
                                league.MAXProgressAmount < league.MINProgressAmount)) {
                r.Fail(at, "expected entryRank of at least 2 and 1 <= minClimb <= maxClimb");
            }
            _leagues.push_back(league);
        }
        if (!r.Failed() && _leagues.empty()) {
            r.Fail("leagues", "expected at least one league");
        }
    }
    return r.Error();
}

std::string ScreenContent::LoadLayout(const std::filesystem::path& file) {
    json doc;
    if (std::string error = ReadDocument(file, doc); !error.empty()) {
        return error;
    }
    Reader r("layout.json", doc);
    _referenceResolution = r.Vec2("referenceResolution", {1125, 2436});
    _elements.clear();
    _elementNames.clear();
    if (const json* elements = r.Object("elements")) {
        for (const auto& [name, value] : elements->items()) {
            const std::string at = "elements." + name;
            if (!value.is_object()) {
                r.Fail(at, std::string("expected object, found ") + platform::Json::KindName(value));
                break;
            }
            ElementSpec e;
            if (r.Has(at + ".stretch") && r.Bool(at + ".stretch")) {
                e.anchorMin = platform::Vec2(0);
                e.anchorMax = platform::Vec2(1);
                e.size = platform::Vec2(0);
            }
            if (r.Has(at + ".anchor")) {
                e.anchorMin = e.anchorMax = e.pivot = r.Vec2(at + ".anchor");
            }
            if (r.Has(at + ".anchorMin")) {
                e.anchorMin = r.Vec2(at + ".anchorMin");
            }
            if (r.Has(at + ".anchorMax")) {
                e.anchorMax = r.Vec2(at + ".anchorMax");
            }
            if (r.Has(at + ".pivot")) {
                e.pivot = r.Vec2(at + ".pivot");
            }
            if (r.Has(at + ".pos")) {
                e.pos = r.Vec2(at + ".pos");
            }
            if (r.Has(at + ".size")) {
                e.size = r.Vec2(at + ".size");
            }
            if (r.Has(at + ".scale")) {
                e.scale = static_cast<float>(r.Number(at + ".scale"));
            }
            if (r.Has(at + ".color")) {
                e.color = r.Color(at + ".color");
            }
            if (r.Has(at + ".sprite")) {
                e.sprite = r.String(at + ".sprite");
                if (!r.Failed() && !platform::SpriteLibrary::Has(e.sprite)) {
                    r.Fail(at + ".sprite",
                           "expected a sprite of sprites.json or flags.json, found \"" + e.sprite + "\"");
                }
            }
            if (r.Has(at + ".text")) {
                e.text = r.String(at + ".text");
            }
            if (r.Has(at + ".textColor")) {
                e.textColor = r.Color(at + ".textColor");
            }
            if (r.Has(at + ".fontSize")) {
                e.fontSize = static_cast<float>(r.Number(at + ".fontSize"));
            }
            if (r.Has(at + ".align")) {
                const std::string align = r.String(at + ".align");
                if (!r.Failed() && !ParseAnchor(align, e.align)) {
                    r.Fail(at + ".align",
                           "expected a text anchor such as \"MiddleCenter\", found \"" + align + "\"");
                }
            }
            if (r.Has(at + ".bold")) {
                e.bold = r.Bool(at + ".bold");
            }
            if (r.Has(at + ".raycast")) {
                e.raycast = r.Bool(at + ".raycast");
            }
            if (r.Failed()) {
                break;
            }
            _elements[name] = e;
            _elementNames.push_back(name);
        }
    }
    _texts.clear();
    if (!r.Failed() && r.Has("texts")) {
        if (const json* texts = r.Object("texts")) {
            for (const auto& [name, value] : texts->items()) {
                _texts[name] = r.String("texts." + name);
            }
        }
    }
    _values = json::object();
    if (!r.Failed() && r.Has("values")) {
        if (const json* values = r.Object("values")) {
            _values = *values;
        }
    }
    return r.Error();
}

const ElementSpec& ScreenContent::Element(const std::string& name) const {
    static const ElementSpec kDefault;
    const auto it = _elements.find(name);
    if (it == _elements.end()) {
        platform::Log::Error("layout.json: elements." + name + ": missing");
        return kDefault;
    }
    return it->second;
}

const std::string& ScreenContent::Text(const std::string& name) const {
    static const std::string kEmpty;
    const auto it = _texts.find(name);
    if (it == _texts.end()) {
        platform::Log::Error("layout.json: texts." + name + ": missing");
        return kEmpty;
    }
    return it->second;
}

double ScreenContent::Number(const std::string& name, double fallback) const {
    const auto it = _values.find(name);
    if (it == _values.end() || !it->is_number()) {
        platform::Log::Error("layout.json: values." + name + ": expected number");
        return fallback;
    }
    return it->get<double>();
}

bool ScreenContent::Flag(const std::string& name, bool fallback) const {
    const auto it = _values.find(name);
    if (it == _values.end() || !it->is_boolean()) {
        platform::Log::Error("layout.json: values." + name + ": expected boolean");
        return fallback;
    }
    return it->get<bool>();
}

} // namespace stompix
