#pragma once
// The debug panel's option registry. A game registers option containers: named groups of
// read-only values, editable integers and buttons, each with a category, a display name and an
// optional sort priority. The panel (windowed: the ImGui debug window; headless: the command
// line) lists and drives them through this registry only.
#include "platform/scene/StaticState.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class DebugOptionKind { ReadOnly, EditableInt, Button };

struct DebugOption {
    std::string category;
    std::string name;        // the member name; the command line addresses options by it
    std::string displayName; // shown by the panel
    int sortPriority = std::numeric_limits<int>::max(); // options without one come last, in order
    DebugOptionKind kind = DebugOptionKind::ReadOnly;
    std::function<std::string()> read; // ReadOnly and EditableInt: the current value as text
    std::function<int()> getInt;       // EditableInt
    std::function<void(int)> setInt;   // EditableInt
    std::function<void()> press;       // Button
};

class DebugOptionRegistry {
public:
    /// The registry of the running program.
    static DebugOptionRegistry& Instance();

    /// Adds a container's options; a container registered twice under one name is replaced.
    void Register(const std::string& container, std::vector<DebugOption> options);
    void Unregister(const std::string& container);
    void Clear();

    /// Every option, grouped by category in order of first appearance, then by sort priority
    /// (stable: equal priorities keep their registration order).
    std::vector<const DebugOption*> Sorted() const;
    /// The option with this member name or display name, or nullptr.
    const DebugOption* Find(const std::string& name) const;

    /// Reads, sets or presses one option from text ("Level", "Level=7", "ClearStoredPrefs").
    /// Returns a line describing the result, or an error text naming what was wrong.
    struct Result {
        bool ok;
        std::string text;
    };
    Result Apply(const std::string& command);

    /// The value of an option as text ("" for buttons).
    static std::string ValueText(const DebugOption& option);

    /// Forgets every container (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("DebugOptionRegistry", &ResetStatics);
    struct Container {
        std::string name;
        std::vector<DebugOption> options;
    };
    std::vector<Container> _containers;
};

} // namespace platform
