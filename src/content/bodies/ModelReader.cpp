/*
 * Turns JSON members into typed values and words the message when one does not fit. The reads by
 * key look their value up through Member, check its kind and, for numbers, its range, and report
 * through Expect or Fail. The only state that changes between reads is _error, which the first
 * failure fills. Integer and IsObject are handed a value directly, so they check it even after an
 * earlier failure.
 */
#include "content/bodies/ModelReader.h"

#include "platform/json/Json.h"

#include <sstream>

namespace stompix {

using platform::Vec3;

void ModelReader::Fail(const std::string& path, const std::string& what) {
    // The first failure is the one kept, as later ones may only follow from it. File "a.json",
    // path "bones[2].mass" and a missing number give "a.json: bones[2].mass: missing, expected a
    // number".
    if (_error.empty()) {
        _error = _file + ": " + (path.empty() ? std::string("(root)") : path) + ": " + what;
    }
}

std::string ModelReader::Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string ModelReader::Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

const ModelReader::json* ModelReader::Member(const json& object, const std::string& path,
                                             const std::string& key, const char* expected, bool required) {
    if (!Ok()) {
        return nullptr;
    }
    // On a value that is not an object, find returns end(), so the member counts as missing. The
    // pointer returned below points into the caller's document and lives only as long as that
    // does.
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            Fail(Join(path, key), std::string("missing, expected ") + expected);
        }
        return nullptr;
    }
    return &*it;
}

void ModelReader::Expect(const json& value, const std::string& path, const char* expected) {
    Fail(path, std::string("expected ") + expected + ", found " + platform::Json::KindName(value));
}

float ModelReader::Number(const json& object, const std::string& path, const std::string& key, float fallback,
                          bool required, float min, float max) {
    const json* v = Member(object, path, key, "a number", required);
    if (!v) {
        return fallback;
    }
    if (!v->is_number()) {
        Expect(*v, Join(path, key), "a number");
        return fallback;
    }
    const float f = v->get<float>();
    if (f < min || f > max) {
        // A stream writes the default bounds briefly, as -1e+09, where std::to_string would write
        // out every digit and six decimals.
        std::ostringstream what;
        what << "expected a number from " << min << " to " << max << ", found " << f;
        Fail(Join(path, key), what.str());
        return fallback;
    }
    return f;
}

int ModelReader::Integer(const json& value, const std::string& path, int min, int max) {
    if (!value.is_number_integer()) {
        Expect(value, path, "an integer");
        return min;
    }
    // Reading 64 bits first lets a value such as 5000000000 be reported as out of range instead of
    // being narrowed to some other int. A number written as 3.0 is a float in JSON and has already
    // been refused above.
    const int64_t i = value.get<int64_t>();
    if (i < min || i > max) {
        Fail(path, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                       ", found " + std::to_string(i));
        return min;
    }
    return static_cast<int>(i);
}

std::string ModelReader::String(const json& object, const std::string& path, const std::string& key,
                                bool required) {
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

std::vector<float> ModelReader::Numbers(const json& value, const std::string& path, size_t n) {
    // The result has n elements even after a failure, so Vector3, Vector2 and Colour can index it
    // without a check. [1, "x", 3] fails at [1] and gives 1, 0, 0.
    std::vector<float> out(n, 0.0f);
    if (!Ok()) {
        return out;
    }
    const std::string expected = "an array of " + std::to_string(n) + " numbers";
    if (!value.is_array() || value.size() != n) {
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

Vec3 ModelReader::Vector3(const json& object, const std::string& path, const std::string& key) {
    const json* v = Member(object, path, key, "an array of 3 numbers");
    if (!v) {
        return Vec3(0);
    }
    const auto n = Numbers(*v, Join(path, key), 3);
    return Vec3(n[0], n[1], n[2]);
}

platform::Vec2 ModelReader::Vector2(const json& object, const std::string& path, const std::string& key) {
    const json* v = Member(object, path, key, "an array of 2 numbers");
    if (!v) {
        return platform::Vec2(0);
    }
    const auto n = Numbers(*v, Join(path, key), 2);
    return platform::Vec2(n[0], n[1]);
}

platform::Color ModelReader::Colour(const json& value, const std::string& path) {
    const auto n = Numbers(value, path, 4);
    // Ok() ends the loop at the first bad channel, and skips it when Numbers has failed. A channel
    // out of range is still returned as read, so callers must check Ok() before using the colour.
    for (size_t i = 0; i < 4 && Ok(); ++i) {
        if (n[i] < 0 || n[i] > 1) {
            Fail(Index(path, i), "expected a colour channel from 0 to 1");
        }
    }
    return platform::Color(n[0], n[1], n[2], n[3]);
}

const ModelReader::json* ModelReader::Array(const json& object, const std::string& path,
                                            const std::string& key, bool required) {
    const json* v = Member(object, path, key, "an array", required);
    // A null result while Ok() still holds means an optional array was left out.
    if (v && !v->is_array()) {
        Expect(*v, Join(path, key), "an array");
        return nullptr;
    }
    return v;
}

const ModelReader::json* ModelReader::Object(const json& object, const std::string& path,
                                             const std::string& key, bool required) {
    const json* v = Member(object, path, key, "an object", required);
    if (v && !v->is_object()) {
        Expect(*v, Join(path, key), "an object");
        return nullptr;
    }
    return v;
}

bool ModelReader::IsObject(const json& value, const std::string& path) {
    if (!value.is_object()) {
        Expect(value, path, "an object");
        return false;
    }
    // An object seen after an earlier failure also gives false, so callers skip its contents.
    return Ok();
}

} // namespace stompix
