#pragma once
// Measures an average frame rate over a number of samples taken at a fixed real-time rate,
// discarding samples more than one standard deviation from the mean.
#include "foundation/VanLog.h"
#include "platform/routine/Routine.h"

#include <cmath>
#include <functional>
#include <vector>

namespace vantor {

class VanGmFpsSampler {
public:
    /// Clears the samples and starts the sampling routine through the keyed runner (derived
    /// key: a second sampling is refused while one runs). `onComplete` receives the average.
    void TakeSample(int sampleCount, int sampleRate, std::function<void(float)> onComplete);
    /// Until `targetSampleCount` samples are held: wait 1 / `sampleRate` s of real time, then
    /// take 1 / (the unscaled duration of that frame). Then `onComplete` with the mean of the
    /// samples within one standard deviation of their mean.
    platform::Routine FpsSampler(int targetSampleCount, int sampleRate,
                                 std::function<void(float)> onComplete);

    /// The elements, in order, whose selected value lies within `k` population standard
    /// deviations of the mean (inclusive). With k >= 1 at least one element always survives.
    template <class T, class Selector>
    static std::vector<T> SkipOutliers(const std::vector<T>& sequence, double k, Selector selector);
    /// Population standard deviation of the selected values; 0 for an empty sequence.
    template <class T, class Selector>
    static double StandardDeviation(const std::vector<T>& sequence, Selector selector);

    const std::vector<float>& Snapshots() const { return _snapshots; }

    VanLog Log{"VanGmFpsSampler", DebugLevels::Info};

private:
    std::vector<float> _snapshots;
};

template <class T, class Selector>
double VanGmFpsSampler::StandardDeviation(const std::vector<T>& sequence, Selector selector) {
    if (sequence.empty()) {
        return 0;
    }
    double mean = 0;
    for (const auto& item : sequence) {
        mean += static_cast<double>(selector(item));
    }
    mean /= static_cast<double>(sequence.size());
    double squares = 0;
    for (const auto& item : sequence) {
        const double d = static_cast<double>(selector(item)) - mean;
        squares += d * d;
    }
    return std::sqrt(squares / static_cast<double>(sequence.size()));
}

template <class T, class Selector>
std::vector<T> VanGmFpsSampler::SkipOutliers(const std::vector<T>& sequence, double k, Selector selector) {
    std::vector<T> kept;
    if (sequence.empty()) {
        return kept;
    }
    double mean = 0;
    for (const auto& item : sequence) {
        mean += static_cast<double>(selector(item));
    }
    mean /= static_cast<double>(sequence.size());
    const double limit = k * StandardDeviation(sequence, selector);
    for (const auto& item : sequence) {
        if (std::fabs(static_cast<double>(selector(item)) - mean) <= limit) {
            kept.push_back(item);
        }
    }
    return kept;
}

} // namespace vantor
