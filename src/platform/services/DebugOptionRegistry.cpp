#include "platform/services/DebugOptionRegistry.h"

#include <algorithm>
#include <charconv>

namespace platform {

DebugOptionRegistry& DebugOptionRegistry::Instance() {
    static DebugOptionRegistry registry;
    return registry;
}

void DebugOptionRegistry::ResetStatics() {
    Instance().Clear();
}

void DebugOptionRegistry::Register(const std::string& container, std::vector<DebugOption> options) {
    for (auto& c : _containers) {
        if (c.name == container) {
            c.options = std::move(options);
            return;
        }
    }
    _containers.push_back({container, std::move(options)});
}

void DebugOptionRegistry::Unregister(const std::string& container) {
    std::erase_if(_containers, [&](const Container& c) { return c.name == container; });
}

void DebugOptionRegistry::Clear() {
    _containers.clear();
}

std::vector<const DebugOption*> DebugOptionRegistry::Sorted() const {
    std::vector<std::string> categories;
    std::vector<const DebugOption*> all;
    for (const auto& c : _containers) {
        for (const auto& o : c.options) {
            if (std::find(categories.begin(), categories.end(), o.category) == categories.end()) {
                categories.push_back(o.category);
            }
            all.push_back(&o);
        }
    }
    auto rank = [&](const DebugOption* o) {
        return std::find(categories.begin(), categories.end(), o->category) - categories.begin();
    };
    std::stable_sort(all.begin(), all.end(), [&](const DebugOption* a, const DebugOption* b) {
        const auto ra = rank(a);
        const auto rb = rank(b);
        return ra != rb ? ra < rb : a->sortPriority < b->sortPriority;
    });
    return all;
}

const DebugOption* DebugOptionRegistry::Find(const std::string& name) const {
    for (const auto& c : _containers) {
        for (const auto& o : c.options) {
            if (o.name == name || o.displayName == name) {
                return &o;
            }
        }
    }
    return nullptr;
}

std::string DebugOptionRegistry::ValueText(const DebugOption& option) {
    if (option.kind == DebugOptionKind::Button) {
        return "";
    }
    if (option.read) {
        return option.read();
    }
    if (option.getInt) {
        return std::to_string(option.getInt());
    }
    return "";
}

DebugOptionRegistry::Result DebugOptionRegistry::Apply(const std::string& command) {
    const size_t eq = command.find('=');
    const std::string name = command.substr(0, eq);
    const DebugOption* o = Find(name);
    if (!o) {
        return {false, "no debug option named '" + name + "'"};
    }
    if (eq == std::string::npos) {
        if (o->kind == DebugOptionKind::Button) {
            if (o->press) {
                o->press();
            }
            return {true, o->name + " pressed"};
        }
        return {true, o->name + " = " + ValueText(*o)};
    }
    if (o->kind != DebugOptionKind::EditableInt || !o->setInt) {
        return {false, "debug option '" + o->name + "' cannot be set"};
    }
    const std::string text = command.substr(eq + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return {false, "debug option '" + o->name + "' takes a whole number, not '" + text + "'"};
    }
    o->setInt(value);
    return {true, o->name + " = " + ValueText(*o)};
}

} // namespace platform
