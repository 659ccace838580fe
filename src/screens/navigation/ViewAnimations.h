#pragma once
// What popups and overlays share: the scale-in and scale-out animations (on real time, so that a
// dialog opens and closes at its pace in slow motion and while the game is paused) and the
// wiring of the close button.
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

#include <vector>

namespace vantor::detail {

/// Scales `view` to 1 over 0.3 s (OutBack); then, if the view still exists, OnOpened() and its
/// close button shown.
template <class View>
platform::Tween ScaleIn(View& view) {
    platform::Ref<View> self(&view);
    return platform::TransformTweens::Scale(view.transform(), 1.0f, 0.3f)
        .SetEase(platform::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete([self] {
            if (View* v = self.Get()) {
                v->OnOpened();
                v->SetCloseButtonVisibility(true);
            }
        });
}

/// Scales `view` to 0.3 over 0.2 s (InBack); then, if the view still exists, deactivates it and
/// OnClosed().
template <class View>
platform::Tween ScaleOut(View& view) {
    platform::Ref<View> self(&view);
    return platform::TransformTweens::Scale(view.transform(), 0.3f, 0.2f)
        .SetEase(platform::Ease::InBack)
        .SetUpdate(true)
        .OnComplete([self] {
            if (View* v = self.Get()) {
                v->gameObject().SetActive(false);
                v->OnClosed();
            }
        });
}

/// A view's close button and the objects shown with it. The click is wired once while shown, so
/// a second show never makes one click close twice.
class CloseButtonWiring {
public:
    template <class View>
    void SetVisible(bool visible, platform::Button* button,
                    const std::vector<platform::Ref<platform::GameObject>>& elements, View* view,
                    void (View::*clicked)()) {
        if (!button) {
            return;
        }
        for (const auto& element : elements) {
            if (platform::GameObject* object = element.Get()) {
                object->SetActive(visible);
            }
        }
        button->gameObject().SetActive(visible);
        if (visible && !_wired) {
            button->OnClick.Subscribe(view, clicked);
            _wired = true;
        } else if (!visible && _wired) {
            button->OnClick.Unsubscribe(view, clicked);
            _wired = false;
        }
    }
    /// Unwires the click (the view is going).
    template <class View>
    void Release(platform::Button* button, View* view, void (View::*clicked)()) {
        if (button && _wired) {
            button->OnClick.Unsubscribe(view, clicked);
        }
        _wired = false;
    }

private:
    bool _wired = false;
};

} // namespace vantor::detail
