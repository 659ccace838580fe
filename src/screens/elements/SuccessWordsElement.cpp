/*
 * Hides the praise label at start and, on request, plays a random word on it as one sequence of
 * grow, pause and shrink that replaces a word still showing.
 */
#include "screens/elements/SuccessWordsElement.h"

#include "foundation/ListExtensions.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace stompix {

void SuccessWordsElement::Start() {
    if (platform::Label* word = _successWord.Get()) {
        word->gameObject().SetActive(false);
    }
}

void SuccessWordsElement::ShootRandomWord(std::function<void()> onStartAction,
                                          std::function<void()> onCompleteAction) {
    platform::Label* word = _successWord.Get();
    const std::string* pick = vantor::ListExtensions::GetRandomElement(_successWords);
    // Without a label or with an empty word list nothing plays, and neither callback is called.
    if (!word || !pick) {
        return;
    }
    word->SetText(*pick);
    platform::Transform& t = word->transform();
    t.SetLocalScale(platform::Vec3(0));
    word->gameObject().SetActive(true);
    // A word still playing is stopped first; its sequence would otherwise fight over the scale and
    // hide the label in the middle of the new word.
    _successWordTween.Kill();
    platform::TransformTweens::Kill(t);
    platform::Ref<platform::Label> ref(word);
    platform::Tween grow = platform::TransformTweens::Scale(t, 1.0f, 0.5f).SetEase(platform::Ease::OutBack);
    if (onStartAction) {
        grow.OnStart(std::move(onStartAction));
    }
    platform::Tween shrink = platform::TransformTweens::Scale(t, 0.0f, 0.5f).SetEase(platform::Ease::InBack);
    _successWordTween = platform::TweenManager::CreateSequence();
    _successWordTween.Append(grow).AppendInterval(1.0f).Append(shrink).SetTarget(this).OnComplete(
        [ref, onCompleteAction] {
            if (onCompleteAction) {
                onCompleteAction();
            }
            // Looked up only after the callback, so a label that is gone by then is skipped.
            if (platform::Label* w = ref.Get()) {
                w->gameObject().SetActive(false);
            }
        });
}

} // namespace stompix
