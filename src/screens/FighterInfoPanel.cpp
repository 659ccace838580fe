/*
 * Writes a fighter's stats to three labels, dropping the fraction of the numbers; a label that is
 * not there is skipped, so a partly wired panel still shows the rest.
 */
#include "screens/FighterInfoPanel.h"

#include <cmath>

namespace stompix {
namespace {
// Cuts toward zero: 12.9 gives "12" and -0.5 gives "0". The value must be finite and fit a long
// long, or the cast is undefined.
std::string WholeNumber(float value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}
} // namespace

void FighterInfoPanel::Bind(platform::Label* nameField, platform::Label* powerField,
                            platform::Label* speedField) {
    _nameField = nameField;
    _powerField = powerField;
    _speedField = speedField;
}

void FighterInfoPanel::Initialize(const FighterInfo& data) {
    SetPower(data.Power);
    SetSpeed(data.Speed);
    SetName(data.Name);
}

void FighterInfoPanel::SetPower(float value) {
    if (platform::Label* label = _powerField.Get()) {
        label->SetText(WholeNumber(value));
    }
}

void FighterInfoPanel::SetSpeed(float value) {
    if (platform::Label* label = _speedField.Get()) {
        label->SetText(WholeNumber(value));
    }
}

void FighterInfoPanel::SetName(const std::string& name) {
    if (platform::Label* label = _nameField.Get()) {
        label->SetText(name);
    }
}

} // namespace stompix
