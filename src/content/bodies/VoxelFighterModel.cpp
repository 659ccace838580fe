/*
 * Turns the text of a model document into a filled VoxelFighterModel, or into an error message
 * that says where the document is wrong. Load reads a file and hands its text to Parse, which
 * resets the output, parses the JSON and runs a ModelParser over it. The parser walks the document
 * once, copying values into the model and keeping sets of the names, part types and part bones met
 * so far, so that later entries can be checked against earlier ones. Problems gather in the shared
 * ModelReader, whose Ok() stops the loops and whose error text Parse returns. The lookups at the
 * end serve both the parser and users of the finished model.
 */
#include "content/bodies/VoxelFighterModel.h"

#include "content/ContentDir.h"
#include "content/bodies/ModelReader.h"
#include "platform/json/Json.h"

#include <set>

namespace stompix {

namespace {

using nlohmann::json;

// Matching is exact and case-sensitive, so "bat" gives nullopt. The caller turns that into an
// error, because only it knows the path to report.
std::optional<WeaponType> WeaponTypeNamed(const std::string& name) {
    static const std::map<std::string, WeaponType> kTypes = {
        {"Bat", WeaponType::Bat}, {"Knife", WeaponType::Knife}, {"Sword", WeaponType::Sword}};
    auto it = kTypes.find(name);
    // The explicit optional is needed because nullopt and a bare WeaponType have no common type
    // for the conditional operator.
    return it == kTypes.end() ? std::nullopt : std::optional<WeaponType>(it->second);
}

// Reads a model document section by section, in the order later sections depend on: bones, then
// what hangs on them. The first failure ends the reading of every later value.
class ModelParser {
public:
    // Keeps references only, so the reader and the model must outlive the parser. The name sets
    // start empty, which means one parser serves one document.
    ModelParser(ModelReader& reader, VoxelFighterModel& model) : _r(reader), _m(model) {}

    // ReadSettings must come first because coloured blocks look their slot up in the colours it
    // fills. ReadEndPoints must precede ReadAnimation, since a tween may target an end point.
    // There is no test between the calls: after a failure the later sections still run, but their
    // loops stop on Ok() and their own checks are skipped.
    void Read(const json& root) {
        if (!_r.IsObject(root, "")) {
            return;
        }
        ReadSettings(root);
        ReadBones(root);
        ReadEndPoints(root);
        ReadParts(root);
        CheckParts();
        ReadDamageSources(root);
        ReadWeapons(root);
        ReadAnimation(root);
        ReadMounts(root);
    }

private:
    void ReadSettings(const json& root);
    void ReadBones(const json& root);
    BoneSpec ReadBone(const json& b, const std::string& p, size_t i);
    JointLimits ReadJoint(const json& j, const std::string& jp);
    void ReadEndPoints(const json& root);
    void ReadParts(const json& root);
    BodyPartSpec ReadPart(const json& pj, const std::string& p);
    VoxelGroupSpec ReadGroup(const json& gj, const std::string& gp);
    void CheckParts();
    void ReadDamageSources(const json& root);
    void ReadWeapons(const json& root);
    WeaponSpec ReadWeapon(const json& w, const std::string& p);
    void ReadAnimation(const json& root);
    AnimationSpec ReadAnimationSpec(const json& aj, const std::string& p);
    void ReadMounts(const json& root);
    ModelBox ReadBox(const json& object, const std::string& path, const std::string& key);
    VoxelBlock ReadBlock(const json& value, const std::string& path, bool withColor);
    std::vector<VoxelBlock> ReadBlocks(const json& object, const std::string& path, const std::string& key,
                                       bool withColor, bool required);

    ModelReader& _r;
    VoxelFighterModel& _m;
    // Names of the animated model's transforms (bones, end points, targets): unique across all.
    std::set<std::string> _names;
    // Part types read so far. It rejects a repeated type while parts are being read, then tells
    // CheckParts which types the model really has.
    std::set<BodyPart> _types;
    // Bones that a part lives on, at most one part per bone. CheckParts uses them as borders: a
    // walk up the skeleton must not cross one that belongs to another part.
    std::set<std::string> _partBones;
};

// The model's own initial values are passed in as fallbacks for most settings, so those defaults
// live in the model type and not here.
void ModelParser::ReadSettings(const json& root) {
    _m.voxelSize = _r.Number(root, "", "voxelSize", _m.voxelSize, true, 0.01f, 1.0f);
    _m.voxelMass = _r.Number(root, "", "voxelMass", _m.voxelMass, true, 0.001f, 100.0f);
    _m.balanceForce = _r.Number(root, "", "balanceForce", _m.balanceForce, true, 0, 1e6f);
    _m.friction = _r.Number(root, "", "friction", _m.friction, true, 0, 10);
    // The number is read as floating point, and the cast drops any fraction, so 10.7 would become
    // 10.
    _m.solverIterations = static_cast<int>(_r.Number(root, "", "solverIterations", 10, true, 1, 255));
    _m.maxAngularVelocity =
        _r.Number(root, "", "maxAngularVelocity", _m.maxAngularVelocity, true, 0.1f, 1000.0f);

    // The keys are free-form slot names. They are the complete list that ReadBlock accepts, so a
    // slot missing here makes any coloured block that uses it fail.
    if (const json* colors = _r.Object(root, "", "colors")) {
        for (auto it = colors->begin(); it != colors->end() && _r.Ok(); ++it) {
            _m.colors[it.key()] = _r.Colour(it.value(), "colors." + it.key());
        }
    }
    if (const json* puppet = _r.Object(root, "", "puppet")) {
        _m.puppet.position = _r.Vector2(*puppet, "puppet", "positionGains");
        _m.puppet.rotation = _r.Vector2(*puppet, "puppet", "rotationGains");
        _m.puppet.carry = _r.Vector2(*puppet, "puppet", "carryGains");
    }
}

// Keeps the document's order, which matters afterwards: index 0 is the hips, and a parent stands
// before its children.
void ModelParser::ReadBones(const json& root) {
    const json* bones = _r.Array(root, "", "bones");
    if (!bones) {
        return;
    }
    for (size_t i = 0; i < bones->size() && _r.Ok(); ++i) {
        const std::string p = ModelReader::Index("bones", i);
        const json& b = (*bones)[i];
        if (!_r.IsObject(b, p)) {
            break;
        }
        _m.bones.push_back(ReadBone(b, p, i));
    }
    // Later code takes bones.front() as the hips, so an empty list has to be an error here.
    if (_r.Ok() && _m.bones.empty()) {
        _r.Fail("bones", "expected at least one bone");
    }
}

// Reads one bone and enforces the shape of the skeleton: one root, at index 0, and every other
// bone attached to an earlier one. That rules out cycles, so following parents from any bone ends
// at the root's empty parent. CheckParts relies on this.
BoneSpec ModelParser::ReadBone(const json& b, const std::string& p, size_t i) {
    BoneSpec bone;
    bone.name = _r.String(b, p, "name");
    // The insert both tests and records the name. Bones, end points and animation points share
    // this set, so a later end point cannot reuse a bone's name either.
    if (_r.Ok() && (bone.name.empty() || !_names.insert(bone.name).second)) {
        _r.Fail(ModelReader::Join(p, "name"),
                "expected a new, non-empty bone name, found \"" + bone.name + "\"");
    }
    bone.parent = _r.String(b, p, "parent");
    if (_r.Ok() && i == 0 && !bone.parent.empty()) {
        _r.Fail(ModelReader::Join(p, "parent"), "expected \"\" for the first bone (the hips)");
    }
    // The bone's own name is already in _names at this point, so the set alone would let a bone be
    // its own parent; the first comparison rules that out. Only bones have been entered so far, so
    // any other hit is a bone listed earlier.
    if (_r.Ok() && i > 0 && (bone.parent == bone.name || !_names.count(bone.parent))) {
        _r.Fail(ModelReader::Join(p, "parent"),
                "expected a bone listed before this one, found \"" + bone.parent + "\"");
    }
    bone.position = _r.Vector3(b, p, "position");
    bone.box = ReadBox(b, p, "box");
    bone.mass = _r.Number(b, p, "mass", 1, true, 0.01f, 10000.0f);
    // The first bone has no parent to be jointed to, so no joint is read for it and its limits
    // keep their initial values.
    if (i > 0) {
        if (const json* j = _r.Object(b, p, "joint")) {
            bone.joint = ReadJoint(*j, ModelReader::Join(p, "joint"));
        }
    }
    return bone;
}

// The two twist limits lie on either side of zero, so the rest pose is always inside the allowed
// twist: -30 and 45 pass, while a lowTwist of 10 is out of range.
JointLimits ModelParser::ReadJoint(const json& j, const std::string& jp) {
    JointLimits limits;
    limits.axis = _r.Vector3(j, jp, "axis");
    limits.secondaryAxis = _r.Vector3(j, jp, "secondaryAxis");
    limits.lowTwist = _r.Number(j, jp, "lowTwist", 0, true, -89.9f, 0);
    limits.highTwist = _r.Number(j, jp, "highTwist", 0, true, 0, 89.9f);
    limits.swingY = _r.Number(j, jp, "swingY", 0, true, 0, 180);
    limits.swingZ = _r.Number(j, jp, "swingZ", 0, true, 0, 180);
    // The cross product's length is the product of both lengths and the sine of the angle between
    // them. Axes (1,0,0) and (0,1,0) give 1 and pass; (1,0,0) and (2,0,0) give 0 and fail. A zero
    // axis also gives 0, so this check catches it too, even though the message speaks of parallel
    // axes.
    if (_r.Ok() && glm::length(glm::cross(limits.axis, limits.secondaryAxis)) < 1e-3f) {
        _r.Fail(ModelReader::Join(jp, "secondaryAxis"), "expected an axis not parallel to \"axis\"");
    }
    return limits;
}

// End points hang on bones and enter the shared name set, which later lets a tween move them.
void ModelParser::ReadEndPoints(const json& root) {
    const json* ends = _r.Array(root, "", "endPoints");
    for (size_t i = 0; ends && i < ends->size() && _r.Ok(); ++i) {
        const std::string p = ModelReader::Index("endPoints", i);
        const json& e = (*ends)[i];
        if (!_r.IsObject(e, p)) {
            break;
        }
        EndPointSpec end;
        end.name = _r.String(e, p, "name");
        if (_r.Ok() && (end.name.empty() || !_names.insert(end.name).second)) {
            _r.Fail(ModelReader::Join(p, "name"),
                    "expected a new, non-empty name, found \"" + end.name + "\"");
        }
        end.parent = _r.String(e, p, "parent");
        // Looks among the bones and not in _names, because _names also holds the end points read
        // so far, and an end point may not be the parent of another.
        if (_r.Ok() && !_m.Bone(end.parent)) {
            _r.Fail(ModelReader::Join(p, "parent"),
                    "expected the name of a bone, found \"" + end.parent + "\"");
        }
        end.position = _r.Vector3(e, p, "position");
        _m.endPoints.push_back(end);
    }
}

void ModelParser::ReadParts(const json& root) {
    const json* parts = _r.Array(root, "", "parts");
    for (size_t i = 0; parts && i < parts->size() && _r.Ok(); ++i) {
        const std::string p = ModelReader::Index("parts", i);
        const json& pj = (*parts)[i];
        if (!_r.IsObject(pj, p)) {
            break;
        }
        _m.parts.push_back(ReadPart(pj, p));
    }
}

// Checks what can be known from this part and the ones before it. Rules that need the whole list,
// such as whether a connected part exists, wait for CheckParts.
BodyPartSpec ModelParser::ReadPart(const json& pj, const std::string& p) {
    BodyPartSpec part;
    const std::string type = _r.String(pj, p, "type");
    if (auto t = VoxelFighterModel::PartNamed(type)) {
        part.type = *t;
        if (!_types.insert(*t).second) {
            _r.Fail(ModelReader::Join(p, "type"),
                    "expected each part type once, found \"" + type + "\" again");
        }
    } else if (_r.Ok()) {
        _r.Fail(ModelReader::Join(p, "type"),
                "expected Body, Head, LeftArm, RightArm, LeftLeg or RightLeg, found \"" + type + "\"");
    }
    part.bone = _r.String(pj, p, "bone");
    if (_r.Ok() && !_m.Bone(part.bone)) {
        _r.Fail(ModelReader::Join(p, "bone"), "expected the name of a bone, found \"" + part.bone + "\"");
    }
    // Two parts on one bone would leave it unclear which of them a group on that bone, or below
    // it, rides on.
    if (_r.Ok() && !_partBones.insert(part.bone).second) {
        _r.Fail(ModelReader::Join(p, "bone"),
                "expected a bone no other part lives on, found \"" + part.bone + "\"");
    }
    // front() is valid here: Ok() still holding means the bone lookup above succeeded, so the list
    // is not empty.
    if (_r.Ok() && part.type == BodyPart::Body && part.bone != _m.bones.front().name) {
        _r.Fail(ModelReader::Join(p, "bone"), "expected the torso to live on the first bone (the hips)");
    }
    if (const json* connected = _r.Array(pj, p, "connected")) {
        for (size_t c = 0; c < connected->size() && _r.Ok(); ++c) {
            const std::string cp = ModelReader::Index(ModelReader::Join(p, "connected"), c);
            const json& cj = (*connected)[c];
            // The type is tested first because get<std::string>() throws on a JSON value that is
            // not a string. A number and an unknown name both end as nullopt and share one error.
            auto t = cj.is_string() ? VoxelFighterModel::PartNamed(cj.get<std::string>()) : std::nullopt;
            if (!t) {
                _r.Fail(cp, "expected a part type");
            } else {
                part.connected.push_back(*t);
            }
        }
    }
    if (const json* groups = _r.Array(pj, p, "groups")) {
        for (size_t g = 0; g < groups->size() && _r.Ok(); ++g) {
            const std::string gp = ModelReader::Index(ModelReader::Join(p, "groups"), g);
            const json& gj = (*groups)[g];
            if (!_r.IsObject(gj, gp)) {
                break;
            }
            part.groups.push_back(ReadGroup(gj, gp));
        }
        if (_r.Ok() && part.groups.empty()) {
            _r.Fail(ModelReader::Join(p, "groups"), "expected at least one voxel group");
        }
    }
    // Both lists may be left out and are then empty. Indestructible blocks carry no colour, while
    // paint blocks must name a known slot.
    part.indestructible = ReadBlocks(pj, p, "indestructible", false, false);
    part.paint = ReadBlocks(pj, p, "paint", true, false);
    // Armour is optional, but once the object is present it needs at least one core block. An
    // empty armourCore in a successfully read model therefore means that the part has no armour.
    if (const json* armour = _r.Object(pj, p, "armour", false)) {
        const std::string ap = ModelReader::Join(p, "armour");
        part.armourCore = ReadBlocks(*armour, ap, "core", false, true);
        part.armourPaint = ReadBlocks(*armour, ap, "paint", true, false);
        if (_r.Ok() && part.armourCore.empty()) {
            _r.Fail(ModelReader::Join(ap, "core"), "expected at least one block");
        }
    }
    return part;
}

// The bone is only checked for existence here. Whether it belongs to the part is settled in
// CheckParts, since a part listed later may claim a bone in between.
VoxelGroupSpec ModelParser::ReadGroup(const json& gj, const std::string& gp) {
    VoxelGroupSpec group;
    group.bone = _r.String(gj, gp, "bone");
    if (_r.Ok() && !_m.Bone(group.bone)) {
        _r.Fail(ModelReader::Join(gp, "bone"), "expected the name of a bone, found \"" + group.bone + "\"");
    }
    const std::string split = _r.String(gj, gp, "split");
    if (split == "none") {
        group.split = GroupSplit::None;
    } else if (split == "layersUp") {
        group.split = GroupSplit::LayersUp;
    } else if (split == "layersDown") {
        group.split = GroupSplit::LayersDown;
    } else if (_r.Ok()) {
        _r.Fail(ModelReader::Join(gp, "split"),
                "expected none, layersUp or layersDown, found \"" + split + "\"");
    }
    group.blocks = ReadBlocks(gj, gp, "boxes", true, true);
    return group;
}

void ModelParser::CheckParts() {
    // Connections may name any part, so they are checked once every part is known.
    for (size_t i = 0; i < _m.parts.size() && _r.Ok(); ++i) {
        for (size_t c = 0; c < _m.parts[i].connected.size() && _r.Ok(); ++c) {
            // The type must occur in the model and must differ from the part's own. In a model
            // with only Body and Head, Body may connect to Head, but not to LeftArm or to itself.
            if (!_types.count(_m.parts[i].connected[c]) || _m.parts[i].connected[c] == _m.parts[i].type) {
                _r.Fail(ModelReader::Index(ModelReader::Join(ModelReader::Index("parts", i), "connected"), c),
                        "expected another part of this model");
            }
        }
    }
    if (_r.Ok() && !_types.count(BodyPart::Body)) {
        _r.Fail("parts", "expected a part of type Body");
    }
    // A group's voxels must ride on its part: the group's bone is the part's bone or hangs below
    // it without passing through the bone of another part.
    for (size_t i = 0; i < _m.parts.size() && _r.Ok(); ++i) {
        for (size_t g = 0; g < _m.parts[i].groups.size() && _r.Ok(); ++g) {
            std::string bone = _m.parts[i].groups[g].bone;
            bool below = false;
            // Climbs from the group's bone towards the root. Say Head lives on "head", Body on
            // "hips", and "hair" hangs below "head". A Head group on "hair" climbs to "head" and
            // is accepted. A Body group on "hair" also reaches "head", which is another part's
            // bone, and is refused before it gets to "hips".
            while (!bone.empty()) {
                if (bone == _m.parts[i].bone) {
                    below = true;
                    break;
                }
                // Must come after the comparison with the part's own bone, because that bone is in
                // the set as well and would otherwise end the walk as a failure.
                if (_partBones.count(bone)) {
                    break;
                }
                // The lookup cannot give null: ReadGroup checked the first bone and ReadBone
                // checked every parent. The root's empty parent ends the loop.
                bone = _m.Bone(bone)->parent;
            }
            if (!below) {
                _r.Fail(ModelReader::Join(ModelReader::Index(
                                              ModelReader::Join(ModelReader::Index("parts", i), "groups"), g),
                                          "bone"),
                        "expected the part's bone or a bone below it that belongs to no other part");
            }
        }
    }
}

// Source names are not entered in _names, so they may repeat a bone's name and do not become tween
// targets by themselves.
void ModelParser::ReadDamageSources(const json& root) {
    const json* sources = _r.Array(root, "", "damageSources");
    for (size_t i = 0; sources && i < sources->size() && _r.Ok(); ++i) {
        const std::string p = ModelReader::Index("damageSources", i);
        const json& s = (*sources)[i];
        if (!_r.IsObject(s, p)) {
            break;
        }
        DamageSourceSpec source;
        source.name = _r.String(s, p, "name");
        source.bone = _r.String(s, p, "bone");
        if (_r.Ok() && !_m.Bone(source.bone)) {
            _r.Fail(ModelReader::Join(p, "bone"),
                    "expected the name of a bone, found \"" + source.bone + "\"");
        }
        source.position = _r.Vector3(s, p, "position");
        source.radius = _r.Number(s, p, "radius", 0.1f, true, 0.01f, 2.0f);
        source.power = _r.Number(s, p, "power", 1, true, 0, 1000);
        _m.damageSources.push_back(source);
    }
}

void ModelParser::ReadWeapons(const json& root) {
    const json* weapons = _r.Array(root, "", "weapons");
    for (size_t i = 0; weapons && i < weapons->size() && _r.Ok(); ++i) {
        const std::string p = ModelReader::Index("weapons", i);
        const json& w = (*weapons)[i];
        if (!_r.IsObject(w, p)) {
            break;
        }
        _m.weapons.push_back(ReadWeapon(w, p));
    }
}

// The type and bone are checked like a part's, but a weapon claims nothing: its bone may also
// carry a part or another weapon.
WeaponSpec ModelParser::ReadWeapon(const json& w, const std::string& p) {
    WeaponSpec weapon;
    const std::string type = _r.String(w, p, "type");
    if (auto t = WeaponTypeNamed(type)) {
        weapon.type = *t;
    } else if (_r.Ok()) {
        _r.Fail(ModelReader::Join(p, "type"), "expected Bat, Knife or Sword, found \"" + type + "\"");
    }
    weapon.bone = _r.String(w, p, "bone");
    if (_r.Ok() && !_m.Bone(weapon.bone)) {
        _r.Fail(ModelReader::Join(p, "bone"), "expected the name of a bone, found \"" + weapon.bone + "\"");
    }
    weapon.power = _r.Number(w, p, "power", 1, true, 0, 1000);
    if (const json* cubes = _r.Array(w, p, "cubes")) {
        for (size_t c = 0; c < cubes->size() && _r.Ok(); ++c) {
            const std::string cp = ModelReader::Index(ModelReader::Join(p, "cubes"), c);
            const json& cj = (*cubes)[c];
            if (!_r.IsObject(cj, cp)) {
                break;
            }
            ModelCube cube;
            cube.box.from = _r.Vector3(cj, cp, "from");
            cube.box.to = _r.Vector3(cj, cp, "to");
            if (const json* col = _r.Member(cj, cp, "color", "an array of 4 numbers")) {
                cube.color = _r.Colour(*col, ModelReader::Join(cp, "color"));
            }
            weapon.cubes.push_back(cube);
        }
    }
    // Goes through ReadBox, so the hit box must have a positive extent on each axis.
    weapon.hitBox = ReadBox(w, p, "hitBox");
    return weapon;
}

// The named points are read before the animations, because a tween may target any of them and
// ReadAnimationSpec looks its target up in _names.
void ModelParser::ReadAnimation(const json& root) {
    const json* a = _r.Object(root, "", "animation");
    if (!a) {
        return;
    }
    AnimationRig& rig = _m.animation;
    rig.footTargetHeightScale = _r.Number(*a, "animation", "footTargetHeightScale", 1, true, 0.01f, 10);
    // One loop fills three lists through pointers. The pointers must have the same type, or the
    // braced list of pairs will not compile, so a new list here has to hold ModelPoint as well.
    for (auto [key, list] : {std::pair{"footTargets", &rig.footTargets}, std::pair{"targets", &rig.targets},
                             std::pair{"poles", &rig.poles}}) {
        const json* points = _r.Array(*a, "animation", key);
        for (size_t i = 0; points && i < points->size() && _r.Ok(); ++i) {
            const std::string p = ModelReader::Index(ModelReader::Join("animation", key), i);
            const json& pj = (*points)[i];
            if (!_r.IsObject(pj, p)) {
                break;
            }
            ModelPoint point;
            point.name = _r.String(pj, p, "name");
            if (_r.Ok() && (point.name.empty() || !_names.insert(point.name).second)) {
                _r.Fail(ModelReader::Join(p, "name"),
                        "expected a new, non-empty name, found \"" + point.name + "\"");
            }
            point.position = _r.Vector3(pj, p, "position");
            list->push_back(point);
        }
    }
    // Position in the list tells left from right, so the count must be exactly two; swapped
    // entries cannot be detected here.
    if (_r.Ok() && rig.footTargets.size() != 2) {
        _r.Fail("animation.footTargets", "expected two foot targets, the left one first");
    }
    const json* animations = _r.Array(*a, "animation", "animations");
    for (size_t i = 0; animations && i < animations->size() && _r.Ok(); ++i) {
        const std::string p = ModelReader::Index("animation.animations", i);
        const json& aj = (*animations)[i];
        if (!_r.IsObject(aj, p)) {
            break;
        }
        rig.animations.push_back(ReadAnimationSpec(aj, p));
    }
}

// The kind decides which other fields are read. A tween fills path, duration, delay and loop; a
// physic animation fills force and forceTarget. The fields of the other kind keep their initial
// values.
AnimationSpec ModelParser::ReadAnimationSpec(const json& aj, const std::string& p) {
    static const std::set<std::string> kTypes = {"LeftKick",   "RightKick", "LeftPunch",
                                                 "RightPunch", "LeftStep",  "RightStep"};
    AnimationSpec anim;
    anim.type = _r.String(aj, p, "type");
    if (_r.Ok() && !kTypes.count(anim.type)) {
        _r.Fail(ModelReader::Join(p, "type"),
                "expected LeftKick, RightKick, LeftPunch, RightPunch, LeftStep or "
                "RightStep, found \"" +
                    anim.type + "\"");
    }
    const std::string kind = _r.String(aj, p, "kind");
    anim.target = _r.String(aj, p, "target");
    if (kind == "tween") {
        anim.kind = AnimationSpec::Kind::Tween;
        // A tween moves a transform of the animated model: a bone, an end point or a target.
        if (_r.Ok() && !_names.count(anim.target)) {
            _r.Fail(ModelReader::Join(p, "target"),
                    "expected a bone, end point or target of the model, found \"" + anim.target + "\"");
        }
        if (const json* path = _r.Array(aj, p, "path")) {
            for (size_t w = 0; w < path->size() && _r.Ok(); ++w) {
                const auto n = _r.Numbers((*path)[w], ModelReader::Index(ModelReader::Join(p, "path"), w), 3);
                anim.path.emplace_back(n[0], n[1], n[2]);
            }
            if (_r.Ok() && anim.path.empty()) {
                _r.Fail(ModelReader::Join(p, "path"), "expected at least one waypoint");
            }
        }
        anim.duration = _r.Number(aj, p, "duration", 0.2f, true, 0.01f, 10);
        anim.delay = _r.Number(aj, p, "delay", 0, true, 0, 10);
        if (const json* loop = _r.Member(aj, p, "loop", "a boolean")) {
            // get<bool>() throws on anything but a JSON boolean, so a 1 or "true" is reported as
            // an error instead.
            if (!loop->is_boolean()) {
                _r.Expect(*loop, ModelReader::Join(p, "loop"), "a boolean");
            } else {
                anim.loop = loop->get<bool>();
            }
        }
    } else if (kind == "physic") {
        anim.kind = AnimationSpec::Kind::Physic;
        // Stricter than for a tween: end points and animation targets are in _names but are not
        // bones, so they are refused here.
        if (_r.Ok() && !_m.Bone(anim.target)) {
            _r.Fail(ModelReader::Join(p, "target"),
                    "expected the name of a bone, found \"" + anim.target + "\"");
        }
        anim.force = _r.Number(aj, p, "force", 80, true, 0, 1000);
        anim.forceTarget = _r.Vector3(aj, p, "forceTarget");
    } else if (_r.Ok()) {
        _r.Fail(ModelReader::Join(p, "kind"), "expected tween or physic, found \"" + kind + "\"");
    }
    return anim;
}

// These three sections refer to no bone, part or colour, so their place in the reading order is
// free.
void ModelParser::ReadMounts(const json& root) {
    if (const json* c = _r.Object(root, "", "connector")) {
        _m.connectorMass = _r.Number(*c, "connector", "mass", 1, true, 0.01f, 1000);
        _m.connectorPosition = _r.Vector3(*c, "connector", "position");
    }
    if (const json* d = _r.Object(root, "", "detector")) {
        _m.detectorPosition = _r.Vector3(*d, "detector", "position");
        _m.detectorRange = _r.Number(*d, "detector", "range", 1, true, 0.11f, 100);
    }
    if (const json* h = _r.Object(root, "", "healthBar")) {
        _m.healthBarPosition = _r.Vector3(*h, "healthBar", "position");
        _m.healthBarSize = _r.Vector2(*h, "healthBar", "size");
    }
}

// Returns a box with its initial corners when the key cannot be read.
ModelBox ModelParser::ReadBox(const json& object, const std::string& path, const std::string& key) {
    ModelBox box;
    const json* b = _r.Object(object, path, key);
    if (!b) {
        return box;
    }
    const std::string p = ModelReader::Join(path, key);
    box.from = _r.Vector3(*b, p, "from");
    box.to = _r.Vector3(*b, p, "to");
    // Equality fails too, so no side can have zero length. From (0,0,0) to (1,1,0) is refused
    // because of z.
    if (_r.Ok() && (box.to.x <= box.from.x || box.to.y <= box.from.y || box.to.z <= box.from.z)) {
        _r.Fail(ModelReader::Join(p, "to"), "expected a corner above \"from\" on every axis");
    }
    return box;
}

// A block is a corner plus a voxel count per axis, so its extent follows from the count and the
// model's voxel size, not from a second corner.
VoxelBlock ModelParser::ReadBlock(const json& value, const std::string& path, bool withColor) {
    VoxelBlock block;
    if (!_r.IsObject(value, path)) {
        return block;
    }
    block.from = _r.Vector3(value, path, "from");
    if (const json* c = _r.Member(value, path, "count", "an array of 3 voxel counts")) {
        const std::string p = ModelReader::Join(path, "count");
        // The length is checked before indexing, because reading past the end of a const JSON
        // array is undefined.
        if (!c->is_array() || c->size() != 3) {
            _r.Expect(*c, p, "an array of 3 voxel counts");
        } else {
            for (int i = 0; i < 3 && _r.Ok(); ++i) {
                // The lower bound of 1 keeps a block from being empty. The upper bound of 64
                // limits one block to 64 * 64 * 64 = 262144 voxels.
                block.count[i] = _r.Integer((*c)[size_t(i)], ModelReader::Index(p, size_t(i)), 1, 64);
            }
        }
    }
    if (withColor) {
        block.color = _r.String(value, path, "color");
        if (_r.Ok() && !_m.colors.count(block.color)) {
            _r.Fail(ModelReader::Join(path, "color"),
                    "unknown colour slot \"" + block.color + "\", expected one of \"colors\"");
        }
    }
    return block;
}

// With required false, a missing key gives an empty list, which looks the same to the caller as an
// empty array. Callers that need at least one block test for that themselves.
std::vector<VoxelBlock> ModelParser::ReadBlocks(const json& object, const std::string& path,
                                                const std::string& key, bool withColor, bool required) {
    std::vector<VoxelBlock> blocks;
    if (const json* a = _r.Array(object, path, key, required)) {
        for (size_t i = 0; i < a->size() && _r.Ok(); ++i) {
            blocks.push_back(
                ReadBlock((*a)[i], ModelReader::Index(ModelReader::Join(path, key), i), withColor));
        }
    }
    return blocks;
}

} // namespace

// The pointer leads into the bones vector, so it is valid only until that vector changes, for
// instance when the model is parsed again. Unknown names give null, and so does an empty name in a
// parsed model, since bones must have names.
const BoneSpec* VoxelFighterModel::Bone(const std::string& name) const {
    for (const BoneSpec& b : bones) {
        if (b.name == name) {
            return &b;
        }
    }
    return nullptr;
}

// The spelling must match exactly. The names are repeated in ReadPart's error message, so a new
// part has to be added in both places.
std::optional<BodyPart> VoxelFighterModel::PartNamed(const std::string& name) {
    static const std::map<std::string, BodyPart> kTypes = {
        {"Body", BodyPart::Body},       {"LeftLeg", BodyPart::LeftLeg},   {"RightLeg", BodyPart::RightLeg},
        {"LeftArm", BodyPart::LeftArm}, {"RightArm", BodyPart::RightArm}, {"Head", BodyPart::Head}};
    auto it = kTypes.find(name);
    return it == kTypes.end() ? std::nullopt : std::optional<BodyPart>(it->second);
}

// Null means that the model lacks this part. In a successfully parsed model only Body is certain
// to exist, and no type occurs twice, so the first match is the only one.
const BodyPartSpec* VoxelFighterModel::Part(BodyPart type) const {
    for (const BodyPartSpec& part : parts) {
        if (part.type == type) {
            return &part;
        }
    }
    return nullptr;
}

// Counts the blocks of the parts' groups only, not armour or weapon cubes. Blocks of 4 x 4 x 4 and
// 2 x 1 x 3 give 64 + 6 = 70. Blocks that overlap are counted separately.
int VoxelFighterModel::VoxelCount() const {
    int n = 0;
    for (const BodyPartSpec& part : parts) {
        for (const VoxelGroupSpec& group : part.groups) {
            for (const VoxelBlock& block : group.blocks) {
                n += block.count.x * block.count.y * block.count.z;
            }
        }
    }
    return n;
}

// The caller must look at the returned text before using the model. If the text is not JSON, out
// is left as it was; if a later check fails, out holds whatever was read up to then.
std::string VoxelFighterModel::Parse(const std::string& text, const std::string& fileName,
                                     VoxelFighterModel& out) {
    auto parsed = platform::Json::Parse(text);
    if (!parsed) {
        return fileName + ": (root): expected a JSON document, " + parsed.Error();
    }
    // The parser appends to the lists, so without this reset a second parse into the same object
    // would keep the old bones and parts.
    out = VoxelFighterModel{};
    ModelReader reader(fileName);
    ModelParser(reader, out).Read(parsed.Value());
    return reader.Error();
}

// An unreadable file leaves out untouched. The path is also passed on as the file name, so that
// Parse's messages can name the file.
std::string VoxelFighterModel::Load(const std::filesystem::path& file, VoxelFighterModel& out) {
    const std::optional<std::string> text = platform::Json::ReadFile(file);
    if (!text) {
        return file.string() + ": (root): expected a readable file";
    }
    return Parse(*text, file.string(), out);
}

std::filesystem::path VoxelFighterModel::DefaultPath() {
    return PathIn(ContentDir::Default());
}

std::string VoxelFighterModel::LoadDefault(VoxelFighterModel& out) {
    return Load(DefaultPath(), out);
}

} // namespace stompix
