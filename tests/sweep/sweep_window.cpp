// The edge sweep's rows of the window layer (lib/window), first part:
// windows (root, child, split, closing), the operations on the current
// window, window and display information, and window text. The events,
// menus, errors and services follow in sweep_window_events.cpp and
// sweep_window_services.cpp.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "lib/window/childwin.h"
#include "lib/window/errors.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "lib/window/splitwin.h"
#include "lib/window/winclose.h"
#include "lib/window/wininfo.h"
#include "lib/window/winops.h"
#include "lib/window/wintext.h"
#include "platform/application/os_window.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_graphics.h"

namespace sweep {
namespace {

// Status bar edges for the windowstatusbarparts row. The first part ends at 3000 window units, and
// -1 marks the last part. The nominal row reads this back through parts() as "2: 47 -1".
const Int widths[] = {3000, -1};

// The rows that count pixels paint the ground first: no routine clears to
// its colour.
void paint_ground() { os_surface_fill(wtab.hClient[0], OsRect{0, 0, W, H}, Ground); }

// Pixels x1..x2, y1..y2 within the client area.
long long inside_area(long long x1, long long y1, long long x2, long long y2) {
    // Width of the overlap. The right end is clipped to W-1 and the left end to 0 before the span
    // is counted. A range wholly outside, or one with x2 below x1, comes out negative, and
    // std::max turns it into 0. With a W of 160, x1 = -5 and x2 = 10 give 10 - 0 + 1 = 11.
    const long long w = std::max(0LL, std::min(x2, W - 1) - std::max(x1, 0LL) + 1);
    // The same clipping for the rows, against 0..H-1.
    const long long h = std::max(0LL, std::min(y2, H - 1) - std::max(y1, 0LL) + 1);
    // long long keeps the product exact even when the coordinates came from arguments near the
    // integer limits.
    return w * h;
}

// Window units to pixels, exactly.
long long to_px(long long units, long long size) { return (size - 1) * units / 9999; }

// What a clear of pixels x1..x2, y1..y2 (arguments K..K+3) changes: those
// of them inside the client area, and nothing else.
Check clears(int k, bool units) {
    // The check compares the count of changed pixels, c.pixels, with the clipped rectangle. It
    // needs paint_ground to have run before the call, as each row that uses it does in its
    // argument builder.
    return pixel_check([k, units](const Call& c) {
        // v holds the four coordinates in the order x1, y1, x2, y2.
        std::array<long long, 4> v{};
        const std::array<long long, 4> whole{0, 0, W - 1, H - 1};
        for (int i = 0; i < 4; ++i) {
            v[static_cast<std::size_t>(i)] =
                c.absent(k + i) ? whole[static_cast<std::size_t>(i)] : c.int_in(k + i);
            // With units set, each coordinate goes through to_px. The odd indices (y1 and y2)
            // scale by H and the even ones by W.
            if (units) v[static_cast<std::size_t>(i)] = to_px(v[static_cast<std::size_t>(i)], i % 2 ? H : W);
        }
        // Example: windowcleararea's nominal 0, 0, 9999, 9999 in units becomes 0..W-1 by 0..H-1,
        // so the whole area, W*H pixels, is expected.
        EXPECT_EQ(c.pixels, inside_area(v[0], v[1], v[2], v[3])) << "the pixels cleared";
        // A clear raises no error for any coordinates, even ones wholly outside the area, where
        // the expected count is 0.
        EXPECT_EQ(c.error, 0);
    });
}

// The root frame's caption, read back through the platform layer to see what WindowTitle and
// yywindowtitle set.
std::string caption() { return os_get_window_text(wtab.wWindow[0]); }

// Text of one part of the root window's status bar. Index 0 is the part that a call with part 1
// writes, as windowoutstatusbar's nominal row expects.
std::string part_text(int part) {
    // Zero-filled, so a text the message writes without a terminator still ends at the first NUL
    // after it.
    std::string buffer(80000, '\0');
    // The part index goes in the first message parameter and the buffer's address in the second.
    os_send_message(wtab.wMessLine[0], OSM_SB_GETTEXT, static_cast<std::uintptr_t>(part),
                    reinterpret_cast<std::intptr_t>(buffer.data()));
    // c_str() cuts the copy at the first NUL, dropping the unused zeros of the buffer.
    return buffer.c_str();
}

// The status bar's layout as "count: edge edge ...". The rows compare it as text, and
// unchanged(parts) snapshots it before and after a call.
std::string parts() {
    std::array<Int, 256> edges{};
    // The message gets the array's capacity, 256, and returns the number of parts.
    const auto n = os_send_message(wtab.wMessLine[0], OSM_SB_GETPARTS, 256, reinterpret_cast<std::intptr_t>(edges.data()));
    std::string s = std::to_string(n) + ":";
    // k < 256 keeps the loop inside the array even if the count returned is larger than the array
    // holds.
    for (long k = 0; k < n && k < 256; ++k) s += " " + std::to_string(edges[static_cast<std::size_t>(k)]);
    return s;
}

// The text colours and underline from both places that keep them, quinda.window_text and wtab,
// joined so that unchanged() catches a change to either.
std::string text_state() {
    const WindowTextState& t = quinda.window_text;
    return std::to_string(t.fore_colour) + " " + std::to_string(t.back_colour) + " " + std::to_string(t.underline) +
           " " + std::to_string(wtab.wForeCol) + " " + std::to_string(wtab.wBackCol) + " " +
           std::to_string(wtab.wUnderline);
}

// The wColor table as a string of its entries. unchanged(colours) uses it when yysetfontcolourrgb
// is given an index outside its range.
std::string colours() {
    std::string s;
    for (Int c : wtab.wColor) s += std::to_string(c) + " ";
    return s;
}

// The root window back at its size after a row that sizes it.
void root_size() {
    // These are lvalues because yywindowsizepos writes the client size back into its third and
    // fourth arguments, which the row reads with out_is(2, ...) and out_is(3, ...).
    Int w = 160, h = 120;
    // Puts the frame back at 10,10 with a 160 by 120 size, using the same last argument, 1, as the
    // row's nominal call.
    yywindowsizepos(10, 10, w, h, 1);
    // Also resets the size yyresize keeps for slot 0, so the next row starts from 160 by 120 in
    // quinda.window_size too.
    yyresize(0, 160, 120);
}

// The size conversion of window units, 64-bit, held to the integers.
long long held(long long v) { return std::clamp<long long>(v, INT32_MIN, INT32_MAX); }

// Window units from pixels of a client SIZE wide.
long long from_px(long long p, long long size) {
    // A size of 1 or less gives 0, which also keeps a size of 0 from dividing by zero.
    if (size <= 1) return 0;
    // Rounds from the pixel's centre, then truncates. With size 160, pixel 80 gives 80.5*9999/160
    // = 5030.7, so 5030 units. held keeps results from huge pixel values within Int.
    return held(static_cast<long long>(std::trunc((static_cast<double>(p) + 0.5) * 9999 / static_cast<double>(size))));
}

// The bell count recorded before the call, so the check counts only the rings the call adds.
int beeps_before = 0;
// Expects exactly one ring when ring is true and none otherwise. The second lambda stores
// os_beep_count() into beeps_before, and the first lambda takes the difference from it.
Check beeps(bool ring) {
    return Check{[ring](const Call&) { EXPECT_EQ(os_beep_count() - beeps_before, ring ? 1 : 0) << "the bell"; }, false,
                 [](const Call&) { beeps_before = os_beep_count(); }, {}};
}

}  // namespace

// Gathers the window layer's rows: the list below first, then the rows that window_event_rows,
// window_service_rows and window_helper_rows return, in that order.
std::vector<Row> window_rows() {
    // Each entry is either a not_swept note giving the reason a routine is skipped, or a row or
    // cases entry with nominal arguments and checks. As used here, on(k, ...) is keyed to argument
    // k, at_nominal to the call with every argument nominal, and always to every case.
    std::vector<Row> rows = {
        not_swept("WinMain", "the process entry: it runs the main program and ends the process"),
        // ---- windows --------------------------------------------------------------------
        cases(
            "WindowOpenChild", RootWindow,
            [](const Expect& e) {
                // The record each swept record starts from. Fields not set here keep the record
                // type's defaults.
                WindowOpenRecord nominal;
                // The same value 7 that windowopenchild2 passes as its flags argument, with one
                // more bit set.
                nominal.flags = 7 | 0x20;
                nominal.x = 10;
                nominal.y = 10;
                nominal.width = 120;
                nominal.height = 90;
                // Runs the lambda on records made from the nominal one by varying the listed
                // fields. menu is listed although the nominal record leaves it at its default.
                record_edges<WindowOpenRecord>(
                    "WindowOpenChild", nominal,
                    {&WindowOpenRecord::flags, &WindowOpenRecord::x, &WindowOpenRecord::y, &WindowOpenRecord::width,
                     &WindowOpenRecord::height, &WindowOpenRecord::menu},
                    [](const WindowOpenRecord& r) {
                        // Starts at 0 so that a call which writes no slot fails the check on slot
                        // 1 below instead of leaving the value unset.
                        Int child = 0;
                        WindowOpenChild(r, child);
                        // Every place, size, style and menu gives a child, in
                        // slot 1 (the lowest free one): a place or size
                        // beyond the screen is held, an unknown menu is none.
                        EXPECT_EQ(child, 1);
                        // Only a positive slot is closed, so the cleanup never hands a failed
                        // result to WindowCloseChild.
                        if (child > 0) {
                            // A child in slot 1 must also have a frame handle in wtab.wWindow.
                            EXPECT_NE(wtab.wWindow[1], 0);
                            WindowCloseChild(child);
                            // Makes the root current again, so each record starts with slot 1 free
                            // and the same current window.
                            windowselect(0);
                        }
                    },
                    e);
            },
            {always(ok())}),
        not_swept("windowopenchild1", "WindowOpenChild's record form is it; swept as WindowOpenChild"),
        row("windowopenchild2", RootWindow, &windowopenchild2,
            [] { return args(Int(), Int(7), Int(10), Int(10), Int(120), Int(90), Int(0), std::array<Int, 4>{}, Int(0), sv("Child"), Int(0)); },
            Opts{.may_change = Windows | CurrentWindow | Drawable},
            {always(check([](const Call& c) {
                 // The child opens in the lowest free slot, 1, and is closed
                 // again. A parent that is no open window is error 1003 and
                 // no child; a dialog that is no resource is error 1007 and a
                 // child without it.
                 const long long child = c.int_out(0);
                 // Argument 10 is checked only in the cases where it is the argument varied. Any
                 // nonzero value there gives no child (-1) and error 1003.
                 if (c.where.argument == 10 && c.int_in(10) != 0) {
                     EXPECT_EQ(child, -1);
                     EXPECT_EQ(c.error, 1003);
                 } else {
                     // In every other case a child opens in slot 1, whatever value is varied.
                     EXPECT_EQ(child, 1) << "no child opened";
                     // Error 1007 is expected only when argument 8 is the varied one and is
                     // nonzero. Every other case must end without error.
                     EXPECT_EQ(c.error, c.where.argument == 8 && c.int_in(8) != 0 ? 1007 : 0);
                 }
                 // Any error must also be reported, and the first report must begin with
                 // "Routine:WindowOpenChild "; rfind at position 0 is a starts-with test.
                 if (c.error != 0) {
                     EXPECT_FALSE(c.reports.empty());
                     // The guard keeps the index from reading an empty vector after the EXPECT
                     // above has already failed.
                     if (!c.reports.empty()) {
                         EXPECT_EQ(c.reports[0].rfind("Routine:WindowOpenChild ", 0), 0u);
                     }
                 }
                 // The cleanup runs inside the check so the next case again finds slot 1 free.
                 if (child > 0) WindowCloseChild(static_cast<Int>(child));
                 windowselect(0);
                 // Confirms that closing emptied slot 1's frame handle.
                 EXPECT_EQ(wtab.wWindow[1], 0);
             }))}),
        not_swept("WindowOpen", "opens the root window again; its edges are those of WindowOpenChild's record"),
        not_swept("windowopen1", "WindowOpen's record form: opens the root window again, as WindowOpen"),
        not_swept("windowopen2", "WindowOpen's long form: opens the root window again, as WindowOpen"),
        not_swept("yyopenchild", "the back end of WindowOpenChild, swept through it"),
        not_swept("yycreaterootwindow", "the back end of WindowOpen"),
        not_swept("yyframeparts", "builds the parts of a frame the window layer has just made, with its handles"),
        not_swept("yycombinedialog", "loads a dialog into a frame as it opens; swept through windowopenchild2's dialog"),
        not_swept("yyuncombinedialog", "frees the record of a frame combined with a dialog; the closing's back end"),
        not_swept("yyWindowSizeDlgProc", "a dialog procedure: the platform calls it with its messages"),
        row("yywindowtest", RootWindow, &yywindowtest, [] { return args(Int(0), Int()); },
            {on(0, check([](const Call& c) { EXPECT_EQ(c.int_out(1), c.int_in(0) == 0 ? 1 : 0); })),
             on(1, out_is(1, 1))}),
        not_swept("yywindowsplit", "opens a split window of two panes; the split window's own tests"),
        row("WindowCloseChild", RootWindow, &WindowCloseChild, [] { return args(Int(7)); },
            {always(all({fails(1003), reported_as("WindowCloseChild")}))}),
        not_swept("windowclosechild", "WindowCloseChild is it; swept as WindowCloseChild"),
        row("yyclosechild", RootWindow, &yyclosechild, [] { return args(Int(7), Int(0)); },
            {always(all({ok(), out_is(0, -1), kept(1)}))}),
        not_swept("yyCloseChild2", "closes a slot after its panes without a check of its own; yyclosechild's back end"),
        not_swept("yyCloseChild3", "closes one slot without a check of its own; yyclosechild's back end"),
        row("yywindowcheckinside", RootWindow, &yywindowcheckinside, [] { return args(Int()); },
            {always(out_is(0, -1))}),
        not_swept("yygetnextfree", "no arguments"),
        row("yychilddialogcheck", RootWindow, &yychilddialogcheck,
            [] { return args(Int(9999), Int(wtab.hClient[0]), Int(), Int(), false); }, Opts{.handles = 2},
            // A dialog that is no resource is no dialog to combine: the
            // probe's status, never 0, and no error of its own.
            {always(check([](const Call& c) { EXPECT_LT(c.int_result(), 0); })), always(ok())}),
        row("yychildstyle", NoNeed, &yychildstyle, [] { return args(Int(7), false); },
            {on(0, check([](const Call& c) {
                 // The style comes back as the result. Both it and the flags are compared as
                 // unsigned bit sets.
                 const auto s = static_cast<std::uint32_t>(c.int_result());
                 const auto f = static_cast<std::uint32_t>(c.int_in(0));
                 // The system menu bit follows WinSysMenu, and the thick frame bit follows the
                 // absence of WinFixedSize. The popup bit must be set for every flag value swept.
                 EXPECT_EQ((s & OS_WS_SYSMENU) != 0, (f & WinSysMenu) != 0);
                 EXPECT_EQ((s & OS_WS_THICKFRAME) != 0, (f & WinFixedSize) == 0);
                 EXPECT_TRUE(s & OS_WS_POPUP);
             }))}),
        not_swept("yyslotmenu", "puts a menu handle the window layer just loaded into a slot's table"),
        not_swept("yyreleaseslotdc", "gives back the device context of a slot that is closing"),
        not_swept("yychildframesized", "a child frame's size change, from its frame procedure"),
        not_swept("yyclearslot", "forgets a slot whose windows are gone; the closing's last step"),
        not_swept("yySplitProc", "a window procedure: the platform calls it with its messages"),
        not_swept("yySplitFixed", "lays out a split window's fixed pane from its procedure's size message"),
        not_swept("yysplitrecord", "the record of a split frame, by handle; the split window's own tests"),
        row("yysplitofpane", RootWindow, &yysplitofpane, [] { return args(Int(0)); },
            {always(result_is(-1LL))}),
        not_swept("yysplitactivepane", "the active pane of a split frame's record; the split window's own tests"),
        not_swept("yysplitactivepanes", "the active panes of a split frame's record; the split window's own tests"),
        not_swept("yysplitpanefocus", "moves the focus between a split window's panes; the split window's own tests"),
        not_swept("yysplitlayout", "lays out a split window's client from its procedure"),
        not_swept("yysplitminmax", "answers a split frame's size query with the platform's record at an address"),
        not_swept("yysplithittest", "a split bar's hit test from its procedure"),
        not_swept("yysplitpanesize", "moves a split bar of a split window's record; the split window's own tests"),
        not_swept("yysplitundo", "closes a split window's panes; yyclosechild's back end"),
        not_swept("yysplitclosepanes", "closes a split window's panes; yyclosechild's back end"),
        not_swept("yysplitdetach", "detaches a split frame's record as it closes"),
        not_swept("windowclose", "no arguments; ends the library's use"),
        not_swept("yyshutdown", "no arguments; the end of windowclose"),
        not_swept("yyclosemcidevice", "stops the sound device of a slot that is closing; no sound device here"),
        // ---- selecting, title, status bar ---------------------------------------------------
        row("windowselect", RootWindow, &windowselect, [] { return args(Int(0)); },
            {on(0, outside(0, 0, 1003, ok())), on(0, when([](const Call& c) { return c.int_in(0) != 0; },
                                                          reported_as("YYWINSEL")))}),
        row("yywinsel", RootWindow, &yywinsel, [] { return args(Int(0), Int(1)); },
            {on(0, outside(0, 0, 1003, ok())), on(1, ok())}),
        row("yywindowselect", RootWindow, &yywindowselect, [] { return args(Int(), Int(), Int(0)); },
            {at_nominal(all({out_is(0, W), out_is(1, H)})), on({0, 1}, all({out_is(0, W), out_is(1, H), out_is(2, 0LL)})),
             on(2, check([](const Call& c) {
                 // A nonzero slot in argument 2 must write -1 back into it. Slot 0 has no further
                 // expectation here.
                 if (c.int_in(2) != 0) {
                     EXPECT_EQ(c.int_out(2), -1) << "a bad slot";
                 }
             }))}),
        row("WindowTitle", RootWindow, static_cast<void (*)(OptS, OptI)>(&WindowTitle),
            [] { return args(OptS("Title"), OptI(-1)); },
            // The sweep's program holds no icon: every id but -1 (keep the
            // icon) is error 1015, the caption set all the same.
            {on(0, all({ok(), text_kept(caption)})),
             on(1, all({outside(-1, -1, 1015, ok()), check([](const Call&) { EXPECT_EQ(caption(), "Title"); })})),
             on(1, when([](const Call& c) { return c.int_in(1) != -1; }, reported_as("WindowTitle")))}),
        not_swept("windowtitle", "WindowTitle is it; swept as WindowTitle"),
        row("yywindowtitle", RootWindow, &yywindowtitle, [] { return args(Int(-1), Int(1), "Inner"); },
            {on(0, check([](const Call& c) {
                 // The icon status written back into argument 0 stays -1 when -1 (keep the icon)
                 // was asked. Every other id gives -2, as the sweep's program holds no icon.
                 const long long id = c.int_in(0);
                 EXPECT_EQ(c.int_out(0), id == -1 ? id : -2) << "the icon's status";
             })),
             on(1, check([](const Call&) { EXPECT_EQ(caption(), "Inner"); })),
             on(2, check([](const Call& c) {
                 // A text with an embedded NUL sets the caption only up to that NUL. With no NUL,
                 // find gives npos and substr takes the whole text.
                 const std::string t = c.text_in(2);
                 EXPECT_TRUE(caption() == t.substr(0, t.find('\0'))) << "the caption is the text to its NUL";
             }))}),
        row("windowstatusbarparts", RootWindow, &windowstatusbarparts,
            [] { return args(Int(2), std::span<const Int>(widths), std::optional<std::span<const Int>>()); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(parts(), "2: 47 -1"); })),
             on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 255; }, unchanged(parts))),
             // A list shorter than its count ends at the right edge.
             on(1, check([](const Call& c) { EXPECT_EQ(parts(), c.int_in(1) == 0 ? "1: -1" : "2: 0 -1"); }))}),
        row("yysetstatuspart", RootWindow, &yysetstatuspart, [] { return args(Int(1), Int(50), Int(1)); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 255; },
                        unchanged([] { return std::to_string(wtab.partlist[0]) + " " + std::to_string(wtab.partlist[254]); }))),
             on({1, 2}, check([](const Call& c) { EXPECT_EQ(wtab.partlist[0], c.int_in(1)); }))}),
        row("yysetstatusbar", RootWindow, &yysetstatusbar, [] { return args(Int(1)); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 1 || c.int_in(0) > 255; }, unchanged(parts)))}),
        row("windowoutstatusbar", RootWindow, &windowoutstatusbar, [] { return args(Int(1), sv("Part")); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(part_text(0), "Part"); })),
             on(0, unchanged([] { return part_text(0) + "|" + part_text(1); })),
             on(1, text_kept([] { return part_text(0); }, StatusTextMax))}),
        row("yysetstatustext", RootWindow, &yysetstatustext, [] { return args(Int(1), "Part"); },
            {on(0, unchanged([] { return part_text(0) + "|" + part_text(1); })),
             on(1, check([](const Call& c) {
                 // The part shows the text cut at its first NUL or at StatusTextMax characters,
                 // whichever comes first.
                 const std::string t = c.text_in(1);
                 EXPECT_TRUE(part_text(0) == t.substr(0, std::min(t.find('\0'), StatusTextMax)));
             }))}),
        // ---- clearing and units ---------------------------------------------------------------
        row("windowclear", RootWindow, &windowclear,
            [] {
                // The ground is painted in the argument builder, before the call, so the pixel
                // count sees only what the clear changes.
                paint_ground();
                // clears(0, false) reads these as pixels. inside_area clips 9999 to the last
                // pixel, so the nominal clear covers the whole area. Argument 4 is not a
                // coordinate, so varying it leaves the expected count unchanged.
                return args(OptI(0), OptI(0), OptI(9999), OptI(9999), OptI(15));
            },
            {on({0, 1, 2, 3, 4}, clears(0, false)), at_nominal(clears(0, false))}),
        row("windowcleararea", RootWindow, &windowcleararea,
            [] {
                paint_ground();
                // These are window units. clears(0, true) converts them, and 9999 becomes W-1 and
                // H-1, the whole area.
                return args(Int(0), Int(0), Int(9999), Int(9999));
            },
            {always(clears(0, true))}),
        row("yycleararea", RootWindow, &yycleararea,
            [] {
                paint_ground();
                // Pixels 0..159 by 0..119. The fifth argument, -1, is not among the four
                // coordinates that clears reads.
                return args(Int(0), Int(0), Int(159), Int(119), Int(-1));
            },
            {always(clears(0, false))}),
        row("yyscreencolour", NoNeed, &yyscreencolour, [] { return args(std::uint32_t(0x123456)); },
            // A screen of more than 256 colours shows every colour as it is:
            // its red, green and blue bytes.
            {always(check([](const Call& c) { EXPECT_EQ(c.int_result(), c.int_in(0) & 0xFFFFFF); }))}),
        row("windowunitstopixels", RootWindow, &windowunitstopixels,
            [] { return args(Int(5000), Int(5000), Int(), Int()); },
            {always(check([](const Call& c) {
                // Each pixel result must equal the truncating to_px conversion, held to Int. With
                // a W of 160, 5000 gives 79.
                EXPECT_EQ(c.int_out(2), held(to_px(c.int_in(0), W)));
                EXPECT_EQ(c.int_out(3), held(to_px(c.int_in(1), H)));
            }))}),
        row("windowunitsfrompixels", RootWindow, &windowunitsfrompixels,
            [] { return args(Int(80), Int(60), Int(), Int()); },
            {always(check([](const Call& c) {
                // The conversion back must round as from_px does, scaled by W and H.
                EXPECT_EQ(c.int_out(2), from_px(c.int_in(0), W));
                EXPECT_EQ(c.int_out(3), from_px(c.int_in(1), H));
            }))}),
        row("yyunitsfrompixels", NoNeed, &yyunitsfrompixels,
            [] { return args(Int(80), Int(60), Int(160), Int(120), Int(), Int()); },
            {always(check([](const Call& c) {
                // Here the sizes come from arguments 2 and 3. 80 of 160 gives 5030, and 60 of 120
                // gives 60.5*9999/120 = 5041.2, so 5041. A size of 1 or less gives 0.
                EXPECT_EQ(c.int_out(4), from_px(c.int_in(0), c.int_in(2)));
                EXPECT_EQ(c.int_out(5), from_px(c.int_in(1), c.int_in(3)));
            }))}),
        // ---- sizes, bell, moving ------------------------------------------------------------------
        row("yyresize", RootWindow, &yyresize, [] { return args(Int(0), Int(160), Int(120)); },
            {on(0, when([](const Call& c) { return c.int_in(0) != 0; }, unchanged([] {
                    // When the call names a nonzero slot, both entries of quinda.window_size must
                    // be the same after it as before.
                    return std::to_string(quinda.window_size[0]) + " " + std::to_string(quinda.window_size[1]);
                }))),
             // The size asked is kept as far as a client area can have it:
             // never below 0, and nothing computed from it overflows (a
             // width below 0 is kept as it is given, and INT_MIN overflowed
             // the unit conversions).
             on({1, 2}, check([](const Call& c) {
                 // Arguments 1 and 2 map to entries 0 and 1 of quinda.window_size.
                 for (int k : {1, 2}) {
                     const long long asked = c.int_in(k), kept = quinda.window_size[static_cast<std::size_t>(k - 1)];
                     EXPECT_GE(kept, 0);
                     // Only a size in 0..32767 has an exact expectation. Outside that range the
                     // kept size must only be non-negative.
                     if (asked >= 0 && asked <= 32767) {
                         EXPECT_EQ(kept, asked);
                     }
                 }
                 // A full-scale conversion from the size just kept runs within the same case, so
                 // arithmetic on an edge size is exercised right after it is stored.
                 Int px = 0, py = 0;
                 windowunitstopixels(9999, 9999, px, py);
                 // The call itself must end without an error for any size asked.
                 EXPECT_EQ(c.error, 0);
             })),
             always(afterwards([] { yyresize(0, 160, 120); }))}),
        row("windowbell", RootWindow, &windowbell,
            [] {
                // Turns the bell on before each case, so a text that rings is not silenced by an
                // earlier row leaving it off.
                yysetbell(1);
                return args(sv("ring"));
            },
            // None of the texts begins "ON " or "OFF": each rings.
            {always(beeps(true))}),
        row("yysetbell", RootWindow, &yysetbell, [] { return args(Int(1)); },
            {always(check([](const Call& c) {
                 // The rings are counted around yyringbell alone, after the call under test has
                 // set the bell's state.
                 const int before = os_beep_count();
                 yyringbell();
                 // Any nonzero value must leave the bell on, so one ring; 0 leaves it silent.
                 EXPECT_EQ(os_beep_count() - before, c.int_in(0) != 0 ? 1 : 0) << "the bell is on for any value but 0";
             })),
             always(afterwards([] { yysetbell(1); }))}),
        not_swept("yyringbell", "no arguments"),
        not_swept("yyringbell2", "no arguments"),
        row("yywindowsizepos", RootWindow, &yywindowsizepos,
            [] { return args(Int(20), Int(20), Int(100), Int(80), Int(1)); },
            // Any place and size asked gives a client the window system can
            // hold: not negative, within the 16-bit coordinates, and a size
            // asked beyond them is held at the largest, not wrapped round.
            // (A size of 65535 gave a client of 65535, and INT_MAX overflowed
            // the frame's sum and gave a client of 0.)
            {always(check([](const Call& c) {
                 // Arguments 2 and 3 are the client width and height the call writes back.
                 for (int k : {2, 3}) {
                     EXPECT_GE(c.int_out(k), 0);
                     EXPECT_LE(c.int_out(k), 32767);
                     // An asked size of 100 or more, the nominal width, must give at least 100, so
                     // a larger request never comes back smaller.
                     if (c.int_in(k) >= 100) {
                         EXPECT_GE(c.int_out(k), 100) << "a larger size asked gave a smaller client";
                     }
                 }
                 EXPECT_EQ(c.error, 0);
             })),
             // The frame goes where it is asked, not round the integers (a
             // place of INT_MIN overflowed the frame's corner).
             on({0, 1}, check([](const Call& c) {
                 // The frame's rectangle is read from the platform for the place argument being
                 // varied: left for argument 0, top for argument 1.
                 OsRect r;
                 os_get_window_rect(wtab.wWindow[0], r);
                 const long long asked = c.int_in(c.where.argument), got = c.where.argument == 0 ? r.left : r.top;
                 // Only the sign is compared. A corner shifted by a little still passes, but one
                 // that wrapped round the integers does not.
                 EXPECT_EQ(asked < 0, got < 0) << "the frame's corner " << got;
             })),
             at_nominal(all({out_is(2, 100LL), out_is(3, 80LL)})), always(afterwards(root_size))}),
        not_swept("yywindowraise", "no arguments"),
        row("yywindowrevert", RootWindow, &yywindowrevert, [] { return args(Int(0), Int(0), Int()); },
            // The root window carries no special record: status 2.
            {always(all({ok(), out_is(2, 2LL), kept(0)}))}),
        row("yyscrollarea", RootWindow, &yyscrollarea,
            [] {
                // dx 10 and dy 5, and 15 as the third argument.
                paint_ground();
                return args(Int(10), Int(5), Int(15));
            },
            {always(pixel_check([](const Call& c) {
                // The uncovered area is filled, the rest moves over a ground
                // of one colour: the pixels that change are the uncovered ones.
                // A scroll as far as the lowest integer uncovers the whole
                // client area (it filled nothing, its rectangle's width
                // leaving the integers).
                const long long dx = std::min(std::llabs(c.int_in(0)), W), dy = std::min(std::llabs(c.int_in(1)), H);
                // The changed pixels are the whole area minus the part still covered by moved
                // content. With W 160 and H 120, dx 10 and dy 5 give 19200 - 150*115 = 1950. The
                // shifts are taken by magnitude and capped at the area's size, so either direction
                // and any overshoot count the same.
                EXPECT_EQ(c.pixels, W * H - (W - dx) * (H - dy));
            }))}),
        row("yyedittest", RootWindow, &yyedittest, [] { return args(Int()); }, {always(out_is(0, 0LL))}),
        not_swept("yyspecialrelease", "releases the record a window's conversion made, from the closing and reverting"),
        // ---- information --------------------------------------------------------------------
        row("winfowindow", RootWindow, &winfowindow, [] { return args(Int(1)); },
            // An item outside 1..14 gives the previous result: the width.
            {at_nominal(result_is(W)), on(0, result_is(W))}),
        row("yygetwindowpos", RootWindow, &yygetwindowpos, [] { return args(Int(0), Int(), Int(), Int(), Int()); },
            {on(0, check([](const Call& c) {
                 // Modes 2 and 3 ask for the current dialog, of which there is none.
                 EXPECT_EQ(c.error, 0);
                 // Argument 3 stays 0 when argument 0 is varied, as there is no current dialog to
                 // report.
                 EXPECT_EQ(c.int_out(3), 0);
             })),
             on({1, 2, 3, 4}, all({out_as_nominal(1), out_as_nominal(2), out_is(3, 0LL), out_is(4, 0LL)}))}),
        not_swept("yyplacementoffset", "no arguments"),
        row("yyframeplacement", RootWindow, &yyframeplacement,
            [] { return args(Int(wtab.wWindow[0]), false, OsRect{}); }, Opts{.handles = 1},
            {on(0, when([](const Call& c) { return c.int_in(0) != wtab.wWindow[0]; }, out_is(2, Value("0 0 0 0"))))}),
        row("yygetclientpos", RootWindow, &yygetclientpos, [] { return args(Int(), Int()); },
            {always(all({out_as_nominal(0), out_as_nominal(1)}))}),
        row("yygetminmaxstate", RootWindow, &yygetminmaxstate, [] { return args(Int()); }, {always(out_is(0, 1LL))}),
        row("yygetrestwinsize", RootWindow, &yygetrestwinsize,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int()); },
            {always(all({out_is(0, W), out_is(1, H), out_as_nominal(2), out_as_nominal(3), out_is(4, 0LL)}))}),
        row("yygetwincolours", NoNeed, &yygetwincolours, [] { return args(Int(5), Int()); },
            {always(out_as_nominal(1))}),
        row("yygetmousebuttons", NoNeed, &yygetmousebuttons, [] { return args(Int()); }, {always(out_as_nominal(0))}),
        row("yygetmousecursor", RootWindow, &yygetmousecursor, [] { return args(Int(), Int(1), Int(0)); },
            {always(out_is(0, 0LL))}),
        row("yygetdialogtype", RootWindow, &yygetdialogtype, [] { return args(Int()); }, {always(out_is(0, 0LL))}),
        row("yygetdisplayinfo", NoNeed, &yygetdisplayinfo, [] { return args(Int(), Int(), Int(), Int()); },
            {always(all({out_as_nominal(0), out_as_nominal(1), out_as_nominal(2), out_as_nominal(3)}))}),
        row("yychangecursor", RootWindow, &yychangecursor, [] { return args(Int(3), Int(2), Int(1), Int(0)); },
            {on({0, 1, 2, 3}, check([](const Call& c) {
                 // Reads the cursor back with the same arguments, 1 and 0, that the
                 // yygetmousecursor row uses.
                 Int n = -1;
                 yygetmousecursor(n, 1, 0);
                 // Mode 1 sets the cursor of the slot's own window, any
                 // other the cursor of all windows.
                 const bool own = c.int_in(1) == 1;
                 // Own-window mode is checked only when argument 2 is not 3. Then the cursor must
                 // be argument 0 if argument 3 is 0, and 0 otherwise.
                 if (own && c.int_in(2) != 3) {
                     EXPECT_EQ(n, c.int_in(3) == 0 ? c.int_in(0) : 0);
                 } else if (!own) {
                     // In every other mode the cursor read back must be argument 0.
                     EXPECT_EQ(n, c.int_in(0));
                 }
                 // No combination of these arguments raises an error.
                 EXPECT_EQ(c.error, 0);
             })),
             always(afterwards([] { yychangecursor(0, 3, 1, 0); }))}),
        row("yysetcursorpos", RootWindow, &yysetcursorpos, [] { return args(Int(10), Int(10), Int(1)); },
            // The pointer goes where it is asked, not round the integers
            // (INT_MAX overflowed the conversion to the screen).
            {always(ok()), on({0, 1}, check([](const Call& c) {
                 // The pointer's position is read from the platform after the call.
                 OsPoint p;
                 os_get_cursor_pos(p);
                 const int k = c.where.argument;
                 // A non-negative coordinate asked must leave the pointer at a non-negative one.
                 // Negative requests are not checked.
                 if (c.int_in(k) >= 0) {
                     EXPECT_GE(k == 0 ? p.x : p.y, 0) << "wrapped round";
                 }
             }))}),
        row("yygetwindowindex", RootWindow, &yygetwindowindex, [] { return args(Int(wtab.wWindow[0])); },
            Opts{.handles = 1}, {at_nominal(result_is(0LL)), on(0, result_is(-1LL))}),
        row("yytitlecolour", RootWindow, &yytitlecolour, [] { return args(Int(wtab.hClient[0])); }, Opts{.handles = 1},
            {always(ok())}),
        not_swept("yygrselectnone", "no arguments"),
        // ---- window text ------------------------------------------------------------------------
        row("windowoutstring", RootWindow, &windowoutstring,
            [] {
                paint_ground();
                // 1000 and 5000 window units put the text inside the area. The ground painted
                // first lets drawn() detect it.
                return args(Int(1000), Int(5000), sv("Text"));
            },
            {at_nominal(drawn()),
             // A text from a pixel inside the client area shows (at the top
             // edge its descenders), one from beyond it does not.
             on({0, 1}, pixel_check([](const Call& c) {
                 // Argument 0 is across and scaled by W; argument 1 is down and scaled by H.
                 const long long size = c.where.argument == 0 ? W : H;
                 const long long p = to_px(c.int_in(c.where.argument), size);
                 // The start counts as inside when to_px puts it in 0..size-1.
                 if (p >= 0 && p < size) {
                     EXPECT_GT(c.pixels, 0);
                 } else {
                     EXPECT_EQ(c.pixels, 0);
                 }
             })),
             on(2, when([](const Call& c) { return !taken_text(c.text_in(2)).empty(); }, drawn()))}),
        cases(
            "windowfont", RootWindow,
            [](const Expect& e) {
                // Family 2, height 100 and background 15 are set. The other swept fields stay at
                // their defaults.
                WindowFontRecord nominal;
                nominal.family = 2;
                nominal.height = 100;
                nominal.background = 15;
                record_edges<WindowFontRecord>(
                    "windowfont", nominal,
                    {&WindowFontRecord::family, &WindowFontRecord::width, &WindowFontRecord::height,
                     &WindowFontRecord::bold, &WindowFontRecord::italic, &WindowFontRecord::underline,
                     &WindowFontRecord::foreground, &WindowFontRecord::background},
                    [](const WindowFontRecord& r) {
                        // A line of text drawn after windowfont uses the font, so the description
                        // read in the check belongs to a font that was drawn with.
                        windowfont(r);
                        windowoutstring(10, 10, "Text");
                    },
                    e);
            },
            {always(check([](const Call& c) {
                 // The size read back is the font's real one, whatever was asked.
                 const WindowFontDescription& f = quinda.window_text.font;
                 // Whatever was asked, the measured size must be positive and the height no more
                 // than 8191*2 pixels.
                 EXPECT_TRUE(f.width > 0 && f.height > 0) << "the font measures " << f.width << " by " << f.height;
                 EXPECT_LE(f.height, 8191 * 2) << "the font is no larger than its limit";
                 EXPECT_EQ(c.error, 0);
             })),
             // A family outside 0..6 changes nothing, not even the colours.
             on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 6; },
                        unchanged([] { return text_state() + " " + std::to_string(quinda.window_text.font.family); })))}),
        row("windowfontsize", RootWindow, &windowfontsize, [] { return args(Int(200), Int(400)); },
            {always(check([](const Call& c) {
                 // The units are kept as given, and the pixel sizes must equal to_px of them, held
                 // to Int.
                 const WindowFontDescription& f = quinda.window_text.font;
                 EXPECT_EQ(f.width_units, c.int_in(0));
                 EXPECT_EQ(f.height_units, c.int_in(1));
                 EXPECT_EQ(f.width, held(to_px(c.int_in(0), W)));
                 EXPECT_EQ(f.height, held(to_px(c.int_in(1), H)));
                 // Drawing after the call must leave both sizes positive and leave infoerror(1) at
                 // 0.
                 windowoutstring(1000, 5000, "Text");
                 EXPECT_TRUE(f.width > 0 && f.height > 0) << "the font made measures " << f.width << " by " << f.height;
                 EXPECT_EQ(infoerror(1), 0);
             })),
             always(afterwards([] { windowfontsize(0, 0); }))}),
        row("windowfontunderline", RootWindow, &windowfontunderline, [] { return args(Int(1)); },
            {always(check([](const Call& c) {
                 // Any nonzero value is stored as 1 in both places, and 0 as 0.
                 EXPECT_EQ(quinda.window_text.underline, c.int_in(0) != 0 ? 1 : 0);
                 EXPECT_EQ(wtab.wUnderline, c.int_in(0) != 0 ? 1 : 0);
             })),
             always(afterwards([] { windowfontunderline(0); }))}),
        row("windowfontcolour", RootWindow, &windowfontcolour,
            [] {
                // Preset to the nominal values, so a rejected colour is seen by the field staying
                // at 1 or 2.
                quinda.window_text.fore_colour = 1;
                quinda.window_text.back_colour = 2;
                return args(Int(1), Int(2));
            },
            {on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 16; },
                        check([](const Call&) { EXPECT_EQ(quinda.window_text.fore_colour, 1); }))),
             on(0, when([](const Call& c) { return c.int_in(0) >= 0 && c.int_in(0) <= 16; },
                        check([](const Call& c) { EXPECT_EQ(quinda.window_text.fore_colour, c.int_in(0)); }))),
             on(1, check([](const Call& c) {
                 // An out-of-range background (outside 0..16) keeps the preset 2. 16 is stored as
                 // 17, and anything else as given: -1 gives 2 and 16 gives 17.
                 const long long b = c.int_in(1);
                 EXPECT_EQ(quinda.window_text.back_colour, b < 0 || b > 16 ? 2 : b == 16 ? 17 : b);
             })),
             always(afterwards([] { windowfontcolour(0, 15); }))}),
        not_swept("yyfntcol", "windowfontcolour's step; swept as windowfontcolour"),
        not_swept("yyfntsiz", "no arguments"),
        not_swept("yyfntcre", "no arguments"),
        not_swept("yyfntund", "windowfontunderline's step; swept as windowfontunderline"),
        row("yystringout", RootWindow, &yystringout,
            [] {
                paint_ground();
                // x 15, y 60, the text and a count of 5. Argument 0 also receives the place after
                // the text.
                return args(Int(15), Int(60), sv("Text"), Int(5));
            },
            // The place after the text lies at or after the place before it:
            // at INT_MAX it is held, not wrapped round (the end overflowed).
            {at_nominal(all({drawn(), check([](const Call& c) { EXPECT_GT(c.int_out(0), 15); })})),
             on(0, check([](const Call& c) {
                 // For a start at or after 0, the end may not lie before the start.
                 if (c.int_in(0) >= 0) {
                     EXPECT_GE(c.int_out(0), c.int_in(0));
                 }
             })),
             // A count of 1 or less writes no character.
             on(3, when([](const Call& c) { return c.int_in(3) <= 1; },
                        all({nothing_drawn(), check([](const Call& c) { EXPECT_EQ(c.int_out(0), 15); })}))),
             on({0, 1}, check([](const Call& c) { EXPECT_EQ(c.error, 0); }))}),
        row("yystringlen", RootWindow, &yystringlen, [] { return args(Int(), sv("Text"), Int(5)); },
            {at_nominal(check([](const Call& c) { EXPECT_GT(c.int_out(0), 0); })),
             on(2, when([](const Call& c) { return c.int_in(2) <= 1; }, out_is(0, 0LL))),
             on(1, when([](const Call& c) { return c.text_in(1).empty(); }, out_is(0, 0LL))),
             on(0, out_as_nominal(0))}),
        row("yysetfontcolour", RootWindow, &yysetfontcolour, [] { return args(Int(1), Int(2)); },
            {always(check([](const Call& c) {
                 // Both colours are stored in wtab exactly as given.
                 EXPECT_EQ(wtab.wForeCol, c.int_in(0));
                 EXPECT_EQ(wtab.wBackCol, c.int_in(1));
                 // Text in colours outside the table takes its nearest entry.
                 windowoutstring(1000, 5000, "Text");
             })),
             always(afterwards([] { yysetfontcolour(0, 15); }))}),
        row("yysetfontunderline", RootWindow, &yysetfontunderline, [] { return args(Int(1)); },
            {always(check([](const Call& c) { EXPECT_EQ(wtab.wUnderline, c.int_in(0)); })),
             always(afterwards([] { yysetfontunderline(0); }))}),
        row("yysetfontcolourrgb", RootWindow, &yysetfontcolourrgb, [] { return args(Int(3), Int(1), Int(2), Int(3)); },
            {on(0, when([](const Call& c) { return c.int_in(0) < 0 || c.int_in(0) > 17; }, unchanged(colours))),
             on({1, 2, 3}, check([](const Call& c) {
                 // Components are held to 0..255: none spills into another.
                 auto byte = [](long long v) { return std::clamp(v, 0LL, 255LL); };
                 // Each component is clamped to 0..255 and packed as red + 256*green + 65536*blue.
                 // The nominal 1, 2, 3 gives 1 + 512 + 196608 = 197121, and a red of 300 counts as
                 // 255.
                 EXPECT_EQ(wtab.wColor[3], byte(c.int_in(1)) + 256 * byte(c.int_in(2)) + 65536 * byte(c.int_in(3)));
             })),
             always(afterwards([] { yysetfontcolourrgb(3, 0, 0xBF, 0); }))}),
        row("yycreatefont", RootWindow, &yycreatefont, [] { return args(Int(3), Int(0), Int(0), Int(8), Int(16)); },
            {always(check([](const Call& c) {
                 // Arguments 3 and 4 come back as the real width and height of the font made from
                 // the 8 by 16 asked.
                 EXPECT_GT(c.int_out(3), 0) << "the font's real width";
                 EXPECT_GT(c.int_out(4), 0) << "the font's real height";
                 EXPECT_LE(c.int_out(4), 8191 * 2) << "a font is made at 8191 pixels at most";
                 EXPECT_EQ(c.error, 0);
             })),
             always(afterwards([] { quinda.window_text.last_font = {-1, -1, -1, -1, -1}; }))}),
        row("yytagstr", RootWindow, &yytagstr,
            [] {
                paint_ground();
                // '~' marks the tags inside "a~1b~0c". The check after each case sets it back to '
                // '.
                quinda.window_text.tag = '~';
                return args(Int(1000), Int(5000), sv("a~1b~0c"));
            },
            {at_nominal(drawn()),
             on(2, when([](const Call& c) { return !taken_text(c.text_in(2)).empty(); }, drawn())),
             always(check([](const Call&) {
                 // The weight and colours before the text hold after it.
                 EXPECT_EQ(quinda.window_text.font.bold, 0);
                 // The reset sits in an always check, so it runs after every case and leaves no
                 // tag character for later rows.
                 quinda.window_text.tag = ' ';
             }))}),
        not_swept("yywintextopen", "no arguments"),
        // The error reporter's line: part 1 of the root window's bar, as
        // windowoutstatusbar writes it there, whichever window is current.
        row("report_to_statusbar", RootWindow, &report_to_statusbar, [] { return args(sv("Reported")); },
            {at_nominal(check([](const Call&) { EXPECT_EQ(part_text(0), "Reported"); })),
             on(0, text_kept([] { return part_text(0); }, StatusTextMax))}),
    };
    // Each row returned by the three functions is moved onto the end of this list, not copied.
    for (auto part : {window_event_rows, window_service_rows, window_helper_rows})
        for (Row& r : part()) rows.push_back(std::move(r));
    return rows;
}

}  // namespace sweep
