#pragma once
// A popup: a dialog shown one at a time by the popup manager. It scales in (to 1 over 0.3 s,
// OutBack) and reports Opened when that ends; it scales out (to 0.3 over 0.2 s, InBack), then
// deactivates and reports Closed. Its close button is shown and clickable only between the end
// of the opening animation and the start of closing.
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "screens/navigation/ContentBase.h"
#include "screens/navigation/ViewAnimations.h"
#include "screens/navigation/PopupParams.h"

#include <any>
#include <vector>

namespace vantor {

class PopupView : public ContentBase {
public:
    /// The close button; may be absent.
    platform::Ref<platform::Button> CloseButton;

    /// Objects shown and hidden together with the close button.
    void SetCloseButtonElements(std::vector<platform::Ref<platform::GameObject>> elements) {
        _closeButtonElements = std::move(elements);
    }

    /// Open(params), hide the close button, OpeningAnimation(); true.
    virtual bool OpenPopup(const PopupParamsPtr& params);
    /// Restore(info), hide the close button, OpeningAnimation(); true.
    virtual bool RestorePopup(const std::any& info);
    /// Activates the view and raises Opening, keeping the parameters of the previous opening.
    virtual void Restore(const std::any& info);
    /// Initialize and activate with `params`. Screens override it and call the base.
    virtual void Open(const PopupParamsPtr& params);
    /// Close() (animated).
    virtual void ClosePopup();
    /// Hide the close button, deactivate and OnClosed() at once.
    virtual void ClosePopupNow();
    /// With a shown close button: asks the popup manager to close the active popup.
    virtual void CloseButtonClicked();
    /// Scales to 1 from the current scale; then OnOpened() and shows the close button.
    virtual void OpeningAnimation();
    /// Scales to 0.3; then deactivates and OnClosed().
    virtual void ClosingAnimation();
    /// Hides the close button and runs ClosingAnimation().
    void Close() override;
    /// Forwards popup parameters to Open; other parameters open as plain content.
    void OpenContent(const ContentParamsPtr& params) override;

    /// Forgets CloseCallback.
    void CleanCloseCallback() { CloseCallback = nullptr; }
    /// Shows or hides the close button and its elements, wiring its click while it is shown.
    void SetCloseButtonVisibility(bool visible);

    void OnDestroy() override;

protected:
    /// Stops the running open or close animation without finishing it.
    void StopViewAnimation();

    std::vector<platform::Ref<platform::GameObject>> _closeButtonElements;
    platform::Tween _viewTween;

private:
    detail::CloseButtonWiring _closeWiring;
};

} // namespace vantor
