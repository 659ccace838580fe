/*
 * Turns the element styles of ScreenContent into live UI objects below a given parent. Rect
 * creates and lays out the object; Image, RawImage and Label start from it, add one graphic
 * component and fill it from the same style. AddCaption, which the header's Button calls, shares
 * Style with Label. A name that ScreenContent lacks still gives an object, with the default style
 * and an error in the log.
 */
#include "content/screens/ScreenBuilder.h"

#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiFactory.h"

#include <algorithm>

namespace stompix {
namespace {
// Only the last dot counts, so "a.b.c" gives "c"; a name without a dot is used whole.
std::string ObjectName(const std::string& element) {
    const size_t dot = element.rfind('.');
    return dot == std::string::npos ? element : element.substr(dot + 1);
}
} // namespace

void ScreenBuilder::ApplyRect(const std::string& element, platform::RectTransform& rect) const {
    const ElementStyle& style = _content.Element(element);
    rect.Set(style.anchorMin, style.anchorMax, style.pivot, style.pos, style.size);
    // A scale of 1 writes nothing, so an element that already exists keeps the scale its transform
    // had.
    if (style.scale != 1) {
        rect.transform().SetLocalScale(platform::Vec3(style.scale, style.scale, 1));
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
    const ElementStyle& style = _content.Element(element);
    platform::Image* image = rect->gameObject().AddComponent<platform::Image>();
    image->SetColor(style.color.value_or(platform::Color(1)));
    if (!style.sprite.empty()) {
        image->SetSprite(platform::SpriteLibrary::Find(style.sprite));
    }
    image->SetRaycastTarget(style.raycast.value_or(true));
    return image;
}

platform::RawImage* ScreenBuilder::RawImage(const std::string& element,
                                            platform::RectTransform& parent) const {
    platform::RectTransform* rect = Rect(element, parent);
    const ElementStyle& style = _content.Element(element);
    platform::RawImage* image = rect->gameObject().AddComponent<platform::RawImage>();
    image->SetColor(style.color.value_or(platform::Color(1)));
    image->SetRaycastTarget(style.raycast.value_or(true));
    return image;
}

void ScreenBuilder::Style(const ElementStyle& style, platform::Label& label) const {
    label.SetText(style.text.value_or(""));
    label.SetFontSize(style.fontSize);
    label.SetColor(style.color.value_or(platform::Color(1)));
    label.SetAlignment(style.align);
    label.SetBold(style.bold);
    if (style.autoSize) {
        // The lower bound is capped at the font size: with the default minimum of 24 and a
        // fontSize of 18 the range is 18 to 18 instead of running backwards.
        label.SetAutoSize(true, std::min(style.minFontSize, style.fontSize), style.fontSize);
    }
    label.SetRaycastTarget(style.raycast.value_or(false));
}

platform::Label* ScreenBuilder::Label(const std::string& element, platform::RectTransform& parent) const {
    platform::RectTransform* rect = Rect(element, parent);
    platform::Label* label = rect->gameObject().AddComponent<platform::Label>();
    Style(_content.Element(element), *label);
    return label;
}

// A style without text adds no label at all, while an empty text still adds one.
void ScreenBuilder::AddCaption(const std::string& element, platform::RectTransform& parent) const {
    const ElementStyle& style = _content.Element(element);
    if (!style.text) {
        return;
    }
    platform::RectTransform* rect = platform::UiFactory::CreateRect("Text", parent);
    platform::UiFactory::Stretch(*rect);
    platform::Label* label = rect->gameObject().AddComponent<platform::Label>();
    // A copy is changed because the style's own colour belongs to the button's image; the caption
    // takes textColor. Raycast is forced off so the text does not take pointer hits from the image
    // behind it.
    ElementStyle caption = style;
    caption.color = style.textColor.value_or(platform::Color(1));
    caption.raycast = false;
    Style(caption, *label);
}

} // namespace stompix
