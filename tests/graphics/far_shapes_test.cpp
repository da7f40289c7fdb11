// Shapes reaching beyond the 32-bit range of whole pixels, drawn on a
// 60 x 40 window and on a 60 x 40 memory bitmap through the screen device:
// each colours what it covers of the surface, counted pixel by pixel, at
// every size from one inside the integers (10^5) to 10^30.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lib/graphics/areas.h"
#include "lib/graphics/bitmaps.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/gdi.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/screen.h"
#include "lib/graphics/text.h"
#include "lib/window/rootwin.h"
#include "platform/drawing/os_gdi.h"
#include "tests/support/quinda_test.h"

namespace {

constexpr std::int32_t White = 0xFFFFFF, Black = 0, Red = 0x0000FF;

enum class Surface { Window, Bitmap };

// Sizes in world units, which are device units here: one inside the
// integers, then the end of the 32-bit range and beyond it.
constexpr float Sizes[] = {1e5f, 2147483648.0f, 1e10f, 1e12f, 1e30f};

class FarShapes : public QuindaTest, public ::testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        open(60, 40);
    }
    // A fresh W x H drawable of the surface kind, world units equal to device
    // units, cleared to white.
    void open(int w, int h) {
        windowopen2(DefaultWindowFlags | WinHidden, CentredPosition, CentredPosition, w, h);
        ASSERT_NE(wtab.gDC, 0);
        igrinit();
        if (GetParam() == Surface::Bitmap) {
            std::int32_t n = 0;
            yybitmapcreate(n, w, h, White);
            ASSERT_NE(n, 0);
            IGrSelect(2, n);
        } else {
            IGrSelect(1, 0);
            // The window selection sizes the drawable; here by hand.
            yyresn(1, 0, w, h);
        }
        ASSERT_EQ(gstate.width, w);
        ASSERT_EQ(gstate.height, h);
        w_ = w;
        h_ = h;
        IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
        IGrUnits(0.0f, 0.0f, gstate.extent_x, gstate.extent_y);
        wipe();
    }
    void wipe() const { yywinclear(w_, h_, White); }
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> v;
        v.reserve(static_cast<std::size_t>(w_ * h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) v.push_back(os_get_pixel(wtab.gDC, x, y));
        return v;
    }
    long count(std::uint32_t colour) const {
        const std::vector<std::uint32_t> v = pixels();
        return std::count(v.begin(), v.end(), colour);
    }
    long coloured() const { return static_cast<long>(w_ * h_) - count(White); }
    int w_ = 0, h_ = 0;
};

// Sector or arc operation OP sent to the screen device with its centre at
// device (CX, CY), radius R and the angles from A to B (radians), as a
// program filling the operands itself sends it.
void sector(std::int32_t op, float cx, float cy, float r, float a, float b) {
    DriverArguments& d = drvargs;
    d.X[0] = cx;
    d.Y[0] = cy;
    d.IX[0] = yytrunc(cx);
    d.IY[0] = yytrunc(cy);
    d.X[1] = d.Y[1] = r;
    d.X[2] = a;
    d.Y[2] = b;
    d.X[3] = a * 57.29578f;
    d.Y[3] = (b - a) * 57.29578f;
    yygdrv(op);
}

struct Case {
    const char* name;
    int style;  // fill style for igrfillpattern (hatch: density 2, angle 3)
    std::function<void(float b)> draw;
    long want;  // pixels coloured, or -1: as many as at 10^5
};

// The window's centre is (30, 20). A circle's box reaches one pixel past
// its radius on the drawing layer: one whose edge lies on the window's left
// edge colours columns 0 and 1, and its outline is column 1.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"circle round the window", 4, [](float b) { igrcircle(30.0f, 20.0f, b); }, 2400},
        {"circle from far left over the window", 4, [](float b) { igrcircle(-b, 20.0f, 2.0f * b); }, 2400},
        {"circle far to the right", 4, [](float b) { igrcircle(3.0f * b, 20.0f, b); }, 0},
        {"circle ending at the left edge", 4, [](float b) { igrcircle(-b, 20.0f, b); }, 80},
        {"circle round the window, outline", 0, [](float b) { igrcircle(30.0f, 20.0f, b); }, 0},
        {"circle ending at the left edge, outline", 0, [](float b) { igrcircle(-b, 20.0f, b); }, 40},
        {"circle round the window, hatched", 1, [](float b) { igrcircle(30.0f, 20.0f, b); }, -1},
        {"circle round the window, cross-hatched", 2, [](float b) { igrcircle(30.0f, 20.0f, b); }, -1},
        {"circle from far left over the window, hatched", 1, [](float b) { igrcircle(-b, 20.0f, 2.0f * b); }, -1},
        // Radius b across, 10.5 up: rows 8..30 (10 and the box's pixel).
        {"flat ellipse across the window", 4, [](float b) { igrellipse(30.0f, 20.0f, b, 10.5f / b); }, 23 * 60},
        {"ellipse centred far off", 4, [](float b) { igrellipse(b, b, 10.0f, 1.0f); }, 0},
        {"rectangle over the left half", 4, [](float b) { IGrRectangle(-b, -b, 30.0f, b); }, 31 * 40},
        {"rectangle round the window, hatched", 1, [](float b) { IGrRectangle(-b, -b, b, b); }, -1},
        {"polygon over the left half", 4,
         [](float b) {
             const float x[] = {-b, 30.0f, 30.0f, -b}, y[] = {-b, -b, b, b};
             IGrPolygonComplex(x, y, 4);
         },
         31 * 40},
        {"polygon above the diagonal", 4,
         [](float b) {
             const float x[] = {-b, b, -b}, y[] = {-b, b, b};
             IGrPolygonComplex(x, y, 3);
         },
         -1},
        {"polygon over the left half, outline", 0,
         [](float b) {
             const float x[] = {-b, 30.0f, 30.0f, -b}, y[] = {-b, -b, b, b};
             IGrPolygonComplex(x, y, 4);
         },
         40},
        {"polygon round the window, hatched", 1,
         [](float b) {
             const float x[] = {-b, b, b, -b}, y[] = {-b, -b, b, b};
             IGrPolygonComplex(x, y, 4);
         },
         -1},
        {"line across", 0, [](float b) { igrjoin(-b, 20.0f, b, 20.0f); }, 60},
        {"line along the diagonal", 0, [](float b) { igrjoin(-b, -b, b, b); }, 40},
        {"polyline across and away", 0,
         [](float b) {
             const float x[] = {-b, b, b}, y[] = {20.0f, 20.0f, -b};
             igrpolyline(x, y, 3);
         },
         60},
        {"point far off", 0, [](float b) { igrpoint(b, 20.0f); }, 0},
        {"text far off", 0, [](float b) { igrcharout(b, 20.0f, "ABC"); }, 0},
        {"sector from far left over the window", 4,
         [](float b) { sector(OpSectorSolid, -b, 20.0f, 2.0f * b, -0.2f, 0.2f); }, 2400},
        {"sector from far left turned away", 4,
         [](float b) { sector(OpSectorSolid, -b, 20.0f, 2.0f * b, 2.9f, 3.3f); }, 0},
        // Density 3 and style 0: an open arc, along the window's column 1.
        {"arc from far left ending at the left edge", 0,
         [](float b) {
             igrfillpattern(0, 3);
             sector(OpArc, -b, 20.0f, b, -0.2f, 0.2f);
         },
         40},
    };
    return c;
}

TEST_P(FarShapes, ColourWhatTheyCover) {
    for (const Case& c : cases()) {
        long at_inside = -1;
        for (const float b : Sizes) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << b);
            igrfillpattern(c.style, 2, 3);
            wipe();
            c.draw(b);
            const long n = coloured();
            if (b == Sizes[0]) at_inside = n;
            EXPECT_EQ(n, c.want >= 0 ? c.want : at_inside);
        }
        // A hatch covers part of the window, not all or none of it.
        if (c.want < 0) {
            EXPECT_GT(at_inside, 0) << c.name;
            EXPECT_LT(at_inside, 2400) << c.name;
        }
    }
}

// The drawing layer's own routines at the ends of the integers.
TEST_P(FarShapes, DrawingLayerAtTheEndsOfTheIntegers) {
    struct LayerCase {
        const char* name;
        std::function<void()> draw;
        long want;
    };
    yywincolour(0, Black);
    const std::vector<LayerCase> layer = {
        {"clear as wide as the integers", [] { yywinclear(INT_MAX, INT_MAX, Black); }, 2400},
        {"ellipse round the window from its corner", [] { yywinellipse(0, 0, INT_MAX, INT_MAX, 6, 4); }, 2400},
        {"ellipse at the far corner of the integers", [] { yywinellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 6, 4); },
         0},
        // Counter-clockwise on the screen from straight down to the right:
        // the quarter the window lies in; and from the right to straight
        // down, the other three, which meet the window in its top row and
        // left column, on their radials.
        {"pie over the window", [] { yywinarc(0, 0, INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX, 0, 4); }, 2400},
        {"pie beside the window", [] { yywinarc(0, 0, INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MAX, 4); }, 60 + 39},
        {"line from one corner of the integers to the other",
         [] { yywinline(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, 40},
        {"triangle over the window from the ends of the integers",
         [] {
             yywinpolpoint(INT_MAX, INT_MAX, 0);
             yywinpolpoint(INT_MIN, INT_MAX, 1);
             yywinpolpoint(INT_MAX, INT_MIN, 2);
             yywinpolygon(3, 4);
         },
         2400},
        {"centred text at the end of the integers",
         [] { yywindrawstring(INT_MAX, 20, INT_MAX, 20, 1, 0, "ABC", 3); }, 0},
    };
    for (const LayerCase& c : layer) {
        SCOPED_TRACE(c.name);
        wipe();
        c.draw();
        EXPECT_EQ(coloured(), c.want);
    }

    // A text angle of any number of whole turns draws as the angle within
    // one: INT_MAX degrees are 127 degrees.
    auto text_at = [&](std::int32_t angle) {
        std::int32_t w = 0, h = 12, ascent = 0;
        yywintextsize(w, h, ascent, angle, 2, 0, "");
        wipe();
        yywindrawstring(30, 20, 30, 20, 0, 0, "AB", 2);
        return pixels();
    };
    const std::vector<std::uint32_t> turned = text_at(127);
    EXPECT_NE(std::count(turned.begin(), turned.end(), White), 2400);
    EXPECT_EQ(text_at(INT_MAX), turned);
}

// A copy whose rectangle reaches the end of the integers copies and fills
// the surface's part of it; one whose size leaves them is none.
TEST_P(FarShapes, CopiesAtTheEndsOfTheIntegers) {
    struct CopyCase {
        const char* name;
        std::int32_t width, height;
        long black_at_5, red;
    };
    // The source from column 10 on moves to column 0: the black column 15
    // arrives at 5; what the destination leaves of the source (from column
    // 10 + width - 10 on) is filled red.
    for (const CopyCase& c : {CopyCase{"inside the surface", 50, 40, 40, 400},
                              CopyCase{"to the end of the integers", INT_MAX, INT_MAX, 40, 0}}) {
        SCOPED_TRACE(c.name);
        wipe();
        yywinline(15, 0, 15, 39);
        yywinblit(10, 0, 0, 0, c.width, c.height, 1, Red);
        long black_at_5 = 0;
        for (int y = 0; y < 40; ++y) black_at_5 += os_get_pixel(wtab.gDC, 5, y) == Black;
        EXPECT_EQ(black_at_5, c.black_at_5);
        EXPECT_EQ(count(Red), c.red);
    }
    // Operation 23 from the first to the last column of the integers.
    wipe();
    yywinline(15, 0, 15, 39);
    const std::vector<std::uint32_t> before = pixels();
    drvargs.IX = {INT_MIN, INT_MAX, 0, 0};
    drvargs.IY = {0, 39, 0, 0};
    drvargs.K = 1;
    yygdrv(OpCopyRectangle);
    EXPECT_EQ(pixels(), before);
}

// Hatch lines of shapes reaching beyond the integers lie where those of the
// same shapes reaching a few units beyond the window lie, the edges having
// the same remainders by the spacing (7 rows on a 100 x 300 drawable at
// density 2): a rectangle's on multiples of the spacing, a polygon's
// stepped from half a row beside its lowest vertex.
TEST_P(FarShapes, HatchLinesKeepTheirPlaces) {
    open(100, 300);
    struct Pair {
        float far, near;
    };
    const Pair pairs[] = {{2147483648.0f, 16.0f}, {1e10f, 11.0f}, {1e12f, 14.0f}, {1e30f, 15.0f}};
    const std::vector<std::pair<const char*, std::function<void(float)>>> shapes = {
        {"rectangle", [](float e) { IGrRectangle(-e, -e, 100.0f + e, 300.0f + e); }},
        {"polygon",
         [](float e) {
             const float x[] = {-e, 100.0f + e, 100.0f + e, -e}, y[] = {-e, -e, 300.0f + e, 300.0f + e};
             IGrPolygonComplex(x, y, 4);
         }},
    };
    igrfillpattern(-1, 2, 3);
    for (const auto& [name, draw] : shapes)
        for (const Pair& p : pairs) {
            SCOPED_TRACE(testing::Message() << name << " at " << p.far);
            wipe();
            draw(p.near);
            const std::vector<std::uint32_t> want = pixels();
            EXPECT_GT(std::count(want.begin(), want.end(), Black), 0);
            wipe();
            draw(p.far);
            EXPECT_TRUE(pixels() == want);
        }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, FarShapes, ::testing::Values(Surface::Window, Surface::Bitmap),
                         [](const testing::TestParamInfo<Surface>& i) {
                             return std::string(i.param == Surface::Window ? "Window" : "Bitmap");
                         });

}  // namespace
