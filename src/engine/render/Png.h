#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace gr {

// 8-bit RGBA pixels, rows from the top. (The UI element that shows a sprite is gr::Image.)
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    // Colour at (x, y) in 0..1; out-of-range reads return transparent black.
    glm::vec4 At(int x, int y) const;
    void FlipRows();
};

// False (with a log line) when the file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image);
std::optional<PixelImage> ReadPng(const std::string& path);

}  // namespace gr
