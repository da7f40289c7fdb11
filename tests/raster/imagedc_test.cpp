// Image files and the clipboard bitmap on the graphics window: drawn at
// their own size through the clip region or stretched, and a rectangle of
// the window saved to the clipboard and to BMP, PCX and PNG files.
#include <zlib.h>

#include <climits>
#include <filesystem>

#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "platform/system/os_error.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/os_printer.h"
#include "platform/drawing/picture_bound.h"
#include "tests/raster/image_tools.h"
#include "tests/raster/sink_readback.h"
#include "tests/support/quinda_test.h"

namespace {

constexpr int PicW = 60, PicH = 40;
constexpr int PW = 12, PH = 8;

// The picture of the files: a colour of its own for every pixel.
std::int32_t colour(int x, int y) { return (20 * x) | (30 * y) << 8 | 100 << 16; }

std::string bmp24() {
    const int stride = (3 * PW + 3) / 4 * 4;
    std::string rows;
    for (int y = PH - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < PW; ++x) {
            const std::int32_t c = colour(x, y);
            row += bytes_of({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        rows += row;
    }
    return "BM" + le(static_cast<std::uint32_t>(54 + rows.size()), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(PW, 4) +
           le(PH, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(0, 4) + std::string(16, '\0') + rows;
}

std::string pcx24() {
    std::string h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    put_le(h, 8, PW - 1, 2);
    put_le(h, 10, PH - 1, 2);
    h[65] = 3;
    put_le(h, 66, PW, 2);
    for (int y = 0; y < PH; ++y)
        for (int p = 0; p < 3; ++p)
            for (int x = 0; x < PW; ++x) h += bytes_of({0xC1, (colour(x, y) >> (8 * p)) & 0xFF});
    return h;
}

std::string png24(int interlace = 0, std::size_t idat_extra = 0) {
    std::string raw;
    for (int y = 0; y < PH; ++y) {
        raw += '\0';
        for (int x = 0; x < PW; ++x) raw += bytes_of({colour(x, y) & 0xFF, (colour(x, y) >> 8) & 0xFF, colour(x, y) >> 16});
    }
    std::string z(compressBound(raw.size()), '\0');
    uLongf n = z.size();
    compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    z.resize(n);
    z += std::string(idat_extra, '\0');
    return bytes_of({137, 80, 78, 71, 13, 10, 26, 10}) +
           chunk("IHDR", bytes_of({0, 0, 0, PW, 0, 0, 0, PH, 8, 2, 0, 0, interlace})) + chunk("IDAT", z) + chunk("IEND", "");
}

class ImageOnWindow : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        windowopen2(7 | 0x80, CentredPosition, CentredPosition, PicW, PicH);
        ASSERT_NE(wtab.gDC, 0);
        yyresn(1, 0, PicW, PicH);
        wipe();
    }
    static void wipe() { yywinclear(PicW, PicH, 0xFFFFFF); }
    static std::int32_t at(int x, int y) { return static_cast<std::int32_t>(os_get_pixel(wtab.gDC, x, y)); }
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string f = dir.file(name);
        write_file(f, bytes);
        return f;
    }
    struct Result {
        std::int32_t err = -1, oserr = -1;
    };
    static Result load(std::int32_t source, const std::string& path, int x1, int y1, int x2, int y2, int stretch) {
        Result r;
        yyloadimage(source, 0, x1, y1, x2, y2, stretch, r.err, r.oserr, path);
        return r;
    }
    TempDir dir;
};

TEST_F(ImageOnWindow, NaturalSizeThroughTheClipRegionAndStretched) {
    struct Kind {
        const char* name;
        std::int32_t source;
        std::string bytes;
    };
    for (const Kind& k : {Kind{"bmp", 1, bmp24()}, Kind{"pcx", 2, pcx24()}, Kind{"png", 15, png24()}}) {
        SCOPED_TRACE(k.name);
        const std::string f = file(std::string("p.") + k.name, k.bytes);
        // At its own size at (5, 4), the window clipped to columns 8..19.
        wipe();
        wtab.gRegion = os_create_rect_rgn(8, 0, 20, PicH);
        const Result r = load(k.source, f, 5, 4, 50, 30, 0);
        os_delete_object(wtab.gRegion);
        wtab.gRegion = 0;
        EXPECT_EQ(r.err, 0);
        for (int y = 0; y < PicH; ++y)
            for (int x = 0; x < PicW; ++x) {
                const bool inside = x >= 8 && x < 20 && x >= 5 && x < 5 + PW && y >= 4 && y < 4 + PH;
                ASSERT_EQ(at(x, y), inside ? colour(x - 5, y - 4) : 0xFFFFFF) << x << "," << y;
            }
        // No clip region is left behind.
        OsRect box{};
        EXPECT_FALSE(os_get_clip_box(wtab.gDC, box));
        // Stretched to twice its size: every pixel a 2 x 2 block.
        wipe();
        EXPECT_EQ(load(k.source, f, 10, 6, 10 + 2 * PW - 1, 6 + 2 * PH - 1, 1).err, 0);
        for (int y = 0; y < 2 * PH; ++y)
            for (int x = 0; x < 2 * PW; ++x) ASSERT_EQ(at(10 + x, 6 + y), colour(x / 2, y / 2)) << x << "," << y;
        EXPECT_EQ(at(9, 6), 0xFFFFFF);
        EXPECT_EQ(at(10 + 2 * PW, 6), 0xFFFFFF);
    }
}

// On the printer's page and in the recording metafile a picture at its own
// size is clipped by their clip regions as on the screen. Memory surfaces
// stand in for the two device contexts.
TEST_F(ImageOnWindow, NaturalSizeOnThePrinterAndTheMetafileThroughTheirClipRegions) {
    const std::string f = file("p.bmp", bmp24());
    for (std::int32_t target : {10, 11}) {
        SCOPED_TRACE(target);
        const OsDC dc = os_create_compatible_dc(0);
        const OsObject bitmap = os_create_compatible_bitmap(dc, PicW, PicH);
        os_select_object(dc, bitmap);
        const OsObject white = os_create_solid_brush(0xFFFFFF);
        os_select_object(dc, white);
        os_rectangle(dc, -1, -1, PicW + 1, PicH + 1);
        OsHandle& context = target == 10 ? wtab.gPrDC : wtab.gwmfDC;
        OsHandle& region = target == 10 ? wtab.gPrRegion : wtab.gwmfRegion;
        context = dc;
        region = os_create_rect_rgn(8, 0, 20, PicH);
        Result r;
        yyloadimage(1, target, 5, 4, 50, 30, 0, r.err, r.oserr, f);
        EXPECT_EQ(r.err, 0);
        for (int y = 0; y < PicH; ++y)
            for (int x = 0; x < PicW; ++x) {
                const bool inside = x >= 8 && x < 20 && x >= 5 && x < 5 + PW && y >= 4 && y < 4 + PH;
                ASSERT_EQ(static_cast<std::int32_t>(os_get_pixel(dc, x, y)), inside ? colour(x - 5, y - 4) : 0xFFFFFF)
                    << x << "," << y;
            }
        // No clip region is left behind.
        OsRect box{};
        EXPECT_FALSE(os_get_clip_box(dc, box));
        os_delete_object(region);
        region = 0;
        context = 0;
        os_delete_dc(dc);
        os_delete_object(bitmap);
        os_delete_object(white);
    }
}

// On a real metafile and the PDF printer each file's picture keeps its
// pixels, and so does the clipboard's bitmap (the picture drawn on the
// window and put there): the metafile's record holds them, stretched into
// the rectangle, plain and enhanced alike, and the printer's job holds
// them as its image.
TEST_F(ImageOnWindow, FilesOnMetafilesAndThePrinterKeepTheirPixels) {
    struct Kind {
        const char* name;
        std::int32_t source;
        std::string bytes;
    };
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) picture.push_back(static_cast<std::uint32_t>(colour(x, y)));
    os_config().print_directory = dir.path().string();
    const bool readers = have_program("pdfimages");
    ASSERT_EQ(load(1, file("c.bmp", bmp24()), 0, 0, 0, 0, 0).err, 0);
    Result put;
    yysaveimage(0, 0, 0, PW - 1, PH - 1, put.err, put.oserr, "");
    ASSERT_EQ(put.err, 0);
    for (const Kind& k :
         {Kind{"bmp", 1, bmp24()}, Kind{"pcx", 2, pcx24()}, Kind{"png", 15, png24()}, Kind{"clipboard", 0, ""}}) {
        SCOPED_TRACE(k.name);
        const std::string f = file(std::string("p.") + k.name, k.bytes);
        for (bool enhanced : {false, true}) {
            wtab.gwmfDC = enhanced ? os_create_enh_metafile(0, "", nullptr, "") : os_create_metafile("");
            Result r;
            yyloadimage(k.source, 11, 5, 4, 5 + 2 * PW - 1, 4 + 2 * PH - 1, 1, r.err, r.oserr, f);
            EXPECT_EQ(r.err, 0);
            const OsMetafile mf = enhanced ? os_close_enh_metafile(wtab.gwmfDC) : os_close_metafile(wtab.gwmfDC);
            wtab.gwmfDC = 0;
            const std::vector<sink_readback::Stretch> s = sink_readback::stretches(os_get_metafile_bits(mf), enhanced);
            os_delete_metafile(mf);
            ASSERT_EQ(s.size(), 1u) << enhanced;
            EXPECT_EQ(s[0].dst, (std::array<std::int32_t, 4>{5, 4, 2 * PW, 2 * PH})) << enhanced;
            EXPECT_EQ(s[0].src, (std::array<std::int32_t, 4>{0, 0, PW, PH})) << enhanced;
            EXPECT_EQ(s[0].pixels, picture) << enhanced;
        }
        if (!readers) continue;
        wtab.gPrDC = os_create_printer_dc("", OsPdfPrinterName, "", nullptr);
        ASSERT_GT(os_start_doc(wtab.gPrDC, k.name), 0);
        ASSERT_TRUE(os_start_page(wtab.gPrDC));
        Result r;
        yyloadimage(k.source, 10, 600, 600, 1799, 1399, 1, r.err, r.oserr, f);
        EXPECT_EQ(r.err, 0);
        EXPECT_TRUE(os_end_doc(wtab.gPrDC));
        os_delete_dc(wtab.gPrDC);
        wtab.gPrDC = 0;
        std::vector<std::array<int, 2>> sizes;
        const auto images = sink_readback::pdf_images(os_printer_output_file(), dir.file(k.name), sizes);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(sizes[0], (std::array<int, 2>{PW, PH}));
        EXPECT_EQ(std::vector<std::uint32_t>(images[0].begin(), images[0].end()), picture);
    }
    if (!readers) GTEST_SKIP() << "poppler-utils is not installed: the printer's jobs were not read";
}

// A picture stretched between corners at the two ends of the integers
// spans what they hold: from the corner on, held at INT_MAX pixels, so
// that every pixel of the window past the corner shows the picture's
// first; one whose span leaves the integers below is none. So from a file
// and from the clipboard, on the window and in the recording metafile,
// whose record keeps the corner and the span.
TEST_F(ImageOnWindow, StretchedBetweenCornersAtTheEndsOfTheIntegers) {
    constexpr std::int32_t Max = INT32_MAX, Min = INT32_MIN;
    struct Case {
        std::int32_t x1, y1, x2, y2;
        int from_x, from_y;  // the window's pixels from here on show the first pixel (PicW: none)
        std::array<std::int32_t, 4> recorded;  // corner and span (span 0: nothing recorded)
    };
    const Case cases[] = {
        {0, 0, Max, Max, 0, 0, {0, 0, Max, Max}},
        {0, 0, Max - 1, Max - 1, 0, 0, {0, 0, Max, Max}},
        {-1, -1, Max, Max, 0, 0, {-1, -1, Max, Max}},
        {1, 1, Max, Max, 1, 1, {1, 1, Max, Max}},
        {Min, Min, Max, Max, PicW, PicH, {Min, Min, Max, Max}},
        {Max, Max, Min, Min, PicW, PicH, {0, 0, 0, 0}},
    };
    ASSERT_EQ(load(1, file("c.bmp", bmp24()), 0, 0, 0, 0, 0).err, 0);
    Result put;
    yysaveimage(0, 0, 0, PW - 1, PH - 1, put.err, put.oserr, "");
    ASSERT_EQ(put.err, 0);
    const std::string f = file("p.bmp", bmp24());
    for (std::int32_t source : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "source " << source << " from " << c.x1 << "," << c.y1 << " to " << c.x2
                                            << "," << c.y2);
            wipe();
            EXPECT_EQ(load(source, f, c.x1, c.y1, c.x2, c.y2, 1).err, 0);
            for (int y = 0; y < PicH; ++y)
                for (int x = 0; x < PicW; ++x)
                    ASSERT_EQ(at(x, y), x >= c.from_x && y >= c.from_y ? colour(0, 0) : 0xFFFFFF) << x << "," << y;
            wtab.gwmfDC = os_create_enh_metafile(0, "", nullptr, "");
            Result r;
            yyloadimage(source, 11, c.x1, c.y1, c.x2, c.y2, 1, r.err, r.oserr, f);
            EXPECT_EQ(r.err, 0);
            const OsMetafile mf = os_close_enh_metafile(wtab.gwmfDC);
            wtab.gwmfDC = 0;
            const std::vector<sink_readback::Stretch> s = sink_readback::stretches(os_get_metafile_bits(mf), true);
            os_delete_metafile(mf);
            if (c.recorded[2] == 0) {
                EXPECT_TRUE(s.empty());
                continue;
            }
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s[0].dst, c.recorded);
            EXPECT_EQ(s[0].src, (std::array<std::int32_t, 4>{0, 0, PW, PH}));
        }
    }
}

TEST_F(ImageOnWindow, SavedRectanglesReadBackEqualToTheWindow) {
    load(1, file("p.bmp", bmp24()), 3, 2, 0, 0, 0);
    // An odd width: PCX and PNG capture it one column wider.
    const int x1 = 1, y1 = 1, x2 = 13, y2 = 9, w = x2 - x1 + 1, h = y2 - y1 + 1;
    std::vector<std::int32_t> grab;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) grab.push_back(at(x, y));
    for (auto [source, name] : {std::pair{1, "s.bmp"}, std::pair{2, "s.pcx"}, std::pair{15, "s.png"}}) {
        SCOPED_TRACE(name);
        Result r;
        yysaveimage(source, x1, y1, x2, y2, r.err, r.oserr, dir.file(name));
        ASSERT_EQ(r.err, 0);
        EXPECT_EQ(our_pixels(dir.file(name), w, h), grab);
        if (have_program("convert")) {
            EXPECT_EQ(run_command("identify -format '%w %h' " + quote(dir.file(name))), "13 9");
            EXPECT_EQ(magick_pixels(dir.file(name)), grab);
        }
        // And drawn again by the loader.
        wipe();
        EXPECT_EQ(load(source, dir.file(name), x1, y1, 0, 0, 0).err, 0);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) ASSERT_EQ(at(x, y), grab[static_cast<std::size_t>((y - y1) * w + x - x1)]);
    }
    if (have_program("pngcheck")) {
        int rc = 0;
        run_command("pngcheck " + quote(dir.file("s.png")), &rc);
        EXPECT_EQ(rc, 0);
    }
    // The clipboard: saved from the window, loaded back onto it.
    Result r;
    yysaveimage(0, x1, y1, x2, y2, r.err, r.oserr, "");
    ASSERT_EQ(r.err, 0);
    wipe();
    EXPECT_EQ(load(0, "", 20, 10, 0, 0, 0).err, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(at(20 + x, 10 + y), grab[static_cast<std::size_t>(y * w + x)]);
}

// A save that fails says why in the system's own code: a file that cannot
// be made (1), a full disk (2, the reason "No space left on device"), a
// rectangle of no bitmap or no window to take it from (1072); a PNG that
// zlib fails to deflate gives zlib's code (1044), which goes to the status
// word as well.
TEST_F(ImageOnWindow, FailedSavesGiveTheSystemsReason) {
    struct Case {
        const char* what;
        std::int32_t source;
        int x2;
        std::string path;
        std::int32_t err, oserr;
        bool zlib_fails = false;
        bool clipboard_held = false;  // open by another user
    };
    const bool full = std::filesystem::exists("/dev/full");
    std::vector<Case> cases = {
        {"no folder", 1, 13, dir.file("no/such.bmp"), 1, OS_ERROR_PATH_NOT_FOUND},
        {"empty rectangle", 1, 0, dir.file("e.bmp"), 1072, OS_ERROR_INVALID_PARAMETER},
        {"empty rectangle to the clipboard", 0, 0, "", 1072, OS_ERROR_INVALID_PARAMETER},
        {"zlib short of memory", 15, 13, dir.file("z.png"), 1044, Z_MEM_ERROR, true},
        {"clipboard held open", 0, 13, "", 1094, -1, false, true},
    };
    if (full)
        for (std::int32_t source : {1, 2, 15})
            cases.push_back({"full disk", source, 13, "/dev/full", 2, OS_ERROR_DISK_FULL});
    for (const Case& c : cases) {
        Result r;
        if (c.zlib_fails)
            zlib_compress = [](std::uint8_t*, unsigned long*, const std::uint8_t*, unsigned long) { return Z_MEM_ERROR; };
        infoerror(3);
        if (c.clipboard_held) os_open_clipboard();
        yysaveimage(c.source, 1, 1, c.x2, 9, r.err, r.oserr, c.path);
        if (c.clipboard_held) os_close_clipboard();
        zlib_compress = zlib_default_compress;
        EXPECT_EQ(r.err, c.err) << c.what << " " << c.source;
        EXPECT_EQ(r.oserr, c.oserr) << c.what << " " << c.source;
        EXPECT_EQ(infoerror(3), c.err == 1044 ? c.oserr : 0) << c.what << " " << c.source;
        if (c.oserr == OS_ERROR_DISK_FULL) {
            EXPECT_EQ(os_error_reason(r.oserr), "No space left on device");
        }
    }
    // Without a graphics window there is nothing to copy from.
    const OsDC window = wtab.gDC;
    wtab.gDC = 0;
    Result r;
    yysaveimage(15, 1, 1, 13, 9, r.err, r.oserr, dir.file("n.png"));
    wtab.gDC = window;
    EXPECT_EQ(r.err, 1072);
    EXPECT_EQ(r.oserr, OS_ERROR_INVALID_HANDLE);
    EXPECT_FALSE(std::filesystem::exists(dir.file("n.png")));
    if (!full) GTEST_SKIP() << "no /dev/full here: the full disk is not tried";
}

// Files the drawing and the reading into packed colours once took in
// different ways. Each file is read into packed colours and drawn at its
// own size: what is drawn is what is read, and nothing beside it.
TEST_F(ImageOnWindow, DrawingAndReadingTakeFilesAlike) {
    constexpr std::int32_t Keep = 0x5A5A5A;
    constexpr std::int32_t c0 = 0x112233, c1 = 0x445566;
    const auto bgr = [](std::int32_t v) { return bytes_of({(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF}); };
    // 3 x 2 pictures, top row first.
    const std::vector<std::int32_t> rgb = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
    const std::vector<std::int32_t> two = {c1, c0, c1, c0, c0, c1};
    std::string rows24;
    for (int y = 1; y >= 0; --y) rows24 += bgr(rgb[3 * y]) + bgr(rgb[3 * y + 1]) + bgr(rgb[3 * y + 2]) + std::string(3, '\0');
    const std::string table2 = bgr(c0) + '\0' + bgr(c1) + '\0';
    const std::string rows8 = bytes_of({0, 0, 1, 0, 1, 0, 1, 0});
    const auto with = [](std::string f, std::size_t at, std::uint32_t v) {
        put_le(f, at, v, 4);
        return f;
    };
    // PCX: 256 colours, entry i red i, green 255 - i, blue 7 i.
    std::string trailer = bytes_of({12});
    for (int i = 0; i < 256; ++i) trailer += bytes_of({i, 255 - i, (7 * i) & 0xFF});
    const auto pal = [](int i) { return i | (255 - i) << 8 | ((7 * i) & 0xFF) << 16; };
    const std::vector<std::int32_t> indexed = {pal(1), pal(2), pal(3), pal(3), pal(2), pal(1)};

    struct Case {
        const char* what;
        std::int32_t source;
        std::string bytes;
        int igr_error;
        std::int32_t err, oserr;           // yyloadimage's
        std::vector<std::int32_t> pixels;  // read, and drawn when err is 0; empty: untouched
    };
    const std::vector<Case> cases = {
        // Reading took the header's bytes as pixels.
        {"bmp of data offset 0: the rows after the table", 1, with(bmp(3, 2, 24, 0, "", rows24), 10, 0), 0, 0, -1, rgb},
        // Drawing read 256 entries and found the file short (2).
        {"bmp table shorter than its depth's", 1, bmp(3, 2, 8, 0, table2, rows8), 0, 0, -1, two},
        // Drawing refused more than 256 colours used (27).
        {"bmp of 300 colours used", 1,
         with(bmp(3, 2, 8, 0, table2 + std::string(4 * 298, '\0'), rows8), 46, 300), 0, 0, -1, two},
        {"24-bit bmp of 2^24 colours used", 1, with(bmp(3, 2, 24, 0, "", rows24), 46, 1 << 24), 0, 0, -1, rgb},
        // Drawing took as many pixel bytes as the image-size field said.
        {"bmp image size beyond the file", 1, with(bmp(3, 2, 24, 0, "", rows24), 34, 100000), 0, 0, -1, rgb},
        {"bmp image size short of the rows", 1, with(bmp(3, 2, 24, 0, "", rows24), 34, 12), 0, 0, -1, rgb},
        // Reading took the fields of a 40-byte header.
        {"bmp information header of 16 bytes", 1, with(bmp(3, 2, 24, 0, "", rows24), 14, 16), 27, 27, OS_OK, {}},
        // Drawing failed in the bitmap call (1066).
        {"bmp of 2 bits", 1, bmp(3, 2, 2, 0, table2 + table2, rows8), 0, 27, OS_OK, {}},
        // Drawing took compression 2 at 8 bits as plain rows.
        {"8-bit bmp of compression 2", 1, bmp(3, 2, 8, 2, table2, bytes_of({2, 0, 1, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1})), 0, 0, -1,
         two},
        // Drawing drew data without their end when the image size lay in
        // the file; data cut before their end make no picture.
        {"run-length bmp without its end", 1, with(with(bmp(3, 2, 8, 1, table2, bytes_of({3, 0, 0, 0})), 34, 4), 46, 2), 27,
         27, OS_ERROR_INVALID_DATA, {}},
        // Drawing refused bytes per line 0 (27) and took lines of the
        // header's length when it was short of the width.
        {"pcx of 0 bytes per line", 2, pcx(3, 2, 8, 1, 0, bytes_of({1, 2, 3, 3, 2, 1}) + trailer), 0, 0, -1, indexed},
        {"pcx of fewer bytes per line than pixels", 2, pcx(3, 2, 8, 1, 2, bytes_of({1, 2, 3, 3, 2, 1}) + trailer), 0, 0, -1,
         indexed},
        // Drawing dropped what a run had left at the end of a line.
        {"pcx run across the end of a line", 2, pcx(3, 2, 8, 1, 4, bytes_of({0xC8, 5}) + trailer), 0, 0, -1,
         std::vector<std::int32_t>(6, pal(5))},
        // Drawing drew the line's padding byte as a fourth column.
        {"8-bit pcx of odd width", 2, pcx(3, 2, 8, 1, 4, bytes_of({1, 2, 3, 99, 3, 2, 1, 99}) + trailer), 0, 0, -1, indexed},
        // Drawing gave no reason (0) for a file too short for its palette.
        {"8-bit pcx shorter than its palette", 2, pcx(3, 2, 8, 1, 4, bytes_of({1, 2, 3, 99})), 0, 2, OS_ERROR_HANDLE_EOF, {}},
        // Drawing drew a black picture; data that make none of the rows are
        // no picture.
        {"png data that inflate to nothing", 15, png(3, 2, 8, 2, chunk("IDAT", deflate(""))), 27, 27, -1, {}},
        // Drawing was not bounded (2 when the file fell short). Run-length
        // data can leave any number of pixels, but 8193 x 8193 is beyond
        // the pixels of a picture: identification finds no readable file.
        {"bmp beyond 64 Mi pixels", 1, bmp(8193, 8193, 8, 1, table2, std::string(530000, '\0')), 27, 27, OS_OK, {}},
        // Nor is a row wider than a picture's row may be, whose codes end
        // the bitmap at once.
        {"bmp a pixel wider than a row may be", 1,
         bmp(static_cast<std::int32_t>(MaxPictureWidth + 1), 1, 8, 1, table2, bytes_of({0, 1})), 27, 27, OS_OK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = file("v.img", c.bytes);
        int igr_error = -1;
        const std::vector<std::int32_t> read = our_pixels(f, 3, 2, &igr_error, Keep);
        EXPECT_EQ(igr_error, c.igr_error);
        EXPECT_EQ(read, c.pixels.empty() ? std::vector<std::int32_t>(6, Keep) : c.pixels);
        wipe();
        const Result r = load(c.source, f, 20, 10, 0, 0, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.oserr, c.oserr);
        for (int y = 9; y <= 12; ++y)
            for (int x = 19; x <= 23; ++x) {
                const bool inside = c.err == 0 && x >= 20 && x < 23 && y >= 10 && y < 12;
                EXPECT_EQ(at(x, y), inside ? c.pixels[static_cast<std::size_t>((y - 10) * 3 + x - 20)] : 0xFFFFFF)
                    << x << "," << y;
            }
    }
}

TEST_F(ImageOnWindow, RefusedFiles) {
    // The system's error with errors 1 and 2 and every failure of the BMP
    // reader; -1: left as it was.
    struct Case {
        const char* what;
        std::int32_t source;
        std::string bytes;
        std::int32_t err, oserr;
    };
    std::string not_pcx = pcx24();
    not_pcx[0] = 11;
    std::string core = bmp24();
    put_le(core, 14, 12, 4);
    std::string zero_size = bmp24();
    put_le(zero_size, 34, 0, 4);
    const std::vector<Case> cases = {
        {"unknown source", 3, bmp24(), 0, -1},
        {"core header", 1, core, 27, OS_OK},
        {"not BM", 1, "XM" + bmp24().substr(2), 27, OS_OK},
        {"zero image size", 1, zero_size, 0, -1},
        // Rows cut short cannot be the picture the header declares.
        {"bmp cut short", 1, bmp24().substr(0, 100), 27, OS_ERROR_INVALID_DATA},
        {"bmp header cut short", 1, bmp24().substr(0, 10), 2, OS_ERROR_HANDLE_EOF},
        {"pcx maker byte", 2, not_pcx, 27, -1},
        // Nor can data that end before the last line.
        {"pcx cut short", 2, pcx24().substr(0, 200), 27, -1},
        {"pcx header cut short", 2, pcx24().substr(0, 100), 27, -1},
        {"interlaced png", 15, png24(1), 27, -1},
        {"png data beyond the bound", 15, png24(0, 400), 2, OS_ERROR_INSUFFICIENT_BUFFER},
        {"png without end", 15, png24().substr(0, 60), 2, OS_ERROR_HANDLE_EOF},
    };
    for (const Case& c : cases) {
        const Result r = load(c.source, file("x.img", c.bytes), 0, 0, 10, 10, 1);
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.oserr, c.oserr) << c.what;
    }
    // zlib's code is also the status word's.
    infoerror(3);
    const Result z = load(15, file("z.img", png(1, 1, 8, 2, chunk("IDAT", "garbage"))), 0, 0, 10, 10, 1);
    EXPECT_EQ(z.err, 1044);
    EXPECT_EQ(z.oserr, Z_DATA_ERROR);
    EXPECT_EQ(infoerror(3), Z_DATA_ERROR);
    // The clipboard: held open by another user it gives nothing (1094),
    // and without a bitmap there is nothing to give (1095).
    Result saved;
    yysaveimage(0, 1, 1, 5, 5, saved.err, saved.oserr, "");
    ASSERT_EQ(saved.err, 0);
    wipe();
    os_open_clipboard();
    const Result held = load(0, "", 0, 0, 10, 10, 1);
    os_empty_clipboard();
    os_close_clipboard();
    EXPECT_EQ(std::pair(held.err, held.oserr), std::pair(1094, -1));
    EXPECT_EQ(at(5, 5), 0xFFFFFF);
    const Result none = load(0, "", 0, 0, 10, 10, 1);
    EXPECT_EQ(std::pair(none.err, none.oserr), std::pair(1095, -1));
    // The printer and the metafile have no device context here; other
    // targets name none.
    for (std::int32_t target : {10, 11, 5}) {
        Result r;
        yyloadimage(1, target, 0, 0, 10, 10, 1, r.err, r.oserr, file("t.bmp", bmp24()));
        EXPECT_EQ(r.err, 1066) << target;
    }
    for (std::int32_t source : {1, 2, 15}) {
        const Result missing = load(source, dir.file("none.img"), 0, 0, 10, 10, 1);
        EXPECT_EQ(missing.err, 1) << source;
        EXPECT_EQ(missing.oserr, OS_ERROR_FILE_NOT_FOUND) << source;
    }
    // A run-length BMP of the library's own writer draws the same way.
    std::string rle = "BM" + le(0, 4) + le(0, 4) + le(54 + 8, 4) + le(40, 4) + le(4, 4) + le(1, 4) + le(1, 2) + le(8, 2) +
                      le(1, 4) + le(6, 4) + le(0, 4) + le(0, 4) + le(2, 4) + le(0, 4) + bytes_of({0, 0, 255, 0, 0, 0, 0, 0}) +
                      bytes_of({4, 0, 0, 0, 0, 1});
    EXPECT_EQ(load(1, file("r.bmp", rle), 30, 30, 0, 0, 0).err, 0);
    EXPECT_EQ(at(30, 30), 0x0000FF);
    EXPECT_EQ(at(33, 30), 0x0000FF);
    EXPECT_EQ(at(34, 30), 0xFFFFFF);
}

TEST_F(ImageOnWindow, Companions) {
    const auto header = [](std::uint32_t size, int bits, std::uint32_t used) {
        std::string h(40, '\0');
        put_le(h, 0, size, 4);
        put_le(h, size == 12 ? 10 : 14, static_cast<std::uint32_t>(bits), 2);
        if (size != 12) put_le(h, 32, used, 4);
        return std::vector<std::uint8_t>(h.begin(), h.end());
    };
    EXPECT_EQ(yypalettesize(header(40, 8, 0)), 1024);
    EXPECT_EQ(yypalettesize(header(40, 4, 3)), 12);
    EXPECT_EQ(yypalettesize(header(40, 24, 1u << 30)), 1024);
    EXPECT_EQ(yypalettesize(header(40, 24, 0)), 0);
    EXPECT_EQ(yypalettesize(header(12, 1, 0)), 6);
    EXPECT_EQ(yypalettesize(header(124, 8, 7)), 1024);
    // PCX runs out and in.
    const std::string f = dir.file("runs.bin");
    std::int32_t handle = -1;
    int status = 0;
    yyopen(f, 1, handle, status);
    EXPECT_EQ(yyencput(5, 1, handle), 0);
    EXPECT_EQ(yyencput(200, 1, handle), 0);
    EXPECT_EQ(yyencput(7, 63, handle), 0);
    yyclos(handle);
    EXPECT_EQ(read_file(f), bytes_of({5, 193, 200, 255, 7}));
    yyopen(f, 0, handle, status);
    std::uint8_t v = 0, n = 0;
    EXPECT_EQ(yyencget(v, n, handle), 0);
    EXPECT_EQ(std::pair(v, n), std::pair(std::uint8_t{5}, std::uint8_t{1}));
    EXPECT_EQ(yyencget(v, n, handle), 0);
    EXPECT_EQ(std::pair(v, n), std::pair(std::uint8_t{200}, std::uint8_t{1}));
    EXPECT_EQ(yyencget(v, n, handle), 0);
    EXPECT_EQ(std::pair(v, n), std::pair(std::uint8_t{7}, std::uint8_t{63}));
    EXPECT_EQ(yyencget(v, n, handle), 2);
    yyclos(handle);
    // A run longer than a count byte holds is written whole, in pieces.
    yyopen(f, 1, handle, status);
    EXPECT_EQ(yyencput(9, 130, handle), 0);
    EXPECT_EQ(yyencput(9, 0, handle), 0);
    yyclos(handle);
    EXPECT_EQ(read_file(f), bytes_of({255, 9, 255, 9, 196, 9}));
}

// Every prefix of each kind of file, and its header bytes changed, draw
// something or answer an error, never reaching outside the file's bytes or
// the window (run under the sanitizers).
TEST_F(ImageOnWindow, DamagedFilesDrawOrFail) {
    std::string rle = "BM" + le(0, 4) + le(0, 4) + le(54 + 8, 4) + le(40, 4) + le(6, 4) + le(2, 4) + le(1, 2) + le(8, 2) +
                      le(1, 4) + le(12, 4) + le(0, 4) + le(0, 4) + le(2, 4) + le(0, 4) + bytes_of({0, 0, 255, 0, 9, 9, 9, 0}) +
                      bytes_of({9, 1, 0, 2, 3, 1, 0, 3, 1, 0, 1, 0, 0, 1});
    const std::vector<std::pair<std::int32_t, std::string>> good = {{1, bmp24()}, {1, rle}, {2, pcx24()}, {15, png24()}};
    const std::string f = dir.file("damaged.img");
    for (const auto& entry : good) {
        // Named copies: clang 14 cannot capture structured bindings.
        const std::int32_t source = entry.first;
        const std::string& bytes = entry.second;
        auto draw = [&](const std::string& b) {
            std::filesystem::remove(f);
            write_file(f, b);
            load(source, f, 2, 2, 30, 20, 1);
            load(source, f, 50, 30, 0, 0, 0);
        };
        for (std::size_t n = 0; n <= bytes.size(); n += bytes.size() > 200 ? 7 : 1) draw(bytes.substr(0, n));
        for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 140); ++i)
            for (int change : {0, 1}) {
                std::string d = bytes;
                d[i] = static_cast<char>(change == 0 ? 0xFF : d[i] ^ 0x80);
                draw(d);
            }
    }
}

}  // namespace
