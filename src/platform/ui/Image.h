#pragma once
// A sprite (or a plain colour when it has none) drawn over the element's rect, optionally only
// partly: a Filled image shows the `FillAmount` fraction of itself (progress bars, the slide
// switch's track, health bars).
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

enum class ImageType { Simple, Sliced, Filled };
/// Horizontal and Vertical grow from the origin edge; Radial360 sweeps around the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Horizontal: Left or Right. Vertical: Bottom or Top. Radial360: the start angle (Top).
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Graphic {
public:
    GraphicKind Kind() const override { return GraphicKind::Image; }

    /// nullptr draws a plain rect of the image's colour.
    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    /// Looks the sprite up in the SpriteLibrary; an unknown name logs a warning and clears it.
    void SetSprite(const std::string& name);
    /// The sprite's name, "" without one.
    std::string SpriteName() const { return _sprite ? _sprite->name : std::string(); }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    /// Radial fills: clockwise from the origin (true by default).
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value) { _fillClockwise = value; }
    /// 0 to 1 (1 by default); values outside are clamped. Only Filled images read it.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// Keep the sprite's aspect inside the rect (letterboxed) instead of stretching it.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { _preserveAspect = value; }
    /// Sizes the element to the sprite's natural size.
    void SetNativeSize();

    /// The part of the element's local rect that is drawn for a Horizontal or Vertical fill (the
    /// whole rect for other types), after preserveAspect.
    Rect DrawnLocalRect() const;

protected:
    /// A plain colour (no sprite) fills its rect, unless it is filled only in part.
    bool FillsRect() const override;

private:
    SpritePtr _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Left;
    bool _fillClockwise = true;
    float _fillAmount = 1;
    bool _preserveAspect = false;
};

} // namespace platform
