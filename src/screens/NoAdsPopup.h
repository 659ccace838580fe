#pragma once
// The remove-ads offer; its two buttons are wired in the scene and it has no behaviour of its own.
#include "screens/navigation/PopupView.h"

namespace stompix {

class NoAdsPopup : public vantor::PopupView {};

} // namespace stompix
