#pragma once
// Base of every content view (panels, popups, overlays): a scene component opened with a
// parameter object and closed again, reporting its progress through Opening, Opened and Closed.
//
// Life cycle: inactive -> opening (Initialize, object active, Opening) -> opened (Opened, raised
// by the view when its opening animation ends; panels never raise it by themselves) -> closing
// -> closed (object inactive, Closed with IsSuccess, then CloseCallback).
//
// The generic opening of the base is OpenContent; each view kind adds its own typed Open
// (PanelView::Open(PanelParamsPtr) and so on), which screens override.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "screens/navigation/ContentParams.h"

#include <functional>
#include <string>

namespace vantor {

class ContentBase : public platform::Component {
public:
    /// Copied from the parameters when the view is opened.
    std::string ContentType;
    /// Authored sounds; the framework does not play them.
    std::string OpeningAudioClip;
    std::string ClosingAudioClip;
    /// Copied from the parameters when the view is opened.
    std::function<void(bool)> CloseCallback;
    std::function<void()> OpenCallback;
    /// The parameters of the last opening.
    ContentParamsPtr Params;

    /// The view finished opening.
    platform::Event<> Opened;
    /// The view finished closing, with whether it ended in success.
    platform::Event<bool> Closed;
    /// The view started opening.
    platform::Event<> Opening;

    /// Initialize(params), then InternalActivateContent().
    virtual void OpenContent(const ContentParamsPtr& params);
    /// Deactivates the view's object.
    virtual void Close();
    /// Raises Opened, then calls OpenCallback (if set).
    virtual void OnOpened();
    /// Raises Closed(IsSuccess), then calls CloseCallback(IsSuccess) (if set); once per
    /// opening, so a view closed by both its own Close and its manager reports one close.
    virtual void OnClosed();

    /// Keeps `params` and copies its content type and callbacks.
    void Initialize(const ContentParamsPtr& params);
    /// Activates the view's object and raises Opening.
    void InternalActivateContent();
    /// Raises Opening only.
    void OnOpening();

    bool Success() const { return IsSuccess; }

protected:
    /// The result reported with Closed and to CloseCallback; views set it.
    bool IsSuccess = false;

private:
    bool _closeReported = false;
};

} // namespace vantor
