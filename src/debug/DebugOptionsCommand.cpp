/*
 * Checks, applies and lists debug options from text commands, running engine frames itself while
 * the work they start is still going on. Commands pass through parsing, a wait for options about
 * to become available, a refusal step and then application in order, so a command refused early
 * leaves the earlier ones unapplied too. Buttons that report an outcome answer through callbacks
 * into shared slots, which are read once the frames have ended. Exit code 2 means a command could
 * not be read, 1 that one was unavailable or failed, and 0 that neither happened.
 */
#include "debug/DebugOptionsCommand.h"

#include "platform/http/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace stompix {

// A heading is written whenever the category differs from the previous option's, so each category
// gets a single heading only if Sorted() keeps its options together.
std::vector<std::string> DebugOptionsCommand::ListLines(const platform::DebugOptionRegistry& registry) {
    std::vector<std::string> lines;
    const std::string* category = nullptr;
    for (const platform::DebugOption* option : registry.Sorted()) {
        if (!category || *category != option->category) {
            category = &option->category;
            lines.push_back("[" + option->category + "]");
        }
        std::string head = "  " + option->displayName;
        if (option->displayName != option->name) {
            head += " (" + option->name + ")";
        }
        if (option->kind == platform::DebugOptionKind::Button) {
            lines.push_back(head + " [button]");
            continue;
        }
        const std::string value = platform::DebugOptionRegistry::ValueText(*option);
        head += " = ";
        // Continuation lines are padded to the width of the head. For an option "Speed" the head "
        // Speed = " is 10 characters, so the value "a\n\nb" gives "  Speed = a", an empty line
        // without padding, and "b" after 10 spaces. An empty value still yields the head line.
        const std::string indent(head.size(), ' ');
        size_t start = 0;
        bool first = true;
        while (true) {
            const size_t end = value.find('\n', start);
            const std::string part =
                value.substr(start, end == std::string::npos ? std::string::npos : end - start);
            lines.push_back(first ? head + part : part.empty() ? std::string() : indent + part);
            first = false;
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    return lines;
}

namespace {

using Clock = std::chrono::steady_clock;

// Runs frames of real time while `more` holds, until the deadline or the game quits. A backend
// call's routine sends in a later frame and handles the answer in the frame after it arrived, so
// frames go on until nothing is in flight for two frames in a row.
void RunFrames(platform::Engine& engine, const std::function<bool()>& more, Clock::time_point deadline) {
    // May be null; every pass then counts as quiet and only `more`, the deadline or a quit decides
    // the end.
    platform::HttpClient* http = platform::HttpClient::Current();
    auto last = Clock::now();
    int quietFrames = 0;
    while (!engine.QuitRequested() && Clock::now() < deadline) {
        if (http && http->ActiveCount() > 0) {
            http->WaitForActivity(16);
            quietFrames = 0;
        } else {
            ++quietFrames;
        }
        // The first quiet pass only counts to 1, so at least one frame runs even when `more` is
        // false from the start, unless the deadline or a quit comes first. A request sent in that
        // frame sets the count back to 0.
        if (quietFrames >= 2 && !more()) {
            break;
        }
        const auto now = Clock::now();
        // The step is never below 1/60 s: a pass that took 2 ms still advances the engine by about
        // 16.7 ms. Engine time can therefore run ahead of the real clock that the deadline uses.
        engine.Frame(std::max(std::chrono::duration<float>(now - last).count(), 1.0f / 60.0f));
        last = now;
    }
}

// Counted from the moment of the call, so each of the two waits in Run has the full timeout to
// itself.
Clock::time_point Deadline() {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(DebugOptionsCommand::WorkTimeoutSeconds));
}

} // namespace

// Goes on after a bad command so that each one is reported. On false, `parsed` still holds the
// good ones, and callers must not apply them.
bool DebugOptionsCommand::Parse(const std::vector<std::string>& commands,
                                std::vector<platform::DebugOptionRegistry::Command>& parsed,
                                std::ostream& err) {
    bool good = true;
    for (const std::string& text : commands) {
        platform::DebugOptionRegistry::Command command;
        if (const auto r = platform::DebugOptionRegistry::Instance().Parse(text, command); r.ok) {
            parsed.push_back(command);
        } else {
            err << "stompix: " << r.text << '\n';
            good = false;
        }
    }
    err.flush();
    return good;
}

int DebugOptionsCommand::Check(const std::vector<std::string>& commands, std::ostream& err) {
    std::vector<platform::DebugOptionRegistry::Command> parsed;
    return Parse(commands, parsed, err) ? 0 : 2;
}

int DebugOptionsCommand::Run(platform::Engine& engine, const std::vector<std::string>& commands, bool list,
                             std::ostream& out, std::ostream& err) {
    using Registry = platform::DebugOptionRegistry;
    Registry& registry = Registry::Instance();

    // Every command is read and checked before any is applied: one bad command applies none.
    std::vector<Registry::Command> parsed;
    if (!Parse(commands, parsed, err)) {
        return 2;
    }

    // What cannot happen now is refused before anything happens, with the reason; an option that
    // is only waiting for its backend client to start is given some time first.
    const auto waiting = [&] {
        // Only options that are unavailable now but announce themselves as coming hold up the
        // wait; one without an availableSoon callback is refused without delay.
        return std::any_of(parsed.begin(), parsed.end(), [](const Registry::Command& c) {
            return !Registry::Unavailable(c).empty() && c.option->availableSoon && c.option->availableSoon();
        });
    };
    if (waiting()) {
        RunFrames(engine, waiting, Deadline());
    }
    bool unavailable = false;
    for (const Registry::Command& command : parsed) {
        if (const std::string why = Registry::Unavailable(command); !why.empty()) {
            err << "stompix: debug option '" << command.option->name << "' cannot be "
                << (command.action == Registry::Action::Press ? "pressed" : "set") << " now: " << why << '\n';
            unavailable = true;
        }
    }
    if (unavailable) {
        err.flush();
        return 1;
    }

    // Applied in the order given; a button whose work ends later is followed to its end.
    struct Pending {
        std::string name;
        // No value means no answer yet, an empty string success, and other text the reason for
        // failure. Ownership is shared with the callback, so an answer arriving after Run has
        // timed out and returned still writes to live memory.
        std::shared_ptr<std::optional<std::string>> failure;
    };
    std::vector<Pending> pending;
    bool pressed = false;
    for (const Registry::Command& command : parsed) {
        const platform::DebugOption& option = *command.option;
        if (command.action == Registry::Action::Press && option.pressWithOutcome) {
            auto failure = std::make_shared<std::optional<std::string>>();
            pending.push_back({option.name, failure});
            option.pressWithOutcome([failure](const std::string& why) { *failure = why; });
            out << option.name << " pressed\n";
        } else {
            out << registry.Apply(command).text << '\n';
        }
        pressed = pressed || command.action == Registry::Action::Press;
    }
    int exitCode = 0;
    // Buttons without an outcome get frames too: `pending` may be empty, and the run then ends
    // once requests have gone quiet. Commands that only set values run no frames here.
    if (pressed) {
        const auto unanswered = [&] {
            return std::any_of(pending.begin(), pending.end(),
                               [](const Pending& p) { return !p.failure->has_value(); });
        };
        RunFrames(engine, unanswered, Deadline());
        for (const Pending& p : pending) {
            if (!p.failure->has_value()) {
                err << "stompix: " << p.name << " failed: no answer within " << WorkTimeoutSeconds << " s\n";
                exitCode = 1;
            } else if (!p.failure->value().empty()) {
                err << "stompix: " << p.name << " failed: " << p.failure->value() << '\n';
                exitCode = 1;
            } else {
                out << p.name << " done\n";
            }
        }
    }

    // Listed last, so the values shown include what the commands have just changed.
    if (list) {
        for (const std::string& line : ListLines(registry)) {
            out << line << '\n';
        }
    }
    out.flush();
    err.flush();
    return exitCode;
}

} // namespace stompix
