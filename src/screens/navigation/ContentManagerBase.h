#pragma once
// Base of the panel, popup and overlay managers: the registry of views by content type and the
// opening and closing handshake the three layers share.
//
// Opening (Initialize): the view registered for the parameters' content type becomes the active
// view; the manager raises Opening and ActiveViewChanged and listens for the view's Opened and
// Closed, re-raising them as its own Opened and Closed with the content type. Each manager
// decides whether another view may be active (the base does not check).
#include "foundation/SerializableDictionary.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "screens/navigation/ContentBase.h"
#include "screens/navigation/ContentDefinitions.h"

#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace vantor {

class ContentManagerBase : public platform::Component {
public:
    ContentManagerBase();

    /// Variation name -> definitions. Created with "Default" holding no definitions.
    SerializableDictionary<std::string, ContentDefinitions> Variations;
    /// The parameters of the active view, or nullptr.
    ContentParamsPtr ActiveParams;
    /// The active view, or null.
    platform::Ref<ContentBase> ActiveView;

    platform::Event<const std::string&> Opening;
    platform::Event<const std::string&> Opened;
    platform::Event<const std::string&> Closing;
    platform::Event<const std::string&> Closed;
    platform::Event<const std::string&> ActiveViewChanged;

    VanLog Log{"ContentManagerBase", DebugLevels::Info};

    /// Maps every registered view's class to its content type.
    void Start() override;
    /// The opening handshake; the registered view, or nullptr (logged) for missing parameters
    /// or an unknown content type.
    virtual ContentBase* Initialize(const ContentParamsPtr& params);
    /// Raises Closing with the active content type; the managers extend it to close the view.
    virtual void Close();
    /// The active view reported Opened.
    virtual void ContentOpened();
    /// The active view reported Closed.
    virtual void ContentClosed(bool isSuccess);

    /// The definitions of the current variation ("Default"); an empty map (logged) when that
    /// variation is missing.
    ContentDefinitions& Definitions();
    /// The view registered for class T, or nullptr.
    template <class T>
    T* GetDefinition() {
        const auto it = _typeDictionary.find(std::type_index(typeid(T)));
        if (it == _typeDictionary.end()) {
            return nullptr;
        }
        platform::Ref<ContentBase> view;
        if (!Definitions().TryGetValue(it->second, view)) {
            return nullptr;
        }
        return dynamic_cast<T*>(view.Get());
    }
    /// Registers `content` for `contentType` in `variation` (added when missing, with a
    /// warning); a content type already defined keeps its first view (error logged).
    void AddDefinition(const std::string& contentType, ContentBase* content,
                       const std::string& variation = "Default");
    /// Runs `onClosed` now when no view is active; otherwise closes the active view and runs it
    /// one physics step (of real time) after the view reported Closed.
    void CloseAndDo(std::function<void()> onClosed);
    /// The handler of CloseAndDo's wait.
    void OnPreviousContentClosed(const std::string& closedContentType);
    /// True when a view is active and has `contentType`.
    bool CompareActiveContentType(const std::string& contentType) const;

    void OnDestroy() override;

protected:
    /// The registered view of `contentType`, or nullptr.
    ContentBase* FindView(const std::string& contentType);

    std::unordered_map<std::type_index, std::string> _typeDictionary;
    std::function<void()> _doAfterCloseAction;

private:
    ContentDefinitions _fallback;
    bool _waitingForPreviousClose = false;
};

} // namespace vantor
