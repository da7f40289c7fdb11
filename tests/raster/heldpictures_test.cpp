// Picture files whose bytes cannot hold what their headers declare: files
// of a few dozen bytes that declare 8192 x 8192, 16,580,609 x 1 or
// 65,536 x 1,024 pixels are no readable file to identification, and the
// array reader and the screen's loader refuse them before they make
// anything of them, within a bounded memory. Files at the bounds of each
// coding, and real pictures near them (a deflate bomb among them), read
// with their pixels.
#include <zlib.h>

#include <cstdlib>

#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/raster/imagefiles.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "platform/drawing/os_gdi.h"
#include "platform/system/os_error.h"
#include "tests/raster/image_tools.h"
#include "tests/support/bounded_child.h"
#include "tests/support/quinda_test.h"

namespace {

constexpr int W = 60, H = 40;
constexpr std::int32_t Keep = 0x5A5A5A;
constexpr std::int32_t White = 0xFFFFFF;

// A file as the screen's loader is told to take it: its source code.
struct Crafted {
    const char* what;
    std::int32_t source;
    std::string bytes;
};

std::vector<Crafted> crafted() {
    const std::string black_white = bytes_of({0, 0, 0, 0, 255, 255, 255, 0});
    const std::string few = bytes_of({1, 2, 3, 4, 5, 6, 7, 8});
    const std::string zeros = deflate(std::string(64, '\0'));
    const std::string plte = chunk("PLTE", bytes_of({0, 0, 0, 255, 255, 255}));
    const std::string pcx8 = pcx(65536, 1024, 8, 1, 65535, bytes_of({0xFF, 1}));
    const std::string pcx24 = pcx(65536, 1024, 8, 3, 65535, bytes_of({0xFF, 1}));
    return {
        {"plain 24-bit bmp of 8192 x 8192", 1, bmp(8192, 8192, 24, 0, "", few)},
        {"top-down bmp of 8192 x 8192", 1, bmp(8192, -8192, 24, 0, "", few)},
        {"1-bit bmp of 8192 x 8192", 1, bmp(8192, 8192, 1, 0, black_white, few)},
        {"32-bit bmp of 16,580,609 x 1", 1, bmp(16580609, 1, 32, 0, "", few)},
        {"run-length 8-bit bmp of 8192 x 8192", 1, bmp(8192, 8192, 8, 1, black_white, bytes_of({255, 1, 255, 1, 0, 1}))},
        {"run-length 4-bit bmp of 65,536 x 1,024", 1, bmp(65536, 1024, 4, 2, black_white, bytes_of({255, 0x10, 0, 1}))},
        // A depth the readers have no layout for: identification still
        // reports its size, which its bytes cannot hold at one bit a pixel.
        {"2-bit bmp of 8192 x 8192", 1, bmp(8192, 8192, 2, 0, black_white, few)},
        {"8-bit pcx of 65,536 x 1,024", 2, pcx8},
        {"24-bit pcx of 65,536 x 1,024", 2, pcx24},
        {"8-bit pcx cut inside its header", 2, pcx8.substr(0, 70)},
        {"24-bit pcx cut inside its header", 2, pcx24.substr(0, 70)},
        {"rgb png of 8192 x 8192", 15, png(8192, 8192, 8, 2, chunk("IDAT", zeros))},
        {"rgba png of 16,580,609 x 1", 15, png(16580609, 1, 8, 6, chunk("IDAT", zeros))},
        {"1-bit palette png of 65,536 x 1,024", 15, png(65536, 1024, 1, 3, plte + chunk("IDAT", zeros))},
        {"grey png of 8192 x 8192", 15, png(8192, 8192, 8, 0, chunk("IDAT", zeros))},
    };
}

// A real picture that deflate packs near its bound: 1024 x 1024 RGB, black
// but for a red pixel at (0, 0) and a blue one at (5, 3).
constexpr int Bomb = 1024;
std::string deflate_bomb() {
    const std::size_t row = 3 * Bomb + 1;
    std::string raw(row * Bomb, '\0');
    raw[1] = '\xFF';
    raw[3 * row + 1 + 3 * 5 + 2] = '\xFF';
    std::string z(compressBound(raw.size()), '\0');
    uLongf n = z.size();
    compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    z.resize(n);
    // Bytes of rows for each byte of the file: a bomb, not a picture of
    // ordinary data.
    EXPECT_GT(raw.size(), 500 * (z.size() + 57));
    return png(Bomb, Bomb, 8, 2, chunk("IDAT", z));
}
std::int32_t bomb_pixel(int x, int y) { return x == 0 && y == 0 ? 0x0000FF : x == 5 && y == 3 ? 0xFF0000 : 0; }

class HeldPictures : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        windowopen2(7 | 0x80, CentredPosition, CentredPosition, W, H);
        ASSERT_NE(wtab.gDC, 0);
        yyresn(1, 0, W, H);
        yywinclear(W, H, White);
    }
    static std::int32_t at(int x, int y) { return static_cast<std::int32_t>(os_get_pixel(wtab.gDC, x, y)); }
    std::string file(const std::string& bytes) {
        const std::string f = dir.file("picture.img");
        write_file(f, bytes);
        return f;
    }
    // The screen's loader at the window's top left, at the picture's size.
    static std::pair<std::int32_t, std::int32_t> draw(std::int32_t source, const std::string& f) {
        std::int32_t err = -1, oserr = -1;
        yyloadimage(source, 0, 0, 0, 0, 0, 0, err, oserr, f);
        return {err, oserr};
    }
    TempDir dir;
};

TEST_F(HeldPictures, FilesDeclaringMoreThanTheyHoldAreNoPicture) {
    for (const Crafted& c : crafted()) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.bytes.size(), 130u);
        const std::string f = file(c.bytes);
        // No readable file: nothing but the type is written, whatever N.
        std::array<std::int32_t, 6> info;
        info.fill(-77);
        igrfileinfo(f, info, 6);
        EXPECT_EQ(info, (std::array<std::int32_t, 6>{-1, -77, -77, -77, -77, -77}));
        igrfileinfo(f, info, 1);
        EXPECT_EQ(info[0], -1);
        // The array reader: 27, the array as it was.
        std::vector<std::int32_t> px(16, Keep);
        infoerror(1);
        IGrLoadImageData(f, px);
        EXPECT_EQ(infoerror(1), 27);
        EXPECT_EQ(px, std::vector<std::int32_t>(16, Keep));
        // The screen's loader: 27, the window as it was; the BMP reader's
        // failures carry the system's reason.
        const auto [err, oserr] = draw(c.source, f);
        EXPECT_EQ(err, 27);
        EXPECT_EQ(oserr, c.source == 1 ? static_cast<std::int32_t>(OS_ERROR_INVALID_DATA) : -1);
        for (int y = 0; y < H; y += 3)
            for (int x = 0; x < W; x += 3) ASSERT_EQ(at(x, y), White) << x << "," << y;
    }
}

// Each coding at its bound: the file that holds its picture exactly reads,
// the one a unit short is refused. PNG rows are held by the file for
// identification and by the image data for the readers.
TEST_F(HeldPictures, EachCodingAtItsBound) {
    const std::string black_white = bytes_of({0, 0, 0, 0, 255, 255, 255, 0});
    const std::string rows_1bit = std::string(8, '\xFF') + std::string(8, '\0');
    std::string runs;
    for (int v = 1; v <= 6; ++v) runs += bytes_of({0xFF, v});
    struct Case {
        const char* what;
        std::int32_t source;
        std::string bytes;
        int w, h;
        std::int32_t type;
        int error;                      // IGrLoadImageData's
        int draw_error;                 // the loader's
        std::int32_t colour_of_row[2];  // the pixels read, and drawn, without an error
    };
    const std::vector<Case> cases = {
        {"plain bmp: its rows exactly", 1, bmp(64, 2, 1, 0, black_white, rows_1bit), 64, 2, 1, 0, 0, {0, White}},
        {"plain bmp: a byte short", 1, bmp(64, 2, 1, 0, black_white, rows_1bit.substr(1)), 64, 2, -1, 27, 27, {}},
        // Without their end-of-bitmap code the data end early, which the
        // loader answers with 2.
        {"run-length bmp: 255 pixels in two bytes", 1, bmp(255, 1, 8, 1, black_white, bytes_of({255, 1})), 255, 1, 1, 0, 2,
         {White}},
        {"run-length bmp: 256 pixels in two bytes", 1, bmp(256, 1, 8, 1, black_white, bytes_of({255, 1})), 256, 1, -1, 27, 27,
         {}},
        {"pcx: runs of 63 exactly", 2, pcx(63, 2, 8, 3, 63, runs), 63, 2, 2, 0, 0, {0x030201, 0x060504}},
        {"pcx: a byte short", 2, pcx(63, 2, 8, 3, 63, runs.substr(0, 11)), 63, 2, -1, 27, 27, {}},
        // 58 bytes of file: rows of up to 59,856 bytes; one of image data.
        {"png: rows 1032 times the file", 15, png(59855, 1, 8, 3, chunk("IDAT", "x")), 59855, 1, 15, 27, 27, {}},
        {"png: rows beyond 1032 times the file", 15, png(59856, 1, 8, 3, chunk("IDAT", "x")), 59856, 1, -1, 27, 27, {}},
        // Eight bytes of image data that do not inflate: tried when they
        // could hold the row, refused when they could not.
        {"png: rows 1032 times the image data", 15, png(8255, 1, 8, 3, chunk("IDAT", "garbage!")), 8255, 1, 15, 1044, 1044,
         {}},
        {"png: rows beyond 1032 times the image data", 15, png(8256, 1, 8, 3, chunk("IDAT", "garbage!")), 8256, 1, 15, 27,
         27, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = file(c.bytes);
        std::array<std::int32_t, 3> info{};
        igrfileinfo(f, info, 3);
        EXPECT_EQ(info[0], c.type);
        if (c.type > 0) {
            EXPECT_EQ(info[1], c.w);
            EXPECT_EQ(info[2], c.h);
        }
        int error = -1;
        const std::vector<std::int32_t> px = our_pixels(f, c.w, c.h, &error, Keep);
        EXPECT_EQ(error, c.error);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(px[static_cast<std::size_t>(y * c.w + x)], c.error == 0 ? c.colour_of_row[y] : Keep) << x << "," << y;
        yywinclear(W, H, White);
        const auto [err, oserr] = draw(c.source, f);
        EXPECT_EQ(err, c.draw_error);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(at(x, y), c.draw_error == 0 && y < c.h ? c.colour_of_row[y] : White) << x << "," << y;
    }
}

// Real pictures near the bounds read with their pixels through both
// readers: a run-length BMP of 116 pixels a byte, a PCX all of runs of 63,
// and a deflate bomb.
TEST_F(HeldPictures, RealPicturesNearTheBoundsRead) {
    const std::int32_t colours[4] = {0, 0x0000FF, 0x00FF00, 0xFF0000};
    std::string table;
    for (std::int32_t c : colours) table += bytes_of({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 0});
    // 2550 x 100: each row ten runs of 255 pixels and its end; row r (from
    // the top) of colour 1 + r mod 3.
    std::string rle;
    for (int i = 0; i < 100; ++i) {
        for (int k = 0; k < 10; ++k) rle += bytes_of({255, 1 + (99 - i) % 3});
        rle += bytes_of({0, 0});
    }
    rle += bytes_of({0, 1});
    // 630 x 100, three planes of ten runs of 63 bytes each: red r, green
    // 2r, blue 255 - r in row r.
    std::string planes;
    for (int r = 0; r < 100; ++r)
        for (int v : {r, (2 * r) & 0xFF, 255 - r})
            for (int k = 0; k < 10; ++k) planes += bytes_of({0xFF, v});
    struct Picture {
        const char* what;
        std::int32_t source;
        std::string bytes;
        int w, h;
        std::int32_t (*pixel)(int x, int y, const std::int32_t* colours);
    };
    const std::vector<Picture> pictures = {
        {"run-length bmp", 1, bmp(2550, 100, 8, 1, table, rle), 2550, 100,
         [](int, int y, const std::int32_t* c) { return c[1 + y % 3]; }},
        {"pcx of runs of 63", 2, pcx(630, 100, 8, 3, 630, planes), 630, 100,
         [](int, int y, const std::int32_t*) { return y | ((2 * y) & 0xFF) << 8 | (255 - y) << 16; }},
        {"deflate bomb", 15, deflate_bomb(), Bomb, Bomb, [](int x, int y, const std::int32_t*) { return bomb_pixel(x, y); }},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        const std::string f = file(p.bytes);
        int error = -1;
        const std::vector<std::int32_t> px = our_pixels(f, p.w, p.h, &error, Keep);
        EXPECT_EQ(error, 0);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                ASSERT_EQ(px[static_cast<std::size_t>(y * p.w + x)], p.pixel(x, y, colours)) << x << "," << y;
        yywinclear(W, H, White);
        EXPECT_EQ(draw(p.source, f).first, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_EQ(at(x, y), p.pixel(x, y, colours)) << x << "," << y;
    }
}

class HeldPicturesDeathTest : public HeldPictures {};

// A caller sizes its array on what identification reports, reads into it
// and has the screen's loader draw the file. For every crafted file, and
// for the deflate bomb that holds its picture, that takes no more than
// 100 MB beyond what the process holds (a child bounded so): 0 when every
// crafted file is refused and the bomb reads.
int refused_within_bounds(const std::vector<Crafted>& files, const std::string& path, const std::string& bomb) {
    auto as_a_caller = [&](std::int32_t source, const std::string& bytes, std::int32_t& error, std::int32_t& err) {
        write_file(path, bytes);
        std::array<std::int32_t, 5> info{};
        igrfileinfo(path, info, 5);
        std::vector<std::int32_t> px;
        if (info[0] > 0 && info[1] > 0 && info[2] > 0)
            px.assign(static_cast<std::size_t>(info[1]) * static_cast<std::size_t>(info[2]), 0);
        infoerror(1);
        IGrLoadImageData(path, px);
        error = infoerror(1);
        std::int32_t oserr = 0;
        yyloadimage(source, 0, 0, 0, 0, 0, 0, err, oserr, path);
        return px;
    };
    bound_child(60, 20, std::size_t{100} << 20);
    int wrong = 0;
    for (const Crafted& c : files) {
        std::int32_t error = 0, err = 0;
        as_a_caller(c.source, c.bytes, error, err);
        if (error != 27 || err != 27) ++wrong;
    }
    std::int32_t error = 0, err = 0;
    const std::vector<std::int32_t> px = as_a_caller(15, bomb, error, err);
    if (error != 0 || err != 0 || px.size() != std::size_t{Bomb} * Bomb || px[0] != bomb_pixel(0, 0) ||
        px[3 * Bomb + 5] != bomb_pixel(5, 3))
        ++wrong;
    return wrong;
}

TEST_F(HeldPicturesDeathTest, RefusalsAndTheBombStayWithinAHundredMegabytes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Crafted> files = crafted();
    const std::string bomb = deflate_bomb();
    const std::string path = dir.file("caller.img");
    EXPECT_EXIT(std::_Exit(refused_within_bounds(files, path, bomb)), testing::ExitedWithCode(0), "");
}

}  // namespace
