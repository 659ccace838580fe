#pragma once
// Reading back what was drawn, and writing it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace platform_gfx {

/// An RGBA image, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// The pixel at column x, row y (0 at the top), as 0xRRGGBBAA; 0 outside the image.
    uint32_t At(int x, int y) const;
};

/// Reads the `width` x `height` pixels of the framebuffer bound for reading now (the window's
/// back buffer after drawing, before the swap).
RgbaImage ReadPixels(int width, int height);

/// Writes `image` as a PNG at `path`. False (with a reason in `error`) when it cannot be
/// written; an empty image is refused.
bool WritePng(const RgbaImage& image, const std::string& path, std::string& error);

/// ReadPixels then WritePng.
bool Screenshot(const std::string& path, int width, int height, std::string& error);

} // namespace platform_gfx
