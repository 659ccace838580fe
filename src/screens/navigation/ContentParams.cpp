/*
 * Gives parameter objects their log text, decides when two popup requests count as equal, and
 * builds the asynchronous popup parameters. The text lists plain fields only; callbacks do not
 * appear in it.
 */
#include "screens/navigation/ContentParams.h"

#include "screens/navigation/AsyncPopupParams.h"
#include "screens/navigation/OverlayParams.h"
#include "screens/navigation/PanelParams.h"
#include "screens/navigation/PopupParams.h"

#include <typeinfo>

namespace vantor {
namespace {
const char* Bool(bool b) {
    return b ? "True" : "False";
}
} // namespace

const char* ToString(NavigationType type) {
    return type == NavigationType::Stack ? "Stack" : "Queue";
}

std::string ContentParams::ToString() const {
    return "ContentParams{ContentType=" + ContentType + "}";
}

std::string PanelParams::ToString() const {
    return "PanelParams{ContentType=" + ContentType + "}";
}

// Compares runtime class and content type only. Two PopupParams for "Shop" are equal even if one
// is Queue and the other Stack, while a PopupParams and an AsyncPopupParams for "Shop" are not. A
// subclass whose own fields matter has to override this.
bool PopupParams::Equals(const ContentParams& other) const {
    if (this == &other) {
        return true;
    }
    if (typeid(*this) != typeid(other)) {
        return false;
    }
    return ContentType == other.ContentType;
}

std::string PopupParams::ToString() const {
    // The namespace qualifier is required: inside the class, the member ToString hides the free
    // function.
    return "PopupParams{ContentType=" + ContentType + ", NavigationType=" + vantor::ToString(NavigationType) +
           ", ForceShow=" + Bool(ForceShow) + ", SortingOrder=" + std::to_string(SortingOrder) + "}";
}

std::string OverlayParams::ToString() const {
    return "OverlayParams{ContentType=" + ContentType + ", IgnoreCloseButton=" + Bool(IgnoreCloseButton) +
           ", ShowBackgroundImage=" + Bool(ShowBackgroundImage) +
           ", AnimationEnabled=" + Bool(AnimationEnabled) + "}";
}

AsyncPopupParams::AsyncPopupParams(std::string contentType, int waitTimeInSeconds, bool showLoadingOverlay,
                                   std::optional<std::string> loadingOverlayContentType,
                                   vantor::NavigationType navigationType, bool forceShow)
    : PopupParams(std::move(contentType), navigationType, forceShow), WaitTimeInSeconds(waitTimeInSeconds),
      ShowLoadingOverlay(showLoadingOverlay) {
    // A missing or an empty name both keep the default the member was declared with.
    if (loadingOverlayContentType && !loadingOverlayContentType->empty()) {
        LoadingOverlayContentType = *loadingOverlayContentType;
    }
}

// Takes over the content type, navigation type and force flag. The source's callbacks and sorting
// order are not copied, so a caller that needs them sets them on the new object.
AsyncPopupParams::AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds)
    : PopupParams(popupParams.ContentType, popupParams.NavigationType, popupParams.ForceShow),
      WaitTimeInSeconds(waitTimeInSeconds), ShowLoadingOverlay(true) {}

std::string AsyncPopupParams::ToString() const {
    return "AsyncPopupParams{ContentType=" + ContentType +
           ", NavigationType=" + vantor::ToString(NavigationType) + ", ForceShow=" + Bool(ForceShow) +
           ", WaitTimeInSeconds=" + std::to_string(WaitTimeInSeconds) +
           ", ShowLoadingOverlay=" + Bool(ShowLoadingOverlay) +
           ", LoadingOverlayContentType=" + LoadingOverlayContentType + "}";
}

} // namespace vantor
