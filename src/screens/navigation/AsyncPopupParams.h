#pragma once
// Parameters of a popup whose content is prepared while a loading overlay is shown.
#include "screens/navigation/CommonContentTypes.h"
#include "screens/navigation/PopupParams.h"

#include <optional>

namespace vantor {

class AsyncPopupParams : public PopupParams {
public:
    /// A null or empty `loadingOverlayContentType` keeps "LoadingOverlay".
    explicit AsyncPopupParams(std::string contentType, int waitTimeInSeconds = -1,
                              bool showLoadingOverlay = true,
                              std::optional<std::string> loadingOverlayContentType = std::nullopt,
                              vantor::NavigationType navigationType = vantor::NavigationType::Queue,
                              bool forceShow = false);
    /// Copies the content type, navigation type and force flag of `popupParams` (not its
    /// callbacks); shows the loading overlay "LoadingOverlay".
    explicit AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds = -1);

    /// Seconds before the popup gives up and closes; -1 for no limit.
    int WaitTimeInSeconds = -1;
    bool ShowLoadingOverlay = true;
    std::string LoadingOverlayContentType = CommonContentTypes::LoadingOverlay;

    std::string ToString() const override;
};

using AsyncPopupParamsPtr = std::shared_ptr<AsyncPopupParams>;

} // namespace vantor
