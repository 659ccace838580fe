#pragma once
#include <filesystem>
#include <optional>
// JSON reading and writing over nlohmann-json. Parsed documents follow one mapping: objects are
// string-keyed dictionaries, arrays are lists, integers that fit are 64-bit signed integers, every
// other number is a double, true/false are booleans and null is an empty value. Nothing here
// throws: failures come back as a JsonResult carrying the reason.
#include "platform/json/JsonResult.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

class Json {
public:
    /// Deepest nesting of arrays and objects Parse accepts; deeper input is refused so that
    /// recursive consumers (the serializer among them) cannot run out of stack on hostile text.
    static constexpr int MaxDepth = 512;

    /// Parses one JSON document (surrounding whitespace allowed, nothing else after it). Integers
    /// come back as signed 64-bit numbers (never unsigned); integers outside the 64-bit signed
    /// range come back as doubles. The error names line, column and what was wrong.
    static JsonResult<nlohmann::json> Parse(std::string_view text);
    /// The whole content of `file`, or nothing when it cannot be opened or read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    /// Replaces `file` with `text` as one step: written to "<file>.tmp", flushed to the disk and
    /// closed, each step checked, then renamed over `file`. On any failure (a full disk among
    /// them) `file` is left as it was, the temporary file is removed and `error` says why.
    static bool WriteFile(const std::filesystem::path& file, std::string_view text, std::string& error);
    /// A settings file: `file` read and parsed, its root an object. On failure nothing, and
    /// `error` reads "<file>: cannot be read", "<file>: <parse error>" or
    /// "<file>: (root): expected object, found <kind>".
    static std::optional<nlohmann::json> ReadObjectFile(const std::filesystem::path& file, std::string& error);

    /// Compact text (indent < 0) or pretty text with `indent` spaces. Invalid UTF-8 inside
    /// strings is written as U+FFFD instead of failing.
    static std::string Serialize(const nlohmann::json& value, int indent = -1);

    /// The value at `path` below `root`, or nullptr when any step is missing or of the wrong kind.
    /// A path is object keys separated by '.' with "[n]" for array elements, e.g. "levels[2].name";
    /// the empty path is `root` itself.
    static const nlohmann::json* Find(const nlohmann::json& root, std::string_view path);

    /// Typed reads at `path` (syntax as Find). Failures read "<path>: expected <kind>, found
    /// <kind>" or "<path>: missing"; the root is written "(root)".
    static JsonResult<int64_t> GetInt64(const nlohmann::json& root, std::string_view path);
    /// A 32-bit integer; an integer outside that range is an error, not a truncation.
    static JsonResult<int32_t> GetInt(const nlohmann::json& root, std::string_view path);
    /// Any number; integers are converted.
    static JsonResult<double> GetDouble(const nlohmann::json& root, std::string_view path);
    static JsonResult<bool> GetBool(const nlohmann::json& root, std::string_view path);
    static JsonResult<std::string> GetString(const nlohmann::json& root, std::string_view path);
    /// The object or array itself; the pointer stays valid as long as `root` is unchanged.
    static JsonResult<const nlohmann::json*> GetObject(const nlohmann::json& root, std::string_view path);
    static JsonResult<const nlohmann::json*> GetArray(const nlohmann::json& root, std::string_view path);

    /// The kind of a value as error texts write it: "object", "array", "string", "integer",
    /// "number", "boolean" or "null".
    static const char* KindName(const nlohmann::json& value);
};

} // namespace platform
