/*
 * Builds each element as a game object that gets its RectTransform first and its visible
 * components after. CreateImage and CreateLabel start from CreateRect, and CreateButton adds to
 * what CreateImage made. Each returns the component it is named for, and gameObject() on that
 * leads to the rest.
 */
#include "platform/ui/UiFactory.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Canvas* UiFactory::CreateCanvas(const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>();
    object->AddComponent<CanvasScaler>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

RectTransform* UiFactory::CreateRect(const std::string& name, Transform& parent) {
    GameObject* object = GameObject::Create(name, &parent);
    return object->AddComponent<RectTransform>();
}

RectTransform* UiFactory::CreateRect(const std::string& name, RectTransform& parent) {
    return CreateRect(name, parent.transform());
}

Image* UiFactory::CreateImage(const std::string& name, RectTransform& parent, const Color& color) {
    RectTransform* rect = CreateRect(name, parent);
    Image* image = rect->gameObject().AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Label* UiFactory::CreateLabel(const std::string& name, RectTransform& parent, const std::string& text,
                              float fontSize, const Color& color) {
    RectTransform* rect = CreateRect(name, parent);
    Label* label = rect->gameObject().AddComponent<Label>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    return label;
}

Button* UiFactory::CreateButton(const std::string& name, RectTransform& parent, const Color& color) {
    Image* image = CreateImage(name, parent, color);
    return image->gameObject().AddComponent<Button>();
}

void UiFactory::Stretch(RectTransform& rect) {
    // The arguments are lower anchor, upper anchor, pivot, position and size. With the anchors on
    // opposite corners, size is added to the parent's own, so zero means exactly as large as the
    // parent.
    rect.Set(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
}

void UiFactory::Place(RectTransform& rect, Vec2 anchoredPosition, Vec2 size) {
    // Both anchors are the same point, so here size is the element's full size, whatever the
    // parent measures.
    rect.Set(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), anchoredPosition, size);
}

void UiFactory::Place(RectTransform& rect, Vec2 anchor, Vec2 anchoredPosition, Vec2 size) {
    // The pivot equals the anchor, so offsets run from the matching corner or edge: anchor (1, 1)
    // with position (-10, -10) puts the element's top right corner 10 units in from the parent's.
    rect.Set(anchor, anchor, anchor, anchoredPosition, size);
}

} // namespace platform
