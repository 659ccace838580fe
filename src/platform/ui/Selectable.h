#pragma once
// Base of the widgets that take input (buttons): an interactable switch, and a colour tint on a
// target graphic that follows the pointer (normal, highlighted, pressed, disabled).
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace platform {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

/// Tints per state, multiplied over the target graphic's colour.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    /// The widget's own switch (true by default).
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    /// Interactable and not inside a CanvasGroup that disallows interaction.
    bool IsInteractable() const;

    /// The graphic that shows the state tint; the Graphic on the same object when not set.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    /// Whether the state tint is applied (true by default).
    bool TintEnabled() const { return _tintEnabled; }
    void SetTintEnabled(bool enabled);

    SelectionState CurrentState() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Re-applies the tint for the current state.
    void UpdateTint();

private:
    bool _interactable = true;
    bool _tintEnabled = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    Ref<Graphic> _targetGraphic;
    ColorBlock _colors;
};

} // namespace platform
