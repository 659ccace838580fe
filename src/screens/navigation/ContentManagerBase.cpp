/*
 * Looks up views by content type and tracks the active one from the handshake until it reports
 * Closed. Initialize makes a view active and listens to it, but the caller must then open that
 * view. Close only announces the closing; the active view and parameters are cleared when the
 * view's own Closed event arrives. CloseAndDo builds on that event to run an action once the
 * current view is gone. A second index, from view class to content type, is filled by Start and
 * read by GetDefinition.
 */
#include "screens/navigation/ContentManagerBase.h"

#include "foundation/CoroutineController.h"

namespace vantor {
namespace {
const std::string kDefaultVariation = "Default";
}

ContentManagerBase::ContentManagerBase() {
    Variations.Add(kDefaultVariation, ContentDefinitions{});
}

ContentDefinitions& ContentManagerBase::Definitions() {
    if (!Variations.ContainsKey(kDefaultVariation)) {
        Log.Error("Variation " + kDefaultVariation + " definitions does not exist. Fallback to Default.");
        // Emptied on every fallback, so entries a caller added through the returned reference do
        // not survive to the next call.
        _fallback.Clear();
        return _fallback;
    }
    return Variations.At(kDefaultVariation);
}

void ContentManagerBase::Start() {
    _typeDictionary.clear();
    for (const auto& [contentType, view] : Definitions()) {
        ContentBase* v = view.Get();
        if (!v) {
            continue;
        }
        // Dereferencing gives the runtime class of the view. GetDefinition looks up typeid(T), so
        // it finds a view by its exact class and not by a base class.
        const std::type_index type(typeid(*v));
        if (_typeDictionary.count(type) > 0) {
            // One class may back one content type only; the first one found keeps it.
            Log.Warning("View class of " + contentType + " already backs " + _typeDictionary[type]);
            continue;
        }
        _typeDictionary.emplace(type, contentType);
    }
}

ContentBase* ContentManagerBase::FindView(const std::string& contentType) {
    platform::Ref<ContentBase> view;
    if (!Definitions().TryGetValue(contentType, view)) {
        return nullptr;
    }
    return view.Get();
}

ContentBase* ContentManagerBase::Initialize(const ContentParamsPtr& params) {
    if (!params) {
        Log.Error("Content Params could NOT be found!");
        return nullptr;
    }
    ContentBase* view = FindView(params->ContentType);
    if (!view) {
        Log.Error("Content Definition could NOT be found!");
        return nullptr;
    }
    // Copied, so both events carry the same text even if a handler changes the shared parameter
    // object.
    const std::string contentType = params->ContentType;
    // Raised before the switch: handlers of Opening still see the previous active view and
    // parameters, those of ActiveViewChanged the new ones.
    Opening.Invoke(contentType);
    ActiveParams = params;
    ActiveView = view;
    ActiveViewChanged.Invoke(contentType);
    // One pair per view: an opening that never reported Opened (closed early) must not leave a
    // second handler behind that would report the next opening twice.
    view->Opened.Unsubscribe(this, &ContentManagerBase::ContentOpened);
    view->Closed.Unsubscribe(this, &ContentManagerBase::ContentClosed);
    // Subscribed before the caller opens the view, because a view without an animation reports
    // Opened from inside its opening call.
    view->Opened.Subscribe(this, &ContentManagerBase::ContentOpened);
    view->Closed.Subscribe(this, &ContentManagerBase::ContentClosed);
    return view;
}

void ContentManagerBase::ContentOpened() {
    ContentBase* view = ActiveView.Get();
    if (!view) {
        Log.Error("ActiveView is NULL!");
        return;
    }
    view->Opened.Unsubscribe(this, &ContentManagerBase::ContentOpened);
    const std::string contentType = ActiveParams ? ActiveParams->ContentType : view->ContentType;
    Opened.Invoke(contentType);
    Log.Info("Content Opened: " + contentType);
}

void ContentManagerBase::ContentClosed(bool /*isSuccess*/) {
    ContentBase* view = ActiveView.Get();
    if (!view) {
        Log.Error("ActiveView is NULL!");
        return;
    }
    // Must be a copy taken here: the resets below may free the parameter object that owns the
    // string, and Closed still needs it.
    const std::string contentType = ActiveParams ? ActiveParams->ContentType : view->ContentType;
    view->Closed.Unsubscribe(this, &ContentManagerBase::ContentClosed);
    // Cleared before Closed is raised, so a handler finds no active view and can open the next one
    // without its own state being wiped afterwards.
    ActiveView.Reset();
    ActiveParams.reset();
    Closed.Invoke(contentType);
}

void ContentManagerBase::Close() {
    if (ContentBase* view = ActiveView.Get()) {
        const std::string contentType = ActiveParams ? ActiveParams->ContentType : view->ContentType;
        Closing.Invoke(contentType);
    }
}

// One action is kept at a time. If CloseAndDo(A) is followed by CloseAndDo(B) while the view is
// still closing, B replaces A and only B runs; an empty function leaves A in place. The flag keeps
// the second call from subscribing again.
void ContentManagerBase::CloseAndDo(std::function<void()> onClosed) {
    if (!ActiveView) {
        if (onClosed) {
            onClosed();
        }
        return;
    }
    if (onClosed) {
        _doAfterCloseAction = std::move(onClosed);
    }
    if (!_waitingForPreviousClose) {
        Closed.Subscribe(this, &ContentManagerBase::OnPreviousContentClosed);
        _waitingForPreviousClose = true;
    }
    // Comes after the subscription, since a view that closes without animation can raise Closed
    // within this call.
    Close();
}

void ContentManagerBase::OnPreviousContentClosed(const std::string& /*closedContentType*/) {
    Closed.Unsubscribe(this, &ContentManagerBase::OnPreviousContentClosed);
    _waitingForPreviousClose = false;
    // The wait can outlast the manager, so the lambda holds a reference it can test instead of a
    // raw pointer.
    platform::Ref<ContentManagerBase> self(this);
    CoroutineController::DoAfterFixedUpdate([self] {
        ContentManagerBase* manager = self.Get();
        if (!manager || !manager->_doAfterCloseAction) {
            return;
        }
        // Taken out before it runs, so the action may call CloseAndDo itself and store a new
        // action. The explicit null is needed because a moved-from std::function has an
        // unspecified value.
        auto action = std::move(manager->_doAfterCloseAction);
        manager->_doAfterCloseAction = nullptr;
        action();
    });
}

bool ContentManagerBase::CompareActiveContentType(const std::string& contentType) const {
    const ContentBase* view = ActiveView.Get();
    if (!view) {
        return false;
    }
    const std::string& active = ActiveParams ? ActiveParams->ContentType : view->ContentType;
    return active == contentType;
}

// Does not touch the class index: a view added after Start is found by content type, but
// GetDefinition finds it only once Start has run again.
void ContentManagerBase::AddDefinition(const std::string& contentType, ContentBase* content,
                                       const std::string& variation) {
    if (!Variations.ContainsKey(variation)) {
        Log.Warning("Variation " + variation + " does not exist. Adding new.");
        Variations.Add(variation, ContentDefinitions{});
    }
    ContentDefinitions& definitions = Variations.At(variation);
    if (!definitions.ContainsKey(contentType)) {
        definitions.Add(contentType, platform::Ref<ContentBase>(content));
    } else {
        Log.Error(contentType + " alreadys EXISTS in definitions!");
    }
}

void ContentManagerBase::OnDestroy() {
    // The views outlive nothing of ours: drop our handlers so they never call a dead manager.
    for (const auto& [contentType, view] : Definitions()) {
        if (ContentBase* v = view.Get()) {
            v->Opened.UnsubscribeAll(this);
            v->Closed.UnsubscribeAll(this);
        }
    }
}

} // namespace vantor
