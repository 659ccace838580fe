#pragma once
// Parameters of a popup (a dialog). Two popup parameter objects are equal when they are the same
// object or name the same content type; their hash is the content type's.
#include "screens/navigation/ContentParams.h"
#include "screens/navigation/NavigationType.h"

#include <functional>

namespace vantor {

class PopupParams : public ContentParams {
public:
    PopupParams() = default;
    explicit PopupParams(std::string contentType,
                         vantor::NavigationType navigationType = vantor::NavigationType::Queue,
                         bool forceShow = false)
        : ContentParams(std::move(contentType)), NavigationType(navigationType), ForceShow(forceShow) {}

    /// Where the popup joins the waiting list.
    vantor::NavigationType NavigationType = vantor::NavigationType::Queue;
    /// Shows the popup even over a panel that blacklists it (never over another popup, and
    /// not while popups are held back).
    bool ForceShow = false;
    /// Sorting order of the popup's canvas; set by the popup manager when it opens the popup.
    int SortingOrder = 0;

    /// Equal content types (the navigation type and force flag do not count).
    bool operator==(const PopupParams& other) const {
        return this == &other || ContentType == other.ContentType;
    }
    /// As operator==, and the runtime classes are the same.
    bool Equals(const ContentParams& other) const override;
    size_t Hash() const { return std::hash<std::string>()(ContentType); }
    std::string ToString() const override;
};

using PopupParamsPtr = std::shared_ptr<PopupParams>;

} // namespace vantor
