/*
 * Holds the active faults and works out which of them apply to each request. Add keeps at most one
 * fault per pair of endpoint and kind, which lets Take stop at the first match. Take also counts
 * down limited faults, and the mutex covers the whole step, so two threads cannot both use the
 * last count.
 */
#include "FaultTable.h"

#include <algorithm>

namespace gmdev {

void FaultTable::Add(const Fault& fault) {
    std::lock_guard lock(_mutex);
    // Two empty endpoints compare equal, so a "*" fault replaces only another "*" fault. The
    // replacement keeps its place in the list.
    auto same = std::find_if(_faults.begin(), _faults.end(), [&](const Fault& existing) {
        return existing.endpoint == fault.endpoint && existing.kind == fault.kind;
    });
    const bool removes = fault.remaining && *fault.remaining <= 0;
    if (same != _faults.end()) {
        if (removes) {
            _faults.erase(same);
        } else {
            *same = fault;
        }
    } else if (!removes) {
        _faults.push_back(fault);
    }
}

void FaultTable::Clear() {
    std::lock_guard lock(_mutex);
    _faults.clear();
}

std::vector<Fault> FaultTable::Active() const {
    std::lock_guard lock(_mutex);
    return _faults;
}

FaultTable::Plan FaultTable::Take(Endpoint endpoint) {
    std::lock_guard lock(_mutex);
    Plan plan;
    // The loop does not stop at a refusing kind: a request that is dropped still uses up a
    // matching status fault.
    for (Fault::Kind kind : {Fault::Kind::Delay, Fault::Kind::Drop, Fault::Kind::ServerReturnCode,
                             Fault::Kind::Malformed, Fault::Kind::Status}) {
        auto own = std::find_if(_faults.begin(), _faults.end(),
                                [&](const Fault& f) { return f.kind == kind && f.endpoint == endpoint; });
        // With "initialize:status:503:2" and "*:status:500:1", two initialize requests get 503,
        // the third gets 500 and the fourth neither.
        if (own == _faults.end()) {
            own = std::find_if(_faults.begin(), _faults.end(),
                               [&](const Fault& f) { return f.kind == kind && !f.endpoint; });
        }
        if (own == _faults.end()) {
            continue;
        }
        switch (kind) {
        case Fault::Kind::Status:
            plan.status = own->value;
            break;
        case Fault::Kind::ServerReturnCode:
            plan.serverReturnCode = own->value;
            break;
        case Fault::Kind::Delay:
            plan.delayMs = own->value;
            break;
        case Fault::Kind::Drop:
            plan.drop = true;
            break;
        case Fault::Kind::Malformed:
            plan.malformed = true;
            break;
        }
        // The description is built from a copy without the count, and before the erase below
        // invalidates `own`.
        Fault used = *own;
        used.remaining.reset();
        if (!plan.description.empty()) {
            plan.description += ",";
        }
        plan.description += used.ToString();
        if (own->remaining) {
            if (--*own->remaining <= 0) {
                _faults.erase(own);
            }
        }
    }
    return plan;
}

} // namespace gmdev
