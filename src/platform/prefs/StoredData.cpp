#include "platform/prefs/StoredData.h"

namespace platform {

// The data directory is on disk: every committed write is already there.
void StoredData::Changed() {}

void StoredData::PersistNow() {}

int StoredData::PersistedCount() {
    return 0;
}

} // namespace platform
