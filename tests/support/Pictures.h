#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// Pictures that tests leave in <build>/pictures for a reviewer to look at. The header is free
// of Qt; the PNG encoding happens inside the support library.
namespace Pictures {

// An 8-bit RGBA image, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    // Channels in 0…1 (clamped, rounded); (0, 0) is the top-left pixel.
    void set(int x, int y, float r, float g, float b, float a = 1.0f);
    void fill(float r, float g, float b, float a = 1.0f);
};

// The folder the pictures go to, created on first use.
std::filesystem::path folder();

// Writes the picture as PNG into folder() / fileName, replacing any earlier one. Returns
// false when it could not be written.
bool write(std::string_view fileName, const Picture& picture);

// The same for raw RGBA8 rows, such as a GPU read-back, which delivers the bottom row first.
bool write(std::string_view fileName, int width, int height, const std::uint8_t* rgba, bool bottomRowFirst);

}  // namespace Pictures
