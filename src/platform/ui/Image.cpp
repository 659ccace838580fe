/*
 * Picks an image's sprite and works out which part of its rect is painted. DrawnLocalRect first
 * shrinks the rect to the sprite's aspect and then cuts that result by the fill, so a half-filled
 * image shows half of the letterboxed picture, not half of the element. The cut stays inside the
 * rect because SetFillAmount keeps the fraction within 0 to 1.
 */
#include "platform/ui/Image.h"

#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>

namespace platform {

void Image::SetSprite(const std::string& name) {
    _sprite = SpriteLibrary::Find(name);
    if (!_sprite && !name.empty()) {
        Log::Warning("Image " + gameObject().name() + ": no sprite named \"" + name + "\"");
    }
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (RectTransform* rect = GetRectTransform(); rect && _sprite) {
        rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, _sprite->size.x);
        rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, _sprite->size.y);
    }
}

bool Image::FillsRect() const {
    return !_sprite && (_type != ImageType::Filled || _fillAmount >= 1);
}

Rect Image::DrawnLocalRect() const {
    const RectTransform* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    if (_preserveAspect && _sprite && _sprite->size.x > 0 && _sprite->size.y > 0 && r.width > 0 &&
        r.height > 0) {
        const float spriteAspect = _sprite->size.x / _sprite->size.y;
        const float rectAspect = r.width / r.height;
        // A 200 x 100 sprite in a 100 x 100 rect: aspect 2 against 1, so the height becomes 50 and
        // y moves by 25 to centre it.
        if (spriteAspect > rectAspect) {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        } else {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        }
    }
    if (_type != ImageType::Filled || _fillMethod == FillMethod::Radial360) {
        return r;
    }
    if (_fillMethod == FillMethod::Horizontal) {
        const float w = r.width * _fillAmount;
        // Any origin but Right keeps the left edge; with Right, width 100 at 0.3 starts 70 further
        // along.
        if (_fillOrigin == FillOrigin::Right) {
            r.x += r.width - w;
        }
        r.width = w;
    } else {
        const float h = r.height * _fillAmount;
        if (_fillOrigin == FillOrigin::Top) {
            r.y += r.height - h;
        }
        r.height = h;
    }
    return r;
}

} // namespace platform
