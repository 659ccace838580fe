/*
 * Reads a fighter's description from JSON into a VoxelFighterModel and reports the first problem
 * as a line of text. Load fetches the file and passes the text to Parse, which runs ReadModel over
 * the document with a Reader. The Reader carries the shared state, the first error: once it is
 * set, lookups yield nothing and loops end, so the remaining steps fall through. Sections are read
 * in dependency order: colours before blocks, bones before whatever names one, points before the
 * motions that move them. The builder relies on these checks when it looks things up by name.
 */
#include "content/bodies/VoxelFighterModel.h"

#include "platform/json/Json.h"

#include <set>
#include <sstream>

namespace stompix {

namespace {

using nlohmann::json;
using platform::Vec3;

// Reads values at JSON paths and keeps the first failure as "<file>: <path>: <what>".
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    // An empty error text means success. Fail writes at least the separators, so a recorded
    // failure cannot pass for success.
    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    // The first failure stays, since later ones are often just its consequences. Callers go on
    // after calling this, so they must not take a value for valid until Ok() has been checked. A
    // message reads like "fighter.json: bones[2].mass: missing, expected a number".
    void Fail(const std::string& path, const std::string& what) {
        if (_error.empty()) {
            _error = _file + ": " + (path.empty() ? std::string("(root)") : path) + ": " + what;
        }
    }

    // The root has an empty path, so its members appear without a leading dot: "bones", but
    // "bones[2].box" further down.
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    /// The member `key` of `object`, or nullptr (failing) when missing and required.
    const json* Member(const json& object, const std::string& path, const std::string& key,
                       const char* expected, bool required = true) {
        // Yields nothing after a failure, which lets a caller read a whole row of members without
        // checking between them: the rest return their fallbacks.
        if (!Ok()) {
            return nullptr;
        }
        auto it = object.find(key);
        if (it == object.end()) {
            // A missing optional member is no failure, so a null result alone does not tell the
            // caller whether something went wrong.
            if (required) {
                Fail(Join(path, key), std::string("missing, expected ") + expected);
            }
            return nullptr;
        }
        // A member that is present but null is returned like another value, so the type check that
        // follows rejects it instead of treating it as missing.
        return &*it;
    }

    // Reports a value of the wrong type, naming the kind that was found.
    void Expect(const json& value, const std::string& path, const char* expected) {
        Fail(path, std::string("expected ") + expected + ", found " + platform::Json::KindName(value));
    }

    // Gives the fallback for a missing member, a wrong type and a number out of range. For a
    // required member the fallback therefore goes with a failure and is not a default that content
    // may lean on.
    float Number(const json& object, const std::string& path, const std::string& key, float fallback,
                 bool required = true, float min = -1e9f, float max = 1e9f) {
        const json* v = Member(object, path, key, "a number", required);
        if (!v) {
            return fallback;
        }
        if (!v->is_number()) {
            Expect(*v, Join(path, key), "a number");
            return fallback;
        }
        const float f = v->get<float>();
        // Both bounds are allowed values. With the range 0.01 to 1, a voxelSize of 2 gives
        // "voxelSize: expected a number from 0.01 to 1, found 2". The wide default bounds also
        // stop a number that became infinite as a float.
        if (f < min || f > max) {
            std::ostringstream what;
            what << "expected a number from " << min << " to " << max << ", found " << f;
            Fail(Join(path, key), what.str());
            return fallback;
        }
        return f;
    }

    // Takes the value itself instead of an object and a key, because it serves array elements. On
    // failure it returns the minimum, which is at least within the range.
    int Integer(const json& value, const std::string& path, int min, int max) {
        // Goes by how the number is written: 2 passes, 2.0 counts as a floating-point number and
        // is refused.
        if (!value.is_number_integer()) {
            Expect(value, path, "an integer");
            return min;
        }
        // Read with 64 bits and checked before it is narrowed; read straight into 32 bits,
        // 4294967297 could pass as 1.
        const int64_t i = value.get<int64_t>();
        if (i < min || i > max) {
            Fail(path, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                           ", found " + std::to_string(i));
            return min;
        }
        return static_cast<int>(i);
    }

    // An empty result may be a failure or an empty string in the content, so callers check Ok()
    // before judging it.
    std::string String(const json& object, const std::string& path, const std::string& key,
                       bool required = true) {
        const json* v = Member(object, path, key, "a string", required);
        if (!v) {
            return {};
        }
        if (!v->is_string()) {
            Expect(*v, Join(path, key), "a string");
            return {};
        }
        return v->get<std::string>();
    }

    /// An array of exactly `n` numbers.
    std::vector<float> Numbers(const json& value, const std::string& path, size_t n) {
        // The result has n elements on every path, zeros where nothing was read, so callers can
        // index it without looking at its size or at Ok().
        std::vector<float> out(n, 0.0f);
        if (!Ok()) {
            return out;
        }
        const std::string expected = "an array of " + std::to_string(n) + " numbers";
        if (!value.is_array() || value.size() != n) {
            // An array of the wrong length gets its own message, since naming its kind would only
            // say that an array was found.
            if (value.is_array()) {
                Fail(path, "expected " + expected + ", found " + std::to_string(value.size()) + " elements");
            } else {
                Expect(value, path, expected.c_str());
            }
            return out;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!value[i].is_number()) {
                Expect(value[i], Index(path, i), "a number");
                return out;
            }
            out[i] = value[i].get<float>();
        }
        return out;
    }

    Vec3 Vector3(const json& object, const std::string& path, const std::string& key) {
        const json* v = Member(object, path, key, "an array of 3 numbers");
        if (!v) {
            return Vec3(0);
        }
        const auto n = Numbers(*v, Join(path, key), 3);
        return Vec3(n[0], n[1], n[2]);
    }

    platform::Vec2 Vector2(const json& object, const std::string& path, const std::string& key) {
        const json* v = Member(object, path, key, "an array of 2 numbers");
        if (!v) {
            return platform::Vec2(0);
        }
        const auto n = Numbers(*v, Join(path, key), 2);
        return platform::Vec2(n[0], n[1]);
    }

    // Needs four channels, alpha included, each from 0 to 1 with both ends allowed. Colours
    // written from 0 to 255 are refused at the first channel above 1.
    platform::Color Colour(const json& value, const std::string& path) {
        const auto n = Numbers(value, path, 4);
        // If the numbers could not be read the loop does not start, as Ok() is already false.
        for (size_t i = 0; i < 4 && Ok(); ++i) {
            if (n[i] < 0 || n[i] > 1) {
                Fail(Index(path, i), "expected a colour channel from 0 to 1");
            }
        }
        return platform::Color(n[0], n[1], n[2], n[3]);
    }

    /// The array `key` of `object` (nullptr when missing and not required, or failed).
    const json* Array(const json& object, const std::string& path, const std::string& key,
                      bool required = true) {
        const json* v = Member(object, path, key, "an array", required);
        if (v && !v->is_array()) {
            Expect(*v, Join(path, key), "an array");
            return nullptr;
        }
        return v;
    }

    // Follows the same contract as Array, for a nested object.
    const json* Object(const json& object, const std::string& path, const std::string& key,
                       bool required = true) {
        const json* v = Member(object, path, key, "an object", required);
        if (v && !v->is_object()) {
            Expect(*v, Join(path, key), "an object");
            return nullptr;
        }
        return v;
    }

    // Checks a value already in hand, such as an array element, where there is no key to look up.
    bool IsObject(const json& value, const std::string& path) {
        if (!value.is_object()) {
            Expect(value, path, "an object");
            return false;
        }
        // Also false after an earlier failure, so a caller that stops on false does not go on to
        // fill a spec from fallbacks.
        return Ok();
    }

private:
    std::string _file;
    std::string _error;
};

// An unknown name gives nullopt and no failure; the caller knows the path and words the message.
std::optional<BodyPart> PartType(const std::string& name) {
    static const std::map<std::string, BodyPart> kTypes = {
        {"Body", BodyPart::Body},       {"LeftLeg", BodyPart::LeftLeg},   {"RightLeg", BodyPart::RightLeg},
        {"LeftArm", BodyPart::LeftArm}, {"RightArm", BodyPart::RightArm}, {"Head", BodyPart::Head}};
    auto it = kTypes.find(name);
    return it == kTypes.end() ? std::nullopt : std::optional<BodyPart>(it->second);
}

std::optional<WeaponType> WeaponTypeNamed(const std::string& name) {
    static const std::map<std::string, WeaponType> kTypes = {
        {"Bat", WeaponType::Bat}, {"Knife", WeaponType::Knife}, {"Sword", WeaponType::Sword}};
    auto it = kTypes.find(name);
    return it == kTypes.end() ? std::nullopt : std::optional<WeaponType>(it->second);
}

// Reads a box by two opposite corners and insists that it has volume. From y 1.0 to y 1.0 is
// refused as well as a reversed pair, so a size computed as "to" minus "from" is positive on each
// axis.
ModelBox ReadBox(Reader& r, const json& object, const std::string& path, const std::string& key) {
    ModelBox box;
    const json* b = r.Object(object, path, key);
    if (!b) {
        return box;
    }
    const std::string p = Reader::Join(path, key);
    box.from = r.Vector3(*b, p, "from");
    box.to = r.Vector3(*b, p, "to");
    if (r.Ok() && (box.to.x <= box.from.x || box.to.y <= box.from.y || box.to.z <= box.from.z)) {
        r.Fail(Reader::Join(p, "to"), "expected a corner above \"from\" on every axis");
    }
    return box;
}

// Reads a run of voxels as a starting corner and a count along each axis. Without withColor a
// "color" member is not looked at and the block keeps its default, which suits regions that only
// mark voxels.
VoxelBlock ReadBlock(Reader& r, const json& value, const std::string& path, bool withColor,
                     const std::map<std::string, platform::Color>& colors) {
    VoxelBlock block;
    if (!r.IsObject(value, path)) {
        return block;
    }
    block.from = r.Vector3(value, path, "from");
    // Fetched with Member and not with Array, so that the message can say what the three numbers
    // are.
    if (const json* c = r.Member(value, path, "count", "an array of 3 voxel counts")) {
        const std::string p = Reader::Join(path, "count");
        if (!c->is_array() || c->size() != 3) {
            r.Expect(*c, p, "an array of 3 voxel counts");
        } else {
            for (int i = 0; i < 3 && r.Ok(); ++i) {
                // At least 1, since a count of 0 would make the block empty, and at most 64 per
                // axis. Counts of 4, 2 and 3 make 24 voxels.
                block.count[i] = r.Integer((*c)[size_t(i)], Reader::Index(p, size_t(i)), 1, 64);
            }
        }
    }
    if (withColor) {
        block.color = r.String(value, path, "color");
        // The slot must be one of the model's own colours. A look can then override it, but the
        // builder finds a colour even when the look does not name it.
        if (r.Ok() && !colors.count(block.color)) {
            r.Fail(Reader::Join(path, "color"),
                   "unknown colour slot \"" + block.color + "\", expected one of \"colors\"");
        }
    }
    return block;
}

// A missing array gives an empty list, and it counts as a failure only when the array is required.
// The loop ends at the first block that fails.
std::vector<VoxelBlock> ReadBlocks(Reader& r, const json& object, const std::string& path,
                                   const std::string& key, bool withColor, bool required,
                                   const std::map<std::string, platform::Color>& colors) {
    std::vector<VoxelBlock> blocks;
    if (const json* a = r.Array(object, path, key, required)) {
        for (size_t i = 0; i < a->size() && r.Ok(); ++i) {
            blocks.push_back(
                ReadBlock(r, (*a)[i], Reader::Index(Reader::Join(path, key), i), withColor, colors));
        }
    }
    return blocks;
}

// Fills the model in place, so after a failure it is left partly filled, possibly with the failing
// entry at the end of its list. The caller has to go by the error and not by the contents.
void ReadModel(Reader& r, const json& root, VoxelFighterModel& m) {
    if (!r.IsObject(root, "")) {
        return;
    }
    // The lower bound keeps the size away from zero, which matters because the builder divides by
    // it to find a voxel's layer.
    m.voxelSize = r.Number(root, "", "voxelSize", m.voxelSize, true, 0.01f, 1.0f);
    m.voxelMass = r.Number(root, "", "voxelMass", m.voxelMass, true, 0.001f, 100.0f);
    m.balanceForce = r.Number(root, "", "balanceForce", m.balanceForce, true, 0, 1e6f);
    m.friction = r.Number(root, "", "friction", m.friction, true, 0, 10);
    // Read as a number and then cut to an integer, so 10.7 is accepted and becomes 10.
    m.solverIterations = static_cast<int>(r.Number(root, "", "solverIterations", 10, true, 1, 255));
    m.maxAngularVelocity =
        r.Number(root, "", "maxAngularVelocity", m.maxAngularVelocity, true, 0.1f, 1000.0f);

    // The slot names are free for the content to choose. This section has to come before the
    // parts, whose blocks and paint are checked against it.
    if (const json* colors = r.Object(root, "", "colors")) {
        for (auto it = colors->begin(); it != colors->end() && r.Ok(); ++it) {
            m.colors[it.key()] = r.Colour(it.value(), "colors." + it.key());
        }
    }
    if (const json* puppet = r.Object(root, "", "puppet")) {
        m.puppet.position = r.Vector2(*puppet, "puppet", "positionGains");
        m.puppet.rotation = r.Vector2(*puppet, "puppet", "rotationGains");
        m.puppet.carry = r.Vector2(*puppet, "puppet", "carryGains");
    }

    // One set of names for bones, end points and animation points. A tween gives its target by
    // name alone, so a name used twice would be ambiguous. Damage sources are not part of it.
    std::set<std::string> names;
    if (const json* bones = r.Array(root, "", "bones")) {
        for (size_t i = 0; i < bones->size() && r.Ok(); ++i) {
            const std::string p = Reader::Index("bones", i);
            const json& b = (*bones)[i];
            if (!r.IsObject(b, p)) {
                break;
            }
            BoneSpec bone;
            bone.name = r.String(b, p, "name");
            // The insert both tests the name and records it, so later parents and targets can be
            // checked against the set.
            if (r.Ok() && (bone.name.empty() || !names.insert(bone.name).second)) {
                r.Fail(Reader::Join(p, "name"),
                       "expected a new, non-empty bone name, found \"" + bone.name + "\"");
            }
            bone.parent = r.String(b, p, "parent");
            // The builder takes the first bone as the root: the torso lives on it and the
            // connector holds it.
            if (r.Ok() && i == 0 && !bone.parent.empty()) {
                r.Fail(Reader::Join(p, "parent"), "expected \"\" for the first bone (the hips)");
            }
            // The bone's own name is in the set by now, which is why naming itself is tested
            // separately. Demanding an earlier bone rules out cycles and leaves a single root, so
            // walking up the parents comes to an end, and the builder can create the bones in list
            // order.
            if (r.Ok() && i > 0 && (bone.parent == bone.name || !names.count(bone.parent))) {
                r.Fail(Reader::Join(p, "parent"),
                       "expected a bone listed before this one, found \"" + bone.parent + "\"");
            }
            bone.position = r.Vector3(b, p, "position");
            bone.box = ReadBox(r, b, p, "box");
            bone.mass = r.Number(b, p, "mass", 1, true, 0.01f, 10000.0f);
            // The first bone has nothing to be jointed to; a "joint" written there is not read.
            if (i > 0) {
                if (const json* j = r.Object(b, p, "joint")) {
                    const std::string jp = Reader::Join(p, "joint");
                    JointLimits limits;
                    limits.axis = r.Vector3(*j, jp, "axis");
                    limits.secondaryAxis = r.Vector3(*j, jp, "secondaryAxis");
                    // The lower limit cannot rise above 0 and the upper cannot fall below it, so
                    // the modelled pose at angle 0 lies within the range.
                    limits.lowTwist = r.Number(*j, jp, "lowTwist", 0, true, -89.9f, 0);
                    limits.highTwist = r.Number(*j, jp, "highTwist", 0, true, 0, 89.9f);
                    limits.swingY = r.Number(*j, jp, "swingY", 0, true, 0, 180);
                    limits.swingZ = r.Number(*j, jp, "swingZ", 0, true, 0, 180);
                    // The cross product shrinks to zero when the axes are parallel or one of them
                    // has no length: (1, 0, 0) with (2, 0, 0) is refused, with (0, 1, 0) the
                    // length is 1. Parallel axes would leave the joint's frame undefined.
                    if (r.Ok() && glm::length(glm::cross(limits.axis, limits.secondaryAxis)) < 1e-3f) {
                        r.Fail(Reader::Join(jp, "secondaryAxis"),
                               "expected an axis not parallel to \"axis\"");
                    }
                    bone.joint = limits;
                }
            }
            m.bones.push_back(bone);
        }
        // Later code takes the first bone without asking whether there is one, so an empty list
        // has to fail here.
        if (r.Ok() && m.bones.empty()) {
            r.Fail("bones", "expected at least one bone");
        }
    }

    // The array must be present but may be empty. An end point marks a place on a bone, such as a
    // tip, and shares the set of names with the bones.
    if (const json* ends = r.Array(root, "", "endPoints")) {
        for (size_t i = 0; i < ends->size() && r.Ok(); ++i) {
            const std::string p = Reader::Index("endPoints", i);
            const json& e = (*ends)[i];
            if (!r.IsObject(e, p)) {
                break;
            }
            EndPointSpec end;
            end.name = r.String(e, p, "name");
            if (r.Ok() && (end.name.empty() || !names.insert(end.name).second)) {
                r.Fail(Reader::Join(p, "name"), "expected a new, non-empty name, found \"" + end.name + "\"");
            }
            end.parent = r.String(e, p, "parent");
            // Searches the bones alone, so an end point cannot hang on another end point even
            // though both are in the shared set.
            if (r.Ok() && !m.Bone(end.parent)) {
                r.Fail(Reader::Join(p, "parent"),
                       "expected the name of a bone, found \"" + end.parent + "\"");
            }
            end.position = r.Vector3(e, p, "position");
            m.endPoints.push_back(end);
        }
    }

    // Filled while the parts are read and needed again afterwards, when the links and the bones of
    // the groups are checked.
    std::set<BodyPart> types;
    std::set<std::string> partBones;
    if (const json* parts = r.Array(root, "", "parts")) {
        for (size_t i = 0; i < parts->size() && r.Ok(); ++i) {
            const std::string p = Reader::Index("parts", i);
            const json& pj = (*parts)[i];
            if (!r.IsObject(pj, p)) {
                break;
            }
            BodyPartSpec part;
            const std::string type = r.String(pj, p, "type");
            if (auto t = PartType(type)) {
                part.type = *t;
                // The builder keeps the parts in a map by type, so a second one of the same type
                // would push the first out of the links.
                if (!types.insert(*t).second) {
                    r.Fail(Reader::Join(p, "type"),
                           "expected each part type once, found \"" + type + "\" again");
                }
            } else if (r.Ok()) {
                r.Fail(Reader::Join(p, "type"),
                       "expected Body, Head, LeftArm, RightArm, LeftLeg or RightLeg, found \"" + type + "\"");
            }
            part.bone = r.String(pj, p, "bone");
            if (r.Ok() && !m.Bone(part.bone)) {
                r.Fail(Reader::Join(p, "bone"), "expected the name of a bone, found \"" + part.bone + "\"");
            }
            // A bone can belong to one part at most, because the way up from a bone is decided by
            // the first part met on it.
            if (r.Ok() && !partBones.insert(part.bone).second) {
                r.Fail(Reader::Join(p, "bone"),
                       "expected a bone no other part lives on, found \"" + part.bone + "\"");
            }
            // With the torso on the root bone, walking up from a bone meets a part there at the
            // latest. Ok() also guards front(), since an empty list of bones has failed before.
            if (r.Ok() && part.type == BodyPart::Body && part.bone != m.bones.front().name) {
                r.Fail(Reader::Join(p, "bone"), "expected the torso to live on the first bone (the hips)");
            }
            if (const json* connected = r.Array(pj, p, "connected")) {
                for (size_t c = 0; c < connected->size() && r.Ok(); ++c) {
                    const std::string cp = Reader::Index(Reader::Join(p, "connected"), c);
                    const json& cj = (*connected)[c];
                    // An element that is not a string takes the same path as an unknown name and
                    // gets the same message.
                    auto t = cj.is_string() ? PartType(cj.get<std::string>()) : std::nullopt;
                    if (!t) {
                        r.Fail(cp, "expected a part type");
                    } else {
                        part.connected.push_back(*t);
                    }
                }
            }
            if (const json* groups = r.Array(pj, p, "groups")) {
                for (size_t g = 0; g < groups->size() && r.Ok(); ++g) {
                    const std::string gp = Reader::Index(Reader::Join(p, "groups"), g);
                    const json& gj = (*groups)[g];
                    if (!r.IsObject(gj, gp)) {
                        break;
                    }
                    VoxelGroupSpec group;
                    group.bone = r.String(gj, gp, "bone");
                    if (r.Ok() && !m.Bone(group.bone)) {
                        r.Fail(Reader::Join(gp, "bone"),
                               "expected the name of a bone, found \"" + group.bone + "\"");
                    }
                    // Decides how the group breaks into containers: a single one, or one per
                    // horizontal layer counted from the lowest or from the highest. The choice
                    // should make the count start at the end where the group joins its part.
                    const std::string split = r.String(gj, gp, "split");
                    if (split == "none") {
                        group.split = GroupSplit::None;
                    } else if (split == "layersUp") {
                        group.split = GroupSplit::LayersUp;
                    } else if (split == "layersDown") {
                        group.split = GroupSplit::LayersDown;
                    } else if (r.Ok()) {
                        r.Fail(Reader::Join(gp, "split"),
                               "expected none, layersUp or layersDown, found \"" + split + "\"");
                    }
                    group.blocks = ReadBlocks(r, gj, gp, "boxes", true, true, m.colors);
                    part.groups.push_back(group);
                }
                // A part without groups would have a component but no voxels to carry.
                if (r.Ok() && part.groups.empty()) {
                    r.Fail(Reader::Join(p, "groups"), "expected at least one voxel group");
                }
            }
            // Both regions are optional. The indestructible ones take no colour, while paint needs
            // one from the model's slots.
            part.indestructible = ReadBlocks(r, pj, p, "indestructible", false, false, m.colors);
            part.paint = ReadBlocks(r, pj, p, "paint", true, false, m.colors);
            m.parts.push_back(part);
        }
    }
    // Connections may name any part, so they are checked once every part is known.
    for (size_t i = 0; i < m.parts.size() && r.Ok(); ++i) {
        for (size_t c = 0; c < m.parts[i].connected.size() && r.Ok(); ++c) {
            // Refuses a type this model does not have as well as a link to the part itself. In a
            // model of just Body and Head, a Head listed second and linked to LeftArm fails at
            // parts[1].connected[0]. The builder looks the linked part up without a further check.
            if (!types.count(m.parts[i].connected[c]) || m.parts[i].connected[c] == m.parts[i].type) {
                r.Fail(Reader::Index(Reader::Join(Reader::Index("parts", i), "connected"), c),
                       "expected another part of this model");
            }
        }
    }
    // The torso is the one part a model cannot do without; the others may be absent.
    if (r.Ok() && !types.count(BodyPart::Body)) {
        r.Fail("parts", "expected a part of type Body");
    }
    // A group's voxels must ride on its part: the group's bone is the part's bone or hangs below
    // it without passing through the bone of another part.
    for (size_t i = 0; i < m.parts.size() && r.Ok(); ++i) {
        for (size_t g = 0; g < m.parts[i].groups.size() && r.Ok(); ++g) {
            // Follows the parents upwards. For a leg part on the thigh, a group on the foot goes
            // foot, shin, thigh and is accepted. A torso group placed on the head's bone stops
            // there, since that bone belongs to the head. At the first bone the parent is empty
            // and the walk ends.
            std::string bone = m.parts[i].groups[g].bone;
            bool below = false;
            while (!bone.empty()) {
                // Has to come before the test below, because the part's own bone is in partBones
                // too and would otherwise end the walk as a foreign one.
                if (bone == m.parts[i].bone) {
                    below = true;
                    break;
                }
                if (partBones.count(bone)) {
                    break;
                }
                // The dereference holds because group bones and parents were checked as they were
                // read, and this loop does not run after a failure.
                bone = m.Bone(bone)->parent;
            }
            if (!below) {
                r.Fail(
                    Reader::Join(Reader::Index(Reader::Join(Reader::Index("parts", i), "groups"), g), "bone"),
                    "expected the part's bone or a bone below it that belongs to no other part");
            }
        }
    }

    // The name becomes the name of the scene object; unlike bone names it may be empty or
    // repeated. A power of 0 is allowed, a radius of 0 is not.
    if (const json* sources = r.Array(root, "", "damageSources")) {
        for (size_t i = 0; i < sources->size() && r.Ok(); ++i) {
            const std::string p = Reader::Index("damageSources", i);
            const json& s = (*sources)[i];
            if (!r.IsObject(s, p)) {
                break;
            }
            DamageSourceSpec source;
            source.name = r.String(s, p, "name");
            source.bone = r.String(s, p, "bone");
            if (r.Ok() && !m.Bone(source.bone)) {
                r.Fail(Reader::Join(p, "bone"), "expected the name of a bone, found \"" + source.bone + "\"");
            }
            source.position = r.Vector3(s, p, "position");
            source.radius = r.Number(s, p, "radius", 0.1f, true, 0.01f, 2.0f);
            source.power = r.Number(s, p, "power", 1, true, 0, 1000);
            m.damageSources.push_back(source);
        }
    }

    // The array must be present, but an empty one is fine for a fighter who can hold nothing.
    if (const json* weapons = r.Array(root, "", "weapons")) {
        for (size_t i = 0; i < weapons->size() && r.Ok(); ++i) {
            const std::string p = Reader::Index("weapons", i);
            const json& w = (*weapons)[i];
            if (!r.IsObject(w, p)) {
                break;
            }
            WeaponSpec weapon;
            const std::string type = r.String(w, p, "type");
            if (auto t = WeaponTypeNamed(type)) {
                weapon.type = *t;
            } else if (r.Ok()) {
                r.Fail(Reader::Join(p, "type"), "expected Bat, Knife or Sword, found \"" + type + "\"");
            }
            weapon.bone = r.String(w, p, "bone");
            if (r.Ok() && !m.Bone(weapon.bone)) {
                r.Fail(Reader::Join(p, "bone"), "expected the name of a bone, found \"" + weapon.bone + "\"");
            }
            weapon.power = r.Number(w, p, "power", 1, true, 0, 1000);
            if (const json* cubes = r.Array(w, p, "cubes")) {
                for (size_t c = 0; c < cubes->size() && r.Ok(); ++c) {
                    const std::string cp = Reader::Index(Reader::Join(p, "cubes"), c);
                    const json& cj = (*cubes)[c];
                    if (!r.IsObject(cj, cp)) {
                        break;
                    }
                    // Weapon cubes carry a colour of their own instead of a slot, so a fighter's
                    // look does not recolour them. Their corners may come in either order, since
                    // the builder takes the absolute size.
                    ModelCube cube;
                    cube.box.from = r.Vector3(cj, cp, "from");
                    cube.box.to = r.Vector3(cj, cp, "to");
                    if (const json* col = r.Member(cj, cp, "color", "an array of 4 numbers")) {
                        cube.color = r.Colour(*col, Reader::Join(cp, "color"));
                    }
                    weapon.cubes.push_back(cube);
                }
            }
            // Unlike the cubes, the hit box must list its lower corner first, because its size
            // goes to the collider as it is.
            weapon.hitBox = ReadBox(r, w, p, "hitBox");
            m.weapons.push_back(weapon);
        }
    }

    if (const json* a = r.Object(root, "", "animation")) {
        AnimationRig& rig = m.animation;
        rig.footTargetHeightScale = r.Number(*a, "animation", "footTargetHeightScale", 1, true, 0.01f, 10);
        // The three lists have the same form and share one loop. The pairs are copies, but they
        // hold pointers, so the points land in the rig itself.
        for (auto [key, list] : {std::pair{"footTargets", &rig.footTargets},
                                 std::pair{"targets", &rig.targets}, std::pair{"poles", &rig.poles}}) {
            const json* points = r.Array(*a, "animation", key);
            // The null test covers a list that is missing or not an array, and also a failure in
            // an earlier list.
            for (size_t i = 0; points && i < points->size() && r.Ok(); ++i) {
                const std::string p = Reader::Index(Reader::Join("animation", key), i);
                const json& pj = (*points)[i];
                if (!r.IsObject(pj, p)) {
                    break;
                }
                ModelPoint point;
                point.name = r.String(pj, p, "name");
                // These names join those of the bones and end points, which is what allows a tween
                // to move a target. It also keeps a point from hiding a bone of the same name.
                if (r.Ok() && (point.name.empty() || !names.insert(point.name).second)) {
                    r.Fail(Reader::Join(p, "name"),
                           "expected a new, non-empty name, found \"" + point.name + "\"");
                }
                point.position = r.Vector3(pj, p, "position");
                list->push_back(point);
            }
        }
        // The builder takes the entries at 0 and 1 as left and right without looking at their
        // names, so both the number and the order count.
        if (r.Ok() && rig.footTargets.size() != 2) {
            r.Fail("animation.footTargets", "expected two foot targets, the left one first");
        }
        // The builder's TypeOf maps the same six names and throws on others; a type added here has
        // to be added there as well.
        static const std::set<std::string> kTypes = {"LeftKick",   "RightKick", "LeftPunch",
                                                     "RightPunch", "LeftStep",  "RightStep"};
        // Read after the three lists of points, because a tween's target may be one of them. The
        // same type may appear several times.
        const json* animations = r.Array(*a, "animation", "animations");
        for (size_t i = 0; animations && i < animations->size() && r.Ok(); ++i) {
            const std::string p = Reader::Index("animation.animations", i);
            const json& aj = (*animations)[i];
            if (!r.IsObject(aj, p)) {
                break;
            }
            AnimationSpec anim;
            anim.type = r.String(aj, p, "type");
            if (r.Ok() && !kTypes.count(anim.type)) {
                r.Fail(Reader::Join(p, "type"),
                       "expected LeftKick, RightKick, LeftPunch, RightPunch, LeftStep or "
                       "RightStep, found \"" +
                           anim.type + "\"");
            }
            const std::string kind = r.String(aj, p, "kind");
            // Both kinds need a target, but what counts as a valid one depends on the kind, so it
            // is checked in the branches below.
            anim.target = r.String(aj, p, "target");
            if (kind == "tween") {
                anim.kind = AnimationSpec::Kind::Tween;
                // A tween moves a transform of the animated model: a bone, an end point or a target.
                if (r.Ok() && !names.count(anim.target)) {
                    r.Fail(Reader::Join(p, "target"),
                           "expected a bone, end point or target of the model, found \"" + anim.target +
                               "\"");
                }
                if (const json* path = r.Array(aj, p, "path")) {
                    for (size_t w = 0; w < path->size() && r.Ok(); ++w) {
                        // Waypoints are positions in model space, like the bones, and not offsets
                        // from the target. If one cannot be read its zeros are still appended, but
                        // the loop then ends.
                        const auto n = r.Numbers((*path)[w], Reader::Index(Reader::Join(p, "path"), w), 3);
                        anim.path.emplace_back(n[0], n[1], n[2]);
                    }
                    if (r.Ok() && anim.path.empty()) {
                        r.Fail(Reader::Join(p, "path"), "expected at least one waypoint");
                    }
                }
                anim.duration = r.Number(aj, p, "duration", 0.2f, true, 0.01f, 10);
                anim.delay = r.Number(aj, p, "delay", 0, true, 0, 10);
                // Looping has to be stated for each tween, even when it is false.
                if (const json* loop = r.Member(aj, p, "loop", "a boolean")) {
                    if (!loop->is_boolean()) {
                        r.Expect(*loop, Reader::Join(p, "loop"), "a boolean");
                    } else {
                        anim.loop = loop->get<bool>();
                    }
                }
            } else if (kind == "physic") {
                anim.kind = AnimationSpec::Kind::Physic;
                // Narrower than for a tween: a push acts on a rigid body, and end points and
                // targets have none.
                if (r.Ok() && !m.Bone(anim.target)) {
                    r.Fail(Reader::Join(p, "target"),
                           "expected the name of a bone, found \"" + anim.target + "\"");
                }
                // The force is a strength from 0 upwards; its direction comes from the target
                // point, so a negative value is not accepted.
                anim.force = r.Number(aj, p, "force", 80, true, 0, 1000);
                anim.forceTarget = r.Vector3(aj, p, "forceTarget");
            } else if (r.Ok()) {
                r.Fail(Reader::Join(p, "kind"), "expected tween or physic, found \"" + kind + "\"");
            }
            rig.animations.push_back(anim);
        }
    }

    // The remaining sections refer to no names, so their order among themselves does not matter.
    // After an earlier failure Object yields nothing and they are skipped.
    if (const json* c = r.Object(root, "", "connector")) {
        m.connectorMass = r.Number(*c, "connector", "mass", 1, true, 0.01f, 1000);
        m.connectorPosition = r.Vector3(*c, "connector", "position");
    }
    if (const json* d = r.Object(root, "", "detector")) {
        m.detectorPosition = r.Vector3(*d, "detector", "position");
        m.detectorRange = r.Number(*d, "detector", "range", 1, true, 0.11f, 100);
    }
    if (const json* h = r.Object(root, "", "healthBar")) {
        m.healthBarPosition = r.Vector3(*h, "healthBar", "position");
        m.healthBarSize = r.Vector2(*h, "healthBar", "size");
    }
}

} // namespace

// A linear search for the exact name, null when there is no such bone. The pointer leads into the
// vector, so it goes stale when bones are added; the reader therefore calls this after the bones
// are complete.
const BoneSpec* VoxelFighterModel::Bone(const std::string& name) const {
    for (const BoneSpec& b : bones) {
        if (b.name == name) {
            return &b;
        }
    }
    return nullptr;
}

// Counts what the builder will create: a block of 4 by 2 by 3 adds 24, and overlapping blocks
// count in full. Paint and indestructible regions change voxels and add none.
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

// Returns an empty string on success. The file name is used for messages only, so text from
// another source can be parsed under a label of choice.
std::string VoxelFighterModel::Parse(const std::string& text, const std::string& fileName,
                                     VoxelFighterModel& out) {
    auto parsed = platform::Json::Parse(text);
    // Text that is not JSON leaves the output as it was, whereas a failure found later leaves it
    // partly filled.
    if (!parsed) {
        return fileName + ": (root): expected a JSON document, " + parsed.Error();
    }
    // Starts from the defaults because the reader appends to the lists; a model used before would
    // otherwise keep its old bones and parts.
    out = VoxelFighterModel{};
    Reader reader(fileName);
    ReadModel(reader, parsed.Value(), out);
    return reader.Error();
}

// An unreadable file leaves the output untouched. The full path serves as the label, so messages
// show which copy of a file was read.
std::string VoxelFighterModel::Load(const std::filesystem::path& file, VoxelFighterModel& out) {
    const std::optional<std::string> text = platform::Json::ReadFile(file);
    if (!text) {
        return file.string() + ": (root): expected a readable file";
    }
    return Parse(*text, file.string(), out);
}

// The content directory is a macro fixed when the program is built, so the path does not depend on
// the working directory unless that macro holds a relative one.
std::filesystem::path VoxelFighterModel::DefaultPath() {
    return std::filesystem::path(STOMPIX_CONTENT_DIR) / "bodies" / "voxel_humanoid.json";
}

std::string VoxelFighterModel::LoadDefault(VoxelFighterModel& out) {
    return Load(DefaultPath(), out);
}

} // namespace stompix
