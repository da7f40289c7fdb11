#pragma once
// Pictures on metafiles and the PDF printer read back: the stretched DIBs
// a metafile records, as they lie in its records, and the images of a PDF
// file as pdfimages takes them out.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/raster/image_tools.h"
#include "tests/support/ppm.h"
#include "tests/support/quinda_test.h"

namespace sink_readback {

// A stretched DIB as a metafile records it.
struct Stretch {
    std::array<std::int32_t, 4> dst{}, src{};  // left, top, width, height
    std::int32_t width = 0, height = 0, bits = 0, compression = -1;
    std::vector<std::uint32_t> pixels;  // of 24-bit rows, top row first
};

inline std::int32_t s16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(le16(b.data() + at));
}
inline std::int32_t s32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(le32(b.data() + at));
}

// The header and rows of a DIB of N bytes at AT.
inline void read_dib(Stretch& s, const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
    if (n < 40) return;
    s.width = s32(b, at + 4);
    s.height = s32(b, at + 8);
    s.bits = static_cast<std::int32_t>(le16(b.data() + at + 14));
    s.compression = s32(b, at + 16);
    const std::size_t stride = static_cast<std::size_t>((3 * s.width + 3) / 4 * 4);
    if (s.bits != 24 || s.height <= 0 || 40 + stride * static_cast<std::size_t>(s.height) > n) return;
    for (std::int32_t y = 0; y < s.height; ++y)
        for (std::int32_t x = 0; x < s.width; ++x) {
            const std::uint8_t* p =
                b.data() + at + 40 + stride * static_cast<std::size_t>(s.height - 1 - y) + 3 * static_cast<std::size_t>(x);
            s.pixels.push_back(p[2] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[0]} << 16);
        }
}

// The stretch records of a metafile's bytes.
inline std::vector<Stretch> stretches(const std::vector<std::uint8_t>& b, bool enhanced) {
    std::vector<Stretch> out;
    std::size_t pos = enhanced ? 0 : 18;
    while (pos + 8 <= b.size()) {
        const std::size_t size = enhanced ? le32(b.data() + pos + 4) : 2 * std::size_t{le32(b.data() + pos)};
        if (size < 8 || pos + size > b.size()) break;
        if (enhanced && le32(b.data() + pos) == 81) {
            Stretch s;
            s.dst = {s32(b, pos + 24), s32(b, pos + 28), s32(b, pos + 72), s32(b, pos + 76)};
            s.src = {s32(b, pos + 32), s32(b, pos + 36), s32(b, pos + 40), s32(b, pos + 44)};
            // The header and table, then the rows, as they lie in the record.
            const std::size_t bmi = le32(b.data() + pos + 48), bits = le32(b.data() + pos + 56);
            EXPECT_EQ(bits, bmi + le32(b.data() + pos + 52));
            read_dib(s, b, pos + bmi, size - bmi);
            out.push_back(s);
        } else if (!enhanced && le16(b.data() + pos + 4) == 0x0F43) {
            Stretch s;
            s.dst = {s16(b, pos + 26), s16(b, pos + 24), s16(b, pos + 22), s16(b, pos + 20)};
            s.src = {s16(b, pos + 18), s16(b, pos + 16), s16(b, pos + 14), s16(b, pos + 12)};
            read_dib(s, b, pos + 28, size - 28);
            out.push_back(s);
        }
        pos += size;
    }
    return out;
}

// The images of a PDF file as pdfimages takes them out, in order, written
// as STEM-000.ppm and on, as packed colours, and their sizes.
inline std::vector<std::vector<std::int32_t>> pdf_images(const std::string& pdf, const std::string& stem,
                                                         std::vector<std::array<int, 2>>& sizes) {
    int status = -1;
    run_command("pdfimages " + quote(pdf) + " " + quote(stem), &status);
    EXPECT_EQ(status, 0);
    std::vector<std::vector<std::int32_t>> out;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "-%03d.ppm", i);
        const Ppm image = Ppm::read(stem + name);
        if (image.w == 0) break;
        sizes.push_back({image.w, image.h});
        std::vector<std::int32_t> px(image.rgb.size() / 3);
        for (std::size_t k = 0; k < px.size(); ++k)
            px[k] = image.rgb[3 * k] | image.rgb[3 * k + 1] << 8 | image.rgb[3 * k + 2] << 16;
        out.push_back(std::move(px));
    }
    return out;
}

}  // namespace sink_readback
