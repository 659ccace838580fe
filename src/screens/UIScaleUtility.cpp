/*
 * Scales a target transform by how wide the screen is relative to a reference resolution. OnEnable
 * picks the target, saves its scale and then applies the factor; OnDisable writes the saved scale
 * back, so repeated enabling does not accumulate.
 */
#include "screens/UIScaleUtility.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace stompix {

void UIScaleUtility::Configure(platform::Vec2 referenceResolution, float clampScale, bool scaleContent,
                               platform::GameObject* content) {
    _referenceResolution = referenceResolution;
    _clampScale = clampScale;
    _scaleContent = scaleContent;
    _content = content;
}

platform::Transform* UIScaleUtility::Target() const {
    if (_scaleContent) {
        platform::GameObject* content = _content.Get();
        return content ? &content->transform() : nullptr;
    }
    return &transform();
}

float UIScaleUtility::Factor() const {
    // The cast makes this a float division; two integers would truncate a portrait aspect to 0.
    const float screenAspect = static_cast<float>(platform::Screen::Width()) / platform::Screen::Height();
    const float referenceAspect = _referenceResolution.x / _referenceResolution.y;
    // The upper bound never goes below the lower one, whatever the settings say.
    return std::clamp(screenAspect / referenceAspect, 0.5f, std::max(0.5f, _clampScale));
}

void UIScaleUtility::ScaleUI() {
    if (platform::Transform* target = Target()) {
        // Multiplies the current scale, so a second call while enabled compounds the factor.
        target->SetLocalScale(target->LocalScale() * Factor());
    }
}

void UIScaleUtility::OnEnable() {
    if (_scaleContent && !_content && gameObject().ChildCount() > 0) {
        _content = gameObject().ChildAt(0);
    }
    if (platform::Transform* target = Target()) {
        _initScale = target->LocalScale();
        ScaleUI();
    }
}

void UIScaleUtility::OnDisable() {
    if (platform::Transform* target = Target()) {
        target->SetLocalScale(_initScale);
    }
}

} // namespace stompix
