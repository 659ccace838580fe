/*
 * Turns fighters.json, arena.json and levels.json into checked, typed definitions. Each load
 * function parses its file and wraps the document in a Reader, whose typed reads check kind and
 * range; the Read functions fill one section each from paths such as "weapons[0].name". The Reader
 * keeps only the first failure, and reading goes on with fallback values until the load function
 * returns that message, which is empty on success. Load must take fighters and arena before
 * levels, because levels name enemies and props that are looked up in what was already read. A
 * failed load can leave the definitions partly filled.
 */
#include "content/levels/LevelContent.h"

#include "content/ContentDir.h"
#include "content/ContentFile.h"
#include "fighters/CharData.h"
#include "platform/json/Json.h"
#include "platform/ui/HexColor.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace stompix {
namespace {

using nlohmann::json;
using platform::Color;
using platform::Vec2;
using platform::Vec3;

// Reads typed values from one document; the first failure is kept as "<file>: <path>: <what>".
class Reader {
public:
    // Keeps a reference to the document, so the document has to outlive the reader. In the load
    // functions it is declared before the reader and therefore destroyed after it.
    Reader(std::string file, const json& root) : _file(std::move(file)), _root(root) {}

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // Later calls are ignored, because a failure further on is often just the result of the first.
    // Fail("bounds", "missing") on arena.json gives "arena.json: bounds: missing".
    void Fail(const std::string& path, const std::string& what) {
        if (_error.empty()) {
            _error = _file + ": " + (path.empty() ? "(root)" : path) + ": " + what;
        }
    }
    // Tells only whether the path exists. A value of the wrong kind still counts as present and
    // fails in the typed read that follows.
    bool Has(const std::string& path) const { return platform::Json::Find(_root, path) != nullptr; }

    // Returns 0 on failure, so a loop over the size does nothing. An empty array with a minimum of
    // 0 also gives 0 but is no failure; Failed() tells the two apart.
    size_t ArraySize(const std::string& path, size_t minimum = 0) {
        const json* v = platform::Json::Find(_root, path);
        if (!v || !v->is_array()) {
            Fail(path, v ? std::string("expected array, found ") + platform::Json::KindName(*v) : "missing");
            return 0;
        }
        if (v->size() < minimum) {
            Fail(path, "expected at least " + std::to_string(minimum) + " entries");
            return 0;
        }
        return v->size();
    }
    // The keys are copied out and come in sorted order, as nlohmann::json keeps its objects
    // sorted, not in the order of the file.
    std::vector<std::string> Keys(const std::string& path) {
        std::vector<std::string> keys;
        const json* v = platform::Json::Find(_root, path);
        if (!v || !v->is_object()) {
            Fail(path, v ? std::string("expected object, found ") + platform::Json::KindName(*v) : "missing");
            return keys;
        }
        for (auto it = v->begin(); it != v->end(); ++it) {
            keys.push_back(it.key());
        }
        return keys;
    }
    // An empty string counts as a failure, so names, ids and captions are sure to hold text once
    // the load succeeds.
    std::string String(const std::string& path) {
        auto r = platform::Json::GetString(_root, path);
        if (!r) {
            Fail(path, Detail(r.Error(), path));
            return {};
        }
        if (r->empty()) {
            Fail(path, "expected a non-empty string");
        }
        return *r;
    }
    // Both bounds are allowed values. On failure the result is the lower one, which keeps the
    // caller within the range until the error is returned.
    double Number(const std::string& path, double low, double high) {
        auto r = platform::Json::GetDouble(_root, path);
        if (!r) {
            Fail(path, Detail(r.Error(), path));
            return low;
        }
        if (*r < low || *r > high) {
            std::ostringstream s;
            s << "expected a number from " << low << " to " << high << ", found " << *r;
            Fail(path, s.str());
            return low;
        }
        return *r;
    }
    float Float(const std::string& path, double low, double high) {
        return static_cast<float>(Number(path, low, high));
    }
    // An absent value gives the fallback without a range check; a present one must pass it.
    float OptionalFloat(const std::string& path, float fallback, double low, double high) {
        return Has(path) ? Float(path, low, high) : fallback;
    }
    int Int(const std::string& path, int low, int high) {
        auto r = platform::Json::GetInt(_root, path);
        if (!r) {
            Fail(path, Detail(r.Error(), path));
            return low;
        }
        if (*r < low || *r > high) {
            Fail(path, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                           ", found " + std::to_string(*r));
            return low;
        }
        return *r;
    }
    bool Bool(const std::string& path) {
        auto r = platform::Json::GetBool(_root, path);
        if (!r) {
            Fail(path, Detail(r.Error(), path));
            return false;
        }
        return *r;
    }
    // The parse is skipped after any earlier failure in the document, not just one at this path;
    // the result is then Color(1).
    Color Colour(const std::string& path) {
        const std::string text = String(path);
        Color c(1);
        if (!Failed() && !platform::ParseHexColor(text, c)) {
            Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + text + "\"");
        }
        return c;
    }
    // The length must be exactly 2: [1, 2, 3] fails here. The range applies to each component, and
    // after any earlier failure the elements are not read and the result is zero.
    Vec2 V2(const std::string& path, double low = -1e6, double high = 1e6) {
        if (ArraySize(path) != 2 && !Failed()) {
            Fail(path, "expected an array of 2 numbers");
        }
        return Failed() ? Vec2(0) : Vec2(Float(path + "[0]", low, high), Float(path + "[1]", low, high));
    }
    Vec3 V3(const std::string& path, double low = -1e6, double high = 1e6) {
        if (ArraySize(path) != 3 && !Failed()) {
            Fail(path, "expected an array of 3 numbers");
        }
        return Failed() ? Vec3(0)
                        : Vec3(Float(path + "[0]", low, high), Float(path + "[1]", low, high),
                               Float(path + "[2]", low, high));
    }

private:
    // The JSON helper names the path itself; keep only what it says was wrong.
    static std::string Detail(const std::string& error, const std::string& path) {
        // rfind from position 0 is a starts-with test: for the path "bounds", "bounds: missing"
        // becomes "missing", while a message without the prefix is kept whole. Otherwise Fail
        // would print the path twice.
        const std::string prefix = (path.empty() ? "(root)" : path) + ": ";
        return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    }

    std::string _file;
    const json& _root;
    std::string _error;
};

// The second argument is the path of the fighter's object, "player" or "enemies[0]". The id and
// the facing are left to LoadFighters, as they differ between the player and the enemies.
void ReadFighter(Reader& r, const std::string& at, FighterDefinition& out) {
    const std::string name = r.String(at + ".name");
    const int health = r.Int(at + ".health", 0, 200);
    const int power = r.Int(at + ".power", 10, 100);
    const int speed = r.Int(at + ".speed", 10, 100);
    out.data = std::make_shared<const FighterData>(name, nullptr, health, power, speed);
    out.look.size = r.OptionalFloat(at + ".size", 1.0f, 0.5, 2.0);
    if (r.Has(at + ".colors")) {
        for (const std::string& slot : r.Keys(at + ".colors")) {
            out.look.colors[slot] = r.Colour(at + ".colors." + slot);
        }
    }
    if (r.Has(at + ".armour")) {
        // Leaving armour out is allowed, an empty list is not. Whether the model armours an
        // enemy's named part is checked later, in GameScene::Load.
        const size_t parts = r.ArraySize(at + ".armour", 1);
        for (size_t i = 0; i < parts && !r.Failed(); ++i) {
            const std::string partAt = at + ".armour[" + std::to_string(i) + "]";
            const std::string part = r.String(partAt);
            if (const std::optional<BodyPart> type = VoxelFighterModel::PartNamed(part)) {
                out.look.armour.insert(*type);
            } else if (!r.Failed()) {
                r.Fail(partAt,
                       "expected Body, Head, LeftArm, RightArm, LeftLeg or RightLeg, found \"" + part + "\"");
            }
        }
    }
}

// With no colourIndex the particles get the first two colours of the list, or the first one twice
// if it stands alone. With an index both ends take that one colour, which must be within the list.
platform::ParticleSettings ReadEffect(Reader& r, const std::string& at, size_t colourIndex = SIZE_MAX) {
    platform::ParticleSettings s;
    s.duration = r.Float(at + ".duration", 0.05, 10);
    s.bursts = {platform::ParticleBurst{0, r.Int(at + ".count", 1, 500)}};
    const size_t colours = r.ArraySize(at + ".colors", 1);
    if (!r.Failed()) {
        if (colourIndex == SIZE_MAX) {
            s.colorA = r.Colour(at + ".colors[0]");
            s.colorB = r.Colour(at + ".colors[" + std::to_string(colours > 1 ? 1 : 0) + "]");
        } else {
            s.colorA = s.colorB = r.Colour(at + ".colors[" + std::to_string(colourIndex) + "]");
        }
    }
    const Vec2 speed = r.V2(at + ".speed", 0, 100);
    s.speedMin = speed.x;
    s.speedMax = speed.y;
    const Vec2 size = r.V2(at + ".size", 0.001, 10);
    s.sizeMin = size.x;
    s.sizeMax = size.y;
    const Vec2 life = r.V2(at + ".lifetime", 0.01, 10);
    s.lifetimeMin = life.x;
    s.lifetimeMax = life.y;
    s.gravity = r.Float(at + ".gravity", -10, 10);
    s.coneAngle = r.OptionalFloat(at + ".cone", s.coneAngle, 0, 180);
    // The whole burst has to fit: with a limit of 100 and a count of 300 the limit is raised to
    // 300; a smaller count leaves it alone.
    s.maxParticles = std::max(s.maxParticles, s.bursts.front().count);
    return s;
}

std::vector<platform::ParticleSettings> ReadEffects(Reader& r, const std::string& at) {
    std::vector<platform::ParticleSettings> out;
    const size_t n = r.ArraySize(at, 1);
    for (size_t i = 0; i < n && !r.Failed(); ++i) {
        out.push_back(ReadEffect(r, at + "[" + std::to_string(i) + "]"));
    }
    return out;
}

// The names are matched exactly, capitals included. None is only the result of a failure and
// cannot be written in the file: "None" is refused like any unknown name.
WeaponType ParseWeaponType(Reader& r, const std::string& at) {
    const std::string text = r.String(at);
    if (text == "Bat") {
        return WeaponType::Bat;
    }
    if (text == "Knife") {
        return WeaponType::Knife;
    }
    if (text == "Sword") {
        return WeaponType::Sword;
    }
    if (!r.Failed()) {
        r.Fail(at, "expected \"Bat\", \"Knife\" or \"Sword\", found \"" + text + "\"");
    }
    return WeaponType::None;
}

void ReadArenaLayout(Reader& r, ArenaDefinition& a) {
    // Read first, since the fighters' positions and the spawn points are limited by it: with
    // bounds of 8, x may run from -8 to 8.
    a.bounds = r.Float("bounds", 1, 100);
    a.groundSize = r.V3("ground.size", 0.01, 1000);
    a.groundColor = r.Colour("ground.color");
    a.lineColor = r.Colour("ground.lineColor");
    if (r.Has("surround")) {
        a.surroundSize = r.V2("surround.size", 0.01, 10000);
        // The surround has only two sizes, and its y is compared with the ground's z. For a ground
        // of 20 by 1 by 12, a surround of [30, 10] fails because 10 is less than 12.
        if (!r.Failed() && (a.surroundSize.x < a.groundSize.x || a.surroundSize.y < a.groundSize.z)) {
            r.Fail("surround.size", "expected at least the ground's size");
        }
        a.surroundColor = r.Colour("surround.color");
    }
    a.wallHeight = r.Float("walls.height", 0, 20);
    a.wallThickness = r.Float("walls.thickness", 0.01, 10);
    a.wallColor = r.Colour("walls.color");
    a.playerX = r.Float("fighters.playerX", -a.bounds, a.bounds);
    a.enemyX = r.Float("fighters.enemyX", -a.bounds, a.bounds);
    // Equal positions are refused too. LoadFighters turns each enemy to face left, which fits only
    // if the player stands on that side.
    if (!r.Failed() && a.playerX >= a.enemyX) {
        r.Fail("fighters.playerX", "expected the player left of the enemy");
    }
    a.stageRadius = r.Float("faceOffStage.radius", 0.01, 10);
    a.stageHeight = r.Float("faceOffStage.height", 0.001, 1);
    a.stagePlayerColor = r.Colour("faceOffStage.playerColor");
    a.stageEnemyColor = r.Colour("faceOffStage.enemyColor");
    a.rig = r.V3("camera.rig");
    a.matchCamera.offset = r.V3("camera.match.offset");
    a.matchCamera.fieldOfView = r.Float("camera.match.fieldOfView", 5, 170);
    a.faceOffCamera.offset = r.V3("camera.faceOff.offset");
    a.faceOffCamera.fieldOfView = r.Float("camera.faceOff.fieldOfView", 5, 170);
    a.pullBack = r.Float("camera.pullBack", 0, 1000);
    a.maxTargetDistance = r.Float("camera.maxTargetDistance", 0.01, 1000);
    a.rigFollowSpeed = r.Float("camera.followSpeed", 0, 100);
    a.framing = r.OptionalFloat("camera.framing", a.framing, 0.05, 1);
    a.lightRotation = r.V3("light.rotation", -360, 360);
    a.lightIntensity = r.Float("light.intensity", 0, 10);
    a.lightAmbient = r.Float("light.ambient", 0, 1);
    a.spawnFrequency = r.Float("weaponSpawn.frequency", 0.05, 600);
    // Cleared so that a second load replaces the points instead of adding to them. The array must
    // be there but may be empty.
    a.spawnPoints.clear();
    const size_t points = r.ArraySize("weaponSpawn.points");
    for (size_t i = 0; i < points && !r.Failed(); ++i) {
        a.spawnPoints.push_back(r.V2("weaponSpawn.points[" + std::to_string(i) + "]", -a.bounds, a.bounds));
    }
}

void ReadWeapons(Reader& r, std::vector<WeaponDefinition>& weapons) {
    weapons.clear();
    const size_t nWeapons = r.ArraySize("weapons");
    for (size_t i = 0; i < nWeapons && !r.Failed(); ++i) {
        const std::string at = "weapons[" + std::to_string(i) + "]";
        WeaponDefinition w;
        const std::string name = r.String(at + ".name");
        const WeaponType type = ParseWeaponType(r, at + ".type");
        const int damage = r.Int(at + ".damage", 0, 1000);
        const int frequency = r.Int(at + ".frequency", 1, 100);
        w.data = std::make_shared<const WeaponData>(name, type, damage, frequency);
        w.size = r.V3(at + ".size", 0.01, 10);
        w.color = r.Colour(at + ".color");
        weapons.push_back(std::move(w));
    }
}

void ReadProps(Reader& r, std::map<std::string, PropDefinition>& props) {
    props.clear();
    // The key is the prop's kind, the name by which placements in levels.json refer to it.
    for (const std::string& kind : r.Keys("props")) {
        if (r.Failed()) {
            break;
        }
        const std::string at = "props." + kind;
        PropDefinition p;
        p.size = r.V3(at + ".size", 0.05, 20);
        const Vec3 pieces = r.V3(at + ".pieces", 1, 8);
        // The conversion drops fractions, so comparing the result with what was read finds them:
        // [2, 2.5, 1] becomes (2, 2, 1) and is refused. With 1 to 8 along each axis a prop has at
        // most 512 pieces.
        p.pieces = glm::ivec3(pieces);
        if (!r.Failed() && Vec3(p.pieces) != pieces) {
            r.Fail(at + ".pieces", "expected whole numbers");
        }
        p.color = r.Colour(at + ".color");
        p.trim = r.Colour(at + ".trim");
        props[kind] = p;
    }
}

void ReadConfetti(Reader& r, ConfettiDefinition& confetti) {
    confetti = {};
    confetti.delayAfterSequence = r.Float("confetti.delayAfterSequence", 0, 60);
    const size_t batches = r.ArraySize("confetti.batches", 1);
    for (size_t i = 0; i < batches && !r.Failed(); ++i) {
        const std::string at = "confetti.batches[" + std::to_string(i) + "]";
        ConfettiDefinition::Batch b;
        b.delay = r.Float(at + ".delay", 0, 60);
        const size_t spots = r.ArraySize(at + ".at", 1);
        for (size_t j = 0; j < spots && !r.Failed(); ++j) {
            b.at.push_back(r.V3(at + ".at[" + std::to_string(j) + "]"));
        }
        confetti.batches.push_back(std::move(b));
    }
    const size_t colours = r.ArraySize("confetti.effect.colors", 1);
    for (size_t i = 0; i < colours && !r.Failed(); ++i) {
        // One effect per colour: three colours give three effects that are alike but for their
        // colour, as the same section is read again with another index.
        confetti.effects.push_back(ReadEffect(r, "confetti.effect", i));
    }
}

void ReadTutorial(Reader& r, TutorialDefinition& tutorial) {
    tutorial = {};
    tutorial.caption = r.String("tutorial.caption");
    tutorial.handSize = r.V2("tutorial.hand.size", 1, 5000);
    tutorial.handColor = r.Colour("tutorial.hand.color");
    if (r.Has("tutorial.hand.glyph")) {
        tutorial.handGlyph = r.String("tutorial.hand.glyph");
    }
    // Two points at least, so the hand has somewhere to move; BuildHints also relies on this when
    // it takes the first one.
    const size_t pathPoints = r.ArraySize("tutorial.path", 2);
    for (size_t i = 0; i < pathPoints && !r.Failed(); ++i) {
        tutorial.path.push_back(r.V2("tutorial.path[" + std::to_string(i) + "]"));
    }
    tutorial.captionSize = r.V2("tutorial.hint.captionSize", 1, 10000);
    tutorial.captionTop = r.Float("tutorial.hint.captionTop", 0, 10000);
    tutorial.tapCaption = r.String("tutorial.tap.caption");
    tutorial.tapHand = r.V2("tutorial.tap.hand", -5000, 5000);
    tutorial.holdCaption = r.String("tutorial.hold.caption");
    tutorial.holdHand = r.V2("tutorial.hold.hand", -5000, 5000);
    tutorial.holdPointSize = r.V2("tutorial.hold.point.size", 1, 5000);
    tutorial.holdPointColor = r.Colour("tutorial.hold.point.color");
}

} // namespace

std::filesystem::path LevelContent::DefaultDirectory() {
    return DirectoryIn(ContentDir::Default());
}

std::string LevelContent::LoadDefault() {
    return Load(DefaultDirectory());
}

// Stops at the first file that fails; the definitions that belong to the files after it are then
// left as they were.
std::string LevelContent::Load(const std::filesystem::path& directory) {
    if (std::string e = LoadFighters(directory / "fighters.json"); !e.empty()) {
        return e;
    }
    if (std::string e = LoadArena(directory / "arena.json"); !e.empty()) {
        return e;
    }
    return LoadLevels(directory / "levels.json");
}

// Looks through the list in order. The pointer leads into the enemies vector and is good only
// until that vector is changed, for instance by another load. An unknown id gives nullptr, which
// LoadLevels uses as its check.
const FighterDefinition* LevelContent::Enemy(const std::string& id) const {
    for (const FighterDefinition& enemy : enemies) {
        if (enemy.id == id) {
            return &enemy;
        }
    }
    return nullptr;
}

const PropDefinition* LevelContent::Prop(const std::string& kind) const {
    auto it = props.find(kind);
    return it == props.end() ? nullptr : &it->second;
}

std::string LevelContent::LoadFighters(const std::filesystem::path& file) {
    json root;
    if (std::string e = ReadContentFile(file, root); !e.empty()) {
        return e;
    }
    Reader r(file.filename().string(), root);
    player = {};
    player.id = "player";
    ReadFighter(r, "player", player);
    enemies.clear();
    std::set<std::string> ids;
    const size_t n = r.ArraySize("enemies", 1);
    for (size_t i = 0; i < n && !r.Failed(); ++i) {
        const std::string at = "enemies[" + std::to_string(i) + "]";
        FighterDefinition enemy;
        enemy.id = r.String(at + ".id");
        // insert reports false in its second member when the id is already there. Ids have to be
        // unique because Enemy returns the first match, so a later one with the same id could not
        // be found.
        if (!r.Failed() && !ids.insert(enemy.id).second) {
            r.Fail(at + ".id", "the id \"" + enemy.id + "\" is used twice");
        }
        ReadFighter(r, at, enemy);
        // Enemies stand on the arena's right and face the player.
        enemy.look.facesLeft = true;
        enemies.push_back(std::move(enemy));
    }
    return r.Error();
}

std::string LevelContent::LoadArena(const std::filesystem::path& file) {
    json root;
    if (std::string e = ReadContentFile(file, root); !e.empty()) {
        return e;
    }
    Reader r(file.filename().string(), root);
    // The sections follow each other without checks in between. After a failure the remaining
    // reads change nothing about the message, and their loops do not run.
    ReadArenaLayout(r, arena);
    ReadWeapons(r, weapons);
    ReadProps(r, props);
    hitEffects = ReadEffects(r, "effects.hit");
    textEffects = ReadEffects(r, "effects.text");
    breakEffect = ReadEffect(r, "effects.break");
    ReadConfetti(r, confetti);
    crossfade.color = r.Colour("crossfade.color");
    crossfade.in = r.Float("crossfade.in", 0, 10);
    crossfade.out = r.Float("crossfade.out", 0, 10);
    ReadTutorial(r, tutorial);
    return r.Error();
}

std::string LevelContent::LoadLevels(const std::filesystem::path& file) {
    json root;
    if (std::string e = ReadContentFile(file, root); !e.empty()) {
        return e;
    }
    Reader r(file.filename().string(), root);
    levels.clear();
    std::set<std::string> names;
    const size_t n = r.ArraySize("levels", 1);
    for (size_t i = 0; i < n && !r.Failed(); ++i) {
        const std::string at = "levels[" + std::to_string(i) + "]";
        LevelDefinition level;
        level.name = r.String(at + ".name");
        // Unique names let repeatFrom below point to exactly one level.
        if (!r.Failed() && !names.insert(level.name).second) {
            r.Fail(at + ".name", "the name \"" + level.name + "\" is used twice");
        }
        const size_t enemyCount = r.ArraySize(at + ".enemies", 1);
        for (size_t j = 0; j < enemyCount && !r.Failed(); ++j) {
            const std::string path = at + ".enemies[" + std::to_string(j) + "]";
            const std::string id = r.String(path);
            // Needs the enemies of this load, so LoadFighters must have run. One level may name
            // the same enemy more than once.
            if (!r.Failed() && !Enemy(id)) {
                r.Fail(path, "unknown enemy \"" + id + "\" (fighters.json has no such id)");
            }
            level.enemies.push_back(id);
        }
        level.sky = r.Colour(at + ".sky");
        level.weapons = r.Bool(at + ".weapons");
        if (r.Has(at + ".props")) {
            const size_t propCount = r.ArraySize(at + ".props");
            for (size_t j = 0; j < propCount && !r.Failed(); ++j) {
                const std::string path = at + ".props[" + std::to_string(j) + "]";
                PropPlacement p;
                p.kind = r.String(path + ".kind");
                if (!r.Failed() && !Prop(p.kind)) {
                    r.Fail(path + ".kind",
                           "unknown prop kind \"" + p.kind + "\" (arena.json has no such prop)");
                }
                p.at = r.V2(path + ".at", -100, 100);
                level.props.push_back(p);
            }
        }
        levels.push_back(std::move(level));
    }
    repeatFrom = 0;
    if (!r.Failed() && r.Has("repeatFrom")) {
        const std::string name = r.String("repeatFrom");
        const auto it = std::find_if(levels.begin(), levels.end(),
                                     [&name](const LevelDefinition& level) { return level.name == name; });
        if (!r.Failed() && it == levels.end()) {
            r.Fail("repeatFrom", "no level is named \"" + name + "\"");
        }
        // The index of the named level: with levels A, B and C, "B" gives 1. An unknown name gives
        // the number of levels, one past the end, but then the load has already failed.
        repeatFrom = static_cast<int>(it - levels.begin());
    }
    repeatGrowth = {};
    if (!r.Failed() && r.Has("repeatGrowth")) {
        // Any of the three keys may be left out and then keeps its default. An unknown key is an
        // error, so a misspelt one does not pass unnoticed.
        for (const std::string& key : r.Keys("repeatGrowth")) {
            const std::string at = "repeatGrowth." + key;
            if (key == "health") {
                repeatGrowth.health = r.Int(at, 0, CharData::MaxHealth);
            } else if (key == "power") {
                repeatGrowth.power = r.Int(at, 0, CharData::MaxPower);
            } else if (key == "speed") {
                repeatGrowth.speed = r.Int(at, 0, CharData::MaxSpeed);
            } else {
                r.Fail(at, "expected health, power or speed");
            }
        }
    }
    return r.Error();
}

} // namespace stompix
