/*
 * Keeps named groups of debug options and runs text commands against them. A command goes through
 * Parse, which finds the option and checks the value without side effects, then through Apply,
 * which asks whether the option is usable now and calls its callbacks. Sorted, Find and a parsed
 * Command hand out pointers into the stored groups, so they hold only until the groups are next
 * changed by Register, Unregister or Clear.
 */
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
            // Replacing in place keeps the container's position, and with it the order of its
            // categories and of equal priorities in Sorted.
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
            // The index in this list is the category's rank. Options with categories B, A, B give
            // B rank 0 and A rank 1, so both B options come first.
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
            // The first match in registration order wins, whether it matches by name or by display
            // name, so an earlier option's display name hides a later option's member name.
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
    // The text reader has precedence over getInt, so an editable integer can show its value in its
    // own format.
    if (option.read) {
        return option.read();
    }
    if (option.getInt) {
        return std::to_string(option.getInt());
    }
    return "";
}

std::string DebugOptionRegistry::RangeText(const DebugOption& option) {
    return "from " + std::to_string(option.minValue) + " to " + std::to_string(option.maxValue);
}

DebugOptionRegistry::Result DebugOptionRegistry::Parse(const std::string& text, Command& command) const {
    const size_t eq = text.find('=');
    // Without '=' eq is npos and substr returns the whole text. Only the first '=' splits: "A=B=3"
    // looks for A with the value "B=3".
    const std::string name = text.substr(0, eq);
    const DebugOption* o = Find(name);
    if (!o) {
        return {false, "no debug option named '" + name + "'"};
    }
    command = {};
    command.option = o;
    if (eq == std::string::npos) {
        command.action = o->kind == DebugOptionKind::Button ? Action::Press : Action::Read;
        return {true, ""};
    }
    if (o->kind != DebugOptionKind::EditableInt || !o->setInt) {
        return {false, "debug option '" + o->name + "' cannot be set"};
    }
    const std::string value = text.substr(eq + 1);
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+') {
        ++first; // "+5" is a whole number too
    }
    long long number = 0;
    const auto [end, ec] = std::from_chars(first, last, number);
    // "12x" stops before the end, and a lone "+" yields an invalid argument; both are refused
    // here. A number too large for long long passes on, so that its error names the range instead.
    if (value.empty() || end != last || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return {false, "debug option '" + o->name + "' takes a whole number, not '" + value + "'"};
    }
    // On overflow from_chars leaves number at 0, which could lie within the range, so the error
    // code has to be tested as well.
    if (ec == std::errc::result_out_of_range || number < o->minValue || number > o->maxValue) {
        return {false, "debug option '" + o->name + "' takes a whole number " + RangeText(*o) + ", not '" +
                           value + "'"};
    }
    command.action = Action::Set;
    // The cast loses nothing, since number has just been checked against two int bounds.
    command.value = static_cast<int>(number);
    return {true, ""};
}

std::string DebugOptionRegistry::Unavailable(const Command& command) {
    if (!command.option || command.action == Action::Read || !command.option->unavailable) {
        return "";
    }
    return command.option->unavailable();
}

DebugOptionRegistry::Result DebugOptionRegistry::Apply(const Command& command) {
    const DebugOption* o = command.option;
    if (!o) {
        return {false, "no debug option"};
    }
    // Asked at apply time and not in Parse, because the answer can change between the two.
    if (const std::string why = Unavailable(command); !why.empty()) {
        return {false, "debug option '" + o->name + "' cannot be " +
                           (command.action == Action::Press ? "pressed" : "set") + " now: " + why};
    }
    switch (command.action) {
    case Action::Read:
        return {true, o->name + " = " + ValueText(*o)};
    case Action::Set:
        o->setInt(command.value);
        // Reads the value back after setting, so the text shows what the option now holds even if
        // its setter adjusted the number.
        return {true, o->name + " = " + ValueText(*o)};
    case Action::Press:
        if (o->press) {
            o->press();
        }
        return {true, o->name + " pressed"};
    }
    return {false, "no debug option"};
}

DebugOptionRegistry::Result DebugOptionRegistry::Apply(const std::string& text) {
    Command command;
    if (Result parsed = Parse(text, command); !parsed.ok) {
        return parsed;
    }
    return Apply(command);
}

} // namespace platform
