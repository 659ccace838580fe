/*
 * Carries a view through one opening: the parameters are stored first, then the object is
 * activated, so handlers of Opening already find them. Activating and deactivating do not report
 * Opened or Closed; those come from separate OnOpened and OnClosed calls. Each opening re-arms the
 * close report, which then fires once.
 */
#include "screens/navigation/ContentBase.h"

#include "platform/scene/GameObject.h"

namespace vantor {

void ContentBase::OpenContent(const ContentParamsPtr& params) {
    Initialize(params);
    InternalActivateContent();
}

void ContentBase::Close() {
    gameObject().SetActive(false);
}

void ContentBase::OnOpened() {
    Opened.Invoke();
    if (OpenCallback) {
        // Runs from a local copy, so a callback that reopens this view and replaces OpenCallback
        // does not destroy the function being executed.
        auto callback = OpenCallback;
        callback();
    }
}

void ContentBase::OnClosed() {
    if (_closeReported) {
        return;
    }
    // Set before the handlers run, so one that closes the view again stops at the check above.
    _closeReported = true;
    const bool success = IsSuccess;
    Closed.Invoke(success);
    if (CloseCallback) {
        auto callback = CloseCallback;
        callback(success);
    }
}

void ContentBase::Initialize(const ContentParamsPtr& params) {
    Params = params;
    if (params) {
        OpenCallback = params->OpenCallback;
        CloseCallback = params->CloseCallback;
        ContentType = params->ContentType;
    }
}

void ContentBase::InternalActivateContent() {
    _closeReported = false;
    gameObject().SetActive(true);
    Opening.Invoke();
}

void ContentBase::OnOpening() {
    Opening.Invoke();
}

} // namespace vantor
