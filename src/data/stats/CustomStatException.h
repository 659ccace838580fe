#pragma once
// Raised by GetMin / GetMax for a type that has no bounds.
#include <stdexcept>
#include <string>

namespace stompix {

class CustomStatException : public std::runtime_error {
public:
    /// Message "Given Type: <typeName> is NOT numerical".
    explicit CustomStatException(const std::string& typeName);
};

} // namespace stompix
