#pragma once
// The debug panel's option registry. A game registers option containers: named groups of
// read-only values, editable integers and buttons, each with a category, a display name and an
// optional sort priority. The panel (windowed: the ImGui debug window; headless: the command
// line) lists and drives them through this registry only.
//
// An option also says what it takes and when it can be used: an editable integer its range, any
// option why it cannot be set or pressed now (the backend it needs is not running), and a button
// whose work ends later (a backend call) how that work ended, so that nothing reports success
// for an action that did not happen.
#include "platform/scene/StaticState.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class DebugOptionKind { ReadOnly, EditableInt, Button };

struct DebugOption {
    /// What a button's work came to: "" when it was done, otherwise why it was not.
    using Outcome = std::function<void(const std::string& failure)>;

    std::string category;
    std::string name;        // the member name; the command line addresses options by it
    std::string displayName; // shown by the panel
    int sortPriority = std::numeric_limits<int>::max(); // options without one come last, in order
    DebugOptionKind kind = DebugOptionKind::ReadOnly;
    std::function<std::string()> read; // ReadOnly and EditableInt: the current value as text
    std::function<int()> getInt;       // EditableInt
    std::function<void(int)> setInt;   // EditableInt
    std::function<void()> press;       // Button
    /// EditableInt: the values it takes; any other is refused, naming the range.
    int minValue = std::numeric_limits<int>::min();
    int maxValue = std::numeric_limits<int>::max();
    /// Why the option cannot be set or pressed now, "" when it can (unset: always can).
    std::function<std::string()> unavailable;
    /// Whether an unavailable option may become available by itself soon (a backend client that
    /// is still starting), so that a caller may wait a while before giving up.
    std::function<bool()> availableSoon;
    /// Button whose work ends later: pressed with a callback that hears how it ended. `press`
    /// stays the plain press (what the windowed panel does).
    std::function<void(Outcome)> pressWithOutcome;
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

    enum class Action { Read, Set, Press };
    /// One command, read from text and checked: its option, what it does and the value to set.
    struct Command {
        const DebugOption* option = nullptr;
        Action action = Action::Read;
        int value = 0;
    };
    /// A line describing a result, or an error text naming what was wrong.
    struct Result {
        bool ok;
        std::string text;
    };

    /// Reads a command ("Level", "Level=7", "ClearStoredPrefs") and checks it without applying
    /// it: the option exists, can be set when a value is given, and the value is a whole number
    /// within the option's range. The error text names what is wrong.
    Result Parse(const std::string& text, Command& command) const;
    /// Why a set or press cannot happen now ("" when it can; reads always can).
    static std::string Unavailable(const Command& command);
    /// Applies a parsed command: the value read, set (and read back) or the button pressed; an
    /// unavailable set or press is refused with the reason and changes nothing.
    Result Apply(const Command& command);
    /// Parse, then Apply.
    Result Apply(const std::string& text);

    /// The value of an option as text ("" for buttons).
    static std::string ValueText(const DebugOption& option);
    /// "from MIN to MAX" for an editable integer.
    static std::string RangeText(const DebugOption& option);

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
