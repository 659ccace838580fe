#pragma once
// Makes UI elements from the element styles of ScreenContent: every element gets its rect, and
// its graphic (image, label, button) its colour, sprite and text. The object is named after the
// last part of the element's name ("gameOver.claim" -> "claim").
#include "content/screens/ScreenContent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

#include <string>

namespace stompix {

class ScreenBuilder {
public:
    explicit ScreenBuilder(const ScreenContent& content) : _content(content) {}

    const ScreenContent& Content() const { return _content; }

    /// An element with only a rect.
    platform::RectTransform* Rect(const std::string& element, platform::RectTransform& parent) const;
    /// An element with an Image (no sprite: a plain rect of the colour).
    platform::Image* Image(const std::string& element, platform::RectTransform& parent) const;
    platform::RawImage* RawImage(const std::string& element, platform::RectTransform& parent) const;
    /// An element with a Label (no pointer hits unless the style asks for them).
    platform::Label* Label(const std::string& element, platform::RectTransform& parent) const;
    /// An element with an Image and a button of type B; the style's text goes on a child label
    /// "Text" filling the button.
    template <class B = platform::Button>
    B* Button(const std::string& element, platform::RectTransform& parent) const {
        platform::Image* image = Image(element, parent);
        B* button = image->gameObject().template AddComponent<B>();
        AddCaption(element, *image->GetRectTransform());
        return button;
    }
    /// Applies the style's rect to an existing element.
    void ApplyRect(const std::string& element, platform::RectTransform& rect) const;
    /// The text of "texts".
    const std::string& Text(const std::string& name) const { return _content.Text(name); }

private:
    void AddCaption(const std::string& element, platform::RectTransform& parent) const;
    void Style(const ElementStyle& style, platform::Label& label) const;

    const ScreenContent& _content;
};

} // namespace stompix
