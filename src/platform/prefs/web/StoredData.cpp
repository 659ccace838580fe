#include "platform/prefs/StoredData.h"

#include <emscripten.h>

namespace platform {
namespace {

// clang-format off
// The page mounts IndexedDB's file system at the data directory before the game starts
// (Module.stompixDataDir); FS.syncfs(false) copies what changed into IndexedDB.
EM_JS(void, stompix_persist, (int now), {
    if (!Module.stompixDataDir) {
        return; // not a page (the headless game under node writes to disk)
    }
    const state = Module.stompixPersist || (Module.stompixPersist = { running: false, again: false, done: 0, timer: 0 });
    const run = function() {
        state.timer = 0;
        if (state.running) {
            state.again = true;
            return;
        }
        state.running = true;
        FS.syncfs(false, function(error) {
            state.running = false;
            if (error) {
                err("Stored data could not be copied to IndexedDB: " + error);
            } else {
                state.done++;
            }
            if (state.again) {
                state.again = false;
                run();
            }
        });
    };
    if (now) {
        if (state.timer) {
            clearTimeout(state.timer);
        }
        run();
    } else if (!state.timer) {
        state.timer = setTimeout(run, 0);
    }
});

EM_JS(int, stompix_persisted_count, (), {
    return Module.stompixPersist ? Module.stompixPersist.done : 0;
});
// clang-format on

} // namespace

void StoredData::Changed() {
    stompix_persist(0);
}

void StoredData::PersistNow() {
    stompix_persist(1);
}

int StoredData::PersistedCount() {
    return stompix_persisted_count();
}

} // namespace platform
