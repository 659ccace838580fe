#pragma once
// Process-wide access to the stored preferences, named as game code expects. The program opens a
// PrefsStore at start-up and binds it here; code then calls Prefs::SetInt(...) and friends.
#include "platform/prefs/PrefsStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Prefs {
public:
    /// Makes `store` the process-wide store (not owned; it must outlive the binding). nullptr
    /// unbinds. Until a store is bound, calls go to an in-memory store and the first one logs a
    /// warning, so nothing written before start-up finished is mistaken for stored.
    static void Bind(PrefsStore* store);
    /// The bound store (or the in-memory stand-in described above).
    static PrefsStore& Store();
    /// True when a store is bound.
    static bool IsBound();

    /// The operations of PrefsStore on the bound store; see there for the contracts.
    static bool SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Store().SetString(key, value);
    }
    static bool SetLong(std::string_view key, int64_t value) { return Store().SetLong(key, value); }
    static bool SetBool(std::string_view key, bool value) { return Store().SetBool(key, value); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0) {
        return Store().GetLong(key, defaultValue);
    }
    static bool GetBool(std::string_view key, bool defaultValue = false) {
        return Store().GetBool(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static bool DeleteAll() { return Store().DeleteAll(); }
    static void Save() { Store().Save(); }
    static bool Batch(const std::function<void()>& writes) { return Store().Batch(writes); }

    /// A transaction scope on the store bound when it is created (see PrefsStore::Transaction).
    class Transaction : public PrefsStore::Transaction {
    public:
        Transaction() : PrefsStore::Transaction(Prefs::Store()) {}
    };
};

} // namespace platform
