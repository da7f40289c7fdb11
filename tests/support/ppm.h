#pragma once
// A binary PPM (P6) picture, as the readers of our pictures write them
// (pdftoppm, pdfimages, ImageMagick), read by the tests without a program
// between: ImageMagick's policy refuses pictures wider than 16,384 pixels.
#include <cstdint>
#include <string>
#include <vector>

// Empty when the file is no such picture.
struct Ppm {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    static Ppm read(const std::string& file);
    std::uint32_t at(int x, int y) const;  // 0xRRGGBB
    // Pixels within a box (inclusive) whose colour is near the given one.
    int count_near(int x0, int y0, int x1, int y1, std::uint32_t colour, int tolerance = 60) const;
};
