/*
 * Keeps a process-wide list of reset functions and runs them in registration order, so static
 * state can be put back in one call.
 */
#include "platform/scene/StaticState.h"

#include <algorithm>

namespace platform {

namespace {

struct Entry {
    const char* owner;
    StaticState::ResetFunction reset;
};

// Built on first use: registrations run during static initialisation, in any order.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

bool StaticState::Register(const char* owner, ResetFunction reset) {
    std::vector<Entry>& entries = Entries();
    // Duplicates are judged by function alone, so the first owner name stays. The name is stored
    // as a pointer and must outlive the list.
    if (std::none_of(entries.begin(), entries.end(), [reset](const Entry& e) { return e.reset == reset; })) {
        entries.push_back({owner, reset});
    }
    return true;
}

void StaticState::ResetAll() {
    for (const Entry& e : Entries()) {
        e.reset();
    }
}

std::vector<std::string> StaticState::Owners() {
    std::vector<std::string> owners;
    for (const Entry& e : Entries()) {
        owners.emplace_back(e.owner);
    }
    return owners;
}

} // namespace platform
