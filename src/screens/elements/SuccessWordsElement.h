#pragma once
// A praise word ("Great", "Excellent", ...) that pops up, stays a second and shrinks away.
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Label.h"

#include <functional>
#include <string>
#include <vector>

namespace stompix {

class SuccessWordsElement : public platform::Component {
public:
    void Bind(platform::Label* successWord) { _successWord = successWord; }
    std::vector<std::string>& Words() { return _successWords; }

    /// A random word grows in over 0.5 s (OutBack; `onStartAction` as it starts), stays 1 s,
    /// shrinks over 0.5 s (InBack); then `onCompleteAction` and the label hides.
    void ShootRandomWord(std::function<void()> onStartAction, std::function<void()> onCompleteAction);

    /// Hides the word.
    void Start() override;

private:
    platform::Ref<platform::Label> _successWord;
    std::vector<std::string> _successWords = {"Great", "Excellent", "Perfect", "Amazing", "VeryGood"};
    platform::Sequence _successWordTween;
};

} // namespace stompix
