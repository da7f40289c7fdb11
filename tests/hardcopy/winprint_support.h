#pragma once
// What the Windows printer and metafile tests share: a PPM picture to
// probe, and the test scene; programs run through run_reader.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/hardcopy/vector_support.h"
#include "tests/support/ppm.h"

// With QUINDA_WRITE_PICTURES set to a directory, a picture file is copied
// there under its name with a prefix, to look at it.
void keep_picture(const std::string& file, const std::string& prefix);


// A 24-bit BMP file of 4 x 4 pixels of one colour (R + 256 G + 65536 B).
std::string bmp_of(std::uint32_t colour);

// The test scene in world units 0..100: lines in red, green and blue, a
// filled blue polygon, a red circle and a line of text, drawn with the
// RGB colour model.
void draw_test_scene();
