#pragma once
// Where the stored data directory lives beyond this process. On the desktop it is a folder on
// disk and there is nothing to do. In the browser the directory is a file system in memory that
// is copied to the page's IndexedDB: after every committed write of the stored preferences (a
// save pass of the stats is one transaction, so one copy) and at once when the page is hidden,
// so that a reload or a closed tab loses nothing older than the last save pass. Copies do not
// overlap: a change during a copy is copied by the next. Main thread only.
namespace platform {

class StoredData {
public:
    /// Stored data has changed; the browser copies it soon (after the current frame's work).
    static void Changed();
    /// Starts a copy now (the page is being hidden or closed).
    static void PersistNow();
    /// Copies that reached the browser's storage since start (always 0 on the desktop).
    static int PersistedCount();
};

} // namespace platform
