#pragma once
// Shown when an ad was asked for but none is ready: the base open and close only.
#include "screens/navigation/OverlayView.h"

namespace stompix {

class AdsNotReadyOverlay : public vantor::OverlayView {};

} // namespace stompix
