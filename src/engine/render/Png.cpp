/*
 * Moves 8-bit RGBA images between memory and PNG files through the stb libraries, whose
 * implementations are compiled here. Those implementation macros must be defined in just one
 * source file of a program, or the linker sees duplicate symbols.
 */
#include "engine/render/Png.h"

#include <algorithm>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/Log.h"

namespace gr {

glm::vec4 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    // Widened before multiplying, so a large image does not overflow int.
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void PixelImage::FlipRows() {
    std::size_t stride = std::size_t(width) * 4;
    // Stopping at half the height keeps rows from being swapped back; with 5 rows, 0 trades with
    // 4, 1 with 3, and 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(std::size_t(y) * stride),
                         rgba.begin() + std::ptrdiff_t(std::size_t(y + 1) * stride),
                         rgba.begin() + std::ptrdiff_t(std::size_t(height - 1 - y) * stride));
    }
}

bool WritePng(const std::string& path, const PixelImage& image) {
    // The writer is given no buffer length, so a buffer shorter than width * height * 4 would be
    // read past its end.
    if (image.Empty() || image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        Log::Error("WritePng: image for {} is empty or malformed", path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        Log::Error("WritePng: cannot write {}", path);
        return false;
    }
    return true;
}

std::optional<PixelImage> ReadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand any PNG to RGBA, which the copy below relies on; channels
    // receives the file's own count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        Log::Error("ReadPng: cannot read {}", path);
        return std::nullopt;
    }
    PixelImage image(w, h);
    std::copy_n(data, image.rgba.size(), image.rgba.begin());
    stbi_image_free(data);
    return image;
}

}  // namespace gr
