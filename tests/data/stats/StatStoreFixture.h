#pragma once
// A stat store on a real SQLite file in a temporary folder, bound as the process's stored
// preferences. Reopen() closes and reopens the file as a restart does.
#include "data/stats/PlayerStats.h"
#include "data/stats/TempStats.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class StatStoreTest : public ::testing::Test {
protected:
    StatStoreTest() { Reopen(); }
    ~StatStoreTest() override {
        stompix::PlayerStats::Shutdown();
        stompix::TempStats::Shutdown();
        platform::Prefs::Bind(nullptr);
    }

    std::filesystem::path File() const { return dir / platform::PrefsStore::FileName; }

    /// Forgets the store's state and reopens the preferences file.
    void Reopen() {
        stompix::PlayerStats::Shutdown();
        platform::Prefs::Bind(nullptr);
        store.reset();
        store = platform::PrefsStore::Open(File());
        platform::Prefs::Bind(store.get());
    }

    /// A second connection to the same file: what the device holds right now.
    std::unique_ptr<platform::PrefsStore> Device() const { return platform::PrefsStore::Open(File()); }

    TempDir dir;
    std::unique_ptr<platform::PrefsStore> store;
};

} // namespace testsupport
