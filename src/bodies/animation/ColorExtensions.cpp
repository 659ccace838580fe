/*
 * Builds a chain of tweens that leads a label's colour through a gradient's keys, and swaps the
 * alpha of a colour. The tweens check a reference to the label at each access, so one destroyed
 * midway is no longer written to.
 */
#include "bodies/animation/ColorExtensions.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/Label.h"

namespace stompix {

platform::Color ColorExtensions::Alpha(platform::Color color, float alpha) {
    color.w = alpha;
    return color;
}

platform::Sequence ColorExtensions::DOGradientColor(platform::Label& label, const Gradient& gradient,
                                                    float duration) {
    platform::Sequence sequence = platform::TweenManager::CreateSequence();
    sequence.SetTarget(&label);
    platform::Ref<platform::Label> target(&label);
    const auto getter = [target] { return target ? target->GetColor() : platform::Color(0); };
    const auto setter = [target](const platform::Color& c) {
        if (platform::Label* l = target.Get()) {
            l->SetColor(c);
        }
    };
    const auto& keys = gradient.colorKeys;
    float appended = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const GradientColorKey& key = keys[i];
        // Applied during this call, not when the sequence plays; a lone key at time 0 therefore
        // leaves the sequence empty.
        if (i == 0 && key.time <= 0) {
            label.SetColor(key.color);
            continue;
        }
        float seconds = i == 0 ? key.time * duration : (key.time - keys[i - 1].time) * duration;
        // The last key takes the remainder, so the tweens add up to the duration: keys at 0, 0.25
        // and 0.75 over 2 s give 0.5 s, then 2 - 0.5 = 1.5 s rather than 1 s.
        if (i + 1 == keys.size()) {
            seconds = duration - appended;
        }
        sequence.Append(
            platform::TweenManager::To(getter, setter, key.color, seconds).SetEase(platform::Ease::Linear));
        appended += seconds;
    }
    return sequence;
}

} // namespace stompix
