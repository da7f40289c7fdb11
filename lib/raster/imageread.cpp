// Reading BMP, PCX and PNG files into arrays of packed colours, top row
// first, through the codecs of the image-format table. The picture's size
// is identification's, checked against the caller's array before the file
// is opened; the codecs check every further header value, and the data,
// before the array is touched (or, for load_image_data, had at all).
#include <algorithm>

#include "lib/raster/filereader.h"
#include "lib/raster/imagecodec.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/bytefile.h"
#include "lib/window/errors.h"

std::array<std::int32_t, 256> ImagePalette{};

namespace {

constexpr std::string_view kName = "IGrLoadImageData";

// The caller's array, had once the reader has found the data to make the
// picture: pixels go only inside the picture and the array. Pixels the
// data never reach keep what the caller left there.
class PackedSink final : public PictureSink {
public:
    PackedSink(const ImageArray& array, std::int64_t width, std::int64_t height)
        : array_(array), width_(width), height_(height) {
        palette = ImagePalette;
        wants_palette_mark = true;
    }
    ImageEnd size(std::int64_t, std::int64_t) override { return ImageEnd::Done; }
    ImageEnd begin() override {
        irgb_ = array_(width_ * height_);
        return static_cast<std::int64_t>(irgb_.size()) >= width_ * height_ ? ImageEnd::Done : ImageEnd::NoMemory;
    }
    void fill(std::int32_t rgb) override {
        std::fill(irgb_.begin(), irgb_.begin() + static_cast<std::ptrdiff_t>(width_ * height_), rgb);
    }
    void set(std::int64_t row, std::int64_t col, std::int32_t rgb) override {
        if (row < 0 || row >= height_ || col < 0 || col >= width_) return;
        const std::int64_t i = row * width_ + col;
        if (i < static_cast<std::int64_t>(irgb_.size())) irgb_[static_cast<std::size_t>(i)] = rgb;
    }

private:
    const ImageArray& array_;
    std::span<std::int32_t> irgb_;
    std::int64_t width_, height_;
};

}  // namespace

void IGrLoadImageData(std::string_view filename, std::span<std::int32_t> irgb) {
    load_image_data(filename, static_cast<std::int64_t>(irgb.size()), [irgb](std::int64_t) { return irgb; });
}

void load_image_data(std::string_view filename, std::int64_t elements, const ImageArray& array) {
    const std::string name = file_name(filename);
    std::array<std::int32_t, 5> info{};
    image_file_info(name, info, 5);
    const ImageFormat* format = image_codec(info[0]);
    if (!format) return yyerror(27, kName);
    const std::int64_t width = info[1], height = info[2];
    if (width <= 0 || height <= 0) return yyerror(27, kName);
    if (width * height > elements) return yyerror(1023, kName);
    std::int32_t handle = -1;
    IFileOpen(name, 0, handle);
    if (handle == -1) return;
    ByteFileAccess file(handle);
    ImageFileReader reader(file);
    PackedSink sink(array, width, height);
    const ImageResult result = format->read(reader, sink);
    ifileclose(handle);
    // The palette the file gave, over the one before.
    ImagePalette = sink.palette;
    switch (result.end) {
        // A file that ends early keeps what was stored; a depth without a
        // layout here is passed over.
        case ImageEnd::Done:
        case ImageEnd::Stopped:
        case ImageEnd::Short:
        case ImageEnd::HeaderShort:
        case ImageEnd::OtherDepth: break;
        case ImageEnd::Zlib: zlib_failure(result.zlib, "WUnCompress"); break;
        case ImageEnd::Unsupported:
        case ImageEnd::TooLarge:
        case ImageEnd::CannotHold: yyerror(27, kName); break;
        case ImageEnd::NoMemory:
        case ImageEnd::DataBound:
        case ImageEnd::PaletteMark:
        case ImageEnd::WriteFailed: yyerror(2, kName); break;
    }
}
