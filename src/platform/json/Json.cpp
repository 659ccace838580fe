/*
 * Parses and writes JSON text, reads typed values out of a document by path, and loads and
 * replaces files on disk. The typed getters share one route: Walk follows the path and yields
 * either a pointer into the caller's document or an error text, and then the kind of the value it
 * reached is checked. ReadObjectFile chains ReadFile and Parse. Failures come back as a
 * JsonResult, an empty optional, a null pointer or false, and no state is kept between calls.
 */
#include "platform/json/Json.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

using nlohmann::json;

std::string DisplayPath(std::string_view path) {
    return path.empty() ? "(root)" : std::string(path);
}

// Walks `path`; on failure leaves the reason in `error` and returns nullptr.
const json* Walk(const json& root, std::string_view path, std::string* error) {
    // `node` is the value reached so far and `i` the first unread character of the path. For
    // "levels[2].name" the steps are the key "levels", index 2 and the key "name", with `i` going
    // from 0 to 6, 9 and 14.
    const json* node = &root;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            size_t index = 0;
            // Without a closing bracket the range is empty, so from_chars reports an error instead
            // of reading on. The number must also fill the brackets: "[2x]" stops before the x,
            // and "[]" and "[-1]" do not parse as an unsigned index.
            auto [end, ec] = std::from_chars(
                path.data() + i + 1, path.data() + (close == std::string_view::npos ? i + 1 : close), index);
            if (close == std::string_view::npos || ec != std::errc() || end != path.data() + close) {
                if (error) {
                    *error = DisplayPath(path) + ": malformed path";
                }
                return nullptr;
            }
            if (!node->is_array()) {
                if (error) {
                    *error =
                        DisplayPath(path.substr(0, i)) + ": expected array, found " + Json::KindName(*node);
                }
                return nullptr;
            }
            if (index >= node->size()) {
                if (error) {
                    *error = DisplayPath(path.substr(0, close + 1)) + ": missing";
                }
                return nullptr;
            }
            node = &(*node)[index];
            i = close + 1;
            continue;
        }
        // A dot only separates steps, so a leading one is malformed. A doubled or trailing dot, as
        // in "a..b" or "a.", is caught below as an empty key.
        if (path[i] == '.') {
            if (i == 0) {
                if (error) {
                    *error = DisplayPath(path) + ": malformed path";
                }
                return nullptr;
            }
            ++i;
        }
        // The key runs to the next '.' or '[', so an object key that itself contains one of these
        // characters cannot be reached by a path.
        size_t end = path.find_first_of(".[", i);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view key = path.substr(i, end - i);
        if (key.empty()) {
            if (error) {
                *error = DisplayPath(path) + ": malformed path";
            }
            return nullptr;
        }
        if (!node->is_object()) {
            if (error) {
                *error = DisplayPath(path.substr(0, i == 0 ? 0 : i - 1)) + ": expected object, found " +
                         Json::KindName(*node);
            }
            return nullptr;
        }
        auto it = node->find(key);
        if (it == node->end()) {
            if (error) {
                *error = DisplayPath(path.substr(0, end)) + ": missing";
            }
            return nullptr;
        }
        node = &*it;
        i = end;
    }
    return node;
}

template <typename T>
JsonResult<T> Mismatch(std::string_view path, const char* expected, const json& found) {
    return JsonResult<T>::Fail(DisplayPath(path) + ": expected " + expected + ", found " +
                               Json::KindName(found));
}

} // namespace

JsonResult<json> Json::Parse(std::string_view text) {
    // A callback that returns false only makes the library drop the value and read on, without an
    // error. This flag is what turns the dropped value into a failure.
    bool tooDeep = false;
    // Non-negative integers arrive as unsigned; fold them into the signed mapping callers expect.
    json::parser_callback_t fold = [&tooDeep](int depth, json::parse_event_t event, json& parsed) {
        // The outermost array or object arrives with depth 0, so 512 nested levels pass and the
        // 513th is refused.
        bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= MaxDepth) {
            tooDeep = true;
            return false;
        }
        if (event == json::parse_event_t::value && parsed.is_number_unsigned()) {
            auto u = parsed.get<uint64_t>();
            // 9223372036854775807 still fits and stays an integer; 9223372036854775808 becomes a
            // double, which may round larger values.
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                parsed = static_cast<int64_t>(u);
            } else {
                parsed = static_cast<double>(u);
            }
        }
        return true;
    };
    try {
        json value = json::parse(text.begin(), text.end(), fold);
        // Reached only when the whole text parsed. A syntax error after the point that was too
        // deep throws first and is reported instead.
        if (tooDeep) {
            return JsonResult<json>::Fail("nesting deeper than " + std::to_string(MaxDepth) + " levels");
        }
        return JsonResult<json>::Ok(std::move(value));
    } catch (const json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag: callers show the rest.
        if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos) {
            what.erase(0, close + 2);
        }
        return JsonResult<json>::Fail(what);
    }
}

std::string Json::Serialize(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

const json* Json::Find(const json& root, std::string_view path) {
    return Walk(root, path, nullptr);
}

JsonResult<int64_t> Json::GetInt64(const json& root, std::string_view path) {
    std::string error;
    const json* v = Walk(root, path, &error);
    if (!v) {
        return JsonResult<int64_t>::Fail(error);
    }
    // Parse leaves no unsigned numbers, but a document built in code may hold them. The test has
    // to come before is_number_integer, which is true for unsigned values too; a value above the
    // signed range would otherwise turn negative.
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return JsonResult<int64_t>::Fail(DisplayPath(path) + ": expected 64-bit integer, found " +
                                             std::to_string(u));
        }
        return JsonResult<int64_t>::Ok(static_cast<int64_t>(u));
    }
    // Floating-point values are refused even when they are whole: 3.0 gives "expected integer,
    // found number".
    if (v->is_number_integer()) {
        return JsonResult<int64_t>::Ok(v->get<int64_t>());
    }
    return Mismatch<int64_t>(path, "integer", *v);
}

JsonResult<int32_t> Json::GetInt(const json& root, std::string_view path) {
    auto wide = GetInt64(root, path);
    if (!wide) {
        return JsonResult<int32_t>::Fail(wide.Error());
    }
    int64_t n = *wide;
    // The comparison is made in 64 bits, before the cast: 3000000000 is reported as out of range
    // rather than wrapping to a negative number.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        return JsonResult<int32_t>::Fail(DisplayPath(path) + ": expected 32-bit integer, found " +
                                         std::to_string(n));
    }
    return JsonResult<int32_t>::Ok(static_cast<int32_t>(n));
}

JsonResult<double> Json::GetDouble(const json& root, std::string_view path) {
    std::string error;
    const json* v = Walk(root, path, &error);
    if (!v) {
        return JsonResult<double>::Fail(error);
    }
    if (!v->is_number()) {
        return Mismatch<double>(path, "number", *v);
    }
    // Integers beyond 2^53 in magnitude may be rounded by the conversion.
    return JsonResult<double>::Ok(v->get<double>());
}

JsonResult<bool> Json::GetBool(const json& root, std::string_view path) {
    std::string error;
    const json* v = Walk(root, path, &error);
    if (!v) {
        return JsonResult<bool>::Fail(error);
    }
    if (!v->is_boolean()) {
        return Mismatch<bool>(path, "boolean", *v);
    }
    return JsonResult<bool>::Ok(v->get<bool>());
}

JsonResult<std::string> Json::GetString(const json& root, std::string_view path) {
    std::string error;
    const json* v = Walk(root, path, &error);
    if (!v) {
        return JsonResult<std::string>::Fail(error);
    }
    if (!v->is_string()) {
        return Mismatch<std::string>(path, "string", *v);
    }
    return JsonResult<std::string>::Ok(v->get<std::string>());
}

JsonResult<const json*> Json::GetObject(const json& root, std::string_view path) {
    std::string error;
    const json* v = Walk(root, path, &error);
    if (!v) {
        return JsonResult<const json*>::Fail(error);
    }
    if (!v->is_object()) {
        return Mismatch<const json*>(path, "object", *v);
    }
    return JsonResult<const json*>::Ok(v);
}

JsonResult<const json*> Json::GetArray(const json& root, std::string_view path) {
    std::string error;
    const json* v = Walk(root, path, &error);
    if (!v) {
        return JsonResult<const json*>::Fail(error);
    }
    if (!v->is_array()) {
        return Mismatch<const json*>(path, "array", *v);
    }
    return JsonResult<const json*>::Ok(v);
}

const char* Json::KindName(const json& value) {
    switch (value.type()) {
    case json::value_t::object:
        return "object";
    case json::value_t::array:
        return "array";
    case json::value_t::string:
        return "string";
    // Both storage forms share one name, so error texts do not show how the library holds an
    // integer.
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "integer";
    case json::value_t::number_float:
        return "number";
    case json::value_t::boolean:
        return "boolean";
    case json::value_t::null:
        return "null";
    // Covers the library's remaining kinds, binary and discarded values.
    default:
        return "binary";
    }
}

std::optional<std::string> Json::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this insertion sets the fail bit on `text`, which is not tested, so the
    // result is an empty string rather than nothing.
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(text).str();
}

bool Json::WriteFile(const std::filesystem::path& file, std::string_view text, std::string& error) {
    // The temporary file sits in the same directory as the target, because rename cannot move a
    // file to another file system.
    const std::string temporary = file.string() + ".tmp";
    // O_TRUNC clears what an interrupted earlier write may have left. A newly created file is open
    // to its owner only, and after the rename the target carries the temporary file's permissions.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const auto fail = [&](const char* step) {
        error = temporary + ": " + step + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    };
    // write may take fewer bytes than offered, so the loop resumes at `written`; an interrupted
    // call is repeated. Empty text skips the loop and produces an empty file.
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return fail("writing");
        }
        written += static_cast<size_t>(n);
    }
    // Flushing comes before the rename; otherwise a crash could leave the new name pointing at
    // contents that had not reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("flushing");
    }
    // The descriptor is not closed a second time on failure, since Linux releases it even when
    // close reports an error, and the number may already be in use again.
    if (::close(fd) != 0) {
        return fail("closing");
    }
    // rename swaps the name in one step, so a program opening the file gets the old contents or
    // the complete new ones.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail("replacing the file");
    }
    return true;
}

std::optional<nlohmann::json> Json::ReadObjectFile(const std::filesystem::path& file, std::string& error) {
    const std::string where = file.string();
    const std::optional<std::string> text = ReadFile(file);
    if (!text) {
        error = where + ": cannot be read";
        return std::nullopt;
    }
    // An empty file gets this far, since ReadFile returns it as empty text, and then fails as a
    // parse error rather than as unreadable.
    auto parsed = Parse(*text);
    if (!parsed) {
        error = where + ": " + parsed.Error();
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        error = where + ": (root): expected object, found " + KindName(*parsed);
        return std::nullopt;
    }
    // Calling Value on an rvalue picks the overload that moves, so the document is not copied.
    return std::move(parsed).Value();
}

} // namespace platform
