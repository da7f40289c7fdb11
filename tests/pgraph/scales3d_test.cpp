// Scales of 3-D and polar plots, as the recording driver receives them.
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/pgraph/pg_draw_fixture.h"

namespace {

// Fixture for scales on the base and vertical axis of 3-D plots; its helpers read the projected
// base corners through yycorn and test where recorded ticks fall relative to them.
class PgScales3dTest : public PgDrawTest {
protected:
    // Allowed error in graphics units for compared positions, and the largest perpendicular
    // distance that on_edge still counts as lying on an edge.
    static constexpr float Tol = 0.05f;
    // Width that unshrunk labels keep; a label narrower than this has been shrunk.
    static constexpr float DefaultWidth = 1.0f / 75;

    // A 3-D plot of type `type` with the per-type defaults.
    void declare(std::int32_t type, std::array<std::int32_t, 3> counts) {
        // The assertion makes sure the plot has 3-D axes, so later scale calls draw on the base;
        // clearing the driver drops the calls recorded by the declaration.
        ipgnewplot1(type, 1, counts, 1, 1);
        ASSERT_EQ(pgstate.PG3DAXES, 1);
        driver.clear();
    }
    // Corner coordinates are indexed from 1 by callers (index a maps to a - 1); left is the
    // 1-based index of the leftmost corner and yleft is added to a scaled height before yyp2y
    // turns it into graphics y.
    struct Corners {
        std::array<float, 4> x{}, y{};
        std::int32_t left = 0;
        float yleft = 0;
    };
    // Reads the corners from the current plot state, so it must come after units and rotation are
    // set.
    static Corners corners() {
        Corners c;
        yycorn(c.x, c.y, c.left, c.yleft);
        return c;
    }
    // Whether (x, y) lies on the segment from corner a to corner b (1..4).
    static bool on_edge(const Corners& c, int a, int b, float x, float y) {
        const float ax = c.x[static_cast<std::size_t>(a - 1)], ay = c.y[static_cast<std::size_t>(a - 1)];
        const float bx = c.x[static_cast<std::size_t>(b - 1)], by = c.y[static_cast<std::size_t>(b - 1)];
        const float len = std::hypot(bx - ax, by - ay);
        // Signed perpendicular distance of the point from the line through a and b: the 2-D cross
        // product divided by the edge length.
        const float cross = ((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / len;
        // Projection onto the edge normalised by its squared length: 0 at a, 1 at b; for a=(0,0),
        // b=(10,0) and the point (5,0.01) it is 50/100 = 0.5 and the distance is -0.01.
        const float along = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (len * len);
        // The 1e-3 margin lets ticks at the very ends of the edge pass despite rounding.
        return std::fabs(cross) < Tol && along > -1e-3f && along < 1 + 1e-3f;
    }
    // Direction from corner a to corner b in degrees, in the range atan2 gives.
    static float edge_angle(const Corners& c, int a, int b) {
        return std::atan2(c.y[static_cast<std::size_t>(b - 1)] - c.y[static_cast<std::size_t>(a - 1)],
                          c.x[static_cast<std::size_t>(b - 1)] - c.x[static_cast<std::size_t>(a - 1)]) *
               180.0f / std::numbers::pi_v<float>;
    }
};

TEST_F(PgScales3dTest, RotationChoosesTheEdgesAndMirrorsTheJustification) {
    struct Case {
        float rotation;
        int x_from, x_to, y_from, y_to;
        std::int32_t x_just, y_just;
    };
    // At rotation 0 the X scale runs along edge 4 to 3 and the Y scale along 1 to 4; at 90 the Y
    // scale moves to edge 2 to 3 and the two justifications swap.
    for (const Case& c : {Case{0, 4, 3, 1, 4, 0, 2}, Case{90, 4, 3, 2, 3, 2, 0}}) {
        SCOPED_TRACE(c.rotation);
        // Declared afresh in each case so that the previous rotation leaves nothing behind.
        declare(5, {5, 4, 0});
        ipgunits(0, 0, 40, 30);
        ipgrotation(c.rotation);
        const Corners k = corners();
        for (int axis = 1; axis <= 2; ++axis) {
            // Cleared per axis so each axis is checked only against its own ticks and labels.
            driver.clear();
            if (axis == 1)
                ipgxscale("NT");
            else
                ipgyscaleleft("NT");
            const auto l = lines();
            ASSERT_GE(l.size(), 3u);
            for (const SeenLine& s : l)
                EXPECT_TRUE(axis == 1 ? on_edge(k, c.x_from, c.x_to, s.x1, s.y1)
                                      : on_edge(k, c.y_from, c.y_to, s.x1, s.y1))
                    << axis << ": " << s.x1 << " " << s.y1;
            const auto t = texts();
            // Each tick carries exactly one label.
            ASSERT_EQ(t.size(), l.size());
            for (const SeenText& s : t) EXPECT_EQ(s.just, axis == 1 ? c.x_just : c.y_just);
            // The scale starts at the low end of the edge: the first label is 0.
            EXPECT_EQ(t.front().text, "0");
        }
        // The labels used justifications 0 and 2, yet the global text justification is 1
        // afterwards.
        EXPECT_EQ(gstate.text.justification, 1);
    }
}

TEST_F(PgScales3dTest, LabelsAlongTheEdgeShrinkToTheSpacing) {
    declare(5, {5, 4, 0});
    // An X range up to 1e6 gives long numbers that would overlap along the edge.
    ipgunits(0, 0, 1e6f, 30);
    const Corners k = corners();
    const float edge = edge_angle(k, 4, 3);
    struct Case {
        float off;
        bool shrinks;
    };
    // Text within 15 degrees of the edge direction, or of its reverse (185 is 180 + 5), is shrunk;
    // beyond that the size is kept.
    for (const Case& c : {Case{0, true}, Case{10, true}, Case{-14.9f, true}, Case{185, true}, Case{15.01f, false},
                          Case{-15.01f, false}, Case{60, false}}) {
        SCOPED_TRACE(c.off);
        ipgxscaleangle(-45, edge + c.off);
        driver.clear();
        ipgxscale("NT");
        const auto t = texts();
        ASSERT_EQ(t.size(), 6u);
        if (c.shrinks) {
            EXPECT_LT(t[0].width, DefaultWidth);
            // The labels just fill their spacing along the edge.
            const float spacing = std::hypot(t[1].x - t[0].x, t[1].y - t[0].y);
            float longest = 0;
            for (const SeenText& s : t) longest = std::max(longest, wgrtextlength(s.text));
            // Longest label length times the shrunk width, scaled by 400, must match the tick
            // spacing within 1 %.
            EXPECT_NEAR(longest * t[0].width * 400, spacing, 0.01f * spacing);
        } else {
            EXPECT_FLOAT_EQ(t[0].width, DefaultWidth);
        }
    }
}

TEST_F(PgScales3dTest, CategoryBaseLabelsEachCategoryAtItsCentre) {
    declare(10, {3, 3, 3});
    ipgunits(0, 0, 2, 2);
    const Corners k = corners();
    ipgxscale("NT");
    const auto l = lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(strings(texts()), (std::vector<std::string>{"0", "1", "2"}));
    for (std::size_t i = 0; i < 3; ++i) {
        // Centre of category i as a fraction of the edge from corner 4 to corner 3: 1/6, 1/2 and
        // 5/6 for three categories.
        const float f = (static_cast<float>(i) + 0.5f) / 3;
        EXPECT_NEAR(l[i].x1, k.x[3] + f * (k.x[2] - k.x[3]), Tol);
        EXPECT_NEAR(l[i].y1, k.y[3] + f * (k.y[2] - k.y[3]), Tol);
    }
}

TEST_F(PgScales3dTest, VerticalScaleStandsAtTheLeftmostCorner) {
    declare(5, {5, 4, 0});
    ipgunits(0, 0, 40, 30);
    IPgUnitsZ(0, 100);
    const Corners k = corners();
    float ax, bx, by, ay, zf, x0, y0;
    // Only zf, the factor from Z units to the projected height, is used below.
    yy3dxy(ax, bx, by, ay, zf, x0, y0);
    ipgzscale("NT");
    const auto l = lines();
    ASSERT_EQ(l.size(), 6u);
    const auto t = texts();
    EXPECT_EQ(strings(t), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(l[i].x1, k.x[static_cast<std::size_t>(k.left - 1)], Tol);
        // Height i*20 is scaled by zf, raised by yleft, then converted to graphics y.
        EXPECT_NEAR(l[i].y1, yyp2y(20.0f * static_cast<float>(i) * zf + k.yleft), Tol);
        // Ticks point left, away from the plot.
        EXPECT_LT(l[i].x2, l[i].x1);
        EXPECT_EQ(t[i].just, 2);
    }
}

TEST_F(PgScales3dTest, PolarRadiusAndAngleScales) {
    ipgnewplot1(4, 1, 1, 64);
    // Radius 10 in user units; with steps of 2 the labels below exclude the centre and the rim.
    IPgUnitsPolar(10);
    float xc, yc, rx, ry;
    yypol(xc, yc, rx, ry);
    ipgyscaleleft("NT");
    const auto t = texts();
    EXPECT_EQ(strings(t), (std::vector<std::string>{"2", "4", "6", "8"}));
    for (std::size_t i = 0; i < 4; ++i) {
        // The label for value 2(i+1) sits that fraction of rx left of the centre: value 2 lands at
        // xc - 0.2 rx.
        EXPECT_NEAR(t[i].x, xc - rx * 0.2f * static_cast<float>(i + 1), Tol);
        EXPECT_LT(t[i].y, yc);
        EXPECT_EQ(t[i].just, 1);
    }
    driver.clear();
    ipgxscale("NT");
    std::vector<std::string> angles;
    // Expected angle labels 0, 30, ..., 330: twelve of them.
    for (int a = 0; a < 360; a += 30) angles.push_back(std::to_string(a));
    EXPECT_EQ(strings(texts()), angles);
    const auto l = lines();
    ASSERT_EQ(l.size(), 12u);
    EXPECT_NEAR(l[0].x1, xc + rx, Tol);
    EXPECT_GT(l[0].x2, l[0].x1);  // outward
    // The fourth tick, at 90 degrees, stands at the top of the circle.
    EXPECT_NEAR(l[3].y1, yc + ry, Tol);
}

TEST_F(PgScales3dTest, LogarithmicPolarRadius) {
    ipgnewplot1(4, 1, 1, 64);
    ipgscaling(" ", "LOG");
    // A radius of 1000 is exponent 3; the radial axis runs from exponent -38 to 3, a span of 41.
    IPgUnitsPolar(1000);
    float xc, yc, rx, ry;
    yypol(xc, yc, rx, ry);
    ipgyscaleright("NT");
    const auto l = lines();
    ASSERT_EQ(l.size(), 4u);  // more than five decades: no sub-ticks
    const std::array<float, 4> powers{-29, -20, -11, -2};
    // Exponent p lands at (p + 38) / 41 of rx from the centre; -2 gives 36/41.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(l[i].x1, xc + rx * (powers[i] + 38) / 41, Tol);
    // Each label is the base "10" followed by its exponent as a separate text.
    EXPECT_EQ(strings(texts()),
              (std::vector<std::string>{"10", "-29", "10", "-20", "10", "-11", "10", "-2"}));
    // Back to linear so later code sees no log axis.
    ipgscaling(" ", " ");
}

// One label alone has room too: on the radius from the centre to its tick,
// on the Z scale to the next height (from the foot of the axis for a single
// user value, from the value before for the last of several). A label longer
// than its room is shrunk to fill it, a shorter one keeps its size.
TEST_F(PgScales3dTest, ASingleLabelIsFittedToItsRoom) {
    struct Case {
        const char* what;
        bool polar;
        std::vector<float> values;
        bool shrinks;
    };
    const Case cases[] = {
        {"radius, close to the centre", true, {0.5f}, true},
        {"radius, far from the centre", true, {5.0f}, false},
        {"Z, close to the foot", false, {2.0f}, true},
        {"Z, far from the foot", false, {50.0f}, false},
        {"Z, the last of two close values", false, {50.0f, 52.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed because each branch fills only its own values.
        float xc = 0, yc = 0, rx = 0, ry = 0, zf = 0;
        Corners k;
        if (c.polar) {
            ipgnewplot1(4, 1, 1, 64);
            IPgUnitsPolar(10);
            yypol(xc, yc, rx, ry);
            // User ticks restrict the scale to exactly the case's values.
            ipgyuserscale(c.values, static_cast<std::int32_t>(c.values.size()));
            driver.clear();
            ipgyscaleleft("NT");
        } else {
            declare(5, {5, 4, 0});
            ipgunits(0, 0, 40, 30);
            IPgUnitsZ(0, 100);
            // Labels that run up the axis, so that their length meets its heights.
            ipgzscaleangle(0, 90);
            k = corners();
            float ax, bx, by, ay, x0, y0;
            yy3dxy(ax, bx, by, ay, zf, x0, y0);
            ipgzuserscale(c.values, static_cast<std::int32_t>(c.values.size()));
            driver.clear();
            ipgzscale("NT");
        }
        // Raw driver text calls, one per label; the last one carries the four corners of the drawn
        // text in args.X and args.Y.
        const auto found = driver.find(ScreenSide, OpText);
        ASSERT_EQ(found.size(), c.values.size());
        const DriverCall& last = *found.back();
        const auto t = texts();
        const SeenText& label = t.back();
        // The label stays at its tick: below the centre line at the tick's
        // distance, or level with its height beside the axis.
        if (c.polar) {
            EXPECT_NEAR(label.x, xc - rx * c.values.back() / 10, Tol);
            EXPECT_LT(label.y, yc);
        } else {
            EXPECT_NEAR(label.y, yyp2y(c.values.back() * zf + k.yleft), Tol);
            EXPECT_LT(label.x, k.x[static_cast<std::size_t>(k.left - 1)]);
        }
        // Its drawn extent along its direction against its room.
        const float drawn = std::hypot(last.args.X[3] - last.args.X[0], last.args.Y[3] - last.args.Y[0]);
        // Room starts at the previous user value when there are several, else at the foot 0; for
        // {50, 52} it is the projected height between 50 and 52.
        const float base = c.values.size() > 1 ? c.values[c.values.size() - 2] : 0.0f;
        const float room = c.polar ? rx * c.values.back() / 10
                                   : yyp2y(c.values.back() * zf) - yyp2y(base * zf);
        if (c.shrinks) {
            EXPECT_LT(label.width, DefaultWidth);
            // A shrunk label fills its room within 1 %.
            EXPECT_NEAR(drawn, room, 0.01f * room);
        } else {
            EXPECT_FLOAT_EQ(label.width, DefaultWidth);
            EXPECT_LT(drawn, room);
        }
    }
    // Clears both user scales so they do not reach later tests.
    ipgyuserscale({}, 0);
    ipgzuserscale({}, 0);
}

}  // namespace
