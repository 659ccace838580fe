#pragma once
// The loading overlay: the base open and close only.
#include "screens/navigation/OverlayView.h"

namespace stompix {

class LoadingOverlay : public vantor::OverlayView {};

} // namespace stompix
