/*
 * Builds the exception's message around the type name it is given.
 */
#include "data/stats/CustomStatException.h"

namespace stompix {

CustomStatException::CustomStatException(const std::string& typeName)
    : std::runtime_error("Given Type: " + typeName + " is NOT numerical") {}

} // namespace stompix
