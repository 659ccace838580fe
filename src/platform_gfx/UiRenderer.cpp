/*
 * Turns each collected UI graphic into ImGui polygons, lines and text. Shapes are built and
 * clipped as convex counter-clockwise polygons in the graphic's local space, and a per-graphic
 * mapper takes the finished points to the display, through the camera for world-space items.
 * Working locally lets fills, stripes and rounded corners share the same half-plane clipping
 * whatever the transform. World-space items go into the list first, so the overlay covers them.
 */
#include "platform_gfx/UiRenderer.h"

#include "platform/camera/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <optional>

namespace platform_gfx {
namespace {

using platform::Color;
using platform::Mat4;
using platform::Rect;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using Polygon = std::vector<Vec2>;

constexpr float kPi = 3.14159265358979f;

ImU32 ToImColor(const Color& c) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

Color Multiply(const Color& a, const Color& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

// Maps points of one graphic's local space to ImGui display coordinates.
class Mapper {
public:
    // A null camera means the matrix already yields Screen pixels. The camera pointer is kept, so
    // it must outlive the mapper.
    Mapper(const Mat4& localToWorld, const platform::Camera* worldCamera, Vec2 displaySize)
        : _m(localToWorld), _camera(worldCamera), _display(displaySize),
          _screen(static_cast<float>(platform::Screen::Width()),
                  static_cast<float>(platform::Screen::Height())) {}

    /// Display position of a local point; nothing when a world point is behind the camera.
    std::optional<ImVec2> Map(Vec2 local) const {
        const Vec3 world = Vec3(_m * Vec4(local, 0, 1));
        Vec2 screen(world.x, world.y);
        if (_camera) {
            const Vec3 s = _camera->WorldToScreenPoint(world, _screen);
            // Points at or in front of the near plane are refused too, since projecting them gives
            // useless positions.
            if (s.z <= _camera->NearClip()) {
                return std::nullopt;
            }
            screen = Vec2(s.x, s.y);
        }
        return ScreenToDisplay(screen);
    }
    // Rescales from Screen to display size and flips y, because ImGui counts down from the top.
    // With a 1080 x 1920 Screen and a 540 x 960 display, (270, 480) becomes (135, 720).
    ImVec2 ScreenToDisplay(Vec2 s) const {
        return {s.x / _screen.x * _display.x, (1 - s.y / _screen.y) * _display.y};
    }
    /// Display pixels per local unit along x at a local point.
    float Scale(Vec2 local) const {
        // Measures the mapped length of one local unit, so canvas scale, rotation and camera
        // distance are all included. The 0 for an unmappable point makes text sizes fall below 1,
        // and the callers then skip the text.
        const auto a = Map(local);
        const auto b = Map(local + Vec2(1, 0));
        if (!a || !b) {
            return 0;
        }
        return std::hypot(b->x - a->x, b->y - a->y);
    }
    /// All points mapped, or false when any is behind the camera.
    bool MapAll(const Polygon& local, std::vector<ImVec2>& out) const {
        // On a false return `out` holds only the points before the failing one, so callers must
        // not draw it.
        out.clear();
        for (const Vec2& p : local) {
            const auto d = Map(p);
            if (!d) {
                return false;
            }
            out.push_back(*d);
        }
        return true;
    }

private:
    Mat4 _m;
    const platform::Camera* _camera;
    Vec2 _display;
    Vec2 _screen;
};

// Counter-clockwise with y up, starting at the lower left. The inward normals computed in
// DrawImage depend on this direction.
Polygon RectPolygon(const Rect& r) {
    return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

// Every branch returns a convex, counter-clockwise outline, as the clipping and the convex fill
// require. A missing sprite counts as a plain rect, and a circle in a rect that is not square
// becomes an ellipse.
Polygon ShapePolygon(const platform::Sprite* sprite, const Rect& r) {
    if (!sprite || sprite->shape == platform::SpriteShape::Rect) {
        return RectPolygon(r);
    }
    Polygon out;
    const Vec2 c = r.Center();
    if (sprite->shape == platform::SpriteShape::Circle) {
        const int n = 40;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / n;
            out.push_back({c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f});
        }
        return out;
    }
    // The corner radius is a fraction of the shorter side, at most half of it: 0.25 in a 100 x 40
    // rect gives 10 units.
    const float radius = std::clamp(sprite->cornerRadius, 0.0f, 0.5f) * std::min(r.width, r.height);
    if (radius <= 0) {
        return RectPolygon(r);
    }
    // Arc centres from the lower right corner onwards, counter-clockwise. The order must match the
    // start angles below, which begin at -90 degrees and advance by 90 per corner.
    const Vec2 corners[4] = {{r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius},
                             {r.x + radius, r.y + radius}};
    const int steps = 6;
    for (int k = 0; k < 4; ++k) {
        const float start = -kPi / 2 + k * kPi / 2;
        // Both ends of the arc are included, so a corner has 7 points 15 degrees apart, and the
        // straight sides arise between the last point of one arc and the first of the next.
        for (int i = 0; i <= steps; ++i) {
            const float a = start + (kPi / 2) * static_cast<float>(i) / steps;
            out.push_back({corners[k].x + std::cos(a) * radius, corners[k].y + std::sin(a) * radius});
        }
    }
    return out;
}

// Keeps the part of a convex polygon on the side of the line where dot(p, n) >= d.
Polygon ClipHalfPlane(const Polygon& in, Vec2 n, float d) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vec2 a = in[i];
        const Vec2 b = in[(i + 1) % in.size()];
        // These are distances scaled by the length of n. The scale cancels in da / (da - db), so n
        // need not be a unit vector.
        const float da = glm::dot(a, n) - d;
        const float db = glm::dot(b, n) - d;
        if (da >= 0) {
            out.push_back(a);
        }
        // The edge crosses the line only when its ends lie on different sides, which also keeps
        // the divisor from being zero. With da = 3 and db = -1 the new point lies 0.75 of the way
        // from a to b.
        if ((da >= 0) != (db >= 0)) {
            out.push_back(a + (b - a) * (da / (da - db)));
        }
    }
    return out;
}

// The right and top limits are expressed with negated normals: x <= right is the same as -x >=
// -right. The result may be empty when the polygon lies outside the rect.
Polygon ClipToRect(Polygon p, const Rect& r) {
    p = ClipHalfPlane(p, {1, 0}, r.x);
    p = ClipHalfPlane(p, {-1, 0}, -(r.x + r.width));
    p = ClipHalfPlane(p, {0, 1}, r.y);
    return ClipHalfPlane(p, {0, -1}, -(r.y + r.height));
}

void FillPolygon(ImDrawList& list, const Mapper& map, const Polygon& local, ImU32 color) {
    // Clipping can leave fewer than three points, so callers pass its results on unchecked. A
    // polygon with any point that cannot be mapped is dropped whole rather than cut at the near
    // plane.
    if (local.size() < 3 || (color & IM_COL32_A_MASK) == 0) {
        return;
    }
    std::vector<ImVec2> points;
    if (map.MapAll(local, points)) {
        list.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), color);
    }
}

// The rect the sprite is laid out in before any fill: the element's rect, letterboxed when the
// image keeps its sprite's aspect.
Rect FullRect(const platform::Image& image, const Rect& elementRect) {
    Rect r = elementRect;
    const platform::Sprite* s = image.GetSprite().get();
    if (image.PreserveAspect() && s && s->size.x > 0 && s->size.y > 0 && r.width > 0 && r.height > 0) {
        const float spriteAspect = s->size.x / s->size.y;
        // A sprite wider than the rect keeps the full width and is centred vertically: a 200 x 100
        // sprite in a 100 x 100 rect becomes 100 x 50, moved up by 25. A narrower one keeps the
        // full height. The size checks above keep both divisions valid.
        if (spriteAspect > r.width / r.height) {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        } else {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        }
    }
    return r;
}

// The visible part of a radial fill as a fan of convex wedges (each at most a few degrees).
std::vector<Polygon> RadialWedges(const platform::Image& image, const Rect& r) {
    std::vector<Polygon> wedges;
    const float amount = image.FillAmount();
    if (amount <= 0) {
        return wedges;
    }
    // Angles run counter-clockwise from the positive x axis, so the top is a quarter turn.
    float start = kPi / 2; // Top
    switch (image.GetFillOrigin()) {
    case platform::FillOrigin::Right:
        start = 0;
        break;
    case platform::FillOrigin::Bottom:
        start = -kPi / 2;
        break;
    case platform::FillOrigin::Left:
        start = kPi;
        break;
    case platform::FillOrigin::Top:
        break;
    }
    const float sweep = 2 * kPi * amount * (image.FillClockwise() ? -1.0f : 1.0f);
    // 72 steps per full turn make each wedge at most 5 degrees. A clockwise fill of 0.25 from the
    // top sweeps -90 degrees in 18 wedges.
    const int steps = std::max(1, static_cast<int>(std::ceil(72 * amount)));
    const Vec2 c = r.Center();
    // A ray from the centre to the rect's edge (the fill covers the whole rect).
    const auto edge = [&](float a) {
        const Vec2 d(std::cos(a), std::sin(a));
        // The ray ends at whichever side it meets first. A direction almost parallel to an axis
        // never meets that pair of sides, so its distance is infinite and the other one wins.
        const float tx = std::fabs(d.x) > 1e-6f ? (r.width * 0.5f) / std::fabs(d.x) : INFINITY;
        const float ty = std::fabs(d.y) > 1e-6f ? (r.height * 0.5f) / std::fabs(d.y) : INFINITY;
        return c + d * std::min(tx, ty);
    };
    for (int i = 0; i < steps; ++i) {
        const float a0 = start + sweep * static_cast<float>(i) / steps;
        const float a1 = start + sweep * static_cast<float>(i + 1) / steps;
        Polygon w{c, edge(a0), edge(a1)};
        // A negative sweep would list the points clockwise; the swap keeps all wedges
        // counter-clockwise like the other shapes.
        if (image.FillClockwise()) {
            std::swap(w[1], w[2]);
        }
        wedges.push_back(std::move(w));
    }
    return wedges;
}

void DrawImage(ImDrawList& list, const Mapper& map, const platform::Image& image, const Rect& elementRect,
               ImFont* font) {
    const Color tint = image.DrawColor();
    const platform::Sprite* sprite = image.GetSprite().get();
    const Rect full = FullRect(image, elementRect);
    const bool filled = image.Type() == platform::ImageType::Filled;
    const bool radial = filled && image.GetFillMethod() == platform::FillMethod::Radial360;
    if (filled && image.FillAmount() <= 0) {
        return;
    }
    // Used for the straight fills only; a radial fill is cut from the full rect instead.
    const Rect fillRect = image.DrawnLocalRect();
    const Polygon shape = ShapePolygon(sprite, full);
    // Reduces a convex polygon to the parts the fill shows: the polygon itself when not filled,
    // its cut by the fill rect for a straight fill, or one piece per wedge for a radial fill.
    // Pieces may be empty, which FillPolygon ignores.
    const auto visible = [&](const Polygon& p) -> std::vector<Polygon> {
        if (radial) {
            std::vector<Polygon> parts;
            for (const Polygon& w : RadialWedges(image, full)) {
                // Wedges and shape are both convex: clip the wedge by each edge of the shape.
                Polygon clipped = w;
                for (size_t i = 0; i < p.size() && clipped.size() >= 3; ++i) {
                    const Vec2 a = p[i], b = p[(i + 1) % p.size()];
                    // The edge turned a quarter to the left, which points into a counter-clockwise
                    // shape: the edge (0,0) to (10,0) gives (0,10). A clockwise shape would make
                    // this keep the outside.
                    const Vec2 inward(-(b.y - a.y), b.x - a.x); // shape points run counter-clockwise
                    clipped = ClipHalfPlane(clipped, inward, glm::dot(a, inward));
                }
                parts.push_back(std::move(clipped));
            }
            return parts;
        }
        return {filled ? ClipToRect(p, fillRect) : p};
    };

    if (!sprite) {
        for (const Polygon& part : visible(shape)) {
            FillPolygon(list, map, part, ToImColor(tint));
        }
        return;
    }
    if (sprite->stripes.empty()) {
        for (const Polygon& part : visible(shape)) {
            FillPolygon(list, map, part, ToImColor(Multiply(sprite->fill, tint)));
        }
    } else {
        const auto n = static_cast<float>(sprite->stripes.size());
        for (size_t i = 0; i < sprite->stripes.size(); ++i) {
            Rect band = full;
            if (sprite->stripeDirection == platform::StripeDirection::Horizontal) {
                // Local y grows upwards, so the first stripe takes the highest band: with three
                // stripes in a height of 90, its band starts 60 above the bottom.
                band.height = full.height / n; // first stripe on top
                band.y = full.y + full.height - band.height * static_cast<float>(i + 1);
            } else {
                band.width = full.width / n;
                band.x = full.x + band.width * static_cast<float>(i);
            }
            // Cutting the shape to the band first keeps rounded ends on the outer stripes. The
            // fill is then applied to each stripe's polygon.
            for (const Polygon& part : visible(ClipToRect(shape, band))) {
                FillPolygon(list, map, part, ToImColor(Multiply(sprite->stripes[i], tint)));
            }
        }
    }
    if (sprite->outlineWidth > 0 && !filled) {
        const float w = sprite->outlineWidth;
        // A polyline is stroked centred on its points, so moving it in by half the width keeps the
        // outline within the rect. It is at least one display pixel wide however small the image
        // appears.
        const Rect inset{full.x + w / 2, full.y + w / 2, full.width - w, full.height - w};
        std::vector<ImVec2> points;
        if (inset.width > 0 && inset.height > 0 && map.MapAll(ShapePolygon(sprite, inset), points)) {
            list.AddPolyline(points.data(), static_cast<int>(points.size()),
                             ToImColor(Multiply(sprite->outline, tint)), ImDrawFlags_Closed,
                             std::max(1.0f, w * map.Scale(full.Center())));
        }
    }
    if (!sprite->glyph.empty() && font && !filled) {
        const auto centre = map.Map(full.Center());
        // The glyph is sized to 80% of the rect's height in display pixels, then measured at that
        // size to centre it.
        const float size = full.height * 0.8f * map.Scale(full.Center());
        if (centre && size >= 1) {
            const char* text = sprite->glyph.c_str();
            const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text);
            list.AddText(font, size, ImVec2(centre->x - extent.x / 2, centre->y - extent.y / 2),
                         ToImColor(Multiply(sprite->glyphColor, tint)), text);
        }
    }
}

void DrawLabel(ImDrawList& list, const Mapper& map, const platform::Label& label, ImFont* regular,
               ImFont* bold) {
    if (!regular) {
        return;
    }
    const Color tint = label.Tint();
    const float groupAlpha = label.GroupAlpha();
    for (const platform::TextFragment& f : label.Layout().fragments) {
        if (f.text.empty()) {
            continue;
        }
        // Bold fragments fall back to the regular font when no bold one is given.
        ImFont* font = f.bold && bold ? bold : regular;
        const Vec2 baselineLeft(f.rect.x, f.rect.y + f.baseline);
        const auto origin = map.Map(baselineLeft);
        const float scale = map.Scale(baselineLeft);
        const float size = f.fontSize * scale;
        // Skips fragments that cannot be mapped or would be under a pixel high.
        if (!origin || size < 1) {
            continue;
        }
        Color c = Multiply(f.color, tint);
        c.w *= groupAlpha;
        const ImU32 color = ToImColor(c);
        // AddText places the top of the line, while the layout gives the baseline, so the text is
        // raised by its ascent. The ascent is stored for the font's own size: 15 at size 20
        // becomes 30 when drawn at 40.
        const float ascent = font->Ascent * (size / font->FontSize);
        list.AddText(font, size, ImVec2(origin->x, origin->y - ascent), color, f.text.c_str(),
                     f.text.c_str() + f.text.size());
        if (f.underline) {
            // Display y grows downwards, so adding moves below the baseline. At size 50 the line
            // is 4 pixels below it and 3 thick.
            const float y = origin->y + std::max(1.0f, size * 0.08f);
            list.AddLine(ImVec2(origin->x, y), ImVec2(origin->x + f.rect.width * scale, y), color,
                         std::max(1.0f, size * 0.06f));
        }
    }
}

} // namespace

void UiRenderer::Draw(ImDrawList& list, const platform::Camera* camera, ImFont* regular, ImFont* bold,
                      platform::Vec2 displaySize) {
    _stats = UiStats{};
    // The order matters: ImGui paints in the order commands are added, so the overlay must come
    // second.
    for (const platform::RenderMode mode :
         {platform::RenderMode::WorldSpace, platform::RenderMode::ScreenSpaceOverlay}) {
        const bool world = mode == platform::RenderMode::WorldSpace;
        if (world && !camera) {
            continue;
        }
        // The list is a member so its storage can be reused; it has to be emptied before each mode
        // or the world items would be drawn again.
        _items.clear();
        platform::UiDrawList::Collect(_items, mode);
        for (const platform::UiDrawItem& item : _items) {
            const platform::Graphic* g = item.graphic;
            const platform::RectTransform* rt = g->GetRectTransform();
            if (!rt) {
                continue;
            }
            const Mapper map(g->transform().LocalToWorldMatrix(), world ? camera : nullptr, displaySize);
            Rect clip;
            // Mask rects are applied to overlay items only, as they are converted from Screen
            // pixels without the camera.
            const bool clipped = !world && g->ClipRect(clip);
            if (clipped) {
                const ImVec2 a = map.ScreenToDisplay(clip.Min());
                const ImVec2 b = map.ScreenToDisplay(clip.Max());
                // The y flip exchanges top and bottom, so the corners are sorted again. The final
                // true intersects with the clip rect already in force instead of replacing it.
                list.PushClipRect(ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                  ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)), true);
            }
            // The kind decides the cast below, so a graphic must report the kind of its real type.
            // The counters count graphics handled, including those that end up drawing nothing.
            switch (g->Kind()) {
            case platform::GraphicKind::Image:
                DrawImage(list, map, static_cast<const platform::Image&>(*g), rt->GetRect(), regular);
                ++_stats.images;
                break;
            case platform::GraphicKind::RawImage:
                // Textures are not loaded from files: a raw image shows its colour.
                FillPolygon(list, map, RectPolygon(rt->GetRect()), ToImColor(g->DrawColor()));
                ++_stats.images;
                break;
            case platform::GraphicKind::Label:
                DrawLabel(list, map, static_cast<const platform::Label&>(*g), regular, bold);
                ++_stats.labels;
                break;
            }
            // Counted in addition to the image or label count, so the three numbers overlap.
            if (world) {
                ++_stats.worldItems;
            }
            // Each push must be undone before the next item, or its clip would carry over to later
            // graphics.
            if (clipped) {
                list.PopClipRect();
            }
        }
    }
}

} // namespace platform_gfx
