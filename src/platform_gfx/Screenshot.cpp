/*
 * Copies the bound framebuffer into memory as an upright, opaque image and hands it to stb for PNG
 * encoding. An unusable size travels through as an empty image, which WritePng turns into an
 * error.
 */
#include "platform_gfx/Screenshot.h"

#include "platform_gfx/detail/Gl.h"

#include <cstring>
#include <stb_image_write.h>

namespace platform_gfx {

// Red ends up in the highest byte: 255, 128, 0, 255 gives 0xFF8000FF.
uint32_t RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

RgbaImage ReadPixels(int width, int height) {
    RgbaImage image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    // Rows are packed without padding, matching the width * 4 bytes per row used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL reads bottom row first; images are stored top row first.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends inwards; with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &image.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &image.rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // What was drawn is opaque; the window's alpha channel is not part of the picture.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

// The size check keeps stb from reading past the end of a buffer that does not match its
// dimensions.
bool WritePng(const RgbaImage& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "There is no picture to write to " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "The screenshot could not be written to " + path;
        return false;
    }
    return true;
}

bool Screenshot(const std::string& path, int width, int height, std::string& error) {
    return WritePng(ReadPixels(width, height), path, error);
}

} // namespace platform_gfx
