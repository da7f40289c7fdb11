/*
 * Gives the Windows printer and metafile tests three helpers: an optional copy of a picture file
 * into a directory named by an environment variable, a one-colour 4 x 4 BMP built byte by byte,
 * and a fixed scene drawn through the graphics library's calls.
 */
#include "tests/hardcopy/winprint_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"

void keep_picture(const std::string& file, const std::string& prefix) {
    const char* dir = std::getenv("QUINDA_WRITE_PICTURES");
    // Copying happens only when the variable is set and not empty.
    if (!dir || !*dir) return;
    std::ifstream in(file, std::ios::binary);
    std::ofstream out(std::string(dir) + "/" + prefix + file, std::ios::binary);
    out << in.rdbuf();
}

std::string bmp_of(std::uint32_t colour) {
    std::string f = "BM";
    auto put = [&f](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f += static_cast<char>(v >> (8 * i));
    };
    // The header is little-endian: file size 54 + 48, reserved, pixel offset 54; then a 40-byte
    // info header for 4 x 4 pixels, one plane, 24 bits and 48 bytes of pixels.
    put(54 + 48, 4), put(0, 4), put(54, 4);
    put(40, 4), put(4, 4), put(4, 4), put(1, 2), put(24, 2), put(0, 4), put(48, 4), put(0, 4), put(0, 4), put(0, 4),
        put(0, 4);
    // Rows of 12 bytes need no padding, and each pixel is stored blue, green, red, so the 65536 B
    // byte goes first.
    for (int i = 0; i < 16; ++i) put(colour >> 16, 1), put(colour >> 8, 1), put(colour, 1);
    return f;
}

void draw_test_scene() {
    IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    IGrUnits(0.0f, 0.0f, 100.0f, 100.0f);
    igrcolourmodel(24);
    igrlinewidth(2);
    const std::int32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue as R + 256 G + 65536 B
    for (int i = 0; i < 3; ++i) {
        IGrColourN(colours[i]);
        igrjoin(5.0f, 90.0f - 8.0f * i, 45.0f, 90.0f - 8.0f * i);
    }
    IGrColourN(0xFF0000);
    igrfillpattern(4);
    const float px[] = {60.0f, 95.0f, 95.0f, 60.0f}, py[] = {60.0f, 60.0f, 95.0f, 95.0f};
    IGrPolygonComplex(px, py, 4);
    IGrColourN(0x0000FF);
    igrfillpattern(0);
    igrcircle(25.0f, 30.0f, 15.0f);
    IGrColourN(0x000000);
    igrcharsize(1.5f, 1.5f);
    wgrtextstring(55.0f, 20.0f, "Quindarolex");
}
