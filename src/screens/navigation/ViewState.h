#pragma once
// The popup and overlay content types that are just opening ("" for none).
#include <string>

namespace vantor {

struct ViewState {
    std::string Popup;
    std::string Overlay;
};

} // namespace vantor
