/*
 * Routes preference access to the bound store, or to an in-memory one made on first need.
 */
#include "platform/prefs/Prefs.h"

#include "platform/log/Log.h"

#include <memory>

namespace platform {

namespace {
PrefsStore* g_store = nullptr;
std::unique_ptr<PrefsStore> g_standIn;
} // namespace

void Prefs::Bind(PrefsStore* store) {
    g_store = store;
}

bool Prefs::IsBound() {
    return g_store != nullptr;
}

PrefsStore& Prefs::Store() {
    if (g_store) {
        return *g_store;
    }
    // Made once and kept, so the warning appears once; Bind copies none of its values.
    if (!g_standIn) {
        Log::Warning("Stored preferences used before a store was opened; these values live in memory only");
        g_standIn = PrefsStore::OpenInMemory();
    }
    return *g_standIn;
}

} // namespace platform
