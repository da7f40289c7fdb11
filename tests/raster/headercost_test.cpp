// What pictures of 8192 x 8192 (and rows of 262,144 pixels) cost on
// every path that reads or draws them, measured as the peak of the memory
// the process holds while the call runs, in a child. A header of a few
// bytes that declares such a picture over data that do not make it costs
// nothing of its size: the raster device's image operation, the drivers'
// image load, identification and the DIBs stretched onto metafiles and
// printers allocate only for what the data are found to make. A picture
// that its few bytes do make costs its own pixels, once: the caller's
// array, the metafile's record, the printer's page picture.
#include <array>
#include <fstream>
#include <functional>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "lib/hardcopy/hcdriver.h"
#include "lib/hardcopy/wmf.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/quinda_state.h"
#include "platform/drawing/os_dib.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_printer.h"
#include "platform/drawing/picture_bound.h"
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
// it: the peak resident size, reset to the present one first, once the
// memory freed before is given back (what the call took of it again would
// not count).
std::int64_t peak_cost(const std::function<void()>& call) {
    malloc_trim(0);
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

// A PNG of W x H RGBA pixels of 16 bits, black: its deflated zeros, 520
// KB for the 512 MB of rows of 262,144 x 256.
std::string wide_png(std::int64_t w, std::int64_t h) {
    return png(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 16, 6,
               chunk("IDAT", zeros_deflated((8 * w + 1) * h)));
}
// The rows of a picture MaxPictureWidth wide that keep to the limit of its
// pixels (256), and a sixteenth of them under the address sanitizer; and
// of one of many rows whose cost is measured on every path, 32 (a picture
// kept twice would be 64 MB more), 8 under the sanitizer.
#ifdef BOUNDED_CHILD_SANITIZED
constexpr std::int64_t WideRows = MaxPicturePixels / MaxPictureWidth / 16;
constexpr std::int64_t ManyRows = 8;
#else
constexpr std::int64_t WideRows = MaxPicturePixels / MaxPictureWidth;
constexpr std::int64_t ManyRows = 32;
#endif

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
    std::string what;
    std::function<bool()> call;  // true when the call answers as it should
    std::int64_t allowed = -1;   // its own bound, when it has one
};

// Every row within ALLOWED (or its own bound) and answering right: 0; each
// row's cost on the error stream.
int rows_within(const std::vector<Row>& rows, std::int64_t allowed) {
    // Bounded well above the allowance, so that a fault shows as its cost
    // rather than as a refused allocation, without filling the machine.
    bound_child(120, 60, std::size_t{1} << 30);
    int wrong = 0;
    for (const Row& r : rows) {
        bool right = false;
        const std::int64_t cost = peak_cost([&] { right = r.call(); });
        const std::int64_t bound = r.allowed >= 0 ? r.allowed : allowed;
        std::fprintf(stderr, "%s: %lld MB of %lld%s\n", r.what.c_str(), static_cast<long long>(cost / MB),
                     static_cast<long long>(bound / MB), right ? "" : ", wrong answer");
        if (cost >= bound || !right) ++wrong;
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
    // Rows of 512 MB (of 32 MB under the sanitizer) in 520 KB.
    const std::string widest = wide_png(MaxPictureWidth, WideRows);
    ASSERT_LT(widest.size(), std::size_t{540} * 1024);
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
        {"identification, png of 262,144 x 256 rgba pixels of 16 bits",
         [&] {
             return identified(widest) ==
                    Info{15, static_cast<std::int32_t>(MaxPictureWidth), static_cast<std::int32_t>(WideRows)};
         }},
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
    // A metafile that holds such a picture (made by the first row of each
    // kind and kept) costs nothing of its size to play onto a window, its
    // records played where they lie and the picture read where it lies;
    // played into another metafile or onto the printer it costs what that
    // one keeps. The clipboard's bitmap of Side x Side (put there by a row
    // of its own) costs a metafile what the metafile keeps.
    OsMetafile kept = 0;
    const auto keep = [&](bool enhanced) {
        if (kept != 0) os_delete_metafile(kept);
        const OsDC dc = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
        const bool right = dc != 0 && stretched(dib)(dc);
        kept = enhanced ? os_close_enh_metafile(dc) : os_close_metafile(dc);
        return right && kept != 0;
    };
    const auto play = [&](OsDC dc) {
        return os_metafile_enhanced(kept) ? os_play_enh_metafile(dc, kept, {0, 0, 300, 200}) : os_play_metafile(dc, kept);
    };
    // Onto a memory bitmap of 30 x 20 in white: black where the picture lies.
    const auto on_window_by = [&](const std::function<bool(OsDC)>& draw) {
        const OsDC dc = os_create_compatible_dc(0);
        const OsObject window = os_create_compatible_bitmap(dc, 30, 20);
        os_select_object(dc, window);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) os_set_pixel(dc, x, y, 0xFFFFFF);
        const bool right = draw(dc) && os_get_pixel(dc, 10, 10) == 0 && os_get_pixel(dc, 29, 19) == 0;
        os_delete_dc(dc);
        os_delete_object(window);
        return right;
    };
    const auto on_window = [&] { return on_window_by(play); };
    // The metafile driver's play of a file, onto the graphics window.
    const std::string played_file = dir.file("played.emf");
    const auto file_on_window = [&] {
        return on_window_by([&](OsDC dc) {
            const OsHandle window = wtab.gDC;
            wtab.gDC = dc;
            std::int32_t err = -1;
            yywmfplaymetafile(2, 0, 0, 30, 20, 0, err, played_file);
            wtab.gDC = window;
            return err == 0;
        });
    };
    const std::vector<Row> played = {
        {"run-length dib onto a metafile, kept", [&] { return keep(false); }},
        {"the metafile played onto a window", on_window},
        {"the metafile played into another", [&] { return recorded(false, play); }},
        {"the metafile played onto the pdf printer", [&] { return printed(play); }},
        {"run-length dib onto an enhanced metafile, kept", [&] { return keep(true); }},
        {"the enhanced metafile played onto a window", on_window},
        {"the enhanced metafile played into another", [&] { return recorded(true, play); }},
        {"the enhanced metafile written to a file", [&] { return os_delete_metafile(os_copy_metafile(kept, played_file)); }},
        {"the file played onto a window by the metafile driver", file_on_window},
        {"a bitmap of Side x Side put on the clipboard", [&] {
             os_delete_metafile(kept);
             const OsDC dc = os_create_compatible_dc(0);
             const OsObject picture = os_create_compatible_bitmap(dc, static_cast<std::int32_t>(Side),
                                                                  static_cast<std::int32_t>(Side));
             const bool right = picture != 0 && os_open_clipboard() && os_empty_clipboard() &&
                                os_clipboard_put_bitmap(picture) && os_close_clipboard();
             os_delete_dc(dc);
             os_delete_object(picture);
             return right;
         }},
        {"yyloadimage from the clipboard onto a metafile", [&] {
             return recorded(false, [&](OsDC dc) {
                 wtab.gwmfDC = dc;
                 std::int32_t err = -1, oserr = -1;
                 yyloadimage(0, 11, 0, 0, 299, 199, 1, err, oserr, "");
                 wtab.gwmfDC = 0;
                 return err == 0;
             });
         }},
    };
    const ScopedEnv huge_pages("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1");
    EXPECT_EXIT(std::_Exit(rows_within(at_the_limit, bound(300 * MB)) + rows_within(at_half, bound(96 * MB)) +
                           rows_within(played, bound(300 * MB))),
                testing::ExitedWithCode(0), "");
}

// Rows at the limit of a picture's width cost their picture once and a
// few MB: the PNG reader keeps the row before (8 bytes a pixel at 16-bit
// RGBA), sized by the header's width, so that a PNG of 33,554,432 x 2
// (inside the limit of pixels) cost a second picture on every path.
// Pictures MaxPictureWidth wide, of two rows and of many, are read on
// every path within their array and Besides (the PDF printer's document
// takes about 8 MB of it by itself); one a pixel wider, and that one of
// 33,554,432 x 2, are refused with 27 (identification: no readable file)
// within Besides.
TEST_F(HeaderCostDeathTest, RowsAtTheWidthLimitCostTheirPictureOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    page(64, 64, 24);
    constexpr std::int64_t Besides = 16 * MB;
    os_config().print_directory = dir.path().string();
    struct Wide {
        const char* what;
        std::int64_t width, height;
        bool read;
    };
    const Wide files[] = {
        {"two rows at the width limit", MaxPictureWidth, 2, true},
        {"many rows at the width limit", MaxPictureWidth, ManyRows, true},
        {"two rows a pixel past the width limit", MaxPictureWidth + 1, 2, false},
        {"two rows of 33,554,432", 33554432, 2, false},
    };
    // What a path may hold beyond its picture: under the address
    // sanitizer its shadow and bookkeeping besides.
    const auto within = [&](std::int64_t picture) {
#ifdef BOUNDED_CHILD_SANITIZED
        return picture + picture / 8 + 32 * MB + Besides;
#else
        return picture + Besides;
#endif
    };
    // Onto a memory bitmap of 30 x 20 in white, stretched over it: black
    // where the picture lies, white where none was drawn.
    const auto on_window = [&](const std::string& file, bool read) {
        const OsDC dc = os_create_compatible_dc(0);
        const OsObject window = os_create_compatible_bitmap(dc, 30, 20);
        os_select_object(dc, window);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) os_set_pixel(dc, x, y, 0xFFFFFF);
        const OsHandle before = wtab.gDC;
        wtab.gDC = dc;
        std::int32_t err = -1, oserr = -1;
        yyloadimage(FilePng, 0, 0, 0, 29, 19, 1, err, oserr, file);
        wtab.gDC = before;
        const std::uint32_t seen = os_get_pixel(dc, 10, 10);
        os_delete_dc(dc);
        os_delete_object(window);
        return read ? err == 0 && seen == 0 : err == 27 && seen == 0xFFFFFF;
    };
    // Onto a metafile (11) or the pdf printer (10), stretched into 300 x 200.
    const auto loaded = [&](const std::string& file, std::int32_t target, bool read) {
        const bool printer = target == 10;
        const OsDC dc = printer ? os_create_printer_dc("", OsPdfPrinterName, "", nullptr) : os_create_metafile("");
        bool right = dc != 0 && (!printer || (os_start_doc(dc, "picture") > 0 && os_start_page(dc)));
        OsHandle& context = printer ? wtab.gPrDC : wtab.gwmfDC;
        context = dc;
        std::int32_t err = -1, oserr = -1;
        yyloadimage(FilePng, target, 0, 0, 299, 199, 1, err, oserr, file);
        context = 0;
        right = right && (read ? err == 0 : err == 27);
        if (printer) {
            right = right && os_end_doc(dc);
            if (dc != 0) os_delete_dc(dc);
        } else {
            const OsMetafile mf = os_close_metafile(dc);
            right = right && mf != 0;
            os_delete_metafile(mf);
        }
        return right;
    };
    std::vector<Row> rows;
    for (const Wide& f : files) {
        const std::string file = dir.file("wide" + std::to_string(rows.size()) + ".png");
        write_file(file, wide_png(f.width, f.height));
        const bool read = f.read;
        const std::int64_t pixels = f.width * f.height;
        // The array of packed colours, and the 24-bit rows a metafile's
        // record, the printer's page picture and a window's picture keep.
        const std::int64_t array = read ? 4 * pixels : 0;
        const std::int64_t rgb_rows = read ? (3 * f.width + 3) / 4 * 4 * f.height : 0;
        const std::string what = std::string(f.what) + ", " + std::to_string(f.width) + " x " + std::to_string(f.height);
        const Wide w = f;
        rows.push_back({"identification of " + what, [file, w, read] {
                            std::array<std::int32_t, 3> info{};
                            igrfileinfo(file, info, 3);
                            const std::array<std::int32_t, 3> picture{15, static_cast<std::int32_t>(w.width),
                                                                      static_cast<std::int32_t>(w.height)};
                            return read ? info == picture : info[0] == -1;
                        },
                        within(0)});
        rows.push_back({"the hardcopy drivers' image load of " + what, [file, w, read, pixels] {
                            txt_set(DriverText, file);
                            drvargs.IX[1] = static_cast<std::int32_t>(w.width);
                            drvargs.IY[1] = static_cast<std::int32_t>(w.height);
                            std::vector<std::int32_t> px;
                            const bool done = driver_load_image(px);
                            return read ? done && drvargs.K == 0 && static_cast<std::int64_t>(px.size()) == pixels
                                        : !done && drvargs.K == 27 && px.empty();
                        },
                        within(array)});
        rows.push_back({"yyloadimage of " + what + " onto a metafile", [=] { return loaded(file, 11, read); }, within(rgb_rows)});
        rows.push_back(
            {"yyloadimage of " + what + " onto the pdf printer", [=] { return loaded(file, 10, read); }, within(rgb_rows)});
        rows.push_back({"yyloadimage of " + what + " onto a window", [=] { return on_window(file, read); }, within(rgb_rows)});
    }
        EXPECT_EXIT(std::_Exit(rows_within(rows, 0)), testing::ExitedWithCode(0), "");
}

}  // namespace
