/*
 * Collects frame rates in a coroutine, one per wait, and reports their mean without the outliers.
 */
#include "backend/VanGmFpsSampler.h"

#include "foundation/CoroutineController.h"
#include "platform/time/Time.h"

namespace vantor {

void VanGmFpsSampler::TakeSample(int sampleCount, int sampleRate, std::function<void(float)> onComplete) {
    _snapshots.clear();
    CoroutineController::StartCoroutine(FpsSampler(sampleCount, sampleRate, std::move(onComplete)));
}

platform::Routine VanGmFpsSampler::FpsSampler(int targetSampleCount, int sampleRate,
                                              std::function<void(float)> onComplete) {
    const float interval = sampleRate > 0 ? 1.0f / static_cast<float>(sampleRate) : 0.0f;
    while (static_cast<int>(_snapshots.size()) < targetSampleCount) {
        co_await platform::WaitForSecondsRealtime{interval};
        const float frame = platform::Time::UnscaledDeltaTime();
        // A frame of zero length would divide by zero; it is skipped and the loop waits for
        // another, so the target count is still reached.
        if (frame > 0) {
            _snapshots.push_back(1.0f / frame);
        }
    }
    // For 60, 60, 60, 30 the mean is 52.5 and the deviation about 13, so 30 is dropped and the
    // result is 60.
    const std::vector<float> kept = SkipOutliers(_snapshots, 1.0, [](float v) { return v; });
    double sum = 0;
    for (float v : kept) {
        sum += v;
    }
    // A target of zero or less takes no samples and reports 0.
    const float average = kept.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(kept.size()));
    if (onComplete) {
        onComplete(average);
    }
}

} // namespace vantor
