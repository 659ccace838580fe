#pragma once
// Lower-case country code -> flag sprite.
#include "foundation/SerializableDictionary.h"
#include "platform/ui/Sprite.h"

#include <string>

namespace stompix {

class CountryFlagsDictionary : public vantor::SerializableDictionary<std::string, platform::SpritePtr> {};

} // namespace stompix
