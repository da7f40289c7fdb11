/*
 * Checks how a drawing area and its world units are set in gstate on a 400 by 300 drawable.
 * IGrArea turns corner fractions into device corners, integer corners and a clip box, IGrUnits
 * sets the world ranges and the scales sx and sy over that area, and yye2i and yyi2e convert
 * between world and device. yywing sets device corners directly, and yyresn changes the drawable's
 * size while the fractions and units are kept. A rejected area or unit range becomes 0 to 1 on the
 * bad axis and reports error 44 or 16. Two stand-alone tests cover saving the floating-point
 * control word and truncation to device units under any rounding mode.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "lib/graphics/areas.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/gstate.h"
#include "lib/window/errors.h"
#include "tests/support/graphics_test.h"

class Areas : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // driver.clear comes after igrinit, so each test sees only the driver calls of its own
        // steps.
        igrinit();
        driver.clear();
    }
};

TEST_F(Areas, WholeDrawableOf400By300) {
    IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    const GraphicsState& g = gstate;
    EXPECT_FLOAT_EQ(g.wx1, 0.0f);
    EXPECT_FLOAT_EQ(g.wy1, 0.0f);
    // The far edge is the width less 0.01, 399.99, which truncates to pixel 399; the clip box
    // widens both ends by 0.001, to -0.001 and 399.991.
    EXPECT_FLOAT_EQ(g.wx2, 399.99f);
    EXPECT_FLOAT_EQ(g.wy2, 299.99f);
    EXPECT_EQ(g.ix1, 0);
    EXPECT_EQ(g.iy1, 0);
    EXPECT_EQ(g.ix2, 399);
    EXPECT_EQ(g.iy2, 299);
    EXPECT_EQ(g.iclip_width, 400);
    EXPECT_EQ(g.iclip_height, 300);
    EXPECT_FLOAT_EQ(g.clip_box[0], -0.001f);
    EXPECT_FLOAT_EQ(g.clip_box[1], -0.001f);
    EXPECT_FLOAT_EQ(g.clip_box[2], 399.991f);
    EXPECT_FLOAT_EQ(g.clip_box[3], 299.991f);
    EXPECT_FLOAT_EQ(g.area_size_x, 399.99f);
    EXPECT_FLOAT_EQ(g.aspect_ratio, 400.0f / 300.0f);
    // The screen clips at once; the hardcopy side is told by the area only
    // while hardcopy output is active. The text angle and font follow the
    // new area on both sides.
    EXPECT_EQ(driver.ops(ScreenSide), (std::vector<std::int32_t>{OpClip, OpTextAngle, OpFont}));
    EXPECT_EQ(driver.find(ScreenSide, OpClip)[0]->state.iclip, (std::array<std::int32_t, 4>{0, 0, 399, 299}));
    // Only once hardcopy output is on does a repeat of the same area reach the hardcopy side, with
    // the same three ops.
    gstate.hardcopy_flag = 1;
    IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(driver.ops(HardcopySide), (std::vector<std::int32_t>{OpClip, OpTextAngle, OpFont}));
}

TEST_F(Areas, PartialAreaMapsWorldUnits) {
    IGrArea(0.25f, 0.0f, 0.75f, 1.0f);
    IGrUnits(0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(infoerror(1), 0);
    const float wd = 399.99f, hd = 299.99f;
    float xd = 0, yd = 0;
    yye2i(5.0f, 5.0f, xd, yd);
    // Units 0 to 10 over fractions 0.25 to 0.75: world 5 is halfway across the half-width area,
    // 0.25 × 399.99 + 0.25 × 399.99 = 199.995.
    EXPECT_FLOAT_EQ(xd, 0.25f * wd + 0.5f * (0.5f * wd));
    EXPECT_FLOAT_EQ(yd, 0.5f * hd);
    yye2i(0.0f, 0.0f, xd, yd);
    EXPECT_FLOAT_EQ(xd, 0.25f * wd);
    EXPECT_FLOAT_EQ(yd, 0.0f);
    EXPECT_FLOAT_EQ(gstate.area_width_x, 0.5f);
    EXPECT_FLOAT_EQ(gstate.text_ref_range_x, 10.0f);
}

// Each bad axis alone becomes 0 to 1 and the good axis is kept: an empty x span (0.5 to 0.5), a
// NaN, a y beyond 1 (1.0001) or reversed corners each give error 44, while a span of only 0.001 is
// accepted.
TEST_F(Areas, InvalidAxesBecomeWholeWithOneErrorEach) {
    struct Case {
        float x1, y1, x2, y2;
        bool error;
        float ex1, ey1, ex2, ey2;
    };
    const Case cases[] = {
        {0.5f, 0.2f, 0.5f, 0.8f, true, 0.0f, 0.2f, 1.0f, 0.8f},
        {-0.1f, 1.2f, 0.5f, 0.4f, true, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.1f, 0.0f, 1.0f, 1.0001f, true, 0.1f, 0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, 1.0f, 0.0f, true, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 0.0f, 1.0f, true, 0.0f, 0.0f, 1.0f, 1.0f},
        {std::nanf(""), 0.3f, 0.5f, 0.6f, true, 0.0f, 0.3f, 1.0f, 0.6f},
        {0.0f, 0.999f, 0.001f, 1.0f, false, 0.0f, 0.999f, 0.001f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        IGrArea(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(infoerror(1), c.error ? 44 : 0);
        EXPECT_EQ(gstate.x1, c.ex1);
        EXPECT_EQ(gstate.y1, c.ey1);
        EXPECT_EQ(gstate.x2, c.ex2);
        EXPECT_EQ(gstate.y2, c.ey2);
    }
}

// A zero or reversed range gives error 16 and 0 to 1 on that axis only: (5, -3, 5, 3) keeps y at
// -3 to 3, and a range of 200 next to values of a million is accepted.
TEST_F(Areas, UnitsWithoutRangeBecomeZeroToOne) {
    struct Case {
        float x1, y1, x2, y2;
        bool error;
        float ex1, ey1, ex2, ey2;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 1.0f, 0.0f, true, 0.0f, 0.0f, 1.0f, 1.0f},
        {5.0f, -3.0f, 5.0f, 3.0f, true, 0.0f, -3.0f, 1.0f, 3.0f},
        {-100.0f, 1e6f, 100.0f, 2e6f, false, -100.0f, 1e6f, 100.0f, 2e6f},
        {2.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        IGrUnits(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(infoerror(1), c.error ? 16 : 0);
        EXPECT_EQ(gstate.ux1, c.ex1);
        EXPECT_EQ(gstate.uy1, c.ey1);
        EXPECT_EQ(gstate.ux2, c.ex2);
        EXPECT_EQ(gstate.uy2, c.ey2);
        // The scale is the area's device size over the accepted range, so on a rejected axis it is
        // the area's size over 1.
        EXPECT_FLOAT_EQ(gstate.sx, gstate.area_size_x / (c.ex2 - c.ex1));
        EXPECT_FLOAT_EQ(gstate.sy, gstate.area_size_y / (c.ey2 - c.ey1));
    }
    // Units send nothing to any device.
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(Areas, WorldDeviceWorldRoundTrip) {
    IGrArea(0.1f, 0.2f, 0.9f, 0.7f);
    IGrUnits(155000.0f, 460000.0f, 162500.0f, 466000.0f);
    const std::pair<float, float> points[] = {
        {155000.0f, 460000.0f}, {162500.0f, 466000.0f}, {158123.4f, 463210.9f}, {150000.0f, 470000.0f}};
    for (auto [x, y] : points) {
        float xd = 0, yd = 0, bx = 0, by = 0;
        yye2i(x, y, xd, yd);
        yyi2e(xd, yd, bx, by);
        // Within what one single-precision device unit spans in world units.
        EXPECT_NEAR(bx, x, std::max(std::abs(x) * 2e-7f, 1.0f / gstate.sx)) << x;
        EXPECT_NEAR(by, y, std::max(std::abs(y) * 2e-7f, 1.0f / gstate.sy)) << y;
    }
    float xd = 0, yd = 0;
    yye2i(155000.0f, 460000.0f, xd, yd);
    // The lower-left world corner lands on the area's lower-left fractions: 0.1 × 399.99 = 39.999
    // and 0.2 × 299.99 = 59.998.
    EXPECT_FLOAT_EQ(xd, 0.1f * 399.99f);
    EXPECT_FLOAT_EQ(yd, 0.2f * 299.99f);
}

TEST_F(Areas, AnAreaBeyondTheDrawableIsAnchoredAtTheClampedCorner) {
    // Corners beyond the drawable are clamped to 0 and to 399.99 and 299.99.
    yywing(-50.0f, -20.0f, 500.0f, 400.0f);
    EXPECT_EQ(gstate.wx1, 0.0f);
    EXPECT_EQ(gstate.wy1, 0.0f);
    EXPECT_FLOAT_EQ(gstate.wx2, 399.99f);
    EXPECT_FLOAT_EQ(gstate.wy2, 299.99f);
    // Integer corners truncate, 10.7 to 10 and 30.9 to 30, so the clip width counts 30 − 10 + 1 =
    // 21 pixels while the area size stays the unrounded 30.9 − 10.7 = 20.2.
    yywing(10.7f, 20.2f, 30.9f, 40.5f);
    EXPECT_EQ(gstate.ix1, 10);
    EXPECT_EQ(gstate.iy1, 20);
    EXPECT_EQ(gstate.ix2, 30);
    EXPECT_EQ(gstate.iy2, 40);
    EXPECT_EQ(gstate.iclip_width, 21);
    EXPECT_FLOAT_EQ(gstate.area_size_x, 20.2f);
}

TEST_F(Areas, ASizeChangeKeepsTheFractionsAndTheUnits) {
    IGrArea(0.5f, 0.5f, 1.0f, 1.0f);
    IGrUnits(0.0f, 0.0f, 2.0f, 2.0f);
    gstate.hardcopy_flag = 1;
    driver.clear();
    // Width 800 and height 0: height_max becomes -1 and the aspect ratio 1, while the area keeps
    // its 0.5 fraction (0.5 × 799.99) and the units keep 0 to 2, so sx becomes 399.995 / 2.
    yyresn(1, 0, 800, 0);
    EXPECT_EQ(gstate.width, 800);
    EXPECT_EQ(gstate.height_max, -1);
    EXPECT_EQ(gstate.aspect_ratio, 1.0f);
    EXPECT_FLOAT_EQ(gstate.wx1, 0.5f * 799.99f);
    EXPECT_EQ(gstate.ux2, 2.0f);
    EXPECT_FLOAT_EQ(gstate.sx, 0.5f * 799.99f / 2.0f);
    const auto begin = driver.find(HardcopySide, OpBeginPicture);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0]->args.K, -1);
    // A drawable without height still converts positions without NaN.
    float x = 0, y = 0;
    yyi2e(10.0f, 10.0f, x, y);
    EXPECT_FALSE(std::isnan(y));
    EXPECT_FALSE(std::isinf(y));
    // A negative size is an empty drawable: no pixel, and no last pixel
    // below the integers for the lowest one.
    for (const int size : {-5, std::numeric_limits<int>::min()}) {
        // size + 1 stays negative for both, -4 and the lowest int plus one, so width and height
        // each take the negative-size path.
        yyresn(1, 0, size, size + 1);
        EXPECT_EQ(gstate.width, 0);
        EXPECT_EQ(gstate.height, 0);
        EXPECT_EQ(gstate.width_max, -1);
        EXPECT_EQ(gstate.height_max, -1);
        EXPECT_FLOAT_EQ(gstate.aspect_ratio, 1.0f);
    }
    yyresn(1, 0, 800, 0);
    // Another drawable's size does not touch this one.
    yyresn(2, 1, 10, 10);
    yyresn(1, 3, 10, 10);
    EXPECT_EQ(gstate.width, 800);
}

// With temporary_selection set, IGrArea still moves the device corners (wx2 to half of 399.99) but
// sends nothing to hardcopy and keeps area_width_x and the text reference size as they were.
TEST_F(Areas, TemporarySelectionLeavesHardcopyAndTextAlone) {
    gstate.hardcopy_flag = 1;
    gstate.temporary_selection = 1;
    const float ref = gstate.text_ref_size_x;
    IGrArea(0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_TRUE(driver.ops(HardcopySide).empty());
    EXPECT_EQ(gstate.text_ref_size_x, ref);
    EXPECT_EQ(gstate.area_width_x, 1.0f);
    EXPECT_FLOAT_EQ(gstate.wx2, 0.5f * 399.99f);
    gstate.temporary_selection = 0;
}

TEST(FloatingPointControlWord, SaveAndRestore) {
    std::uint16_t original = 0;
    yygetcw(original);
    yysavefp();
    // Round toward zero (rounding field 3 in bits 10 and 11).
    yysetcw(static_cast<std::uint16_t>(original | 0x0C00));
    std::uint16_t now = 0;
    yygetcw(now);
    EXPECT_EQ(now & 0x0C00, 0x0C00);
    yyrestfp();
    yygetcw(now);
    EXPECT_EQ(now, original);

    // The rounding of single-precision arithmetic comes back as well.
    volatile float one = 1.0f, three = 3.0f;
    const float nearest = one / three;
    yysavefp();
    // Rounding is changed between save and restore; after the restore 1/3 must round exactly as it
    // did before.
    std::fesetround(FE_DOWNWARD);
    yyrestfp();
    const float after = one / three;
    // Nearest rounding is put back before the check, so the process is not left rounding downward
    // if it fails.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(after, nearest);
}

TEST(DeviceUnits, TruncateTowardZeroWhateverTheRoundingMode) {
    const int saved = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD}) {
        std::fesetround(mode);
        EXPECT_EQ(yytrunc(2.9f), 2);
        EXPECT_EQ(yytrunc(-2.9f), -2);
        EXPECT_EQ(yytrunc(399.99f), 399);
    }
    // The saved mode is restored before the remaining checks: NaN gives 0 and values past the int
    // range saturate at its two ends.
    std::fesetround(saved);
    EXPECT_EQ(yytrunc(std::nanf("")), 0);
    EXPECT_EQ(yytrunc(1e20f), 2147483647);
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // before the minus is applied.
    EXPECT_EQ(yytrunc(-1e20f), -2147483647 - 1);
}
