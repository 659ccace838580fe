/*
 * Turns a changing write into a dirty flag plus a Changed event, and rejects access under a
 * foreign type.
 */
#include "data/stats/BaseStat.h"

namespace stompix {

void BaseStat::SetIsDirty(bool dirty) {
    _isDirty = dirty;
    if (dirty) {
        Changed.Invoke();
    }
}

void BaseStat::ValidateType(std::type_index type) const {
    if (type != GetStatType().Type) {
        throw InvalidCastException();
    }
}

bool BaseStat::MarkChanged() {
    SetIsDirty(true);
    return true;
}

} // namespace stompix
