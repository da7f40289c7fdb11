// DIBs drawn on a window: run-length rows land on the pixels plain rows of
// the same picture land on, at any size and partly outside; pictures beyond
// the limit of every picture and run-length codes that do not make their
// picture are refused, before anything of the picture's size is made.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/application/os_window.h"
#include "platform/drawing/os_dib.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"
#include "platform/drawing/picture_bound.h"
#include "tests/platform/drawing/dib_pictures.h"
#include "tests/support/bounded_child.h"
#include "tests/support/quinda_test.h"

namespace {

using namespace dib_pictures;

constexpr int Width = 24, Height = 16;

class OsDibTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        os_dc_reset();
        if (!os_class_atom("DIBTEST")) {
            OsWndClass c;
            c.name = "DIBTEST";
            c.proc = os_def_window_proc;
            c.background = White;
            ASSERT_NE(os_register_class(c), 0);
        }
        win = os_create_window(0, "DIBTEST", "", OS_WS_POPUP, 0, 0, Width, Height, 0, 0, 0);
        ASSERT_NE(win, 0);
        dc = os_get_dc(win);
        ASSERT_NE(dc, 0);
        clear();
    }
    void clear() const {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) os_set_pixel(dc, x, y, White);
    }
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> p;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) p.push_back(os_get_pixel(dc, x, y));
        return p;
    }
    // The window after DIB is drawn into X, Y, W, H on white: whether it
    // was, and its pixels.
    std::pair<bool, std::vector<std::uint32_t>> drawn(const Bytes& dib, int x, int y, int w, int h) const {
        clear();
        const bool ok = os_stretch_dib_bits(dc, x, y, w, h, dib, rows_at(dib));
        return {ok, pixels()};
    }

    OsWindow win = 0;
    OsDC dc = 0;
};

TEST_F(OsDibTest, RunLengthRowsLandWherePlainRowsOfThePictureLand) {
    const Bytes plain = plain_picture();
    // Top-down, the same codes make the picture upside down.
    const Bytes rle8 = run_length(5, 4, 8, Palette, Rle8), rle4 = run_length(5, 4, 4, Palette, Rle4);
    const Bytes top_down = run_length(5, -4, 8, Palette, Rle8);
    // At its own size, the picture as it is.
    auto [ok, at_size] = drawn(rle8, 1, 2, 5, 4);
    ASSERT_TRUE(ok);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 2 && y < 6;
            const std::uint32_t want =
                inside ? Palette[static_cast<std::size_t>(Picture[static_cast<std::size_t>(y - 2)][static_cast<std::size_t>(x - 1)] - '0')]
                       : White;
            ASSERT_EQ(at_size[static_cast<std::size_t>(y * Width + x)], want) << x << "," << y;
        }
    struct Target {
        const char* what;
        int x, y, w, h;
    };
    const std::vector<Target> targets = {
        {"own size", 1, 2, 5, 4},      {"stretched", 2, 3, 11, 9},          {"stretched unevenly", 0, 0, 7, 6},
        {"shrunk", 3, 1, 3, 2},        {"one pixel", 4, 4, 1, 1},           {"wide and flat", 0, 5, 23, 2},
        {"over the left and top", -4, -3, 10, 8}, {"over the right and bottom", 18, 12, 15, 12},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        const auto want = drawn(plain, t.x, t.y, t.w, t.h);
        ASSERT_TRUE(want.first);
        EXPECT_EQ(drawn(rle8, t.x, t.y, t.w, t.h), want) << "8 bits";
        EXPECT_EQ(drawn(rle4, t.x, t.y, t.w, t.h), want) << "4 bits";
        // Upside down: the plain rows drawn top-down.
        Bytes flipped = plain;
        put(flipped, 8, static_cast<std::uint32_t>(-4), 4);
        EXPECT_EQ(drawn(top_down, t.x, t.y, t.w, t.h), drawn(flipped, t.x, t.y, t.w, t.h)) << "top-down";
    }
    // One decoder for both calls: stretched from its whole source, the
    // run-length DIB draws through os_stretch_dibits what it draws here.
    for (const Bytes* dib : {&rle8, &rle4}) {
        clear();
        EXPECT_EQ(os_stretch_dibits(dc, 2, 3, 11, 9, 0, 0, 5, 4, dib->data(), dib->size(), OS_SRCCOPY), 4);
        EXPECT_EQ(pixels(), drawn(plain, 2, 3, 11, 9).second);
    }
}

// Stretched from a part of the picture, and turned over by a destination
// of negative width or height, run-length rows land where plain rows land
// (target pixels whose source lies outside the picture stay white), read
// where they lie as the plain rows are.
TEST_F(OsDibTest, SourceRectanglesAndTurnedDestinationsDrawCodesAsRows) {
    const Bytes plain = plain_picture();
    const Bytes rle8 = run_length(5, 4, 8, Palette, Rle8), rle4 = run_length(5, 4, 4, Palette, Rle4);
    const auto stretched = [&](const Bytes& dib, std::array<int, 8> a) {
        clear();
        const std::int32_t n =
            os_stretch_dibits(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], dib.data(), dib.size(), OS_SRCCOPY);
        return std::pair{n, pixels()};
    };
    // Turned over left to right at its own size: pixel x - k shows source
    // column k, so the picture's first column is not shown and its last
    // lands at x - 4.
    const auto turned = stretched(plain, {8, 2, -5, 4, 0, 0, 5, 4}).second;
    for (int y = 0; y < 4; ++y)
        for (int k = 1; k <= 5; ++k) {
            const std::uint32_t want =
                k < 5 ? Palette[static_cast<std::size_t>(Picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(k)] - '0')]
                      : White;
            EXPECT_EQ(turned[static_cast<std::size_t>((2 + y) * Width + 8 - k)], want) << k << "," << y;
        }
    struct Case {
        const char* what;
        std::array<int, 8> a;  // destination x, y, w, h; source x, y, w, h (rows from the bottom)
    };
    const std::vector<Case> cases = {
        {"the middle three columns, two bottom rows, stretched", {1, 1, 9, 6, 1, 0, 3, 2}},
        {"the top right corner shrunk", {2, 2, 2, 1, 2, 2, 3, 2}},
        {"turned left to right and stretched", {20, 1, -15, 12, 0, 0, 5, 4}},
        {"turned upside down", {3, 14, 10, -8, 0, 0, 5, 4}},
        {"turned both ways from a part", {22, 15, -11, -9, 1, 1, 4, 3}},
        {"a source reaching past the picture", {0, 0, 16, 12, 2, -1, 6, 6}},
        {"partly off the window", {-6, 10, 14, 9, 0, 0, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto want = stretched(plain, c.a);
        EXPECT_EQ(want.first, c.a[7]);
        EXPECT_NE(want.second, std::vector<std::uint32_t>(Width * Height, White));
        EXPECT_EQ(stretched(rle8, c.a), want) << "8 bits";
        EXPECT_EQ(stretched(rle4, c.a), want) << "4 bits";
    }
}

// Run-length codes cut before they make their picture, and pictures
// beyond the limit of every picture, are not drawn: false, the window as
// it was.
TEST_F(OsDibTest, CodesThatDoNotMakeThePictureAndPicturesBeyondTheLimitAreRefused) {
    struct Case {
        const char* what;
        Bytes dib;
    };
    Bytes cut_absolute = Rle8;
    cut_absolute.resize(8);
    Bytes cut_move = Rle8;
    cut_move.resize(20);
    const std::vector<Case> cases = {
        {"codes that end after a row", run_length(5, 4, 8, Palette, {3, 1, 2, 2, 0, 0})},
        {"an absolute run past the data", run_length(5, 4, 8, Palette, cut_absolute)},
        {"a move without its offsets", run_length(5, 4, 8, Palette, cut_move)},
        {"no codes", run_length(5, 4, 4, Palette, {})},
        {"8192 x 8192 of three rows of codes", run_length(8192, 8192, 8, Palette, {255, 1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0})},
        // 8193 x 8192 pixels, their rows missing: once drawn black.
        {"plain rows beyond the limit", dib_head(8193, 8192, 24, 0, Palette)},
        {"run-length picture beyond the limit", run_length(8192, -8193, 8, Palette, {0, 1})},
        {"run-length row a pixel wider than a row may be", run_length(static_cast<std::int32_t>(MaxPictureWidth + 1), 1, 8, Palette, {0, 1})},
        // Plain rows a byte short of the last: once drawn, that row black.
        {"plain rows the block does not hold", [] {
             Bytes b = plain_picture();
             b.pop_back();
             return b;
         }()},
        // Every compression codes rows of some depth; a depth of 2 bits
        // codes none here.
        {"a depth of no DIB drawn here", [] {
             Bytes b = plain_picture();
             put(b, 14, 2, 2);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [w, h] : {std::pair{5, 4}, std::pair{1, 1}}) {
            const auto [ok, px] = drawn(c.dib, 2, 2, w, h);
            EXPECT_FALSE(ok);
            EXPECT_EQ(px, std::vector<std::uint32_t>(Width * Height, White));
        }
    }
    // At the limits the codes that end the bitmap at once make it: black.
    for (const auto& [w, h] : {std::pair{8192, 8192}, std::pair{static_cast<int>(MaxPictureWidth), 1}}) {
        const auto [ok, px] = drawn(run_length(w, h, 8, Palette, {0, 1}), 0, 0, Width, Height);
        EXPECT_TRUE(ok) << w << " x " << h;
        EXPECT_EQ(px, std::vector<std::uint32_t>(Width * Height, Black)) << w << " x " << h;
    }
    // DIBs stretched from a source rectangle keep to the same limit, and
    // to no other: rows of 1 bit of 8200 x 8200 pixels, all there, are
    // refused; a picture of 40000 x 1 is drawn (a blue first pixel).
    const std::vector<std::uint32_t> two = {0xFF0000, 0x00FF00};
    Bytes big = dib_head(8200, 8200, 1, 0, two);
    big.resize(big.size() + std::size_t{1028} * 8200, 0);
    clear();
    EXPECT_EQ(os_stretch_dibits(dc, 0, 0, Width, Height, 0, 0, 8200, 8200, big.data(), big.size(), OS_SRCCOPY), 0);
    EXPECT_EQ(os_get_pixel(dc, 0, 0), White);
    Bytes wide = dib_head(40000, 1, 1, 0, two);
    wide.resize(wide.size() + 5000, 0);
    EXPECT_EQ(os_stretch_dibits(dc, 0, 0, Width, Height, 0, 0, 40000, 1, wide.data(), wide.size(), OS_SRCCOPY), 1);
    EXPECT_EQ(os_get_pixel(dc, 0, 0), 0xFF0000u);
}

// An enhanced metafile of one record and its end, its frame the surface's
// pixels one to one when played into (0, 0, Width, Height): a reference
// device of 100 pixels a millimetre, the frame in hundredths of one.
Bytes enhanced_of(const Bytes& record) {
    Bytes b(88, 0);
    put(b, 0, 1, 4);
    put(b, 4, 88, 4);
    put(b, 16, Width - 1, 4), put(b, 20, Height - 1, 4);
    put(b, 32, Width, 4), put(b, 36, Height, 4);
    put(b, 40, 0x464D4520, 4);  // " EMF"
    put(b, 44, 0x10000, 4);
    put(b, 52, 3, 4);
    put(b, 72, 100, 4), put(b, 76, 100, 4), put(b, 80, 1, 4), put(b, 84, 1, 4);
    b.insert(b.end(), record.begin(), record.end());
    const Bytes end = {14, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0};
    b.insert(b.end(), end.begin(), end.end());
    put(b, 48, static_cast<std::uint32_t>(b.size()), 4);
    return b;
}

// A record stretching DIB: the destination's corner and size, the
// source's corner and size (rows from the bottom), as a record holds them.
struct Stretched {
    std::int32_t x, y, width, height, sx, sy, swidth, sheight;
};
Bytes stretch_record(const Stretched& f, const Bytes& dib) {
    Bytes r(80, 0);
    put(r, 0, 81, 4);
    put(r, 4, static_cast<std::uint32_t>(80 + dib.size()), 4);
    const std::int32_t fields[] = {f.x, f.y, f.sx, f.sy, f.swidth, f.sheight};
    for (std::size_t i = 0; i < 6; ++i) put(r, 24 + 4 * i, static_cast<std::uint32_t>(fields[i]), 4);
    put(r, 48, 80, 4), put(r, 52, 40, 4), put(r, 56, 120, 4), put(r, 60, static_cast<std::uint32_t>(dib.size() - 40), 4);
    put(r, 68, OS_SRCCOPY, 4);
    put(r, 72, static_cast<std::uint32_t>(f.width), 4), put(r, 76, static_cast<std::uint32_t>(f.height), 4);
    r.insert(r.end(), dib.begin(), dib.end());
    return r;
}

std::int32_t le_s32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The stretch record of a recorded enhanced metafile: its bounds'
// corners, then the destination's and the source's corner and size.
std::vector<std::int32_t> recorded_stretch(OsMetafile mf) {
    const std::vector<std::uint8_t> b = os_get_metafile_bits(mf);
    for (std::size_t at = le_s32(b, 4); at + 80 <= b.size(); at += static_cast<std::uint32_t>(le_s32(b, at + 4))) {
        if (le_s32(b, at) != 81) continue;
        std::vector<std::int32_t> v;
        for (std::size_t off : {8, 12, 16, 20, 24, 28, 72, 76, 32, 36, 40, 44}) v.push_back(le_s32(b, at + off));
        return v;
    }
    return {};
}

std::uint32_t picture_at(std::int64_t x, std::int64_t y) {
    return Palette[static_cast<std::size_t>(Picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] - '0')];
}

// Stretch records whose corner and size add up past the integers, at
// either end, in the destination and in the source: played onto the
// window, each draws what its fields say, worked out wide (target pixels
// whose source lies outside the picture stay white), and nothing beyond;
// played into a recording metafile, it is recorded with its fields as
// they are (the destination through the frame's mapping, held within
// 2^28 of the origin). The records are in the metafile fuzz corpus too.
TEST_F(OsDibTest, StretchRecordsWhoseCornersAddUpPastTheIntegers) {
    constexpr std::int32_t Max = INT32_MAX, Min = INT32_MIN, Far = 1 << 28;
    struct Case {
        const char* name;
        Stretched f;
        std::function<std::uint32_t(int x, int y)> want;
        std::array<std::int32_t, 4> recorded_dst;
    };
    // The picture doubled at (4, 2), for comparison.
    const auto doubled = [](int x, int y) {
        return x >= 4 && x < 14 && y >= 2 && y < 10 ? picture_at((x - 4) / 2, (y - 2) / 2) : White;
    };
    const auto white = [](int, int) { return White; };
    const std::vector<Case> cases = {
        {"inside the integers", {4, 2, 10, 8, 0, 0, 5, 4}, doubled, {4, 2, 10, 8}},
        // Every column from 4 on shows the picture's first.
        {"destination's right past the integers", {4, 2, Max, 8, 0, 0, 5, 4},
         [](int x, int y) { return x >= 4 && y >= 2 && y < 10 ? picture_at(0, (y - 2) / 2) : White; }, {4, 2, Far - 4, 8}},
        {"destination's bottom past the integers", {4, 2, 10, Max, 0, 0, 5, 4},
         [](int x, int y) { return x >= 4 && x < 14 && y >= 2 ? picture_at((x - 4) / 2, 0) : White; }, {4, 2, 10, Far - 2}},
        {"both past", {4, 2, Max, Max, 0, 0, 5, 4},
         [](int x, int y) { return x >= 4 && y >= 2 ? picture_at(0, 0) : White; }, {4, 2, Far - 4, Far - 2}},
        // Turned over, leftwards and upwards from -4: nothing on the window.
        {"destination's left below the integers", {-4, 2, Min, 8, 0, 0, 5, 4}, white, {-4, 2, 4 - Far, 8}},
        {"destination's top below the integers", {4, -4, 10, Min, 0, 0, 5, 4}, white, {4, -4, 10, 4 - Far}},
        {"destination at the least integer", {Min, Min, Min, Min, 0, 0, 5, 4}, white, {-Far, -Far, 0, 0}},
        // The first target column shows source column 1, the next ones
        // columns past the picture.
        {"source's right past the integers", {4, 2, 10, 8, 1, 0, Max, 4},
         [](int x, int y) { return x == 4 && y >= 2 && y < 10 ? picture_at(1, (y - 2) / 2) : White; }, {4, 2, 10, 8}},
        {"source's top past the integers", {4, 2, 10, 8, 0, 1, 5, Max}, white, {4, 2, 10, 8}},
        {"source at the greatest integer", {4, 2, 10, 8, Max, Max, Max, Max}, white, {4, 2, 10, 8}},
        {"source at the least integer", {4, 2, 10, 8, Min, Min, Max, Max}, white, {4, 2, 10, 8}},
    };
    const Bytes plain = plain_picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OsMetafile mf = os_set_enh_metafile_bits(enhanced_of(stretch_record(c.f, plain)));
        ASSERT_NE(mf, 0);
        clear();
        EXPECT_TRUE(os_play_enh_metafile(dc, mf, {0, 0, Width, Height}));
        const std::vector<std::uint32_t> px = pixels();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) ASSERT_EQ(px[static_cast<std::size_t>(y * Width + x)], c.want(x, y)) << x << "," << y;
        // Recorded: a destination of no width or height is no picture.
        const OsDC rec = os_create_enh_metafile(0, "", nullptr, "");
        EXPECT_TRUE(os_play_enh_metafile(rec, mf, {0, 0, Width, Height}));
        const OsMetafile copy = os_close_enh_metafile(rec);
        const std::vector<std::int32_t> got = recorded_stretch(copy);
        os_delete_metafile(copy);
        os_delete_metafile(mf);
        const auto [x, y, w, h] = c.recorded_dst;
        if (w == 0 || h == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 12u);
        EXPECT_EQ(std::vector<std::int32_t>(got.begin() + 4, got.end()),
                  (std::vector<std::int32_t>{x, y, w, h, c.f.sx, c.f.sy, c.f.swidth, c.f.sheight}));
    }
}

// Called directly, a stretch whose destination reaches past the integers
// draws from its corner to the window's edge, and a recording keeps its
// corner and size as given, the far corner of its bounds held at the
// integers' end.
TEST_F(OsDibTest, StretchedDestinationsPastTheIntegersDrawnAndRecorded) {
    const Bytes plain = plain_picture();
    EXPECT_EQ(os_stretch_dibits(dc, 4, 2, INT32_MAX, INT32_MAX, 0, 0, 5, 4, plain.data(), plain.size(), OS_SRCCOPY), 4);
    const std::vector<std::uint32_t> px = pixels();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(px[static_cast<std::size_t>(y * Width + x)], x >= 4 && y >= 2 ? picture_at(0, 0) : White) << x << "," << y;
    const OsDC rec = os_create_enh_metafile(0, "", nullptr, "");
    EXPECT_EQ(os_stretch_dibits(rec, 4, 2, INT32_MAX, INT32_MAX, 1, 0, INT32_MAX, 4, plain.data(), plain.size(), OS_SRCCOPY), 4);
    const OsMetafile mf = os_close_enh_metafile(rec);
    EXPECT_EQ(recorded_stretch(mf), (std::vector<std::int32_t>{4, 2, INT32_MAX, INT32_MAX, 4, 2, INT32_MAX, INT32_MAX, 1, 0,
                                                                INT32_MAX, 4}));
    os_delete_metafile(mf);
}

// A picture stored run-length costs what is drawn of it, not its size: a
// run-length DIB of 8192 x 8192 (256 MB of 32-bit pixels) is checked and
// refused, or drawn into a pixel or a window, within 32 MB more than the
// process holds.
int drawn_within_bounds(OsDC dc) {
    // Top-down: the top row's first 255 pixels red, the next row's blue.
    const Bytes cut = run_length(8192, -8192, 8, Palette, {255, 1, 0, 0, 255, 2, 0, 0});
    const Bytes whole = run_length(8192, -8192, 8, Palette, {255, 1, 0, 0, 255, 2, 0, 1});
    bound_child(30, 10, std::size_t{32} << 20);
    int wrong = 0;
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{Width, Height}}) {
        wrong += os_stretch_dib_bits(dc, 0, 0, w, h, cut, rows_at(cut));
        wrong += !os_stretch_dib_bits(dc, 0, 0, w, h, whole, rows_at(whole));
    }
    // Pixel (0, 0) shows the picture's first, the others pixels of 341
    // columns or 512 rows on: black.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) wrong += os_get_pixel(dc, x, y) != (x == 0 && y == 0 ? 0x0000FFu : Black);
    return wrong;
}

using OsDibDeathTest = OsDibTest;

TEST_F(OsDibDeathTest, RunLengthPicturesCostWhatIsDrawnOfThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(drawn_within_bounds(dc)), testing::ExitedWithCode(0), "");
}

}  // namespace
