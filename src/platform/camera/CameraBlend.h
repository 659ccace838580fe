#pragma once
// How the brain moves from one live virtual camera to the next: a curve and a duration.
namespace platform {

enum class CameraBlendStyle { Cut, Linear, EaseInOut, EaseIn, EaseOut };

struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    /// Seconds the blend takes; 0 (or less) is a cut whatever the style.
    float duration = 2;

    /// An instant switch (style Cut, duration 0).
    static CameraBlend Cut() { return {CameraBlendStyle::Cut, 0}; }
    /// True when switching under this blend is instant.
    bool IsCut() const { return style == CameraBlendStyle::Cut || duration <= 0; }
    /// Weight of the new camera `elapsed` seconds into the blend: 0 at the start, 1 from
    /// `duration` on, shaped by the style (a cut is 1 at once).
    float Weight(float elapsed) const;
};

} // namespace platform
