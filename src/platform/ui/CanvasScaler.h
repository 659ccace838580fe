#pragma once
// How a root canvas turns layout units into pixels. With ScaleWithScreenSize the layout is made
// for a reference resolution and scaled to the screen, as a canvas scaler does, in one of three
// ways (ScreenMatchMode):
//   MatchWidthOrHeight - the width and height ratios blended in log space by MatchWidthOrHeight
//                        (0: match width, 1: match height);
//   Expand             - the smaller ratio: the whole reference area is on screen and the canvas
//                        grows in the other direction (a portrait layout in a landscape window is
//                        pillar-boxed: laid out in full height, with room at the sides);
//   Shrink             - the larger ratio: the canvas is never larger than the reference.
#include "platform/scene/Component.h"

namespace platform {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode GetScaleMode() const { return _mode; }
    void SetScaleMode(ScaleMode mode) { _mode = mode; }
    /// Layout size the screens were made for (1125 x 2436 by default: the portrait reference).
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 size) { _referenceResolution = size; }
    /// How the two ratios make one (MatchWidthOrHeight by default).
    ScreenMatchMode GetScreenMatchMode() const { return _screenMatch; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _screenMatch = mode; }
    /// MatchWidthOrHeight: 0 matches the width, 1 the height, values between blend (0.5 by default).
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = match; }
    /// The factor of ConstantPixelSize (1 by default).
    float ConstantScaleFactor() const { return _constantFactor; }
    void SetConstantScaleFactor(float factor) { _constantFactor = factor; }

    /// Pixels per layout unit on a screen of `width` x `height` pixels.
    float ScaleFactorFor(float width, float height) const;

private:
    ScaleMode _mode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode _screenMatch = ScreenMatchMode::MatchWidthOrHeight;
    Vec2 _referenceResolution{1125, 2436};
    float _match = 0.5f;
    float _constantFactor = 1;
};

} // namespace platform
