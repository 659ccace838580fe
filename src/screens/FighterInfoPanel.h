#pragma once
// One side of the face-off screen: a fighter's name, power and speed (whole numbers).
#include "platform/scene/Component.h"
#include "platform/ui/Label.h"
#include "screens/FighterInfo.h"

namespace stompix {

class FighterInfoPanel : public platform::Component {
public:
    void Bind(platform::Label* nameField, platform::Label* powerField, platform::Label* speedField);

    /// Name, power and speed labels from `data`.
    void Initialize(const FighterInfo& data);
    /// The value truncated to an integer, as text.
    void SetPower(float value);
    void SetSpeed(float value);
    void SetName(const std::string& name);
    void Dispose() {}

private:
    platform::Ref<platform::Label> _nameField;
    platform::Ref<platform::Label> _powerField;
    platform::Ref<platform::Label> _speedField;
};

} // namespace stompix
