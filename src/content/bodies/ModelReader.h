#pragma once
// Typed values read at JSON paths of a content file, with messages that name the place.
#include "platform/scene/Color.h"
#include "platform/scene/Math.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace stompix {

/// Reads values at JSON paths and keeps the first failure as "<file>: <path>: <what>" (the path
/// "(root)" for the document itself). Once a read has failed, Member and Numbers read nothing,
/// so a reader may go on through a section and check Ok() at its end; a failed read gives the
/// fallback (or zeros).
class ModelReader {
public:
    using json = nlohmann::json;

    explicit ModelReader(std::string file) : _file(std::move(file)) {}

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    /// Records the failure unless one is recorded already.
    void Fail(const std::string& path, const std::string& what);

    /// "path.key", or "key" at the root.
    static std::string Join(const std::string& path, const std::string& key);
    /// "path[i]".
    static std::string Index(const std::string& path, size_t i);

    /// The member `key` of `object`, or nullptr (failing) when missing and required.
    const json* Member(const json& object, const std::string& path, const std::string& key,
                       const char* expected, bool required = true);
    /// Fails with "expected <expected>, found <the kind of value>".
    void Expect(const json& value, const std::string& path, const char* expected);

    /// The number `key` of `object` within [min, max].
    float Number(const json& object, const std::string& path, const std::string& key, float fallback,
                 bool required = true, float min = -1e9f, float max = 1e9f);
    /// `value` as an integer within [min, max]; `min` when it is not.
    int Integer(const json& value, const std::string& path, int min, int max);
    /// The string `key` of `object`; empty when missing or not a string.
    std::string String(const json& object, const std::string& path, const std::string& key,
                       bool required = true);
    /// An array of exactly `n` numbers.
    std::vector<float> Numbers(const json& value, const std::string& path, size_t n);
    /// The member `key` of `object` as an array of 3 (or 2) numbers.
    platform::Vec3 Vector3(const json& object, const std::string& path, const std::string& key);
    platform::Vec2 Vector2(const json& object, const std::string& path, const std::string& key);
    /// `value` as four channels from 0 to 1.
    platform::Color Colour(const json& value, const std::string& path);
    /// The array (or object) `key` of `object`; nullptr when missing and not required, or failed.
    const json* Array(const json& object, const std::string& path, const std::string& key,
                      bool required = true);
    const json* Object(const json& object, const std::string& path, const std::string& key,
                       bool required = true);
    /// Whether `value` is an object (failing when not) and nothing has failed yet.
    bool IsObject(const json& value, const std::string& path);

private:
    std::string _file;
    std::string _error;
};

} // namespace stompix
