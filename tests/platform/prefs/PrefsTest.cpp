/*
 * Tests the static preferences facade bound to a file store, and the choice and creation of the
 * data folder. The facade and the folder path are process-wide state, so the tests that change
 * them put them back: the store is unbound and the earlier path is set again. Environment
 * variables are changed through scoped guards, because the default folder follows them and later
 * tests must not see the changes.
 */
#include "platform/prefs/Prefs.h"

#include "platform/prefs/DataDir.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using platform::DataDir;
using platform::Prefs;
using platform::PrefsStore;

TEST(Prefs, FacadeUsesTheBoundStore) {
    testsupport::TempDir dir;
    auto store = PrefsStore::Open(dir / PrefsStore::FileName);
    Prefs::Bind(store.get());
    EXPECT_TRUE(Prefs::IsBound());
    // This is 2^53 + 1, the first whole number a double cannot hold. A store that passed longs
    // through a double would give back 9007199254740992.
    Prefs::SetLong("gmPlayerId", 9007199254740993LL);
    {
        Prefs::Transaction t;
        Prefs::SetBool("gmIsFirstTime", false);
        EXPECT_TRUE(t.Commit());
    }
    EXPECT_EQ(store->GetLong("gmPlayerId"), 9007199254740993LL);
    EXPECT_TRUE(Prefs::HasKey("gmIsFirstTime"));
    Prefs::Bind(nullptr);
    EXPECT_FALSE(Prefs::IsBound());
}

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        // A null value means unset. The final 1 makes setenv replace a value that already exists.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // guard. The string literals used here do.
    const char* _name;
    std::optional<std::string> _old;
};

} // namespace

TEST(DataDir, DefaultFollowsXdgThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DataDir::Default(), "/srv/data/stompix");
    }
    {
        // A relative XDG_DATA_HOME is invalid and ignored.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(DataDir::Default(), "/home/player/.local/share/stompix");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataDir::Default(), "/home/player/.local/share/stompix");
    // A second guard on HOME. Guards unwind in reverse, so this one puts back /home/player before
    // the first restores the value from outside the test.
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_TRUE(DataDir::Default().empty());
}

TEST(DataDir, PrepareCreatesTheFolderAndReportsFailure) {
    testsupport::TempDir dir;
    auto saved = DataDir::Path();
    {
        ScopedEnv xdg("XDG_DATA_HOME", dir.Path().c_str());
        auto made = DataDir::Prepare();
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, dir / "stompix");
        EXPECT_TRUE(std::filesystem::is_directory(*made));
        EXPECT_EQ(DataDir::Path(), *made);
    }
    auto nested = DataDir::Prepare(dir / "a" / "b" / "");
    ASSERT_TRUE(nested);
    EXPECT_EQ(*nested, dir / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(*nested));

    // A plain file where a parent folder is needed makes creation fail. The failure must log one
    // line and leave the path of the last good Prepare in place.
    std::ofstream(dir / "plain-file") << "x";
    testsupport::LogCapture log;
    EXPECT_FALSE(DataDir::Prepare(dir / "plain-file" / "sub"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(DataDir::Path(), *nested);
    DataDir::Set(saved);
}
