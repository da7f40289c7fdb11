// What the three codecs share: the raster page's palettes, the bit order
// of its bytes, and the reading of a file's head for the rule of what its
// bytes can hold.
#include "lib/raster/imagecodec.h"

#include "lib/graphics/colours.h"

std::uint8_t reversed(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

void page_palette(int depth, int count, std::uint8_t* rgb) {
    for (int i = 0; i < count; ++i) {
        std::int32_t c = 0, r = 0, g = 0, b = 0;
        if (depth == 1)
            c = i == 0 ? 0xFFFFFF : 0;
        else if (depth == 4)
            yypalg16(i, c);
        else
            yypalg(i, c);
        wrgbsplit(c, &r, &g, &b);
        rgb[3 * i] = static_cast<std::uint8_t>(r);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(g);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(b);
    }
}

ImageEnd file_holds(ImageFileReader& file, bool (*holds)(const FileHead&, std::int64_t)) {
    FileHead head{};
    if (!file.seek(0)) return ImageEnd::Short;
    // A file shorter than the head leaves NULs, as identification reads it.
    file.read(head.data(), static_cast<std::int64_t>(head.size()));
    const std::int64_t size = file.size();
    if (size < 0) return ImageEnd::Short;
    return holds(head, size) ? ImageEnd::Done : ImageEnd::CannotHold;
}
