// Picture files whose bytes cannot hold what their headers declare: files
// of a few dozen bytes that declare 8192 x 8192, 16,580,609 x 1 or
// 65,536 x 1,024 pixels are no readable file to identification, and the
// array reader and the screen's loader refuse them before they make
// anything of them, within a bounded memory. Files at the bounds of each
// coding, and real pictures near them (a deflate bomb among them), read
// with their pixels.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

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
// the one a unit short is refused. PNG rows are held by the file for the
// readers' identification and by the image data for the readers; the
// identification a caller asks for has the readers check the data too, so
// that a file they refuse is no readable file to it.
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
        // Run-length data that reach the top row's last column are whole
        // without their end-of-bitmap code; a pixel short, they are cut.
        {"run-length bmp: 255 pixels in two bytes", 1, bmp(255, 1, 8, 1, black_white, bytes_of({255, 1})), 255, 1, 1, 0, 0,
         {White}},
        {"run-length bmp: 256 pixels in two bytes", 1, bmp(256, 1, 8, 1, black_white, bytes_of({255, 1})), 256, 1, 1, 27, 27,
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
        EXPECT_EQ(info[0], c.error == 0 ? c.type : -1);
        if (c.error == 0) {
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
    bound_child(LargeWorkWallSeconds, 20, std::size_t{100} << 20);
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

// Run-length data hold their picture at any width: the codes that skip
// pixels (the end of a line before its last column, moves, the end of the
// bitmap) cover any number of them in two to four bytes. The skipped
// pixels keep what the caller left in the array, and are black when drawn.
TEST_F(HeldPictures, SkipCodesHoldPicturesOfAnyWidth) {
    struct Case {
        const char* what;
        std::string bytes;
        int w, h;
        std::vector<std::pair<int, int>> set;  // the pixels the codes give, (column, row from the top)
        std::vector<std::int32_t> colour;      // and their colours
    };
    // Entry i of the palette is red i.
    const std::vector<Case> cases = {
        {"runs and line ends, 4 wide", rle8_runs_and_line_ends(4, 4), 4, 4,
         {{0, 3}, {1, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}, {1, 0}}, {10, 10, 11, 11, 12, 12, 13, 13}},
        {"runs and line ends, 600 wide", rle8_runs_and_line_ends(600, 4), 600, 4,
         {{0, 3}, {1, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}, {1, 0}}, {10, 10, 11, 11, 12, 12, 13, 13}},
        // The pixel the move leads to lies beyond the last column at width 4.
        {"a line end and a move, 4 wide", rle8_line_end_and_delta(4), 4, 3, {{0, 1}, {1, 1}}, {9, 9}},
        {"a line end and a move, 1000 wide", rle8_line_end_and_delta(1000), 1000, 3, {{0, 1}, {1, 1}, {4, 0}}, {9, 9, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = file(c.bytes);
        std::array<std::int32_t, 3> info{};
        igrfileinfo(f, info, 3);
        EXPECT_EQ(info, (std::array<std::int32_t, 3>{1, c.w, c.h}));
        std::vector<std::int32_t> want(static_cast<std::size_t>(c.w * c.h), Keep);
        for (std::size_t i = 0; i < c.set.size(); ++i)
            want[static_cast<std::size_t>(c.set[i].second * c.w + c.set[i].first)] = c.colour[i];
        int error = -1;
        EXPECT_EQ(our_pixels(f, c.w, c.h, &error, Keep), want);
        EXPECT_EQ(error, 0);
        yywinclear(W, H, White);
        EXPECT_EQ(draw(1, f).first, 0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < std::min(c.w, W); ++x) {
                const std::int32_t v = want[static_cast<std::size_t>(y * c.w + x)];
                ASSERT_EQ(at(x, y), v == Keep ? 0 : v) << x << "," << y;
            }
    }
}

constexpr std::uint32_t Big = 8192;
// The bytes of the rows of an 8-bit RGB picture of Big x Big.
constexpr std::int64_t BigRows = (3 * std::int64_t{Big} + 1) * Big;

// Files whose heads declare pictures of millions of pixels that their
// bytes could hold but their data do not make, with the error each reader
// gives: the readers walk or inflate the data, storing nothing, before
// they make anything of the picture, and identification, which has them
// do so, calls each no readable file.
struct Unmade {
    const char* what;
    std::int32_t source;
    std::string bytes;
    std::int32_t error;
};
std::vector<Unmade> unmade() {
    const std::string zeros = zeros_deflated(BigRows);
    std::string corrupt = zeros;
    corrupt[2] = '\x07';  // the last block, of the type deflate does not define
    // A whole stream of half the rows, and after its end as many bytes
    // again: image data enough for the rows by their size.
    const std::string half = zeros_deflated(BigRows / 2) + std::string(zeros.size() / 2 + 1024, '\0');
    // 8191 rows of 8192 pixels in runs of 255 and 32, and the data end.
    std::string rows;
    for (std::uint32_t r = 0; r + 1 < Big; ++r) {
        for (int k = 0; k < 32; ++k) rows += bytes_of({255, 1});
        rows += bytes_of({32, 1, 0, 0});
    }
    // 8192 x 2048 of 8 bits: 15.75 M bytes in runs of 63, 40,000 lone
    // bytes and the palette, which the 16.8 M bytes of the lines outlast.
    std::string lines;
    for (int k = 0; k < 250000; ++k) lines += bytes_of({0xFF, 7});
    lines += std::string(40000, '\1') + bytes_of({12}) + std::string(768, '\2');
    return {
        {"rgb png of 8192 x 8192 whose image data are noise", 15, noise_png(Big, Big, 195 * 1024), 1044},
        {"rgb png of 8192 x 8192 whose stream makes half its rows", 15, png(Big, Big, 8, 2, chunk("IDAT", half)), 27},
        {"rgb png of 8192 x 8192 whose stream is corrupt", 15, png(Big, Big, 8, 2, chunk("IDAT", corrupt)), 1044},
        // Enough bytes for the rows still, but the stream does not end.
        {"rgb png of 8192 x 8192 whose stream is cut", 15,
         png(Big, Big, 8, 2, chunk("IDAT", zeros.substr(0, zeros.size() - 100))), 1044},
        {"run-length bmp of 8192 x 8192 cut after 8191 rows", 1,
         bmp(Big, Big, 8, 1, bytes_of({0, 0, 0, 0, 255, 255, 255, 0}), rows), 27},
        {"8-bit pcx of 8192 x 2048 cut", 2, pcx(Big, 2048, 8, 1, Big, lines), 27},
    };
}

// An array of Big x Big pixels as a caller has it: its pages are had as
// they are first written, so that an array no reader writes costs nothing
// here. Its first and last rows are marked.
std::unique_ptr<std::int32_t[]> big_array() {
    std::unique_ptr<std::int32_t[]> px(new std::int32_t[std::size_t{Big} * Big]);
    std::fill_n(px.get(), Big, Keep);
    std::fill_n(px.get() + std::size_t{Big} * (Big - 1), Big, Keep);
    return px;
}

// Each file of unmade() read into an array of the size its head declares
// and drawn by the screen's loader, within 100 MB beyond the array: 0 when
// every call returns its error with the array and the window as they were.
int refused_by_their_data(const std::vector<Unmade>& files, const std::string& path) {
    const std::unique_ptr<std::int32_t[]> array = big_array();
    const std::span<std::int32_t> px(array.get(), std::size_t{Big} * Big);
    bound_child(LargeWorkWallSeconds, 20, std::size_t{100} << 20);
    int wrong = 0;
    for (const Unmade& u : files) {
        write_file(path, u.bytes);
        std::array<std::int32_t, 3> info{};
        igrfileinfo(path, info, 3);
        infoerror(1);
        IGrLoadImageData(path, px);
        const std::int32_t error = infoerror(1);
        std::int32_t err = 0, oserr = 0;
        yyloadimage(u.source, 0, 0, 0, 0, 0, 0, err, oserr, path);
        const auto marked = [](std::span<const std::int32_t> row) {
            return std::all_of(row.begin(), row.end(), [](std::int32_t v) { return v == Keep; });
        };
        const bool kept = marked(px.first(Big)) && marked(px.last(Big));
        if (info[0] != -1 || error != u.error || err != u.error || !kept || os_get_pixel(wtab.gDC, 0, 0) != White) {
            std::fprintf(stderr, "%s: type %d, errors %d and %d%s\n", u.what, info[0], error, err, kept ? "" : ", the array changed");
            ++wrong;
        }
    }
    return wrong;
}

TEST_F(HeldPicturesDeathTest, DataThatDoNotMakeTheirPictureAreRefusedWithinAHundredMegabytes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Unmade> files = unmade();
    for (const Unmade& u : files) ASSERT_LE(u.bytes.size(), std::size_t{1} << 20) << u.what;
    const std::string path = dir.file("unmade.img");
    EXPECT_EXIT(std::_Exit(refused_by_their_data(files, path)), testing::ExitedWithCode(0), "");
}

// A real picture of 8192 x 8192 in one colour costs the caller's array
// when read, and its bitmap when drawn, and a few MB besides.
constexpr std::int32_t Blue = 0xCC6633;
int one_colour_within_bounds(const std::string& path) {
    constexpr std::size_t Margin = std::size_t{16} << 20;
    int wrong = 0;
    {
        const std::unique_ptr<std::int32_t[]> array = big_array();
        const std::span<std::int32_t> px(array.get(), std::size_t{Big} * Big);
        bound_child(LargeWorkWallSeconds, 30, Margin);
        infoerror(1);
        IGrLoadImageData(path, px);
        wrong += infoerror(1) != 0;
        wrong += !std::all_of(px.begin(), px.end(), [](std::int32_t v) { return v == Blue; });
    }
    // The bitmap: 24 bits a pixel.
    bound_child(LargeWorkWallSeconds, 30, 40 + std::size_t{3} * Big * Big + Margin);
    std::int32_t err = -1, oserr = 0;
    yyloadimage(FilePng, 0, 0, 0, 0, 0, 0, err, oserr, path);
    wrong += err != 0;
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 7) wrong += os_get_pixel(wtab.gDC, x, y) != Blue;
    return wrong;
}

TEST_F(HeldPicturesDeathTest, A8192PictureCostsItsArrayOrItsBitmap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Palette entry 0 and rows of it: deflated zeros.
    const std::string f = file(png(Big, Big, 8, 3, chunk("PLTE", bytes_of({0x33, 0x66, 0xCC})) +
                                                      chunk("IDAT", zeros_deflated((std::int64_t{Big} + 1) * Big))));
    ASSERT_LT(std::filesystem::file_size(f), 70000u);
    EXPECT_EXIT(std::_Exit(one_colour_within_bounds(f)), testing::ExitedWithCode(0), "");
}

}  // namespace
