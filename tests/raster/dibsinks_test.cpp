// Pictures on metafiles and printers. A DIB stretched onto a plain or an
// enhanced metafile is recorded as a 24-bit DIB of the picture, pixel for
// pixel, whatever its own coding, and read so by our player and by other
// programs' readers; on the PDF printer the job holds the picture's pixels,
// in parts for a large one, with no seam between them; a picture made row
// by row is drawn, dropped or refused as its device context allows.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/application/os_window.h"
#include "platform/drawing/os_dib.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_printer.h"
#include "platform/drawing/picture_bound.h"
#include "platform/system/byteorder.h"
#include "platform/system/os_config.h"
#include "tests/platform/drawing/dib_pictures.h"
#include "tests/raster/image_tools.h"
#include "tests/raster/sink_readback.h"
#include "tests/support/quinda_test.h"

namespace {

using namespace dib_pictures;
using namespace sink_readback;

std::uint32_t picture_colour(int x, int y) {
    return Palette[static_cast<std::size_t>(Picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] - '0')];
}

std::vector<std::uint32_t> the_picture() {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) px.push_back(picture_colour(x, y));
    return px;
}

class DibSinks : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        os_config().print_directory = dir.path().string();
        // Letter paper for the PDF printer.
        os_config().measurement_system = 1;
    }
    // A memory bitmap of 80 x 70 in white to play metafiles on.
    OsDC white_target() {
        target = os_create_compatible_dc(0);
        bitmap = os_create_compatible_bitmap(target, 80, 70);
        os_select_object(target, bitmap);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 80; ++x) os_set_pixel(target, x, y, White);
        return target;
    }
    void TearDown() override {
        if (target) os_delete_dc(target);
        if (bitmap) os_delete_object(bitmap);
    }
    // The picture's pixels, each drawn as a block of 10 x 10 from (10, 20):
    // the middle of every block.
    void expect_blocks(OsDC dc) const {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(os_get_pixel(dc, 15 + 10 * x, 25 + 10 * y), picture_colour(x, y)) << x << "," << y;
    }
    TempDir dir;
    OsDC target = 0;
    OsObject bitmap = 0;
};

TEST_F(DibSinks, PicturesAreRecordedAsTheirPixelsAndPlayBack) {
    const Bytes rle8 = run_length(5, 4, 8, Palette, Rle8), rle4 = run_length(5, 4, 4, Palette, Rle4);
    const Bytes plain = plain_picture();
    for (bool enhanced : {false, true}) {
        SCOPED_TRACE(enhanced ? "enhanced" : "plain");
        std::vector<std::uint8_t> first;
        for (const Bytes* dib : {&rle8, &rle4, &plain}) {
            const OsDC dc = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
            ASSERT_NE(dc, 0);
            EXPECT_TRUE(os_stretch_dib_bits(dc, 10, 20, 50, 40, *dib, rows_at(*dib)));
            const OsMetafile mf = enhanced ? os_close_enh_metafile(dc) : os_close_metafile(dc);
            const std::vector<std::uint8_t> bytes = os_get_metafile_bits(mf);
            const std::vector<Stretch> s = stretches(bytes, enhanced);
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s[0].dst, (std::array<std::int32_t, 4>{10, 20, 50, 40}));
            EXPECT_EQ(s[0].src, (std::array<std::int32_t, 4>{0, 0, 5, 4}));
            EXPECT_EQ(s[0].bits, 24);
            EXPECT_EQ(s[0].compression, 0);
            EXPECT_EQ(s[0].pixels, the_picture());
            // Whatever the DIB's own coding, the same file.
            if (first.empty()) first = bytes;
            EXPECT_EQ(bytes, first);
            // Played back on a surface.
            const OsDC t = white_target();
            if (enhanced)
                EXPECT_TRUE(os_play_enh_metafile(t, mf, {10, 20, 60, 60}));
            else
                EXPECT_TRUE(os_play_metafile(t, mf));
            expect_blocks(t);
            EXPECT_EQ(os_get_pixel(t, 5, 5), White);
            TearDown();
            target = bitmap = 0;
            // Played into another metafile: the picture recorded again,
            // pixel for pixel.
            const OsDC again = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
            if (enhanced)
                EXPECT_TRUE(os_play_enh_metafile(again, mf, {10, 20, 60, 60}));
            else
                EXPECT_TRUE(os_play_metafile(again, mf));
            const OsMetafile copy = enhanced ? os_close_enh_metafile(again) : os_close_metafile(again);
            const std::vector<Stretch> s2 = stretches(os_get_metafile_bits(copy), enhanced);
            os_delete_metafile(copy);
            ASSERT_EQ(s2.size(), 1u);
            EXPECT_EQ(s2[0].pixels, the_picture());
            os_delete_metafile(mf);
        }
    }
    // A record of an enhanced metafile whose rows do not follow the
    // header and its table (4 bytes between them) plays to the same
    // picture.
    const OsDC dc = os_create_enh_metafile(0, "", nullptr, "");
    EXPECT_TRUE(os_stretch_dib_bits(dc, 10, 20, 50, 40, plain, rows_at(plain)));
    const OsMetafile mf = os_close_enh_metafile(dc);
    std::vector<std::uint8_t> bytes = os_get_metafile_bits(mf);
    os_delete_metafile(mf);
    std::size_t at = le32(bytes.data() + 4);
    while (at + 8 <= bytes.size() && le32(bytes.data() + at) != 81) at += le32(bytes.data() + at + 4);
    ASSERT_LT(at + 64, bytes.size());
    const std::uint32_t bits_at = le32(bytes.data() + at + 56);
    ASSERT_EQ(bits_at, le32(bytes.data() + at + 48) + le32(bytes.data() + at + 52));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + bits_at), 4, 0xAB);
    put_le32(bytes.data() + at + 4, le32(bytes.data() + at + 4) + 4);
    put_le32(bytes.data() + at + 56, bits_at + 4);
    put_le32(bytes.data() + 48, le32(bytes.data() + 48) + 4);
    const OsMetafile moved = os_set_enh_metafile_bits(bytes);
    ASSERT_NE(moved, 0);
    const OsDC t = white_target();
    EXPECT_TRUE(os_play_enh_metafile(t, moved, {10, 20, 60, 60}));
    expect_blocks(t);
    os_delete_metafile(moved);
}

// The files as other programs' readers take them. emf2svg makes SVG of
// the enhanced file, which an SVG renderer draws with the picture's blocks
// where they lie (each 100 x 100 pixels, a picture of 5 x 4 stretched into
// 500 x 400 units). libwmf's wmf2svg writes the bitmap it reads out of the
// plain file as a PNG file beside that file (its SVG's link to it no
// renderer here takes): the picture's pixels, placed where they lie.
TEST_F(DibSinks, MetafileReadersTakeTheRecordedPicture) {
    if (!have_program("wmf2svg") || !have_program("emf2svg-conv") || !have_program("rsvg-convert") || !have_program("convert"))
        GTEST_SKIP() << "libwmf-bin, emf2svg, rsvg-convert or ImageMagick is not installed";
    const Bytes rle8 = run_length(5, 4, 8, Palette, Rle8);
    const auto record = [&](const std::string& file, bool enhanced) {
        const OsDC dc = enhanced ? os_create_enh_metafile(0, file, nullptr, "") : os_create_metafile(file);
        ASSERT_NE(dc, 0);
        EXPECT_TRUE(os_stretch_dib_bits(dc, 0, 0, 500, 400, rle8, rows_at(rle8)));
        os_delete_metafile(enhanced ? os_close_enh_metafile(dc) : os_close_metafile(dc));
    };
    const auto near = [](std::int32_t a, std::uint32_t b) {
        for (int k = 0; k < 24; k += 8)
            if (std::abs((a >> k & 0xFF) - static_cast<int>(b >> k & 0xFF)) > 8) return false;
        return true;
    };
    int status = -1;
    record(dir.file("picture.emf"), true);
    const std::string svg = dir.file("enhanced.svg"), png = dir.file("enhanced.png");
    std::string said = run_command("emf2svg-conv -i " + quote(dir.file("picture.emf")) + " -o " + quote(svg), &status);
    ASSERT_EQ(status, 0) << said;
    said = run_command("rsvg-convert -w 500 -h 400 -b white " + quote(svg) + " -o " + quote(png), &status);
    ASSERT_EQ(status, 0) << said;
    const std::vector<std::int32_t> px = magick_pixels(png);
    ASSERT_EQ(px.size(), 500u * 400u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::int32_t c = px[static_cast<std::size_t>((100 * y + 50) * 500 + 100 * x + 50)];
            EXPECT_TRUE(near(c, picture_colour(x, y))) << x << "," << y << ": " << std::hex << c;
        }
    record(dir.file("picture.wmf"), false);
    said = run_command("wmf2svg -o " + quote(dir.file("plain.svg")) + " " + quote(dir.file("picture.wmf")), &status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(read_file(dir.file("plain.svg")).find(R"(<image x="0.000000" y="0.000000" width="500.000000" height="400.000000")"),
              std::string::npos);
    std::vector<std::int32_t> want;
    for (std::uint32_t c : the_picture()) want.push_back(static_cast<std::int32_t>(c));
    ASSERT_FALSE(read_file(dir.file("picture-1.png")).empty());
    EXPECT_EQ(magick_pixels(dir.file("picture-1.png")), want);
}

class DibSinksOnPaper : public DibSinks {
protected:
    // A job of one page on the PDF printer with DRAW on it: its file.
    std::string printed(const std::string& name, const std::function<void(OsDC)>& draw) {
        const OsDC dc = os_create_printer_dc("", OsPdfPrinterName, "", nullptr);
        EXPECT_NE(dc, 0);
        if (!dc) return {};
        EXPECT_GT(os_start_doc(dc, name), 0);
        EXPECT_TRUE(os_start_page(dc));
        draw(dc);
        EXPECT_TRUE(os_end_doc(dc));
        os_delete_dc(dc);
        return os_printer_output_file();
    }
    static bool readers() { return have_program("pdfimages") && have_program("pdftoppm"); }
    std::vector<std::vector<std::int32_t>> images(const std::string& pdf, std::vector<std::array<int, 2>>& sizes) {
        return pdf_images(pdf, dir.file("image"), sizes);
    }
};

TEST_F(DibSinksOnPaper, TheJobHoldsThePicturesPixels) {
    if (!readers()) GTEST_SKIP() << "poppler-utils is not installed";
    const Bytes rle8 = run_length(5, 4, 8, Palette, Rle8);
    const std::string pdf = printed("small", [&](OsDC dc) { EXPECT_TRUE(os_stretch_dib_bits(dc, 600, 600, 1200, 960, rle8, rows_at(rle8))); });
    std::vector<std::array<int, 2>> sizes;
    const auto im = images(pdf, sizes);
    ASSERT_EQ(im.size(), 1u);
    EXPECT_EQ(sizes[0], (std::array<int, 2>{5, 4}));
    std::vector<std::int32_t> want;
    for (std::uint32_t c : the_picture()) want.push_back(static_cast<std::int32_t>(c));
    EXPECT_EQ(im[0], want);
}

// A picture of 1100 x 1000 goes onto the page in two parts, rows 0 to 952
// and 953 to 999, which together are its pixels; drawn, the page shows no
// seam where they meet, inside a band of one colour.
TEST_F(DibSinksOnPaper, ALargePictureGoesInPartsWithoutASeam) {
    if (!readers()) GTEST_SKIP() << "poppler-utils is not installed";
    constexpr int W = 1100, H = 1000, Stride = (3 * W + 3) / 4 * 4;
    const auto colour = [](int x, int y) -> std::uint32_t {
        if (y >= 900) return 0xFF0000;  // blue, across the parts' edge
        return static_cast<std::uint32_t>((x & 0xFF) | (y & 0xFF) << 8 | ((x / 256 + 3 * (y / 256)) * 16) << 16);
    };
    Bytes dib = dib_head(W, H, 24, 0, {});
    dib.resize(dib.size() + static_cast<std::size_t>(Stride) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* p = dib.data() + 40 + static_cast<std::size_t>(Stride) * static_cast<std::size_t>(H - 1 - y) + 3 * static_cast<std::size_t>(x);
            p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8), p[2] = static_cast<std::uint8_t>(c);
        }
    // 4400 x 4000 printer pixels (600 a inch) from the page area's corner.
    const std::string pdf = printed("large", [&](OsDC dc) { EXPECT_TRUE(os_stretch_dib_bits(dc, 0, 0, 4400, 4000, dib, 40)); });
    std::vector<std::array<int, 2>> sizes;
    const auto im = images(pdf, sizes);
    ASSERT_EQ(im.size(), 2u);
    EXPECT_EQ(sizes[0], (std::array<int, 2>{W, 953}));
    EXPECT_EQ(sizes[1], (std::array<int, 2>{W, H - 953}));
    for (int y = 0; y < H; ++y) {
        const std::vector<std::int32_t>& part = im[y < 953 ? 0 : 1];
        const int row = y < 953 ? y : y - 953;
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(part[static_cast<std::size_t>(row * W + x)], static_cast<std::int32_t>(colour(x, y))) << x << "," << y;
    }
    // Drawn at the printer's own 600 pixels an inch: the page area from
    // (150, 150), the parts' edge at row 150 + 3812, inside the blue band
    // (rows 150 + 3600 on); 160 rows around the edge, all blue.
    const std::string page = dir.file("page");
    int status = -1;
    run_command("pdftoppm -r 600 -x 200 -y 3882 -W 4000 -H 160 -singlefile " + quote(pdf) + " " + quote(page), &status);
    ASSERT_EQ(status, 0);
    const Ppm shown = Ppm::read(page + ".ppm");
    ASSERT_EQ(shown.w, 4000);
    ASSERT_EQ(shown.h, 160);
    EXPECT_EQ(shown.count_near(0, 0, 3999, 159, 0x0000FF, 8), 4000 * 160);
}

// Rows at the limit of a picture's width go in parts of whole rows: 5 rows
// of 262,144 pixels, a part of 4 (1,048,576 pixels) and one of a single
// row; a row a pixel wider is no picture, drawn nowhere. (No row can be
// longer than a part.)
TEST_F(DibSinksOnPaper, RowsAtTheWidthLimitGoInPartsOfWholeRows) {
    if (!readers()) GTEST_SKIP() << "poppler-utils is not installed";
    constexpr int W = static_cast<int>(MaxPictureWidth), H = 5, Stride = (3 * W + 3) / 4 * 4;
    const auto colour = [](int x, int y) -> std::uint32_t {
        return static_cast<std::uint32_t>((x & 0xFF) | ((x >> 8) & 0xFF) << 8 | (x >> 16 | y << 4) << 16);
    };
    Bytes dib = dib_head(W, H, 24, 0, {});
    dib.resize(dib.size() + static_cast<std::size_t>(Stride) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* p = dib.data() + 40 + static_cast<std::size_t>(Stride) * static_cast<std::size_t>(H - 1 - y) + 3 * static_cast<std::size_t>(x);
            p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8), p[2] = static_cast<std::uint8_t>(c);
        }
    const std::string pdf = printed("rows", [&](OsDC dc) { EXPECT_TRUE(os_stretch_dib_bits(dc, 0, 0, 4400, 200, dib, 40)); });
    std::vector<std::array<int, 2>> sizes;
    const auto im = images(pdf, sizes);
    ASSERT_EQ(im.size(), 2u);
    EXPECT_EQ(sizes[0], (std::array<int, 2>{W, 4}));
    EXPECT_EQ(sizes[1], (std::array<int, 2>{W, 1}));
    ASSERT_EQ(im[0].size(), static_cast<std::size_t>(4 * W));
    ASSERT_EQ(im[1].size(), static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const std::int32_t* row = (y < 4 ? im[0].data() + static_cast<std::size_t>(y) * W : im[1].data());
        for (int x = 0; x < W; ++x) ASSERT_EQ(row[x], static_cast<std::int32_t>(colour(x, y))) << x << ", " << y;
    }
    Bytes wider = dib_head(W + 1, 1, 24, 0, {});
    wider.resize(wider.size() + static_cast<std::size_t>(Stride) + 4, 0);
    const std::string none = printed("wider", [&](OsDC dc) { EXPECT_FALSE(os_stretch_dib_bits(dc, 0, 0, 4400, 200, wider, 40)); });
    std::vector<std::array<int, 2>> no_sizes;
    EXPECT_TRUE(pdf_images(none, dir.file("wider"), no_sizes).empty());
}

// Pictures made row by row: drawn where the device context keeps them,
// dropped without a trace, refused where they cannot be made.
TEST_F(DibSinks, PicturesMadeRowByRow) {
    // The picture's rows into a begun picture.
    const auto make = [](OsDibRows rows) {
        for (int y = 0; y < 4; ++y) {
            const std::span<std::uint8_t> row = os_dib_row(rows, y);
            EXPECT_EQ(row.size(), 15u);
            for (int x = 0; x < 5 && row.size() == 15u; ++x) {
                const std::uint32_t c = picture_colour(x, y);
                row[3 * x] = static_cast<std::uint8_t>(c >> 16), row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(c);
            }
        }
        EXPECT_TRUE(os_dib_row(rows, 4).empty());
        EXPECT_TRUE(os_dib_row(rows, -1).empty());
    };
    // On a surface: drawn, and dropped.
    OsDC t = white_target();
    OsDibRows rows = os_begin_dib_rows(t, 10, 20, 50, 40, 5, 4);
    ASSERT_NE(rows, 0);
    make(rows);
    EXPECT_TRUE(os_end_dib_rows(rows, true));
    expect_blocks(t);
    EXPECT_FALSE(os_end_dib_rows(rows, true));  // ended
    TearDown();
    t = white_target();
    rows = os_begin_dib_rows(t, 10, 20, 50, 40, 5, 4);
    make(rows);
    EXPECT_FALSE(os_end_dib_rows(rows, false));
    EXPECT_EQ(os_get_pixel(t, 15, 25), White);
    // Beyond the limit of every picture: none.
    EXPECT_EQ(os_begin_dib_rows(t, 0, 0, 10, 10, 8193, 8192), 0);
    // On metafiles: the record of the picture; dropped, the file as if it
    // had not begun. One picture at a time.
    for (bool enhanced : {false, true}) {
        SCOPED_TRACE(enhanced ? "enhanced" : "plain");
        const auto record = [&](int draw) {
            const OsDC dc = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
            if (draw >= 0) {
                const OsDibRows r = os_begin_dib_rows(dc, 10, 20, 50, 40, 5, 4);
                EXPECT_NE(r, 0);
                EXPECT_EQ(os_begin_dib_rows(dc, 0, 0, 5, 5, 1, 1), 0);
                make(r);
                EXPECT_EQ(os_end_dib_rows(r, draw == 1), draw == 1);
            }
            const OsMetafile mf = enhanced ? os_close_enh_metafile(dc) : os_close_metafile(dc);
            const std::vector<std::uint8_t> bytes = os_get_metafile_bits(mf);
            os_delete_metafile(mf);
            return bytes;
        };
        const std::vector<Stretch> s = stretches(record(1), enhanced);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].dst, (std::array<std::int32_t, 4>{10, 20, 50, 40}));
        EXPECT_EQ(s[0].pixels, the_picture());
        // As the DIB of its pixels is recorded.
        const Bytes plain = plain_picture();
        const OsDC dc = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
        os_stretch_dib_bits(dc, 10, 20, 50, 40, plain, 40);
        const OsMetafile mf = enhanced ? os_close_enh_metafile(dc) : os_close_metafile(dc);
        EXPECT_EQ(record(1), os_get_metafile_bits(mf));
        os_delete_metafile(mf);
        EXPECT_EQ(record(0), record(-1));
    }
    // A device context deleted before the end takes nothing; a printer
    // without a page draws nothing, and has no rows for it.
    const OsDC gone = os_create_metafile("");
    rows = os_begin_dib_rows(gone, 0, 0, 5, 4, 5, 4);
    ASSERT_NE(rows, 0);
    os_delete_metafile(os_close_metafile(gone));
    EXPECT_TRUE(os_dib_row(rows, 0).empty());
    EXPECT_FALSE(os_end_dib_rows(rows, true));
    const OsDC printer = os_create_printer_dc("", OsPdfPrinterName, "", nullptr);
    rows = os_begin_dib_rows(printer, 0, 0, 50, 40, 5, 4);
    ASSERT_NE(rows, 0);
    EXPECT_TRUE(os_dib_row(rows, 0).empty());
    EXPECT_TRUE(os_end_dib_rows(rows, true));
    os_delete_dc(printer);
    // An empty rectangle: nothing drawn, no rows.
    rows = os_begin_dib_rows(t, 0, 0, 0, 10, 5, 4);
    ASSERT_NE(rows, 0);
    EXPECT_TRUE(os_dib_row(rows, 0).empty());
    EXPECT_TRUE(os_end_dib_rows(rows, true));
}

}  // namespace
