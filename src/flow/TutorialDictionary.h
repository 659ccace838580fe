#pragma once
// The hints a tutorial controller can play, by type, as authored with the scene.
#include "flow/TutorialType.h"
#include "foundation/SerializableDictionary.h"
#include "platform/scene/Object.h"

namespace stompix {

class TutorialBase;

class TutorialDictionary : public vantor::SerializableDictionary<TutorialType, platform::Ref<TutorialBase>> {
};

} // namespace stompix
