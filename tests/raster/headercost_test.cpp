// Headers of a few bytes that declare pictures of tens of millions of
// pixels over bytes that do not make them cost nothing of the size they
// declare: the raster device's image operation, identification and the
// DIBs stretched onto metafiles and printers allocate only for what the
// data are found to make. The cost is the peak of the memory the process
// holds while the call runs, measured in a child.
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "lib/hardcopy/hcdriver.h"
#include "platform/drawing/os_dib.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_printer.h"
#include "platform/system/os_config.h"
#include "tests/raster/image_tools.h"
#include "tests/raster/raster_fixture.h"
#include "tests/support/bounded_child.h"

namespace {

constexpr std::int64_t MB = std::int64_t{1} << 20;
// What a call may cost beyond the caller's own arrays.
constexpr std::int64_t Allowed = 64 * MB;

// A field of /proc/self/status in bytes.
std::int64_t status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

// The most memory CALL holds at once beyond what the process held before
// it: the peak resident size, reset to the present one first.
std::int64_t peak_cost(const std::function<void()>& call) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = status_bytes("VmRSS");
    call();
    return status_bytes("VmHWM") - before;
}

// 40-byte header of a 24-bit DIB of 8192 x 8192 whose rows are missing.
std::vector<std::uint8_t> dib_header_alone() {
    std::vector<std::uint8_t> d(40, 0);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 40);
    put(4, 8192);
    put(8, 8192);
    d[12] = 1;
    d[14] = 24;
    return d;
}

class HeaderCost : public RasterTest {
protected:
    // The raster device's image operation with a file, the caller naming
    // 65536 x 65536 elements: its error.
    std::int32_t device_image(const std::string& bytes) {
        write_file(dir.file("picture.img"), bytes);
        txt_set(DriverText, dir.file("picture.img"));
        drvargs.IX[1] = 65536;
        drvargs.IY[1] = 65536;
        drvargs.K = -1;
        yyvras(OpImageFile);
        return drvargs.K;
    }
};

struct Row {
    const char* what;
    std::function<bool()> call;  // true when the call answers as it should
};

// Every row within the allowance and answering right: 0; each row's cost
// on the error stream.
int rows_within_allowance(const std::vector<Row>& rows) {
    // Bounded well above the allowance, so that a fault shows as its cost
    // rather than as a refused allocation, without filling the machine.
    bound_child(120, 60, std::size_t{1} << 30);
    int wrong = 0;
    for (const Row& r : rows) {
        bool right = false;
        const std::int64_t cost = peak_cost([&] { right = r.call(); });
        std::fprintf(stderr, "%s: %lld MB%s\n", r.what, static_cast<long long>(cost / MB), right ? "" : ", wrong answer");
        if (cost >= Allowed || !right) ++wrong;
    }
    return wrong;
}

using HeaderCostDeathTest = HeaderCost;

TEST_F(HeaderCostDeathTest, DeclaredPicturesCostLessThan64MB) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    page(64, 64, 24);
    const std::string rle = bmp(8193, 8192, 8, 1, "", bytes_of({0, 1}));
    ASSERT_EQ(rle.size(), 56u);
    const std::string ihdr_1bit = png(8192, 8192, 1, 3, "").substr(0, 33);
    const std::string zeros(9 * 1024, '\0');
    const std::string png_zeros = ihdr_1bit + zeros;
    const std::string png_idat_zeros = ihdr_1bit + chunk("IDAT", zeros) + chunk("IEND", "");
    const std::vector<std::uint8_t> dib = dib_header_alone();
    const std::string meta = dir.file("picture.wmf");
    const std::string emf = dir.file("picture.emf");
    const auto identified = [this](const std::string& bytes) {
        write_file(dir.file("identified.img"), bytes);
        std::array<std::int32_t, 3> info{};
        igrfileinfo(dir.file("identified.img"), info, 3);
        return info[0];
    };
    const auto on_metafile = [&](OsDC dc) {
        const bool drawn = dc != 0 && os_stretch_dib_bits(dc, 0, 0, 100, 100, dib, 40);
        return dc != 0 && !drawn;
    };
    std::vector<Row> rows = {
        {"raster image operation, run-length bmp of 8193 x 8192 in 56 bytes", [&] { return device_image(rle) == 27; }},
        // No IEND: nothing stored and no error, as the array reader has it.
        {"raster image operation, 1-bit png of 8192 x 8192 and 9 KB of zeros",
         [&] { return device_image(png_zeros) == 0 && pixel(0, 0) == -1; }},
        {"raster image operation, 1-bit png of 8192 x 8192, 9 KB of zeros as its image data",
         [&] { return device_image(png_idat_zeros) == 1044; }},
        // The drivers' array is the caller's own size, had only for a
        // picture: 8192 x 8192 named, a file that makes none.
        {"hardcopy drivers' image load, run-length bmp of 8193 x 8192 in 56 bytes", [&] {
             write_file(dir.file("picture.img"), rle);
             txt_set(DriverText, dir.file("picture.img"));
             drvargs.IX[1] = 8192;
             drvargs.IY[1] = 8192;
             std::vector<std::int32_t> pixels;
             return !driver_load_image(pixels) && drvargs.K == 27 && pixels.empty();
         }},
        {"identification of the three", [&] {
             return identified(rle) == -1 && identified(png_zeros) == -1 && identified(png_idat_zeros) == -1;
         }},
        {"40-byte dib header of 8192 x 8192 on a metafile", [&] {
             const OsDC dc = os_create_metafile(meta);
             const bool right = on_metafile(dc);
             os_delete_metafile(os_close_metafile(dc));
             return right;
         }},
        {"40-byte dib header of 8192 x 8192 on an enhanced metafile", [&] {
             const OsDC dc = os_create_enh_metafile(0, emf, nullptr, "");
             const bool right = on_metafile(dc);
             os_delete_metafile(os_close_enh_metafile(dc));
             return right;
         }},
        {"40-byte dib header of 8192 x 8192 on a printer", [&] {
             os_config().print_directory = dir.path().string();
             const OsDC dc = os_create_printer_dc("", OsPdfPrinterName, "", nullptr);
             const bool right = dc != 0 && os_start_doc(dc, "picture") > 0 && os_start_page(dc) && on_metafile(dc);
             if (dc != 0) os_delete_dc(dc);
             return right;
         }},
    };
    EXPECT_EXIT(std::_Exit(rows_within_allowance(rows)), testing::ExitedWithCode(0), "");
}

}  // namespace
