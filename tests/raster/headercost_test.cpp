// What pictures of 8192 x 8192 (and one row of as many pixels) cost on
// every path that reads or draws them, measured as the peak of the memory
// the process holds while the call runs, in a child. A header of a few
// bytes that declares such a picture over data that do not make it costs
// nothing of its size: the raster device's image operation, the drivers'
// image load, identification and the DIBs stretched onto metafiles and
// printers allocate only for what the data are found to make. A picture
// that its few bytes do make costs its own pixels, once: the caller's
// array, the metafile's record, the printer's page picture.
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/wmf.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/quinda_state.h"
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

// A run-length DIB of SIDE x SIDE at 8 bits: its header, a table of 256
// entries and CODES, 1,066 bytes with two bytes of codes.
std::vector<std::uint8_t> run_length_dib(std::uint32_t side, const std::string& codes) {
    std::vector<std::uint8_t> d(40 + 1024, 0);
    put_le32(d.data(), 40);
    put_le32(d.data() + 4, side);
    put_le32(d.data() + 8, side);
    put_le16(d.data() + 12, 1);
    put_le16(d.data() + 14, 8);
    put_le32(d.data() + 16, 1);
    d.insert(d.end(), codes.begin(), codes.end());
    return d;
}

// Codes that end the bitmap at once, which make a picture of any size
// (the pixels they skip are black), and codes that end a line and stop,
// which make none.
const std::string Whole = bytes_of({0, 1});
const std::string Cut = bytes_of({0, 0});

// The side of the pictures that their bytes make: the limit of every
// picture, and a quarter of it under the address sanitizer, whose
// allocator has no huge pages (below) and spent a minute on the page
// faults of the full size. There the bounds are of the same share, with
// the shadow of an eighth of every byte held and the sanitizer's own
// bookkeeping besides.
#ifdef BOUNDED_CHILD_SANITIZED
constexpr std::uint32_t Side = 2048;
constexpr std::int64_t bound(std::int64_t at_limit) {
    const std::int64_t share = at_limit / 16;
    return share + share / 8 + 32 * MB;
}
#else
constexpr std::uint32_t Side = 8192;
constexpr std::int64_t bound(std::int64_t at_limit) { return at_limit; }
#endif

// The PNG of one row of Side x Side RGBA pixels of 16 bits (at the limit
// 67,108,864 pixels, 512 MB of rows), its deflated zeros in 520 KB.
std::string widest_png() {
    constexpr std::uint32_t W = Side * Side;
    return png(W, 1, 16, 6, chunk("IDAT", zeros_deflated(8 * std::int64_t{W} + 1)));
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

// Every row within ALLOWED and answering right: 0; each row's cost on the
// error stream.
int rows_within(const std::vector<Row>& rows, std::int64_t allowed) {
    // Bounded well above the allowance, so that a fault shows as its cost
    // rather than as a refused allocation, without filling the machine.
    bound_child(120, 60, std::size_t{1} << 30);
    int wrong = 0;
    for (const Row& r : rows) {
        bool right = false;
        const std::int64_t cost = peak_cost([&] { right = r.call(); });
        std::fprintf(stderr, "%s: %lld MB%s\n", r.what, static_cast<long long>(cost / MB), right ? "" : ", wrong answer");
        if (cost >= allowed || !right) ++wrong;
    }
    return wrong;
}

using HeaderCostDeathTest = HeaderCost;

TEST_F(HeaderCostDeathTest, DeclaredPicturesCostLessThan64MB) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    page(64, 64, 24);
    // Within the limit of every picture, so that no row is refused by the
    // limit alone.
    const std::string cut = bmp(8192, 8192, 8, 1, "", Cut);
    ASSERT_EQ(cut.size(), 56u);
    const std::string whole = bmp(8192, 8192, 8, 1, "", Whole);
    const std::string ihdr_1bit = png(8192, 8192, 1, 3, "").substr(0, 33);
    const std::string zeros(9 * 1024, '\0');
    const std::string png_zeros = ihdr_1bit + zeros;
    const std::string png_idat_zeros = ihdr_1bit + chunk("IDAT", zeros) + chunk("IEND", "");
    const std::string widest = widest_png();
    ASSERT_LT(widest.size(), std::size_t{540} * 1024 * Side / 8192 * Side / 8192);
    const std::vector<std::uint8_t> dib = run_length_dib(8192, Cut);
    ASSERT_EQ(dib.size(), 1066u);
    const std::string meta = dir.file("picture.wmf");
    const std::string emf = dir.file("picture.emf");
    const auto identified = [this](const std::string& bytes) {
        write_file(dir.file("identified.img"), bytes);
        std::array<std::int32_t, 3> info{};
        igrfileinfo(dir.file("identified.img"), info, 3);
        return info;
    };
    using Info = std::array<std::int32_t, 3>;
    const auto refused = [&](OsDC dc) {
        const bool drawn = dc != 0 && os_stretch_dib_bits(dc, 0, 0, 100, 100, dib, 40 + 1024);
        return dc != 0 && !drawn;
    };
    std::vector<Row> rows = {
        {"raster image operation, run-length bmp of 8192 x 8192 in 56 bytes, cut", [&] { return device_image(cut) == 27; }},
        // No IEND: nothing stored and no error, as the array reader has it.
        {"raster image operation, 1-bit png of 8192 x 8192 and 9 KB of zeros",
         [&] { return device_image(png_zeros) == 0 && pixel(0, 0) == -1; }},
        {"raster image operation, 1-bit png of 8192 x 8192, 9 KB of zeros as its image data",
         [&] { return device_image(png_idat_zeros) == 1044; }},
        // The drivers' array is the caller's own size, had only for a
        // picture: 8192 x 8192 named, a file that makes none.
        {"hardcopy drivers' image load, run-length bmp of 8192 x 8192 in 56 bytes, cut", [&] {
             write_file(dir.file("picture.img"), cut);
             txt_set(DriverText, dir.file("picture.img"));
             drvargs.IX[1] = 8192;
             drvargs.IY[1] = 8192;
             std::vector<std::int32_t> pixels;
             return !driver_load_image(pixels) && drvargs.K == 27 && pixels.empty();
         }},
        {"identification of the three", [&] {
             return identified(cut)[0] == -1 && identified(png_zeros)[0] == -1 && identified(png_idat_zeros)[0] == -1;
         }},
        // Identification walks the codes and inflates the rows, keeping
        // nothing of their size.
        {"identification, run-length bmp of 8192 x 8192 in 56 bytes", [&] { return identified(whole) == Info{1, 8192, 8192}; }},
        {"identification, png of one row of Side x Side rgba pixels of 16 bits",
         [&] { return identified(widest) == Info{15, static_cast<std::int32_t>(Side * Side), 1}; }},
        {"run-length dib of 8192 x 8192 in 1,066 bytes, cut, on a metafile", [&] {
             const OsDC dc = os_create_metafile(meta);
             const bool right = refused(dc);
             os_delete_metafile(os_close_metafile(dc));
             return right;
         }},
        {"the same on an enhanced metafile", [&] {
             const OsDC dc = os_create_enh_metafile(0, emf, nullptr, "");
             const bool right = refused(dc);
             os_delete_metafile(os_close_enh_metafile(dc));
             return right;
         }},
        {"the same on a printer", [&] {
             os_config().print_directory = dir.path().string();
             const OsDC dc = os_create_printer_dc("", OsPdfPrinterName, "", nullptr);
             const bool right = dc != 0 && os_start_doc(dc, "picture") > 0 && os_start_page(dc) && refused(dc);
             if (dc != 0) os_delete_dc(dc);
             return right;
         }},
    };
    EXPECT_EXIT(std::_Exit(rows_within(rows, Allowed)), testing::ExitedWithCode(0), "");
}

// A picture of 8192 x 8192 that its 56 or 1,066 bytes make (black, but
// for the codes' end) costs no more than its own pixels once: 256 MB as
// the caller's array of packed colours, 192 MB at 24 bits in a metafile's
// record or a printer's page picture (which has the pages of rows that are
// made only). It stays within 300 MB on every path, and one of 4096 x 4096
// on a metafile (48 MB) within 96 MB, also when the metafile driver writes
// its placeable file. The child has its large blocks in
// huge pages (a tunable of the C library), so that it spends little on
// page faults; what it holds is counted the same.
TEST_F(HeaderCostDeathTest, PicturesThatTheirBytesMakeCostTheirPixelsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    page(64, 64, 24);
    const std::string whole = bmp(Side, Side, 8, 1, "", Whole);
    ASSERT_EQ(whole.size(), 56u);
    const std::string file = dir.file("picture.bmp");
    write_file(file, whole);
    const std::vector<std::uint8_t> dib = run_length_dib(Side, Whole), half = run_length_dib(Side / 2, Whole);
    ASSERT_EQ(dib.size(), 1066u);
    os_config().print_directory = dir.path().string();
    // yyloadimage onto the metafile or the printer of the library's
    // window table, stretched into 300 x 200 pixels.
    const auto loaded = [&](std::int32_t target, OsDC dc) {
        OsHandle& context = target == 10 ? wtab.gPrDC : wtab.gwmfDC;
        context = dc;
        std::int32_t err = -1, oserr = -1;
        yyloadimage(FileBmp, target, 0, 0, 299, 199, 1, err, oserr, file);
        context = 0;
        return err == 0;
    };
    const auto printed = [&](const std::function<bool(OsDC)>& draw) {
        const OsDC dc = os_create_printer_dc("", OsPdfPrinterName, "", nullptr);
        const bool right = dc != 0 && os_start_doc(dc, "picture") > 0 && os_start_page(dc) && draw(dc) && os_end_doc(dc);
        if (dc != 0) os_delete_dc(dc);
        return right;
    };
    const auto recorded = [&](bool enhanced, const std::function<bool(OsDC)>& draw) {
        const OsDC dc = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
        const bool right = dc != 0 && draw(dc);
        const OsMetafile mf = enhanced ? os_close_enh_metafile(dc) : os_close_metafile(dc);
        os_delete_metafile(mf);
        return right && mf != 0;
    };
    const auto stretched = [](const std::vector<std::uint8_t>& d) {
        return [&d](OsDC dc) { return os_stretch_dib_bits(dc, 0, 0, 300, 200, d, 40 + 1024); };
    };
    const std::vector<Row> at_the_limit = {
        {"raster image operation", [&] { return device_image(whole) == 0 && pixel(0, 0) == 0; }},
        {"hardcopy drivers' image load", [&] {
             txt_set(DriverText, file);
             drvargs.IX[1] = static_cast<std::int32_t>(Side);
             drvargs.IY[1] = static_cast<std::int32_t>(Side);
             std::vector<std::int32_t> pixels;
             return driver_load_image(pixels) && pixels.size() == std::size_t{Side} * Side;
         }},
        {"yyloadimage onto a metafile", [&] { return recorded(false, [&](OsDC dc) { return loaded(11, dc); }); }},
        {"yyloadimage onto the pdf printer", [&] { return printed([&](OsDC dc) { return loaded(10, dc); }); }},
        {"run-length dib onto a metafile", [&] { return recorded(false, stretched(dib)); }},
        {"run-length dib onto an enhanced metafile", [&] { return recorded(true, stretched(dib)); }},
        {"run-length dib onto the pdf printer", [&] { return printed(stretched(dib)); }},
    };
    // The metafile driver's placeable file: its header and records written
    // whole at the close.
    const std::string half_file = dir.file("half.bmp");
    write_file(half_file, bmp(Side / 2, Side / 2, 8, 1, "", Whole));
    const auto placeable = [&] {
        std::int32_t width = 1000, height = 800, err = -1, oserr = -1;
        yywmfopen(width, height, 1, 0, 1000, 800, 0, 1440, 0, err, oserr, dir.file("half.wmf"), "");
        if (err != 0) return false;
        yyloadimage(FileBmp, 11, 0, 0, 299, 199, 1, err, oserr, half_file);
        std::int32_t closed = -1;
        yywmfclose(closed);
        return err == 0 && closed == 0;
    };
    const std::vector<Row> at_half = {
        {"run-length dib of half the side onto a metafile", [&] { return recorded(false, stretched(half)); }},
        {"yyloadimage of half the side onto a placeable metafile file, closed", placeable},
    };
    const ScopedEnv huge_pages("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1");
    EXPECT_EXIT(std::_Exit(rows_within(at_the_limit, bound(300 * MB)) + rows_within(at_half, bound(96 * MB))),
                testing::ExitedWithCode(0), "");
}

}  // namespace
