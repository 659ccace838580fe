#pragma once
// Parameters of a panel (a full-screen page).
#include "screens/navigation/ContentParams.h"

namespace platform {
class Image;
}

namespace vantor {

class PanelParams : public ContentParams {
public:
    PanelParams() = default;
    explicit PanelParams(std::string contentType) : ContentParams(std::move(contentType)) {}

    /// An image for the panel's transition, carried for panels; the framework does not read it.
    platform::Image* TransitionImage = nullptr;

    /// A member-wise copy (callbacks and the transition image are shared).
    std::shared_ptr<PanelParams> CreateShallowCopy() const { return std::make_shared<PanelParams>(*this); }
    std::string ToString() const override;
};

using PanelParamsPtr = std::shared_ptr<PanelParams>;

} // namespace vantor
