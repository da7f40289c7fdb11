// Pixel rules of the drawing layer, shown on small golden images: '.' is
// the white background, '#' black, 'r' red, 'b' blue, 'x' any other colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawing/os_gdi.h"
#include "platform/application/os_window.h"
#include "tests/support/quinda_test.h"

namespace {

// Every test draws into a 24 x 16 popup of the DCTEST class, white before drawing, through the
// fixture's device context. It then reads pixels back and compares them with golden rows that
// picture builds. use_pen and use_brush select a new tool and delete the one they displace, so
// calls can follow each other without piling up objects. Cases inside one test share the same
// context in turn, so each case that needs a clean surface first paints a white rectangle with the
// null pen. That rectangle reaches one column and one row past the edges.
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF, kBlue = 0xFF0000;

class OsDcDrawTest : public QuindaTest {
protected:
    void SetUp() override {
        QuindaTest::SetUp();
        os_dc_reset();
        if (!os_class_atom("DCTEST")) {
            OsWndClass c;
            c.name = "DCTEST";
            c.proc = os_def_window_proc;
            c.background = kWhite;
            ASSERT_NE(os_register_class(c), 0);
        }
        win = os_create_window(0, "DCTEST", "", OS_WS_POPUP, 0, 0, 24, 16, 0, 0, 0);
        ASSERT_NE(win, 0);
        dc = os_get_dc(win);
        ASSERT_NE(dc, 0);
    }

    // Rows y0..y1 of columns 0..w-1 as text, one string per row.
    std::vector<std::string> picture(int w, int y0, int y1) const {
        std::vector<std::string> rows;
        for (int y = y0; y <= y1; ++y) {
            std::string r;
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = os_get_pixel(dc, x, y);
                r += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : c == kBlue ? 'b' : 'x';
            }
            rows.push_back(r);
        }
        return rows;
    }
    // The displaced object is deleted even when it is a stock one. That works because stock
    // objects refuse deletion, as StockFontsOfTheSystem checks.
    void use_pen(std::uint32_t style, int width, std::uint32_t colour) {
        const OsObject p = os_create_pen(style, width, colour);
        ASSERT_NE(p, 0);
        os_delete_object(os_select_object(dc, p));
    }
    void use_brush(OsObject b) { os_delete_object(os_select_object(dc, b)); }

    OsWindow win = 0;
    OsDC dc = 0;
};

TEST_F(OsDcDrawTest, LinesLeaveOutTheirEndPixel) {
    struct Case {
        const char* name;
        std::uint32_t style;
        std::vector<std::uint32_t> dashes;  // geometric user style when not empty
        std::vector<std::string> want;
    };
    // Each line runs from (0, 0) to (10, 0), so columns 0 to 9 are its pixels and column 10 is
    // left out. The dot pen shows three pixels on, then three off. Style {8, 6} draws 8 pixels and
    // then a gap. Style {1, 4} draws one pixel and then 4 off, which sets columns 0 and 5.
    const std::vector<Case> cases = {
        {"solid", OS_PS_SOLID, {}, {"##########......"}},
        {"cosmetic dots", OS_PS_DOT, {}, {"###...###.......", }},
        {"geometric long dash", OS_PS_USERSTYLE, {8, 6}, {"########........"}},
        {"geometric dot", OS_PS_USERSTYLE, {1, 4}, {"#....#.........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os_select_object(dc, os_get_stock_object(OS_WHITE_BRUSH));
        os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
        // The rectangle goes to 25 x 17 because a rectangle leaves out its right column and bottom
        // row. Only that size covers the full 24 x 16 surface.
        os_rectangle(dc, 0, 0, 25, 17);
        // Transparent mode keeps the gaps of the dashed pens as the surface was.
        os_set_bk_mode(dc, OS_TRANSPARENT);
        OsObject pen = c.dashes.empty()
                           ? os_create_pen(c.style, 1, kBlack)
                           : os_ext_create_pen(OS_PS_GEOMETRIC | OS_PS_USERSTYLE | OS_PS_ENDCAP_SQUARE | OS_PS_JOIN_BEVEL,
                                               1, kBlack, c.dashes);
        ASSERT_NE(pen, 0);
        os_select_object(dc, pen);
        os_move_to(dc, 0, 0);
        os_line_to(dc, 10, 0);
        EXPECT_EQ(picture(16, 0, 0), c.want);
        // A stock pen is selected first, so the pen is no longer in the context when it is
        // deleted.
        os_select_object(dc, os_get_stock_object(OS_BLACK_PEN));
        EXPECT_TRUE(os_delete_object(pen));
    }
}

TEST_F(OsDcDrawTest, RectangleAndEllipseBoxesExcludeRightColumnAndBottomRow) {
    use_pen(OS_PS_SOLID, 1, kBlack);
    use_brush(os_create_solid_brush(kRed));
    // With a pen, the box (1, 1)-(5, 4) gives an outline on columns 1 to 4 and rows 1 to 3, with
    // red only at columns 2 and 3 of row 2.
    os_rectangle(dc, 1, 1, 5, 4);
    os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    // With the null pen, the fill of (7, 1)-(11, 4) covers columns 7 to 9 and rows 1 to 2. That is
    // one column and one row short of what the pen's outline would cover.
    os_rectangle(dc, 7, 1, 11, 4);
    EXPECT_EQ(picture(12, 0, 4), (std::vector<std::string>{
                                     "............",
                                     ".####..rrr..",
                                     ".#rr#..rrr..",
                                     ".####.......",
                                     "............",
                                 }));
}

TEST_F(OsDcDrawTest, EllipseOutlineSolidAndNullPenCoverTheSamePixels) {
    // The three ways the screen side draws an ellipse of centre 3, 3 and
    // radii 1, 1: outline, solid with a pen of the fill colour, and the
    // null pen with a box one larger.
    struct Case {
        const char* name;
        bool pen, brush;
        int extra;
    };
    for (const Case& c : {Case{"outline", true, false, 2}, Case{"solid", true, true, 2}, Case{"null pen", false, true, 3}}) {
        SCOPED_TRACE(c.name);
        os_select_object(dc, os_get_stock_object(OS_WHITE_BRUSH));
        os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
        os_rectangle(dc, 0, 0, 25, 17);
        if (c.pen) use_pen(OS_PS_SOLID, 1, kBlack);
        use_brush(c.brush ? os_create_solid_brush(kBlack) : os_get_stock_object(OS_NULL_BRUSH));
        // With extra 2 the box is (1, 1)-(6, 6), drawn on columns and rows 1 to 5. With the null
        // pen the box grows to (1, 1)-(7, 7) because a fill without a pen stops one short, so the
        // same pixels result.
        os_ellipse(dc, 3 - 1 - 1, 3 - 1 - 1, 3 + 1 + c.extra, 3 + 1 + c.extra);
        const std::vector<std::string> ring = {"........", "..###...", ".#...#..", ".#...#..", ".#...#..", "..###...", "........"};
        const std::vector<std::string> disc = {"........", "..###...", ".#####..", ".#####..", ".#####..", "..###...", "........"};
        EXPECT_EQ(picture(8, 0, 6), c.brush ? disc : ring);
    }
}

TEST_F(OsDcDrawTest, PieRunsCounterClockwiseAndSameRadialsGiveTheWholeEllipse) {
    use_pen(OS_PS_SOLID, 1, kBlack);
    use_brush(os_create_solid_brush(kBlack));
    // Quarter from the radial to the right (3 o'clock) counter-clockwise to
    // the one upwards (12 o'clock): the upper right quarter.
    os_pie(dc, 0, 0, 9, 9, 8, 4, 4, 0);
    EXPECT_EQ(picture(9, 0, 8), (std::vector<std::string>{
                                    "....###..",
                                    "....####.",
                                    "....#####",
                                    "....#####",
                                    "....#####",
                                    ".........",
                                    ".........",
                                    ".........",
                                    ".........",
                                }));
    // The brush is back to white here, so the whole pie that follows shows only its black outline.
    os_select_object(dc, os_get_stock_object(OS_WHITE_BRUSH));
    os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    os_rectangle(dc, 0, 0, 25, 17);
    use_pen(OS_PS_SOLID, 1, kBlack);
    // Both radials end at (4, 2), so the pie closes on itself as the full ellipse of the 5 x 5
    // box.
    os_pie(dc, 0, 0, 5, 5, 4, 2, 4, 2);
    EXPECT_EQ(picture(6, 0, 4), (std::vector<std::string>{
                                    ".###..",
                                    "#...#.",
                                    "#...#.",
                                    "#...#.",
                                    ".###..",
                                }));
}

TEST_F(OsDcDrawTest, XorPolygonDrawnTwiceLeavesTheSurfaceUnchanged) {
    use_pen(OS_PS_SOLID, 1, kRed);
    os_move_to(dc, 0, 2);
    // A red line across row 2 gives the XOR something other than white to act on.
    os_line_to(dc, 12, 2);
    const std::vector<std::string> before = picture(12, 0, 6);
    os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    use_brush(os_create_solid_brush(kBlue));
    os_set_rop2(dc, OS_R2_XORPEN);
    const std::vector<OsPoint> tri = {{1, 1}, {9, 1}, {1, 6}};
    // The blue brush XORed over white and over red gives colours picture marks 'x'. Row 1 covers
    // columns 1 to 8, ending before the corner at 9. Column 0 of row 2 is outside the triangle and
    // stays red.
    os_polygon(dc, tri);
    const std::vector<std::string> once = picture(12, 0, 6);
    EXPECT_EQ(once, (std::vector<std::string>{
                        "............",
                        ".xxxxxxxx...",
                        "rxxxxxxxrrrr",
                        ".xxxxx......",
                        ".xxxx.......",
                        ".xx.........",
                        "............",
                    }));
    // XORing the same colours a second time takes each pixel back to what it was.
    os_polygon(dc, tri);
    EXPECT_EQ(picture(12, 0, 6), before);
}

TEST_F(OsDcDrawTest, PatternBrushIsLaidFromTheSurfaceOrigin) {
    const OsDC mem = os_create_compatible_dc(dc);
    const OsObject bmp = os_create_compatible_bitmap(dc, 8, 8);
    os_select_object(mem, bmp);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) os_set_pixel(mem, x, y, (x + y) % 2 ? kRed : kBlue);
    const OsObject brush = os_create_pattern_brush(bmp);
    ASSERT_NE(brush, 0);
    os_select_object(dc, brush);
    os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    // The brush is laid from the surface origin, not from the rectangle's corner. So pixel (3, 0)
    // takes tile cell (3, 0), where x + y = 3 is odd, and shows red. Laid from the corner, it
    // would have been blue.
    os_rectangle(dc, 3, 0, 9, 3);
    EXPECT_EQ(picture(9, 0, 1), (std::vector<std::string>{"...rbrbr.", "...brbrb."}));
    // The brush is deselected before it is deleted. mem is deleted before the bitmap, so the
    // bitmap is no longer selected anywhere.
    os_select_object(dc, os_get_stock_object(OS_WHITE_BRUSH));
    EXPECT_TRUE(os_delete_object(brush));
    os_delete_dc(mem);
    EXPECT_TRUE(os_delete_object(bmp));
}

TEST_F(OsDcDrawTest, ClipRegionCopiesAndPixels) {
    EXPECT_EQ(os_set_pixel(dc, 2, 1, kRed), kRed);
    EXPECT_EQ(os_get_pixel(dc, 2, 1), kRed);
    // The surface is 24 pixels wide, so both x -1 and x 24 lie outside it.
    EXPECT_EQ(os_get_pixel(dc, -1, 0), OS_CLR_INVALID);
    EXPECT_EQ(os_get_pixel(dc, 24, 0), OS_CLR_INVALID);
    // Copy to the right within the surface, overlapping the source.
    os_set_pixel(dc, 3, 1, kBlue);
    // Three pixels are copied from (2, 1) to (3, 1), and the source and destination overlap. "rb."
    // ends up at columns 3 to 5, giving "..rrb...". This shows the source is read before it is
    // overwritten; copying left to right in place would have given "rrr".
    EXPECT_TRUE(os_bit_blt(dc, 3, 1, 3, 1, dc, 2, 1, OS_SRCCOPY));
    EXPECT_EQ(picture(8, 1, 1), (std::vector<std::string>{"..rrb..."}));
    // A clip region keeps the right column out.
    const OsObject rgn = os_create_rect_rgn(0, 0, 4, 16);
    ASSERT_TRUE(os_select_clip_rgn(dc, rgn));
    os_select_object(dc, os_get_stock_object(OS_BLACK_BRUSH));
    os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    os_rectangle(dc, 0, 3, 8, 5);
    // Outside the clip region, a pixel can be neither set nor read. Both calls answer
    // OS_CLR_INVALID.
    EXPECT_EQ(os_set_pixel(dc, 5, 0, kRed), OS_CLR_INVALID);
    EXPECT_EQ(os_get_pixel(dc, 5, 3), OS_CLR_INVALID);
    // Selecting region 0 removes the clip, so the surface is whole again for picture and
    // set_pixel.
    ASSERT_TRUE(os_select_clip_rgn(dc, 0));
    EXPECT_EQ(picture(8, 3, 3), (std::vector<std::string>{"####...."}));
    EXPECT_EQ(os_set_pixel(dc, 5, 0, kRed), kRed);
    os_delete_object(rgn);
}

TEST_F(OsDcDrawTest, PaletteIndicesFollowTheLastRealisation) {
    const OsObject pal = os_create_palette({kRed, kBlue});
    os_select_palette(dc, pal, false);
    os_realize_palette(dc);
    EXPECT_EQ(os_set_pixel(dc, 0, 0, os_palette_index(1)), kBlue);
    // Changing an entry does not alter what index 1 draws until the palette is realised again.
    os_set_palette_entries(pal, 1, {kBlack});
    EXPECT_EQ(os_set_pixel(dc, 1, 0, os_palette_index(1)), kBlue);
    os_realize_palette(dc);
    EXPECT_EQ(os_set_pixel(dc, 2, 0, os_palette_index(1)), kBlack);
    // After the change the entries are red and black. 0x1010F0 is nearest the red one, at index 0.
    EXPECT_EQ(os_get_nearest_palette_index(pal, 0x1010F0), 0u);
}

TEST_F(OsDcDrawTest, FontsByFaceWithMetricsAndText) {
    struct Case {
        std::string_view face;
        bool fixed;
    };
    using namespace std::string_view_literals;
    // A face ends at its NUL, as the name it is: what follows names no font.
    for (const Case& c : {Case{"Arial"sv, false}, Case{"Times New Roman"sv, false}, Case{"Courier New"sv, true},
                          Case{"Symbol"sv, false}, Case{"DejaVu Sans Mono\0Arial"sv, true}}) {
        SCOPED_TRACE(std::string(c.face));
        OsLogFont lf;
        lf.face = std::string(c.face);
        lf.height = -20;
        const OsObject f = os_create_font(lf);
        ASSERT_NE(f, 0);
        const OsObject old = os_select_object(dc, f);
        OsTextMetric tm;
        ASSERT_TRUE(os_get_text_metrics(dc, tm));
        EXPECT_GE(tm.height, 20);
        // The cell height is the requested character height plus the internal leading. For
        // example, a cell of 23 gives a leading of 3.
        EXPECT_EQ(tm.internal_leading, tm.height - 20);
        EXPECT_GT(tm.ascent, tm.descent);
        OsPoint a, b;
        os_get_text_extent(dc, "iii", a);
        os_get_text_extent(dc, "WWW", b);
        // A face counts as fixed pitch when "iii" and "WWW" come out equally wide.
        EXPECT_EQ(a.x == b.x, c.fixed);
        EXPECT_EQ(a.y, tm.height);
        os_select_object(dc, old);
        EXPECT_TRUE(os_delete_object(f));
    }
    // A width asks for the average character width.
    OsLogFont lf;
    lf.face = "Arial";
    lf.height = -20;
    lf.width = 20;
    const OsObject wide = os_create_font(lf);
    os_select_object(dc, wide);
    OsTextMetric tm;
    os_get_text_metrics(dc, tm);
    // The request may be off by up to 2 pixels either way.
    EXPECT_NEAR(tm.ave_char_width, 20, 2);
}

TEST_F(OsDcDrawTest, TextSitsOnItsBaseLineAndAlignsAndFillsItsBackground) {
    OsLogFont lf;
    lf.face = "Arial";
    lf.height = -10;
    os_select_object(dc, os_create_font(lf));
    OsTextMetric tm;
    os_get_text_metrics(dc, tm);
    OsPoint ext;
    os_get_text_extent(dc, "I", ext);
    os_set_text_align(dc, OS_TA_BASELINE | OS_TA_LEFT);
    os_set_bk_mode(dc, OS_TRANSPARENT);
    os_text_out(dc, 2, 12, "I");
    // The capital stands on the base line: nothing below row 12, something
    // in row 11, nothing left of the reference point.
    int lowest = -1, leftmost = 99;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            if (os_get_pixel(dc, x, y) == kBlack) {
                lowest = std::max(lowest, y);
                leftmost = std::min(leftmost, x);
            }
    // The base line is row 12. The glyph's lowest pixels sit in row 11, just above it.
    EXPECT_EQ(lowest, 11);
    EXPECT_GE(leftmost, 2);
    // Right-aligned opaque text fills its cell, ending left of the point.
    os_set_text_align(dc, OS_TA_BASELINE | OS_TA_RIGHT);
    os_set_bk_mode(dc, OS_OPAQUE);
    os_set_bk_color(dc, kRed);
    os_text_out(dc, 20, 12, "I");
    // The cell reaches ext.x pixels left of the point and ascent rows above the base line, and its
    // top-left corner is filled red.
    EXPECT_EQ(os_get_pixel(dc, 20 - ext.x, 12 - tm.ascent), kRed);
    // The bottom-right pixel of the cell is column 19 and row 12 + descent - 1. The point's own
    // column 20 is outside the cell.
    EXPECT_EQ(os_get_pixel(dc, 19, 12 + tm.descent - 1), kRed);
    EXPECT_EQ(os_get_pixel(dc, 20, 12), kWhite);
}

TEST_F(OsDcDrawTest, TextAtTheCurrentPositionMovesItAlong) {
    OsLogFont lf;
    lf.face = "Arial";
    lf.height = -10;
    os_select_object(dc, os_create_font(lf));
    OsPoint ext;
    os_get_text_extent(dc, "II", ext);
    os_set_text_align(dc, OS_TA_BASELINE | OS_TA_LEFT | OS_TA_UPDATECP);
    os_set_bk_mode(dc, OS_OPAQUE);
    os_set_bk_color(dc, kRed);
    // The current position is (3, 12); the point given to os_text_out below does not count.
    os_move_to(dc, 3, 12);
    // The point given is ignored; the text starts at the current position.
    os_text_out(dc, 15, 2, "II");
    OsPoint pos;
    ASSERT_TRUE(os_get_current_position(dc, pos));
    // The position moves right by the extent of "II" and stays on the same base line.
    EXPECT_EQ(pos.x, 3 + ext.x);
    EXPECT_EQ(pos.y, 12);
    EXPECT_EQ(os_get_pixel(dc, 2, 11), kWhite);
    EXPECT_EQ(os_get_pixel(dc, 3, 11), kRed);
    EXPECT_EQ(os_get_pixel(dc, 15, 2), kWhite);
    // Right-aligned text goes back to its start, centred text stays put.
    os_set_text_align(dc, OS_TA_BASELINE | OS_TA_RIGHT | OS_TA_UPDATECP);
    // Right-aligned text ends at the current position, which then moves back to the text's start:
    // 3 + ext.x - ext.x = 3.
    os_text_out(dc, 0, 0, "II");
    os_get_current_position(dc, pos);
    EXPECT_EQ(pos.x, 3);
    os_set_text_align(dc, OS_TA_BASELINE | OS_TA_CENTER | OS_TA_UPDATECP);
    // Centred text is drawn around the current position and leaves it where it was.
    os_text_out(dc, 0, 0, "II");
    os_get_current_position(dc, pos);
    EXPECT_EQ(pos.x, 3);
}

TEST_F(OsDcDrawTest, StockFontsOfTheSystem) {
    struct Case {
        std::int32_t which;
        bool fixed;
    };
    for (const Case& c : {Case{OS_SYSTEM_FONT, false}, Case{OS_SYSTEM_FIXED_FONT, true}, Case{OS_DEFAULT_GUI_FONT, false}}) {
        SCOPED_TRACE(c.which);
        const OsObject f = os_get_stock_object(c.which);
        ASSERT_NE(f, 0);
        // Asking again gives the same handle.
        EXPECT_EQ(os_get_stock_object(c.which), f);
        const OsObject old = os_select_object(dc, f);
        OsPoint a, b;
        os_get_text_extent(dc, "iii", a);
        os_get_text_extent(dc, "WWW", b);
        EXPECT_EQ(a.x == b.x, c.fixed);
        os_select_object(dc, old);
        // A stock object is never deleted.
        EXPECT_FALSE(os_delete_object(f));
    }
}

}  // namespace

// A pen far wider than the surface covers it all and costs no more than a
// surface's worth of work, whatever its width.
TEST_F(OsDcDrawTest, PenWiderThanTheSurfaceCoversItQuickly) {
    struct Case {
        const char* name;
        bool geometric;
        int width;
    };
    // These expected pictures are the whole surface in black and the whole surface in white.
    const std::vector<std::string> black(16, std::string(24, '#')), white(16, std::string(24, '.'));
    for (const Case c : {Case{"round 3000", false, 3000}, Case{"square 3000", true, 3000},
                         Case{"round 100000", false, 100000}}) {
        SCOPED_TRACE(c.name);
        // The geometric pen has a square end cap. The cosmetic pen keeps the default round one.
        const OsObject pen = c.geometric ? os_ext_create_pen(OS_PS_GEOMETRIC | OS_PS_SOLID, c.width, kBlack, {})
                                         : os_create_pen(OS_PS_SOLID, c.width, kBlack);
        ASSERT_NE(pen, 0);
        // A white surface, then the wide pen with no brush.
        auto blank = [&] {
            os_select_object(dc, os_get_stock_object(OS_WHITE_BRUSH));
            os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
            os_rectangle(dc, 0, 0, 25, 17);
            os_select_object(dc, pen);
            os_select_object(dc, os_get_stock_object(OS_NULL_BRUSH));
        };
        blank();
        // The line runs through row 8. At a width of 3000 or more it covers every row and both
        // ends.
        os_move_to(dc, -5, 8);
        os_line_to(dc, 30, 8);
        EXPECT_EQ(picture(24, 0, 15), black);
        // An ellipse outline in the same pen fills its box with the pen.
        blank();
        // The outline is far wider than the box, so it covers the whole 24 x 16 surface.
        os_ellipse(dc, -10, -10, 40, 30);
        EXPECT_EQ(picture(24, 0, 15), black);
        // Deep inside a huge outline nothing is border.
        blank();
        // A 100000-wide pen reaches at most 50000 inward from the outlines. The surface lies about
        // 400000 inside them and the brush is null, so it stays white.
        os_ellipse(dc, -400000, -400000, 400000, 400000);
        os_rectangle(dc, -400000, -400000, 400000, 400000);
        EXPECT_EQ(picture(24, 0, 15), white);
        os_select_object(dc, os_get_stock_object(OS_BLACK_PEN));
        EXPECT_TRUE(os_delete_object(pen));
    }
}

// Window 0 is the screen: its context answers as a window's does and makes
// the contexts and bitmaps compatible with the screen, but has no surface
// of its own; a window that is not there gives none.
TEST_F(OsDcDrawTest, TheScreensContextMakesCompatibleBitmapsAndDrawsNothing) {
    const std::int32_t given = os_dc_count();
    const OsDC screen = os_get_dc(0);
    ASSERT_NE(screen, 0);
    // The screen's context names window 0.
    EXPECT_EQ(os_dc_window(screen), 0);
    // The screen's context counts like any other open context, adding one to the count.
    EXPECT_EQ(os_dc_count(), given + 1);
    for (const std::int32_t cap : {OS_HORZRES, OS_VERTRES, OS_HORZSIZE, OS_BITSPIXEL, OS_LOGPIXELSX})
        EXPECT_EQ(os_get_device_caps(screen, cap), os_get_device_caps(dc, cap)) << cap;
    // A bitmap compatible with the screen takes and gives back pixels.
    const OsObject bitmap = os_create_compatible_bitmap(screen, 5, 4);
    ASSERT_NE(bitmap, 0);
    const OsDC mem = os_create_compatible_dc(screen);
    ASSERT_NE(mem, 0);
    const OsObject old = os_select_object(mem, bitmap);
    os_set_pixel(mem, 4, 3, kRed);
    EXPECT_EQ(os_get_pixel(mem, 4, 3), kRed);
    // In a new compatible bitmap, any pixel nothing has set reads black.
    EXPECT_EQ(os_get_pixel(mem, 0, 0), kBlack);
    os_select_object(mem, old);
    EXPECT_TRUE(os_delete_dc(mem));
    EXPECT_TRUE(os_delete_object(bitmap));
    // Drawn on, it changes no window and reads no pixel.
    EXPECT_EQ(os_get_pixel(screen, 0, 0), OS_CLR_INVALID);
    os_select_object(screen, os_get_stock_object(OS_BLACK_BRUSH));
    os_rectangle(screen, -10, -10, 100, 100);
    EXPECT_EQ(picture(24, 0, 15), std::vector<std::string>(16, std::string(24, '.')));
    // A context must be given back with the window it was taken for. Releasing it with win fails;
    // releasing it with 0 succeeds and restores the count.
    EXPECT_FALSE(os_release_dc(win, screen));
    EXPECT_TRUE(os_release_dc(0, screen));
    EXPECT_EQ(os_dc_count(), given);
    // A window that is gone has no context.
    const OsWindow gone = os_create_window(0, "DCTEST", "", OS_WS_POPUP, 0, 0, 4, 4, 0, 0, 0);
    ASSERT_NE(gone, 0);
    os_destroy_window(gone);
    // Once the window is destroyed, asking for its context gives 0.
    EXPECT_EQ(os_get_dc(gone), 0);
}
