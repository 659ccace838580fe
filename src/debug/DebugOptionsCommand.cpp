/*
 * Applies debug-option commands through the registry, lets the engine finish what a pressed button
 * began, and prints the options. Run works in that order, so the listing shows the values left
 * after the commands and the extra frames. ListLines only reads the registry and builds the text
 * that Run prints.
 */
#include "debug/DebugOptionsCommand.h"

#include "platform/http/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace stompix {

std::vector<std::string> DebugOptionsCommand::ListLines(const platform::DebugOptionRegistry& registry) {
    std::vector<std::string> lines;
    // Points into the option last seen. A heading is added only when the category changes, so
    // Sorted() has to keep a category's options adjacent or its heading would repeat.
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
        // As wide as the head, so later lines align under the value: head "  X = " with value
        // "a\nb" gives "  X = a", then six spaces and "b". An empty later line stays empty instead
        // of carrying the indent.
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

int DebugOptionsCommand::Run(platform::Engine& engine, const std::vector<std::string>& commands, bool list,
                             std::ostream& out, std::ostream& err) {
    platform::DebugOptionRegistry& registry = platform::DebugOptionRegistry::Instance();
    int exitCode = 0;
    bool pressed = false;
    for (const std::string& command : commands) {
        const platform::DebugOptionRegistry::Result result = registry.Apply(command);
        if (result.ok) {
            out << result.text << '\n';
            const platform::DebugOption* option = registry.Find(command);
            // Stays true once set, so a single wait after the loop covers every button in the run.
            pressed = pressed || (option && option->kind == platform::DebugOptionKind::Button);
        } else {
            err << "stompix: " << result.text << '\n';
            exitCode = 2;
        }
    }

    // A pressed button may have started a backend call: its routine sends in a later frame and
    // handles the answer in the frame after the answer arrived.
    if (pressed) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::duration<double>(WorkTimeoutSeconds);
        platform::HttpClient* http = platform::HttpClient::Current();
        auto last = Clock::now();
        int quietFrames = 0;
        // Two quiet frames in a row are needed: a call sent during the first is seen on the next
        // turn and resets the count, and an answer that has just arrived still gets frames to be
        // handled in. The deadline is checked only between frames.
        while (!engine.QuitRequested() && quietFrames < 2 && Clock::now() < deadline) {
            if (http && http->ActiveCount() > 0) {
                http->WaitForActivity(16);
                quietFrames = 0;
            } else {
                ++quietFrames;
            }
            const auto now = Clock::now();
            // The step is at least 1/60 s, so frames that run back to back still advance game
            // time.
            engine.Frame(std::max(std::chrono::duration<float>(now - last).count(), 1.0f / 60.0f));
            last = now;
        }
    }

    if (list) {
        for (const std::string& line : ListLines(registry)) {
            out << line << '\n';
        }
    }
    out.flush();
    return exitCode;
}

} // namespace stompix
