#pragma once
// Implemented by a panel that runs animations of its own after it opens: the popup manager waits
// for them to finish before it shows a waiting popup.
#include "platform/event/Event.h"

namespace vantor {

class IPanelAnimationsHandler {
public:
    virtual ~IPanelAnimationsHandler() = default;
    /// Raised when the panel's animations have finished, with whether they were skipped.
    virtual platform::Event<bool>& AllAnimationsFinished() = 0;
    virtual bool IsAnimationsFinished() const = 0;
};

} // namespace vantor
