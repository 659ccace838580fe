#pragma once
// A value bound to one remote-settings key with a default: it starts as the default and takes
// the remote value whenever remote settings arrive. Creating one creates the remote-settings
// provider if it does not exist yet. Main thread only; not copyable (it is subscribed).
#include "foundation/VanLog.h"
#include "platform/event/Event.h"

#include <memory>
#include <string>

namespace vantor {

class VanGmRemoteSettings;

class RemoteVariable {
public:
    virtual ~RemoteVariable();
    RemoteVariable(const RemoteVariable&) = delete;
    RemoteVariable& operator=(const RemoteVariable&) = delete;

    /// Raised after the value was updated from settings.
    platform::Event<> ValueUpdated;
    /// The value has come from settings at least once.
    bool IsUpdated() const { return _isUpdated; }
    const std::string& RemoteKey() const { return _remoteKey; }

    /// ConvertToString().
    virtual std::string ToString() const { return ConvertToString(); }
    /// The value as text.
    virtual std::string ConvertToString() const = 0;
    /// Reads the value from the provider.
    virtual void UpdateValue() = 0;
    operator std::string() const { return ConvertToString(); }

    /// Nothing before settings arrived; for a key the settings lack, the error line
    /// "Key: '<key>' does not exist in VanRemoteSettings." and the value stays; otherwise
    /// UpdateValue(), IsUpdated and ValueUpdated. The flag is not used.
    void TryUpdateValue(bool isSuccess);

protected:
    explicit RemoteVariable(std::string remoteKey);
    /// Called at the end of each typed constructor (when the value is in place): for a key that
    /// is not empty, TryUpdateValue at once and on every RemoteSettingsReceived.
    void Bind();
    /// The provider, or nullptr once VanGm::Reset ended it.
    VanGmRemoteSettings* Provider() const;

    VanLog _log{"RemoteVariable", DebugLevels::Info};

private:
    std::string _remoteKey;
    bool _isUpdated = false;
    std::weak_ptr<VanGmRemoteSettings> _provider;
    platform::EventToken _token;
};

} // namespace vantor
