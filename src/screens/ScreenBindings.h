#pragma once
#include <stdexcept>
#include <utility>
#include <vector>
// Where the screens meet parts of the game that live outside them: the game loop and the
// fighters, the backend client and its tracking-authorization controller, connectivity,
// analytics and attribution, remote settings, sound and particle effects. Each owner fills in its
// entries when it starts (the game controller its insufficient-funds event, the player fighter
// its damage event, and so on); an entry left empty is skipped by the screens, so every screen
// also runs on its own, headless and in tests.
#include "platform/event/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/StaticState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace stompix {

struct ScreenBindings {
    /// GameController.InsufficientFundOccured: the coin counter shakes on it.
    static inline platform::Event<>* InsufficientFundOccured = nullptr;
    /// PlayerController.OnTakeDamage: the in-game panel flashes red on it.
    static inline platform::Event<>* PlayerTakeDamage = nullptr;

    /// The backend controller's UpdateRequired event.
    static inline platform::Event<>* UpdateRequired = nullptr;
    /// The tracking-authorization controller's IDFACustomUiAuthorizationInitiated event
    /// (openedAtStart, isInitial).
    static inline platform::Event<bool, bool>* IDFACustomUiAuthorizationInitiated = nullptr;
    /// The tracking-authorization controller's AuthorizationStatusChanged event (the status).
    static inline platform::Event<int>* AuthorizationStatusChanged = nullptr;
    /// VanGmIDFAController.RequestAuthorization(atStart, isInitial).
    static inline std::function<void(bool, bool)> RequestAuthorization;
    /// VanGmIDFAController.ExecuteCallback().
    static inline std::function<void()> ExecuteAuthorizationCallback;
    /// VanGm.DoAfterInitialized: runs the action now when the backend client is ready, otherwise
    /// once it is. Unset: the action runs at once.
    static inline std::function<void(std::function<void()>)> DoAfterBackendInitialized;
    /// VanGm.Config.AbTestId and AbTestGroup.
    static inline std::function<int()> AbTestId;
    static inline std::function<int()> AbTestGroup;
    /// VanGm.OpenStorePage: the app's store page (the update-required popup's OK button).
    static inline std::function<void()> OpenStorePage;

    /// The connectivity checker's StatusChanged event (true: a connection is available).
    static inline platform::Event<bool>* ConnectivityStatusChanged = nullptr;

    /// A remote string's current value for a remote-settings key, or the default when the
    /// setting is absent. Unset: the default.
    static inline std::function<std::string(const std::string& key, const std::string& defaultValue)>
        RemoteString;

    /// Parameters of an analytics event (whole numbers or text), in the order they were written:
    /// a design event's name depends on it.
    struct AnalyticsParams : std::vector<std::pair<std::string, std::variant<int64_t, std::string>>> {
        using vector::vector;
        /// The value under `key`; throws std::out_of_range when there is none.
        const std::variant<int64_t, std::string>& at(const std::string& key) const {
            for (const auto& [k, v] : *this) {
                if (k == key) {
                    return v;
                }
            }
            throw std::out_of_range("no analytics parameter " + key);
        }
    };
    /// The analytics fan-out's event with parameters (name, no value to sum, parameters).
    static inline std::function<void(const std::string&, const AnalyticsParams&)> AnalyticsEvent;
    /// The attribution service's event with string values.
    static inline std::function<void(const std::string&, const std::map<std::string, std::string>&)>
        AttributionEvent;

    /// The engine's master audio volume, 0 to 1.
    static inline std::function<void(float)> SetMasterVolume;
    /// Plays a particle effect object (with its children).
    static inline std::function<void(platform::GameObject&)> PlayParticle;

    /// Clears every entry (with the rest of the process-wide state).
    static void Reset();

private:
    static inline const bool _staticReset = platform::StaticState::Register("ScreenBindings", &Reset);
};

} // namespace stompix
