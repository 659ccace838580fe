#pragma once
// Scales a piece of UI with the screen's aspect ratio against the portrait reference: factor =
// clamp((screen width / height) / (reference width / height), 0.5, clamp scale). Applied when the
// component is enabled; disabling puts the original scale back.
#include "platform/scene/Component.h"

namespace stompix {

class UIScaleUtility : public platform::Component {
public:
    /// Settings (before the component is enabled): the reference resolution (1125 x 2436), the
    /// upper clamp (1.7), and whether to scale `_content` (default: the first child) instead
    /// of this object.
    void Configure(platform::Vec2 referenceResolution, float clampScale, bool scaleContent,
                   platform::GameObject* content = nullptr);

    /// Multiplies the target's scale by the current factor.
    void ScaleUI();
    /// The factor for the current screen.
    float Factor() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Transform* Target() const;

    platform::Vec2 _referenceResolution{1125, 2436};
    float _clampScale = 1.7f;
    bool _scaleContent = false;
    platform::Ref<platform::GameObject> _content;
    platform::Vec3 _initScale{1};
};

} // namespace stompix
