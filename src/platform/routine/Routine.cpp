#include "platform/routine/Routine.h"

#include "platform/log/Log.h"

#include <exception>
#include <string>

namespace platform {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine ") + function + " failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string("Routine ") + function + " failed with an unknown exception");
    }
}

bool Routine::MoveNext() {
    if (!_handle || _handle.done()) {
        return false;
    }
    _handle.resume();
    return !_handle.done();
}

namespace {

// Splits "R ns::Class::Name(args) const" into its qualified name "ns::Class::Name", skipping
// template arguments and parameter lists so that "::" inside them does not count.
std::string_view QualifiedName(std::string_view f) {
    int depth = 0;
    size_t start = 0;
    size_t end = f.size();
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (c == '(' && depth == 0) {
            end = i;
            break;
        } else if (c == ' ' && depth == 0) {
            start = i + 1; // the return type ends at the last top-level space before '('
        }
    }
    return f.substr(start, end - start);
}

// The last two "::"-separated parts of a qualified name, at template depth 0.
void LastTwo(std::string_view q, std::string_view& owner, std::string_view& name) {
    int depth = 0;
    size_t last = std::string_view::npos;
    size_t prev = std::string_view::npos;
    for (size_t i = 0; i + 1 < q.size(); ++i) {
        if (q[i] == '<') {
            ++depth;
        } else if (q[i] == '>') {
            --depth;
        } else if (depth == 0 && q[i] == ':' && q[i + 1] == ':') {
            prev = last;
            last = i;
            ++i;
        }
    }
    if (last == std::string_view::npos) {
        owner = {};
        name = q;
        return;
    }
    name = q.substr(last + 2);
    const size_t ownerStart = prev == std::string_view::npos ? 0 : prev + 2;
    owner = q.substr(ownerStart, last - ownerStart);
}

// The text inside the top-level parameter list of "R ns::Class::Name(args) const".
std::string_view ParameterList(std::string_view f) {
    int angle = 0;
    size_t open = std::string_view::npos;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '<') {
            ++angle;
        } else if (f[i] == '>') {
            --angle;
        } else if (f[i] == '(' && angle == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos) {
        return {};
    }
    int parens = 0;
    for (size_t i = open; i < f.size(); ++i) {
        if (f[i] == '(') {
            ++parens;
        } else if (f[i] == ')' && --parens == 0) {
            return f.substr(open + 1, i - open - 1);
        }
    }
    return {};
}

bool IsNamespaceLike(std::string_view owner) {
    // A free function in a namespace: the owner is a namespace, which the signature cannot tell
    // apart from a class. Namespaces of this code base are lower case; classes are PascalCase.
    return owner.empty() || !(owner[0] >= 'A' && owner[0] <= 'Z');
}

// "src/flow/SpawnController.cpp" -> "SpawnController"; empty when the stem is not a class name.
[[maybe_unused]] std::string_view ClassOfFile(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view stem = slash == std::string_view::npos ? path : path.substr(slash + 1);
    stem = stem.substr(0, stem.find('.'));
    return IsNamespaceLike(stem) ? std::string_view{} : stem;
}

} // namespace

std::string_view Routine::DefiningClass() const {
    if constexpr (!compat::kFullFunctionNames) {
        // The function name is plain ("Wave"): every routine of this code base is a member of
        // the class its source file is named after, so the file's stem names it.
        return _handle ? ClassOfFile(_handle.promise().file) : std::string_view{};
    }
    std::string_view owner;
    std::string_view name;
    LastTwo(QualifiedName(Function()), owner, name);
    if (IsNamespaceLike(owner)) {
        return {};
    }
    const size_t t = owner.find('<');
    return t == std::string_view::npos ? owner : owner.substr(0, t);
}

std::string_view Routine::Parameters() const {
    return ParameterList(Function());
}

std::string_view Routine::Name() const {
    std::string_view owner;
    std::string_view name;
    LastTwo(QualifiedName(Function()), owner, name);
    return name;
}

} // namespace platform
