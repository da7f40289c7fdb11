// The BMP, PCX and PNG writers of the raster page: each hands the page in
// IRBUFF to its format's codec, which writes one image on the driver
// channel at the end of a page.
#include <algorithm>
#include <cstring>

#include "lib/graphics/gstate.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hcstate.h"
#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "lib/raster/raster.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"
#include "platform/system/byteorder.h"

namespace {

bool failed() { return hcstate.HardcopyErrorFlag != 0; }

PageView raster_page() {
    const RasterState& s = raster;
    return {IRBUFF, s.rasterWidth, s.rasterHeight, s.wordsPerRow, s.wordsPerPlane, s.pixelDepth};
}

// The channel: blocks that fit the work block go out from it, longer ones
// in one write of their own. A failed write sets the output-error flag.
class ChannelOutput final : public ImageOutput {
public:
    void write(const std::uint8_t* bytes, std::size_t n) override {
        if (n <= WorkBlock::byte_size()) {
            if (n > 0) std::memmove(quin01.bytes(), bytes, n);
            yyprbu(DriverChannel, static_cast<int>(n), 0);
        } else {
            yyprou(DriverChannel, std::string_view(reinterpret_cast<const char*>(bytes), n));
        }
    }
    bool ok() const override { return !failed(); }
};

// The channel's own file handle, written straight: a short write sets the
// output-error flag, and nothing is written after it.
class HandleOutput final : public ImageOutput {
public:
    HandleOutput() { yyprfh(DriverChannel, handle_); }
    void write(const std::uint8_t* bytes, std::size_t n) override {
        if (failed()) return;
        std::int32_t written = 0;
        IFileWriteChar(handle_, std::span<const std::uint8_t>(bytes, n), static_cast<std::int32_t>(n), written);
        if (written != static_cast<std::int64_t>(n)) hcstate.HardcopyErrorFlag = 1;
    }
    bool ok() const override { return !failed(); }

private:
    std::int32_t handle_ = -1;
};

}  // namespace

void yybmp1() {
    ChannelOutput out;
    ImageWriteOptions options;
    options.run_length = option(hcopt::ImageFormat) == 2;
    if (bmp_write(raster_page(), out, options).end == ImageEnd::NoMemory) {
        hcstate.HardcopyErrorFlag = 1;
        yyerror(34, "XXIMAG");
    }
}

void yybmp2(std::string_view name) {
    std::int32_t handle = -1;
    IFileOpen(file_name(name), 2, handle);
    if (handle == -1) return;
    std::int32_t end = 0;
    IFileSeek(handle, end, 2);
    const std::int64_t pixels = std::int64_t{end} - 54 - (4LL << std::clamp(raster.pixelDepth, 0, 8));
    const std::pair<std::int32_t, std::int64_t> fields[] = {{2, end}, {34, pixels}};
    for (auto [at, value] : fields) {
        std::int32_t pos = at;
        IFileSeek(handle, pos, 0);
        std::array<std::uint8_t, 4> b{};
        put_le32(b.data(), static_cast<std::uint32_t>(std::max<std::int64_t>(value, 0)));
        std::int32_t written = 0;
        IFileWriteChar(handle, b, 4, written);
        if (written != 4) yyerror(2, "YYBMP2");
    }
    ifileclose(handle);
}

void yypcx2(std::int64_t row_start, std::int32_t plane, std::int32_t last) {
    std::vector<std::uint8_t> coded;
    pcx_code_line(raster_page(), row_start, plane, last, coded);
    ChannelOutput().write(coded.data(), coded.size());
}

void yypcx1() {
    ChannelOutput out;
    if (pcx_write(raster_page(), out, {}).end == ImageEnd::TooLarge) {
        // A page wider or higher than the header's 16-bit fields hold.
        hcstate.HardcopyErrorFlag = 1;
        yyerror(34, "YYPCX1");
    }
}

void yypng1() {
    HandleOutput out;
    const ImageResult result = png_write(raster_page(), out, {});
    switch (result.end) {
        case ImageEnd::TooLarge:
        case ImageEnd::NoMemory:
            // A raw picture beyond 2^31 - 1 bytes, or buffers that cannot be had.
            hcstate.HardcopyErrorFlag = 1;
            yyerror(34, "YYPNG1");
            break;
        case ImageEnd::Zlib:
            zlib_failure(result.zlib, "WCompress");
            hcstate.HardcopyErrorFlag = 1;
            break;
        default: break;
    }
}
