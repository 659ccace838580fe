#pragma once
// One entry of the popup waiting list: a popup to open, or one to restore with its arguments.
#include "screens/navigation/PopupParams.h"

#include <any>

namespace vantor {

struct ViewInfo {
    PopupParamsPtr Params;
    bool Restore = false;
    std::any RestoreArgs;

    /// {params, false, none}.
    static ViewInfo CreateOpenInfo(PopupParamsPtr params) { return {std::move(params), false, {}}; }

    /// Entries are the same entry only when they share the parameter object and the kind.
    bool operator==(const ViewInfo& other) const {
        return Params == other.Params && Restore == other.Restore;
    }
};

} // namespace vantor
