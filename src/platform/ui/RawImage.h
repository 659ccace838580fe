#pragma once
// A texture (by name) or a plain colour over the element's rect, with the part of the texture
// to show; the navigation backdrop is one.
#include "platform/ui/Graphic.h"

#include <string>

namespace platform {

class RawImage : public Graphic {
public:
    GraphicKind Kind() const override { return GraphicKind::RawImage; }

    /// The texture's name for the renderer; "" draws the colour alone.
    const std::string& Texture() const { return _texture; }
    void SetTexture(std::string name) { _texture = std::move(name); }
    /// The texture coordinates shown, (0, 0, 1, 1) by default.
    const Rect& UvRect() const { return _uvRect; }
    void SetUvRect(const Rect& uv) { _uvRect = uv; }

private:
    std::string _texture;
    Rect _uvRect{0, 0, 1, 1};
};

} // namespace platform
