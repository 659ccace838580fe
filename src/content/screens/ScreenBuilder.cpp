#include "content/screens/ScreenBuilder.h"

#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiFactory.h"

namespace stompix {
namespace {
std::string ObjectName(const std::string& element) {
    const size_t dot = element.rfind('.');
    return dot == std::string::npos ? element : element.substr(dot + 1);
}
} // namespace

void ScreenBuilder::ApplyRect(const std::string& element, platform::RectTransform& rect) const {
    const ElementSpec& spec = _content.Element(element);
    rect.Set(spec.anchorMin, spec.anchorMax, spec.pivot, spec.pos, spec.size);
    if (spec.scale != 1) {
        rect.transform().SetLocalScale(platform::Vec3(spec.scale, spec.scale, 1));
    }
}

platform::RectTransform* ScreenBuilder::Rect(const std::string& element,
                                             platform::RectTransform& parent) const {
    platform::RectTransform* rect = platform::UiFactory::CreateRect(ObjectName(element), parent);
    ApplyRect(element, *rect);
    return rect;
}

platform::Image* ScreenBuilder::Image(const std::string& element, platform::RectTransform& parent) const {
    platform::RectTransform* rect = Rect(element, parent);
    const ElementSpec& spec = _content.Element(element);
    platform::Image* image = rect->gameObject().AddComponent<platform::Image>();
    image->SetColor(spec.color.value_or(platform::Color(1)));
    if (!spec.sprite.empty()) {
        image->SetSprite(platform::SpriteLibrary::Find(spec.sprite));
    }
    image->SetRaycastTarget(spec.raycast.value_or(true));
    return image;
}

platform::RawImage* ScreenBuilder::RawImage(const std::string& element,
                                            platform::RectTransform& parent) const {
    platform::RectTransform* rect = Rect(element, parent);
    const ElementSpec& spec = _content.Element(element);
    platform::RawImage* image = rect->gameObject().AddComponent<platform::RawImage>();
    image->SetColor(spec.color.value_or(platform::Color(1)));
    image->SetRaycastTarget(spec.raycast.value_or(true));
    return image;
}

void ScreenBuilder::Style(const ElementSpec& spec, platform::Label& label) const {
    label.SetText(spec.text.value_or(""));
    label.SetFontSize(spec.fontSize);
    label.SetColor(spec.color.value_or(platform::Color(1)));
    label.SetAlignment(spec.align);
    label.SetBold(spec.bold);
    label.SetRaycastTarget(spec.raycast.value_or(false));
}

platform::Label* ScreenBuilder::Label(const std::string& element, platform::RectTransform& parent) const {
    platform::RectTransform* rect = Rect(element, parent);
    platform::Label* label = rect->gameObject().AddComponent<platform::Label>();
    Style(_content.Element(element), *label);
    return label;
}

void ScreenBuilder::AddCaption(const std::string& element, platform::RectTransform& parent) const {
    const ElementSpec& spec = _content.Element(element);
    if (!spec.text) {
        return;
    }
    platform::RectTransform* rect = platform::UiFactory::CreateRect("Text", parent);
    platform::UiFactory::Stretch(*rect);
    platform::Label* label = rect->gameObject().AddComponent<platform::Label>();
    ElementSpec caption = spec;
    caption.color = spec.textColor.value_or(platform::Color(1));
    caption.raycast = false;
    Style(caption, *label);
}

} // namespace stompix
