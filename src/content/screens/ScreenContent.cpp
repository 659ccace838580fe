/*
 * Loads the screens' data from four JSON files and answers lookups on it by name. Load runs the
 * steps in a fixed order, since the layout may name only sprites that the sprite and flag steps
 * have put in the shared SpriteLibrary. Each step parses its file, reads it through a Reader that
 * keeps the first failure, and returns that message, or an empty string on success. After loading,
 * the lookups do not fail: a missing or mistyped entry is logged and a default is returned.
 */
#include "content/screens/ScreenContent.h"

#include "content/ContentDir.h"
#include "content/ContentFile.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/SpriteLibrary.h"

#include <cmath>
#include <sstream>

namespace stompix {
namespace {

using nlohmann::json;

// Reads typed values from one document, keeping the first failure as "<file>: <path>: ...".
// Names with dots ("gameOver.claim") are keys of their own, so a reader can work below one
// object (`prefix` is that object's path, for the messages).
class Reader {
public:
    // Keeps a reference to `root`, not a copy, so the JSON document has to outlive the reader.
    Reader(std::string file, const json& root, std::string prefix = "")
        : _file(std::move(file)), _root(root), _prefix(std::move(prefix)) {}

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // Later failures are dropped, so callers may read on and check once at the end. With prefix
    // "elements.gameOver.claim" and path "size" the message starts "layout.json:
    // elements.gameOver.claim.size: "; an empty path names the prefix alone, and with neither it
    // says "(root)".
    void Fail(const std::string& path, const std::string& what) {
        if (_error.empty()) {
            std::string where = path;
            if (!_prefix.empty()) {
                where = path.empty() ? _prefix : _prefix + "." + path;
            }
            _error = _file + ": " + (where.empty() ? "(root)" : where) + ": " + what;
        }
    }
    /// Takes over the first failure of `other`.
    void Adopt(const Reader& other) {
        if (_error.empty()) {
            _error = other._error;
        }
    }

    // For messages of the Json getters: the text is joined to the prefix as it stands, with no
    // path added, where Fail builds the path itself.
    void FailWith(const std::string& helperError) {
        if (_error.empty()) {
            _error = _file + ": " + (_prefix.empty() ? helperError : _prefix + "." + helperError);
        }
    }

    const json* Find(const std::string& path) const { return platform::Json::Find(_root, path); }
    bool Has(const std::string& path) const { return Find(path) != nullptr; }

    // The pointer leads into the document and is null once a missing value or a wrong type has
    // been recorded, so callers test it before iterating.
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
            FailWith(r.Error());
            return fallback;
        }
        return *r;
    }
    double Number(const std::string& path, double fallback = 0) {
        auto r = platform::Json::GetDouble(_root, path);
        if (!r) {
            FailWith(r.Error());
            return fallback;
        }
        // Every number here becomes a float of a layout: one past its range is no layout at all.
        if (!std::isfinite(static_cast<float>(*r))) {
            Fail(path, "expected a finite number, found " + Text(*r));
            return fallback;
        }
        return *r;
    }
    /// A length, a font size or a width: finite and 0 or more.
    float Length(const std::string& path, float fallback = 0) {
        const double v = Number(path, fallback);
        // The sign is checked only while nothing has failed, this read included; a failed Number
        // has already returned the fallback.
        if (!Failed() && v < 0) {
            Fail(path, "expected a length of 0 or more, found " + Text(v));
            return fallback;
        }
        return static_cast<float>(v);
    }
    int Int(const std::string& path, int fallback = 0) {
        auto r = platform::Json::GetInt(_root, path);
        if (!r) {
            FailWith(r.Error());
            return fallback;
        }
        return *r;
    }
    bool Bool(const std::string& path, bool fallback = false) {
        auto r = platform::Json::GetBool(_root, path);
        if (!r) {
            FailWith(r.Error());
            return fallback;
        }
        return *r;
    }
    platform::Vec2 Vec2(const std::string& path, platform::Vec2 fallback = platform::Vec2(0)) {
        const json* v = Find(path);
        // Exactly two numbers are required; a longer array is refused, not cut short. The range is
        // tested after the conversion to float, as in Number.
        if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            Fail(path, v ? "expected array of 2 numbers" : "missing");
            return fallback;
        }
        const platform::Vec2 out{(*v)[0].get<float>(), (*v)[1].get<float>()};
        if (!std::isfinite(out.x) || !std::isfinite(out.y)) {
            Fail(path, "expected array of 2 finite numbers, found " + platform::Json::Serialize(*v));
            return fallback;
        }
        return out;
    }
    /// A size: two finite numbers of 0 or more.
    platform::Vec2 Size(const std::string& path) {
        const platform::Vec2 v = Vec2(path);
        if (!Failed() && (v.x < 0 || v.y < 0)) {
            // Find cannot be null here: with no failure recorded, Vec2 has just read an array at
            // this path.
            Fail(path, "expected a size of 2 numbers of 0 or more, found " +
                           platform::Json::Serialize(*Find(path)));
            return platform::Vec2(0);
        }
        return v;
    }
    platform::Color Color(const std::string& path) {
        const std::string text = String(path, "#FFFFFF");
        platform::Color c(1);
        // The text is parsed only if no failure is recorded; otherwise the result is the white
        // that `c` starts with.
        if (!Failed() && !platform::ParseHexColor(text, c)) {
            Fail(path, "expected colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + text + "\"");
        }
        return c;
    }

private:
    // Stream output keeps messages short: -2 prints as "-2", where std::to_string would give
    // "-2.000000".
    static std::string Text(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    std::string _file;
    const json& _root;
    std::string _prefix;
    std::string _error;
};

// The index in kNames is cast straight to TextAnchor, so the names must stay in the order of the
// enum's values: "MiddleCenter" is index 4 and becomes value 4. On an unknown name `out` is left
// untouched and false is returned.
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

// An empty path yields the bare key. ReadSprite depends on this, as its callers pass "" with a
// reader already rooted at the sprite's own object.
std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

// Fills `s` key by key; an absent optional key leaves what the Sprite already holds. Failures are
// only recorded in `r`, so the caller has to check it before registering the sprite.
void ReadSprite(Reader& r, const std::string& path, const std::string& name, platform::Sprite& s) {
    s.name = name;
    const std::string shape = r.Has(Join(path, "shape")) ? r.String(Join(path, "shape")) : "Rect";
    if (shape == "Rect") {
        s.shape = platform::SpriteShape::Rect;
    } else if (shape == "RoundedRect") {
        s.shape = platform::SpriteShape::RoundedRect;
    } else if (shape == "Circle") {
        s.shape = platform::SpriteShape::Circle;
    } else {
        // A shape that is not a string also arrives here, as "", but the type error recorded first
        // is the one that is kept.
        r.Fail(Join(path, "shape"),
               "expected \"Rect\", \"RoundedRect\" or \"Circle\", found \"" + shape + "\"");
    }
    if (r.Has(Join(path, "corner"))) {
        s.cornerRadius = static_cast<float>(r.Number(Join(path, "corner")));
    }
    if (r.Has(Join(path, "fill"))) {
        s.fill = r.Color(Join(path, "fill"));
    }
    if (r.Has(Join(path, "stripes"))) {
        if (const json* stripes = r.Array(Join(path, "stripes"))) {
            for (size_t i = 0; i < stripes->size(); ++i) {
                s.stripes.push_back(r.Color(Join(path, "stripes") + "[" + std::to_string(i) + "]"));
            }
        }
    }
    if (r.Has(Join(path, "vertical"))) {
        s.stripeDirection = r.Bool(Join(path, "vertical")) ? platform::StripeDirection::Vertical
                                                           : platform::StripeDirection::Horizontal;
    }
    if (r.Has(Join(path, "outline"))) {
        s.outline = r.Color(Join(path, "outline"));
        s.outlineWidth = r.Length(Join(path, "outlineWidth"), 4);
    }
    if (r.Has(Join(path, "glyph"))) {
        s.glyph = r.String(Join(path, "glyph"));
        // The glyph's colour is looked at only when there is a glyph, and is opaque black unless
        // given.
        s.glyphColor =
            r.Has(Join(path, "glyphColor")) ? r.Color(Join(path, "glyphColor")) : platform::Color(0, 0, 0, 1);
    }
    if (r.Has(Join(path, "size"))) {
        s.size = r.Size(Join(path, "size"));
    }
}

// One element of layout.json: what it names replaces the defaults of `ElementStyle`.
ElementStyle ReadElementStyle(Reader& er) {
    ElementStyle e;
    // Has to come before the keys below, which then override single parts of it: "stretch" with
    // "anchorMin" [0, 0.5] gives anchors (0, 0.5) to (1, 1) and size 0. "stretch": false does the
    // same as leaving the key out.
    if (er.Has("stretch") && er.Bool("stretch")) {
        e.anchorMin = platform::Vec2(0);
        e.anchorMax = platform::Vec2(1);
        e.size = platform::Vec2(0);
    }
    if (er.Has("anchor")) {
        // Sets the pivot too, so "anchor" [0, 1] alone also gives pivot (0, 1). The more specific
        // keys are read afterwards so that they win; "anchorMin" and "anchorMax" do not touch the
        // pivot.
        e.anchorMin = e.anchorMax = e.pivot = er.Vec2("anchor");
    }
    if (er.Has("anchorMin")) {
        e.anchorMin = er.Vec2("anchorMin");
    }
    if (er.Has("anchorMax")) {
        e.anchorMax = er.Vec2("anchorMax");
    }
    if (er.Has("pivot")) {
        e.pivot = er.Vec2("pivot");
    }
    if (er.Has("pos")) {
        e.pos = er.Vec2("pos");
    }
    if (er.Has("size")) {
        e.size = er.Size("size");
    }
    if (er.Has("scale")) {
        e.scale = static_cast<float>(er.Number("scale"));
    }
    if (er.Has("color")) {
        e.color = er.Color("color");
    }
    if (er.Has("sprite")) {
        e.sprite = er.String("sprite");
        // Asks the shared library, so sprites.json and flags.json must have been loaded by now.
        // Flags are known there under their prefixed name, such as "flag_row".
        if (!er.Failed() && !platform::SpriteLibrary::Has(e.sprite)) {
            er.Fail("sprite", "expected a sprite of sprites.json or flags.json, found \"" + e.sprite + "\"");
        }
    }
    if (er.Has("text")) {
        // Being present matters apart from the content: "" still counts as a text, and gives a
        // button an empty caption label.
        e.text = er.String("text");
    }
    if (er.Has("textColor")) {
        e.textColor = er.Color("textColor");
    }
    if (er.Has("fontSize")) {
        e.fontSize = er.Length("fontSize");
    }
    if (er.Has("align")) {
        const std::string align = er.String("align");
        if (!er.Failed() && !ParseAnchor(align, e.align)) {
            er.Fail("align", "expected a text anchor such as \"MiddleCenter\", found \"" + align + "\"");
        }
    }
    if (er.Has("bold")) {
        e.bold = er.Bool("bold");
    }
    if (er.Has("autoSize")) {
        e.autoSize = er.Bool("autoSize");
    }
    if (er.Has("minFontSize")) {
        e.minFontSize = er.Length("minFontSize");
    }
    if (er.Has("raycast")) {
        // Left unset when the key is absent, because the default depends on the graphic:
        // ScreenBuilder takes true for images and false for labels.
        e.raycast = er.Bool("raycast");
    }
    return e;
}

} // namespace

std::string ScreenContent::LoadDefault() {
    return Load(DirectoryIn(ContentDir::Default()));
}

// Stops at the first step that reports an error. What earlier steps stored or registered is not
// rolled back, so after an error the object may hold a mix of new and old content.
std::string ScreenContent::Load(const std::filesystem::path& directory) {
    for (auto step : {&ScreenContent::LoadSprites, &ScreenContent::LoadFlags, &ScreenContent::LoadLeagues,
                      &ScreenContent::LoadLayout}) {
        // The last branch covers whatever is not matched above, so a step added to the list needs
        // its own case here or it would be handed layout.json.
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
    if (std::string error = ReadContentFile(file, doc); !error.empty()) {
        return error;
    }
    Reader r("sprites.json", doc);
    if (const json* sprites = r.Object("sprites")) {
        for (const auto& [name, value] : sprites->items()) {
            // Each sprite gets a reader rooted at its own value, so its name is used only in
            // messages and is never taken apart as a path.
            Reader one("sprites.json", value, "sprites." + name);
            platform::Sprite sprite;
            ReadSprite(one, "", name, sprite);
            // The failure is taken over before registering, so a broken sprite stays out of the
            // library; those before it remain. nlohmann::json iterates objects in key order, so
            // the error reported is the first by name, not by position in the file.
            r.Adopt(one);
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
    if (std::string error = ReadContentFile(file, doc); !error.empty()) {
        return error;
    }
    Reader r("flags.json", doc);
    // A new container is made on each load; a shared pointer copied earlier still sees the old
    // set.
    _flags = std::make_shared<CountryFlagsContainer>();
    platform::Sprite fallback;
    if (const json* def = r.Object("default")) {
        Reader one("flags.json", *def, "default");
        ReadSprite(one, "", "flag_default", fallback);
        r.Adopt(one);
    }
    if (r.Failed()) {
        return r.Error();
    }
    // Registering must come before Find, which looks the flag up by name in the library; the local
    // `fallback` ends with this function.
    platform::SpriteLibrary::Register(fallback);
    _flags->SetDefaultFlag(platform::SpriteLibrary::Find("flag_default"));
    if (const json* flags = r.Object("flags")) {
        for (const auto& [code, value] : flags->items()) {
            Reader one("flags.json", value, "flags." + code);
            platform::Sprite flag;
            ReadSprite(one, "", "flag_" + code, flag);
            r.Adopt(one);
            if (r.Failed()) {
                break;
            }
            platform::SpriteLibrary::Register(flag);
            // The container is keyed by the bare code while the library uses the prefixed name:
            // code "row" maps to sprite "flag_row".
            _flags->Flags()[code] = platform::SpriteLibrary::Find("flag_" + code);
        }
    }
    // The default flag does not stand in for "row": without that entry the load fails.
    if (!r.Failed() && !_flags->Flags().ContainsKey("row")) {
        r.Fail("flags.row", "missing (the player's own flag)");
    }
    return r.Error();
}

std::string ScreenContent::LoadLeagues(const std::filesystem::path& file) {
    json doc;
    if (std::string error = ReadContentFile(file, doc); !error.empty()) {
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
            // The smallest league accepted has entryRank 2 and both climbs 1. A minClimb of 5 with
            // a maxClimb of 3 is refused, so the two always form a valid range in a successful
            // load. The check is skipped after a failed read, whose 0 would otherwise be judged as
            // data.
            if (!r.Failed() && (league.PlayerCount < 2 || league.MINProgressAmount < 1 ||
                                league.MAXProgressAmount < league.MINProgressAmount)) {
                r.Fail(at, "expected entryRank of at least 2 and 1 <= minClimb <= maxClimb");
            }
            _leagues.push_back(league);
        }
        // An empty array is valid JSON but an error here, so a successful load leaves at least one
        // league.
        if (!r.Failed() && _leagues.empty()) {
            r.Fail("leagues", "expected at least one league");
        }
    }
    return r.Error();
}

std::string ScreenContent::LoadLayout(const std::filesystem::path& file) {
    json doc;
    if (std::string error = ReadContentFile(file, doc); !error.empty()) {
        return error;
    }
    Reader r("layout.json", doc);
    if (r.Has("referenceResolution")) {
        _referenceResolution = r.Size("referenceResolution");
        // Size lets 0 through, so [1080, 0] gets past it and is refused here. Without the key the
        // resolution keeps the value it already has, whereas the match mode below is reset on each
        // load.
        if (!r.Failed() && (_referenceResolution.x <= 0 || _referenceResolution.y <= 0)) {
            r.Fail("referenceResolution", "expected a width and a height above 0");
        }
    }
    _screenMatch = platform::ScreenMatchMode::MatchWidthOrHeight;
    if (r.Has("screenMatch")) {
        const std::string mode = r.String("screenMatch");
        if (mode == "Expand") {
            _screenMatch = platform::ScreenMatchMode::Expand;
        } else if (mode == "Shrink") {
            _screenMatch = platform::ScreenMatchMode::Shrink;
        } else if (mode != "MatchWidthOrHeight" && !r.Failed()) {
            r.Fail("screenMatch",
                   "expected \"MatchWidthOrHeight\", \"Expand\" or \"Shrink\", found \"" + mode + "\"");
        }
    }
    _elements.clear();
    _elementNames.clear();
    if (const json* elements = r.Object("elements")) {
        for (const auto& [name, value] : elements->items()) {
            const std::string at = "elements." + name;
            // Checked before the element's reader is made, so that a bare number or string is
            // reported as such with its kind.
            if (!value.is_object()) {
                r.Fail(at, std::string("expected object, found ") + platform::Json::KindName(value));
                break;
            }
            Reader er("layout.json", value, at);
            const ElementStyle e = ReadElementStyle(er);
            r.Adopt(er);
            if (r.Failed()) {
                break;
            }
            // Reached only by elements read without failure, so the map and the name list hold the
            // same names. The key is the full dotted name, which is also what Element looks up.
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
    // Copied out because `doc` ends with this function. The types of the values are not checked
    // here but on each read, by Number and Flag.
    _values = json::object();
    if (!r.Failed() && r.Has("values")) {
        if (const json* values = r.Object("values")) {
            _values = *values;
        }
    }
    return r.Error();
}

void ScreenContent::ApplyTo(platform::CanvasScaler& scaler) const {
    scaler.SetReferenceResolution(_referenceResolution);
    scaler.SetScreenMatchMode(_screenMatch);
    // 0.5 is halfway between matching the width and matching the height; it is set whatever the
    // mode.
    scaler.SetMatchWidthOrHeight(0.5f);
}

// Returns a reference into the loaded styles, which the next LoadLayout clears, so it should not
// be kept across a reload. The default is static so that a reference to it stays valid after the
// call.
const ElementStyle& ScreenContent::Element(const std::string& name) const {
    static const ElementStyle kDefault;
    const auto it = _elements.find(name);
    if (it == _elements.end()) {
        platform::Log::Error("layout.json: elements." + name + ": missing");
        return kDefault;
    }
    return it->second;
}

// As with Element, the reference holds until the texts are reloaded; an unknown name gives a
// static empty string.
const std::string& ScreenContent::Text(const std::string& name) const {
    static const std::string kEmpty;
    const auto it = _texts.find(name);
    if (it == _texts.end()) {
        platform::Log::Error("layout.json: texts." + name + ": missing");
        return kEmpty;
    }
    return it->second;
}

// The fallback is not silent: a missing value is logged just like one of the wrong type. Integers
// count as numbers, so 3 is returned as 3.0. The name is matched as one whole key, dots included.
double ScreenContent::Number(const std::string& name, double fallback) const {
    const auto it = _values.find(name);
    if (it == _values.end() || !it->is_number()) {
        platform::Log::Error("layout.json: values." + name + ": expected number");
        return fallback;
    }
    return it->get<double>();
}

// Takes only JSON true or false; 1 or "true" is logged and gives the fallback.
bool ScreenContent::Flag(const std::string& name, bool fallback) const {
    const auto it = _values.find(name);
    if (it == _values.end() || !it->is_boolean()) {
        platform::Log::Error("layout.json: values." + name + ": expected boolean");
        return fallback;
    }
    return it->get<bool>();
}

} // namespace stompix
