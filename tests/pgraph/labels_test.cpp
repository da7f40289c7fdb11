// Text labels in the places of the numbers, the cell row of plot type 9,
// and the graphics state every scale and text routine leaves as it found it.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/graphics/colours.h"
#include "tests/pgraph/pg_draw_fixture.h"

namespace {

// Draw-call fixture for label tests; the helper below picks out the texts a routine sent to the
// recording driver.
class PgLabelsTest : public PgDrawTest {
protected:
    // Left, bottom and top edges of the plot area in graphics units, the reference points for
    // every expected label and line position.
    static constexpr float X1 = 100, Y1 = 60, Y2 = 240, Tol = 0.05f;

    // Labels that are not blank.
    std::vector<SeenText> inked() const {
        std::vector<SeenText> v;
        // Labels made only of spaces are dropped here, so a test can compare the inked labels
        // without counting the blank placeholders that fill unused places.
        for (const SeenText& t : texts())
            if (t.text.find_first_not_of(' ') != std::string::npos) v.push_back(t);
        return v;
    }
};

TEST_F(PgLabelsTest, TextsTakeTheNumbersPlacesInOrder) {
    // Thirteen texts, but units 0..10 with ticks at each unit give only 11 places (0, 1, ..., 10).
    const std::array<std::string_view, 13> many{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"};
    struct Case {
        std::int32_t n;
        std::vector<std::string> shown;
    };
    // With 13 texts the last two ("l", "m") have no place and are not drawn; with 0 texts nothing
    // inked appears.
    for (const Case& c : {Case{13, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}}, Case{3, {"a", "b", "c"}},
                          Case{0, {}}}) {
        SCOPED_TRACE(c.n);
        ipgunits(0, 0, 10, 10);
        driver.clear();
        ipgxtext(many, c.n);
        EXPECT_TRUE(lines().empty());  // no ticks
        const auto t = inked();
        EXPECT_EQ(strings(t), c.shown);
        // Ten units over 200 graphics units give 20 per place, so "a" stands at 100, "c" at 140
        // and "k" at 300.
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i].x, X1 + 20 * static_cast<float>(i), Tol);
    }
}

TEST_F(PgLabelsTest, ATextOfBlanksDrawsNothingInItsPlace) {
    // Only places without a text of the caller get a blank label.
    const std::array<std::string_view, 3> given{"a", "   ", "c"};
    ipgunits(0, 0, 10, 10);
    ipgxtext(given, 3);
    const auto t = texts();
    ASSERT_EQ(t.size(), 10u);  // 11 places, the second left empty
    EXPECT_EQ(t[0].text, "a");
    EXPECT_EQ(t[1].text, "c");
    // The blank text keeps its place but emits nothing, so "c" lands in the third place at value
    // 2: 100 + 2 * 20 = 140.
    EXPECT_NEAR(t[1].x, X1 + 40, Tol);
    // Places 4 to 11 have no caller text and each gets a single-space label.
    for (std::size_t i = 2; i < t.size(); ++i) EXPECT_EQ(t[i].text, " ");
    // A text for every place, each of blanks: nothing is drawn.
    const std::vector<std::string_view> blank(11, "  ");
    driver.clear();
    ipgxtext(blank, 11);
    EXPECT_TRUE(texts().empty());
}

// Units 0.5..4.5 over four categories put the category centres at 1, 2, 3 and 4.
TEST_F(PgLabelsTest, TextsOfOneBufferStandAtTheCategoryCentres) {
    ipgnewplot1(1, 1, 4);
    ipgunits(0.5f, 0, 4.5f, 1);
    // One buffer of four texts, each 4 characters wide: 16 characters in all.
    ipgxtext(std::string_view("Jan Feb Mar Apr "), 4, 4);
    const auto t = inked();
    EXPECT_EQ(strings(t), (std::vector<std::string>{"Jan", "Feb", "Mar", "Apr"}));
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i].x, yyp2x(static_cast<float>(i + 1)), Tol);
    // A buffer shorter than it says holds only its whole texts.
    driver.clear();
    // Four texts of width 3 would need 9 characters; the 7 given hold "ab " and "cd " whole, and
    // the lone "e" is left out.
    ipgytextleft(std::string_view("ab cd e"), 3, 4);
    EXPECT_EQ(strings(inked()), (std::vector<std::string>{"ab", "cd"}));
}

// A log axis over 1..1000 has its decade labels at 1, 10, 100 and 1000, which the four texts
// replace one for one.
TEST_F(PgLabelsTest, TextsOnALogarithmicAxisReplaceTheDecadeLabels) {
    ipgscaling("LOG", " ");
    ipgunits(1, 0, 1000, 1);
    const std::array<std::string_view, 4> t{"one", "ten", "hundred", "thousand"};
    ipgxtext(t, 4);
    const auto s = inked();
    EXPECT_EQ(strings(s), (std::vector<std::string>{"one", "ten", "hundred", "thousand"}));
    EXPECT_NEAR(s[1].x, yyp2x(10), Tol);
    EXPECT_EQ(s[1].just, 1);
    // Linear scaling on both axes again.
    ipgscaling(" ", " ");
}

TEST_F(PgLabelsTest, LongTextsAreCutToTheLabelBuffer) {
    ipgunits(0, 0, 1, 1);
    // 250 characters, more than the 200 the test expects to reach the drawn label.
    const std::string longer(250, 'x');
    const std::array<std::string_view, 1> t{longer};
    yychsize(0.001f, 0.01f);  // small enough for the whole label to stay in the window
    ipgytextright(t, 1);
    const auto s = inked();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0].text, std::string(200, 'x'));
    EXPECT_EQ(pgstate.PGLABELBUF.size(), static_cast<std::size_t>(PgLabelBufSize));
    // The cell row draws its texts whole.
    ipgnewplot1(9, 1, 1);
    driver.clear();
    ipgxtext(t, 1);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, longer);
}

TEST_F(PgLabelsTest, CellRowOfFourSets) {
    // Plot type 9 with four sets, so the row is split into four cells.
    ipgnewplot1(9, 4, 1);
    const std::array<std::string_view, 4> t{"one ", "two", "three", "four"};
    ipgxscale("NT");  // scales draw nothing on such a plot
    EXPECT_TRUE(driver.calls.empty() || (lines().empty() && texts().empty()));
    ipgxtext(t, 4);
    const auto s = texts();
    EXPECT_EQ(strings(s), (std::vector<std::string>{"one", "two", "three", "four"}));
    // The text height of 1/25 times 300 graphics units is 12, so the row is 18 high: from 60 down
    // to 42, with texts centred at 51.
    const float h = 1.5f * 300 / 25;  // 1.5 character heights
    for (std::size_t i = 0; i < 4; ++i) {
        // Four cells over the 200-unit width are 50 wide each, so their centres lie at 125, 175,
        // 225 and 275.
        EXPECT_NEAR(s[i].x, X1 + 50 * (static_cast<float>(i) + 0.5f), Tol);
        EXPECT_NEAR(s[i].y, Y1 - h / 2, Tol);
        EXPECT_EQ(s[i].just, 1);
    }
    const auto l = lines();
    // Two horizontal edges at Y1 and Y1 - h, then five dividers bounding the four cells.
    ASSERT_EQ(l.size(), 2u + 5u);
    EXPECT_NEAR(l[0].y1, Y1, Tol);
    EXPECT_NEAR(l[1].y1, Y1 - h, Tol);
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_NEAR(l[2 + j].x1, X1 + 50 * static_cast<float>(j), Tol);
        EXPECT_NEAR(l[2 + j].y2 - l[2 + j].y1, -h, Tol);
    }
    // Without the fill option the cells get no solid rectangle.
    EXPECT_TRUE(driver.find(ScreenSide, OpRectangleSolid).empty());
}

TEST_F(PgLabelsTest, FilledCellRowUsesThePreviousColourAndKeepsTheCurrentOne) {
    // With option value 8 the cell row is filled, as PGFLAG3 confirms.
    ipgnewplot1(9, 4, 3, 8);
    ASSERT_EQ(pgstate.PGFLAG3, 1);
    // Setting 40 then 7 leaves 40 as the previous colour, which the fill is expected to use.
    IGrColourN(40);
    IGrColourN(7);
    driver.clear();
    const std::array<std::string_view, 3> t{"a", "b", "c"};
    ipgytextleft(t, 3);
    std::vector<const DriverCall*> fills;
    for (const DriverCall& c : driver.calls)
        if (c.op == OpRectangleSolid || c.op == OpRectanglePattern) fills.push_back(&c);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0]->state.CurrentColour.index(), 40);
    EXPECT_EQ(fills[0]->state.FillStyle, 4);
    EXPECT_EQ(gstate.CurrentColour.index(), 7);
    for (const DriverCall* c : driver.find(ScreenSide, OpLine)) EXPECT_EQ(c->state.CurrentColour.index(), 7);
    // A column left of the area: texts left-justified, one row per value.
    const auto s = texts();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].just, 0);
    // Three rows over the 180-unit height are 60 each, so the first row's text sits at 240 - 30 =
    // 210.
    EXPECT_NEAR(s[0].y, Y2 - 60 * 0.5f, Tol);
    EXPECT_LT(s[0].x, X1);
}

// The fill of a cell row over an area without width is not drawn, and so
// reports nothing of its own.
TEST_F(PgLabelsTest, FilledCellRowOverAnAreaWithoutWidthReportsNothing) {
    ipgnewplot1(9, 4, 3, 8);
    // Equal left and right bounds make the area zero wide.
    IPgArea(0.5f, 0.2f, 0.5f, 0.8f);
    const std::array<std::string_view, 3> t{"a", "b", "c"};
    ipgxtext(t, 3);
    // No error is left pending even though the fill was not drawn; the texts still appear.
    EXPECT_EQ(infoerror(1), 0);
    EXPECT_EQ(strings(texts()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PgLabelsTest, NarrowMarginLimitsTheRowAndShrinksTheCharacters) {
    ipgnewplot1(9, 2, 1);
    IPgArea(0.25f, 0.01f, 0.75f, 0.8f);  // 3 graphics units below the area
    const std::array<std::string_view, 2> t{"a", "b"};
    ipgxtext(t, 2);
    const auto l = lines();
    ASSERT_GE(l.size(), 2u);
    // The row shrinks from the usual 18 units to the 3 available below the area.
    EXPECT_NEAR(l[1].y1, l[0].y1 - 3, Tol);
    const auto s = texts();
    ASSERT_EQ(s.size(), 2u);
    // The characters shrink so that 1.5 heights fill 3 units: 3 / (300 * 1.5), about 0.0067.
    EXPECT_NEAR(s[0].height, 3.0f / (300 * 1.5f), 1e-4);
    // The caller's text height of 1/25 comes back after the shrunken row is drawn.
    EXPECT_FLOAT_EQ(gstate.text.char_height, 1.0f / 25);
}

// Every routine, on every kind of plot, gives back the text state, the fill
// style and the output flag it found.
TEST_F(PgLabelsTest, EveryRoutineRestoresTheGraphicsState) {
    const std::array<std::string_view, 3> t{"alpha", "beta", "gamma"};
    // Each scale and text routine, with a mix of option strings, run against every plot kind
    // below.
    const std::vector<std::pair<const char*, std::function<void()>>> routines = {
        {"ipgxscale", [] { ipgxscale("NT"); }},
        {"ipgxscaletop", [] { ipgxscaletop("NI"); }},
        {"ipgyscaleleft", [] { ipgyscaleleft(""); }},
        {"ipgyscaleright", [] { ipgyscaleright("N"); }},
        {"ipgzscale", [] { ipgzscale("NT"); }},
        {"ipgxtext", [&] { ipgxtext(t, 3); }},
        {"ipgxtexttop", [&] { ipgxtexttop(t, 3); }},
        {"ipgytextleft", [&] { ipgytextleft(t, 3); }},
        {"ipgytextright", [&] { ipgytextright(t, 3); }},
        {"ipgztext", [&] { ipgztext(t, 3); }},
    };
    // Plot kinds covering linear, logarithmic, projected 3-D, polar and cell-row drawing paths.
    const std::vector<std::pair<const char*, std::function<void()>>> plots = {
        {"2-D", [] { ipgnewplot1(4, 1, 1); }},
        {"log", [] { ipgnewplot1(4, 1, 1); ipgscaling("LOG", "LOG"); ipgunits(1, 1, 1e4f, 100); }},
        {"3-D", [] { const std::array<std::int32_t, 2> n{5, 4}; ipgnewplot1(5, 1, n, 1, 1); }},
        {"polar", [] { ipgnewplot1(4, 1, 1, 64); }},
        {"cells", [] { ipgnewplot1(9, 3, 3, 8); }},
    };
    for (const auto& [plot, declare] : plots) {
        for (const auto& [name, call] : routines) {
            SCOPED_TRACE(testing::Message() << plot << " " << name);
            // Reset scaling and units before each declaration so a log plot from the previous pass
            // does not carry over.
            ipgscaling(" ", " ");
            ipgunits(0, 0, 1e5f, 1e5f);
            declare();
            // Non-default rotation, size, justification, direction, fill style and hardcopy flag
            // make any change by the routine visible.
            yychrot(30);
            yychsize(0.05f, 0.02f);
            TextState& s = gstate.text;
            s.justification = 2;
            s.direction = 1;
            gstate.FillStyle = 3;
            gstate.hardcopy_flag = 1;
            // The angle fields are derived by yychrot, so they are compared with this snapshot
            // instead of literal values.
            const TextState before = s;
            call();
            EXPECT_EQ(s.justification, 2);
            EXPECT_EQ(s.direction, 1);
            EXPECT_FLOAT_EQ(s.angle, before.angle);
            EXPECT_FLOAT_EQ(s.cos_angle, before.cos_angle);
            EXPECT_FLOAT_EQ(s.sin_r, before.sin_r);
            EXPECT_FLOAT_EQ(s.char_width, 0.05f);
            EXPECT_FLOAT_EQ(s.char_height, 0.02f);
            EXPECT_EQ(gstate.FillStyle, 3);
            EXPECT_EQ(gstate.screen_flag, 1);
            EXPECT_EQ(gstate.hardcopy_flag, 1);
            // Screen-only output again before the next pass.
            gstate.hardcopy_flag = 0;
        }
    }
    // Linear scaling again, so no later test inherits the log scaling.
    ipgscaling(" ", " ");
}

}  // namespace
