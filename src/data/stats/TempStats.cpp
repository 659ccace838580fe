/*
 * Holds one borrowed table pointer that Initialize sets and Shutdown clears; the inherited typed
 * accessors reach it through Table().
 */
#include "data/stats/TempStats.h"

#include <stdexcept>

namespace stompix {

namespace {
StatDictionary*& Slot() {
    static StatDictionary* stats = nullptr;
    return stats;
}
} // namespace

vantor::VanLog TempStats::Log("PlayerStats", vantor::DebugLevels::Info);

void TempStats::Initialize(StatDictionary& stats) {
    Slot() = &stats;
}
bool TempStats::IsInitialized() {
    return Slot() != nullptr;
}
void TempStats::Shutdown() {
    Slot() = nullptr;
}

// Throws rather than dereferencing null, both before Initialize and after Shutdown.
StatDictionary& TempStats::Table() {
    if (Slot() == nullptr) {
        throw std::logic_error("TempStats: used before Initialize");
    }
    return *Slot();
}

} // namespace stompix
