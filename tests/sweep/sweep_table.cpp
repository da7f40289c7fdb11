// The table of the edge sweep: one row per public routine of the library,
// by subsystem: the routine, what a nominal call needs and its nominal
// arguments. The sweep tries the edges of each argument's type in turn.
#include <array>
#include <string>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/dither.h"
#include "lib/graphics/driver.h"
#include "lib/graphics/fill.h"
#include "lib/graphics/grinfo.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/lines.h"
#include "lib/graphics/text.h"
#include "lib/grid/editor.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_files.h"
#include "lib/hardcopy/cgm.h"
#include "lib/hardcopy/gdilayer.h"
#include "lib/hardcopy/hardcopy.h"
#include "lib/hardcopy/hpgl2.h"
#include "lib/hardcopy/ps.h"
#include "lib/hardcopy/windriver.h"
#include "lib/hardcopy/metafiles.h"
#include "lib/pgraph/pgraph.h"
#include "lib/raster/imagefiles.h"
#include "lib/raster/raster.h"
#include "lib/raster/rastprint.h"
#include "lib/window/bytefile.h"
#include "lib/window/childwin.h"
#include "lib/window/convert.h"
#include "lib/window/errors.h"
#include "lib/window/errortable.h"
#include "lib/window/fetch.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/osservices.h"
#include "lib/window/quinda_state.h"
#include "lib/window/rootwin.h"
#include "lib/window/splitwin.h"
#include "lib/window/startup.h"
#include "lib/window/strings.h"
#include "lib/window/wininfo.h"
#include "lib/window/winops.h"
#include "lib/window/wintext.h"
#include "platform/controls/os_dialog.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

// Each int field of a record in turn at each integer edge, the others
// nominal; call gets the record and puts back what it made.
template <class Rec>
void record_edges(const char* name, const Rec& nominal, std::vector<Int Rec::*> fields,
                  const std::function<void(const Rec&)>& call, unsigned may_change = 0) {
    // Fields are swept one at a time. For a list of k fields and the n edges that Edges<Int>::list
    // gives, the routine runs k × n calls, and in each call exactly one field differs from
    // nominal. A failure is therefore traceable to a single field and edge, with no other unusual
    // value mixed into the same call. An empty fields list makes no calls at all.
    for (std::size_t f = 0; f < fields.size(); ++f)
        for (const auto& [edge, value] : Edges<Int>::list(false, false)) {
            // Copying from nominal afresh for every case keeps an edge written into one field from
            // carrying into later cases. nominal is a const reference and is never changed, so the
            // fields not under test always hold the values the caller set.
            Rec r = nominal;
            // fields[f] is a pointer to an Int member of Rec, so this one line writes the edge
            // into whichever member the list names. The template thus serves any record whose
            // swept members are Int, such as WindowOpenRecord and WindowFontRecord.
            r.*fields[f] = value;
            // The Place records the routine's name, the field's position in the fields list (not
            // its place in the record) and the edge's label. For WindowOpenChild the list order
            // makes 0 flags, 1 x and 5 menu, so a report at position 5 means the menu field. The
            // size_t index is cast to int because that is what Place holds.
            const Place where{name, static_cast<int>(f), edge};
            // before_call and after_call get the same Place, so each call is bracketed by one pair
            // naming the same routine, field and edge; no path through the loop skips either of
            // them.
            before_call(where);
            // r is handed to call by const reference, so the routine under test cannot alter the
            // copy; each iteration builds its own r from nominal regardless.
            call(r);
            // may_change is forwarded untouched to after_call and used nowhere else here. Both
            // record sweeps in this file give no value, so they run with the default of 0.
            after_call(where, may_change);
        }
}

// Four sample points for the polyline and polygon rows. xs and ys pair up index by index, giving
// (0.1,0.1), (0.9,0.2), (0.5,0.8) and (0.2,0.6), and every coordinate lies between 0 and 1.
const float xs[] = {0.1f, 0.9f, 0.5f, 0.2f};
// ys holds as many entries as xs, four, which the single shared count 4 in args(xs, ys, 4) relies
// on for both arrays.
const float ys[] = {0.1f, 0.2f, 0.8f, 0.6f};
// Two part widths for windowstatusbarparts, matching the part count 2 passed before them. They
// live at namespace scope so the span built in that row's lambda still points at them after the
// lambda returns.
const Int widths[] = {100, -1};
// Three entries for ipgnewplot1, whose row passes them as a span next to the count 3. Namespace
// storage keeps the span valid once the lambda has returned.
const Int counts3[] = {3, 3, 3};

}  // namespace

// Rows for the window layer: windows and children, status bar, fonts, menus, messages, errors,
// text and number conversion, and files and processes. row gives a routine's name, the state it
// needs (RootWindow or NoNeed here), its address and a lambda that makes its nominal arguments.
// cases supplies a whole sweep body instead, and not_swept names a routine left out together with
// the reason. Where a routine needs a particular signature, a static_cast picks it, as with
// WindowTitle and IFileReadChar.
std::vector<Row> window_rows() {
    return {
        not_swept("WinMain", "the process entry: it runs the main program and ends the process"),
        row("winitialise", RootWindow, &winitialise, [] { return args(sv(" ")); }),
        cases("WindowOpenChild", RootWindow,
              [] {
                  // The record starts from its default construction. flags, position and size are
                  // set below; every other field, menu included, keeps that default as its nominal
                  // value, and menu is still swept.
                  WindowOpenRecord nominal;
                  // 7 | 0x20 is 0x27, decimal 39: the low three bits together with bit 5.
                  nominal.flags = 7 | 0x20;
                  // The nominal child sits at (10, 10) and is 120 wide and 90 high; the sweep
                  // pushes each of these fields, one by one, to its edges.
                  nominal.x = 10;
                  nominal.y = 10;
                  nominal.width = 120;
                  nominal.height = 90;
                  // Six fields are swept, so the Place indices run 0 flags, 1 x, 2 y, 3 width, 4
                  // height, 5 menu.
                  record_edges<WindowOpenRecord>(
                      "WindowOpenChild", nominal,
                      {&WindowOpenRecord::flags, &WindowOpenRecord::x, &WindowOpenRecord::y,
                       &WindowOpenRecord::width, &WindowOpenRecord::height, &WindowOpenRecord::menu},
                      [](const WindowOpenRecord& r) {
                          // child is an output that WindowOpenChild fills by reference with the
                          // new child's number. Starting it at 0 means a call that writes nothing
                          // leaves it at 0, which the test below takes as no child made.
                          Int child = 0;
                          // r carries the one edge-modified field; the outcome of the open is read
                          // only through child.
                          WindowOpenChild(r, child);
                          // Only a positive number is taken as an opened child. Zero or a negative
                          // value skips the close, so an edge that was refused leaves nothing to
                          // undo.
                          if (child > 0) {
                              // Closing the child here stops each edge case from stacking another
                              // window on those of earlier cases, so every call starts from the
                              // same root-window state.
                              WindowCloseChild(child);
                              // Selecting window 0 after the close makes the selected window the
                              // same before every case, rather than whatever the close left
                              // selected.
                              windowselect(0);
                          }
                      });
              }),
        not_swept("WindowOpen", "opens the root window again; its edges are those of WindowOpenChild's record"),
        not_swept("yyopenchild", "the back end of WindowOpenChild, swept through it"),
        not_swept("yycreaterootwindow", "the back end of WindowOpen"),
        not_swept("yywindowsplit", "opens a split window of two panes; the split window's own tests"),
        row("WindowCloseChild", RootWindow, &WindowCloseChild, [] { return args(Int(7)); }),
        not_swept("windowclose", "no arguments; ends the library's use"),
        not_swept("yyshutdown", "no arguments; the end of windowclose"),
        row("windowselect", RootWindow, &windowselect, [] { return args(Int(0)); }),
        row("yywinsel", RootWindow, &yywinsel, [] { return args(Int(0), Int(1)); }),
        row("WindowTitle", RootWindow, static_cast<void (*)(OptS, OptI)>(&WindowTitle),
            [] { return args(OptS("Title"), OptI(0)); }),
        row("windowstatusbarparts", RootWindow, &windowstatusbarparts,
            [] { return args(Int(2), std::span<const Int>(widths), std::optional<std::span<const Int>>()); }),
        row("windowoutstatusbar", RootWindow, &windowoutstatusbar, [] { return args(Int(1), sv("Part")); }),
        row("windowoutstring", RootWindow, &windowoutstring, [] { return args(Int(10), Int(10), sv("Text")); }),
        row("windowcleararea", RootWindow, &windowcleararea, [] { return args(Int(0), Int(0), Int(9999), Int(9999)); }),
        row("windowclear", RootWindow, &windowclear,
            [] { return args(OptI(0), OptI(0), OptI(9999), OptI(9999), OptI(15)); }),
        cases("windowfont", RootWindow,
              [] {
                  // The nominal font is family 2, height 100 and background 15. width, bold,
                  // italic, underline and foreground keep the record's default values, and each of
                  // them is still swept.
                  WindowFontRecord nominal;
                  nominal.family = 2;
                  nominal.height = 100;
                  nominal.background = 15;
                  // Eight fields are swept; their Place indices run from 0 for family to 7 for
                  // background, in the order listed.
                  record_edges<WindowFontRecord>(
                      "windowfont", nominal,
                      {&WindowFontRecord::family, &WindowFontRecord::width, &WindowFontRecord::height,
                       &WindowFontRecord::bold, &WindowFontRecord::italic, &WindowFontRecord::underline,
                       &WindowFontRecord::foreground, &WindowFontRecord::background},
                      [](const WindowFontRecord& r) {
                          // The font is set and then used to draw a string, so every edge value is
                          // exercised by text output as well as by the setting call itself.
                          windowfont(r);
                          windowoutstring(10, 10, "Text");
                          // The size read back is the font's real one, whatever was asked.
                          const WindowFontDescription& f = quinda.window_text.font;
                          // The font read back must measure more than 0 in both directions,
                          // whatever was asked, including zero, negatives and the largest int.
                          // EXPECT_TRUE lets the sweep carry on after a failure. Its message puts
                          // the requested width and height beside the measured ones, for example a
                          // request of width 0 and height -1 next to the size actually made.
                          EXPECT_TRUE(f.width > 0 && f.height > 0)
                              << "windowfont width " << r.width << " height " << r.height << ": the font measures "
                              << f.width << " by " << f.height;
                      });
              }),
        row("windowunitstopixels", RootWindow, &windowunitstopixels, [] { return args(Int(10), Int(10), Int(), Int()); }),
        row("windowunitsfrompixels", RootWindow, &windowunitsfrompixels,
            [] { return args(Int(10), Int(10), Int(), Int()); }),
        row("yygetwindowpos", RootWindow, &yygetwindowpos, [] { return args(Int(0), Int(), Int(), Int(), Int()); }),
        row("yygetwindowindex", RootWindow, &yygetwindowindex, [] { return args(Int(wtab.wWindow[0])); },
            Opts{.handles = 1}),
        row("yygetdialogtype", RootWindow, &yygetdialogtype, [] { return args(Int()); }),
        row("yytitlecolour", RootWindow, &yytitlecolour, [] { return args(Int(wtab.hClient[0])); }, Opts{.handles = 1}),
        row("WMenuSetState", RootWindow, &WMenuSetState, [] { return args(Int(100), Int(1), Int(1)); }),
        row("WMenuToolbar", RootWindow, &WMenuToolbar, [] { return args(Int(0), OptI(0), OptI(1)); }),
        row("yymnload", RootWindow, &yymnload, [] { return args(Int(0)); }),
        row("yymenuloadrc", RootWindow, &yymenuloadrc, [] { return args(Int(0), Int(0)); }, Opts{.handles = 1}),
        row("yyClearMenuPrompt", RootWindow, &yyClearMenuPrompt, [] { return args(Int(0), Int(0)); },
            Opts{.handles = 1}),
        row("yyRestackToolbars", RootWindow, &yyRestackToolbars, [] { return args(Int(0)); }),
        not_swept("WHelpFile", "starts the help viewer, another program"),
        row("iosexitprogram", RootWindow, &iosexitprogram, [] { return args(sv("Stop"), Int(3)); }),
        row("wmessageenable", RootWindow, &wmessageenable, [] { return args(Int(5), Int(1)); }),
        row("wmessagepeek", RootWindow, &wmessagepeek, [] { return args(Int(), WindowMessage{}); }),
        not_swept("wmessage", "waits for the next message, which only input gives"),
        not_swept("yydispatchnextmessage", "waits for the next message, as wmessage"),
        row("yydispatchpeekmessage", RootWindow, &yydispatchpeekmessage,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int()); }),
        row("yyinfomessage", RootWindow, &yyinfomessage, [] { return args(Int(5), Int()); }),
        row("yyinterpretmessage", RootWindow, &yyinterpretmessage,
            [] { return args(Int(1), Int(0), std::uintptr_t(65), std::intptr_t(0), Int(wtab.hClient[0])); },
            Opts{.handles = 16}),
        not_swept("yyWndProc", "the window procedure: the platform calls it with its messages"),
        row("yyerror", RootWindow, &yyerror, [] { return args(Int(16), sv("Sweep")); }, Opts{.fixed = 1}),
        row("infoerror", RootWindow, &infoerror, [] { return args(Int(1)); }),
        row("winfoerrormessage", RootWindow, &winfoerrormessage, [] { return args(Int(16), std::string(80, ' '), Int(1)); }),
        not_swept("yyringbell2", "no arguments"),
        // Text and number conversion.
        row("IntegerToString", NoNeed, &IntegerToString, [] { return args(Int(42), std::string(9, ' '), sv("(I9)")); }),
        row("IRealToString", NoNeed, &IRealToString, [] { return args(1.5f, std::string(9, ' '), sv("(F9.2)")); }),
        row("IDoubleToString", NoNeed, &IDoubleToString, [] { return args(1.5, std::string(13, ' '), sv("(1PE13.6)")); }),
        row("yydbl2st", NoNeed, &yydbl2st, [] { return args(1.5, std::string(15, ' '), sv("(G15.5E2)")); }),
        row("yyrea2st", NoNeed, &yyrea2st, [] { return args(1.5f, std::string(15, ' '), sv("(G15.5E2)")); }),
        row("yyint2st", NoNeed, &yyint2st, [] { return args(Int(42), std::string(11, ' ')); }),
        row("yyst2dbl", NoNeed, &yyst2dbl, [] { return args(0.0, sv("1.5")); }),
        row("yyst2dblcheck", NoNeed, &yyst2dblcheck, [] { return args(0.0, Int(), sv("1.5")); }),
        row("yyst2int", NoNeed, &yyst2int, [] { return args(Int(), sv("42")); }),
        row("yyst2rea", NoNeed, &yyst2rea, [] { return args(0.0f, sv("1.5")); }),
        row("IStringToInteger", NoNeed, &IStringToInteger, [] { return args(sv("42"), Int()); }),
        row("IStringToReal", NoNeed, &IStringToReal, [] { return args(sv("1.5"), 0.0f); }),
        row("istringtodouble", NoNeed, &istringtodouble, [] { return args(sv("1.5"), 0.0); }),
        row("yyformi", NoNeed, &yyformi, [] { return args(std::string("42.7       ")); }),
        row("yyformr", NoNeed, &yyformr, [] { return args(std::string("1.5        "), sv("(F9.2)")); }),
        row("yyformd", NoNeed, &yyformd, [] { return args(std::string("1.5        "), sv("(F9.2)")); }),
        row("ijustifystring", NoNeed, &ijustifystring, [] { return args(std::string(" ab  "), sv("R")); }),
        row("ilocatechar", NoNeed, &ilocatechar, [] { return args(sv(" ab ")); }),
        row("ilocatestring", NoNeed, &ilocatestring, [] { return args(sv(" ab "), Int(), Int()); }),
        row("iuppercase", NoNeed, &iuppercase, [] { return args(std::string("ab")); }),
        row("ilowercase", NoNeed, &ilowercase, [] { return args(std::string("AB")); }),
        row("inextinteger", NoNeed, &inextinteger, [] { return args(std::string("12 34"), Int()); }),
        row("inextreal", NoNeed, &inextreal, [] { return args(std::string("1.5 2"), 0.0f); }),
        row("yyichar", NoNeed, &yyichar, [] { return args(sv("A")); }),
        row("yyopt", NoNeed, &yyopt, [] { return args(sv("HP"), 'H'); }),
        row("yystrlen", NoNeed, &yystrlen, [] { return args("ab  "); }),
        row("yysubstrlen", NoNeed, &yysubstrlen, [] { return args("ab cd"); }),
        row("yyAsciiToInt", NoNeed, &yyAsciiToInt, [] { return args("-42"); }),
        row("yygradfilltype", NoNeed, &yygradfilltype, [] { return args(Int()); }),
        // Directories, files and processes (the test runs in a folder of its own).
        row("yydirn", NoNeed, &yydirn, [] { return args(std::string(260, ' '), Int(), Int(), Int(260)); }),
        row("yydirc", NoNeed, &yydirc, [] { return args(sv("."), Int()); }),
        row("IOsVariable", NoNeed, &IOsVariable, [] { return args(sv("HOME"), std::string(80, ' ')); }),
        row("IOsDeleteFile", NoNeed, &IOsDeleteFile, [] { return args(sv("missing.tmp")); }),
        row("IOsCopyFile", NoNeed, &IOsCopyFile, [] { return args(sv("missing.tmp"), sv("copy.tmp")); }),
        row("WInfoFilename", NoNeed, &WInfoFilename, [] { return args(Int(1), std::string(260, ' ')); }),
        row("infoopsystem", NoNeed, &infoopsystem, [] { return args(Int(16)); }),
        row("yywinvariant", NoNeed, &yywinvariant, [] { return args(Int()); }),
        row("yyerrorstr", NoNeed, &yyerrorstr, [] { return args(Int(2), std::string(80, ' '), Int(80)); }),
        row("yyopen", NoNeed, &yyopen, [] { return args(sv("sweep.dat"), Int(0), Int(), Int()); }),
        row("yywritc", NoNeed, &yywritc, [] { return args(sweep_file(), sv("abcd"), Int(4), Int(), Int()); }),
        row("yyclos", NoNeed, &yyclos, [] { return args(Int(-1)); }),
        row("yywrite", NoNeed, &yywrite, [] { return args(sv("line"), Int()); }),
        row("yycmnd", NoNeed, &yycmnd, [] { return args(sv("true"), Int(1), Int(1), Int(-1), Int()); }),
        row("IFileOpen", NoNeed, &IFileOpen, [] { return args(sv("sweep.dat"), Int(0), Int()); }),
        row("IFileReadChar", NoNeed, static_cast<void (*)(Int, std::span<std::uint8_t>, Int, Int&)>(&IFileReadChar),
            [] { return args(sweep_file(), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int()); }),
        row("IFileSeek", NoNeed, &IFileSeek, [] { return args(sweep_file(), Int(0), Int(0)); }),
        row("IFileWriteChar", NoNeed,
            static_cast<void (*)(Int, std::span<const std::uint8_t>, Int, Int&)>(&IFileWriteChar),
            [] { return args(sweep_file(), std::span<const std::uint8_t>(sweep_bytes()), Int(16), Int()); }),
        row("ifileclose", NoNeed, &ifileclose, [] { return args(Int(-1)); }),
    };
}

}  // namespace sweep
namespace sweep {

// Rows for graphics: initialisation, drawing areas and units, colours and palettes, fill patterns,
// line and plot modes, lines and shapes, graphics text, the device drivers and presentation
// graphics. OptF is local to this function because only these rows pass optional floats.
std::vector<Row> graphics_rows() {
    using OptF = std::optional<float>;
    // The driver entry points yygdrv, yyhdrv, yygapi and xxhcif all get the same nominal operation
    // code 26, as the hardcopy and raster drivers do in hardcopy_raster_rows.
    return {
        row("igrinit", RootWindow, &igrinit, [] { return args(sv(" "), OptI(), OptI(), OptI()); }),
        row("IGrArea", RootWindow, &IGrArea, [] { return args(0.1f, 0.1f, 0.9f, 0.9f); }),
        row("IGrUnits", RootWindow, &IGrUnits, [] { return args(0.0f, 0.0f, 1.0f, 1.0f); }),
        row("InfoGrScreen", RootWindow, &InfoGrScreen, [] { return args(Int(32)); }),
        row("IGrSelect", RootWindow, &IGrSelect, [] { return args(1, std::optional<int>(0)); }),
        row("yyresn", RootWindow, &yyresn, [] { return args(1, 0, 400, 300); }),
        not_swept("yydefh", "no arguments"),
        not_swept("yysavefp", "no arguments"),
        not_swept("yyrestfp", "no arguments"),
        not_swept("yyfntsiz", "no arguments"),
        not_swept("yywinlinestyles", "no arguments"),
        not_swept("yydith2", "no arguments"),
        not_swept("igrpaletteinit", "no arguments"),
        row("igrcolourmodel", RootWindow, &igrcolourmodel, [] { return args(Int(8)); }),
        row("IGrColourN", RootWindow, &IGrColourN, [] { return args(Int(32)); }),
        row("wrgb", NoNeed, &wrgb, [] { return args(Int(1), Int(2), Int(3)); }),
        row("wrgbsplit", NoNeed, &wrgbsplit, [] {
            // The three ints are static because args holds their addresses, and wrgbsplit is
            // called with those addresses after the lambda has returned. Being static, they are
            // shared, so every case writes into the same three ints.
            static Int r, g, b;
            // 0x030201 holds 3 in bits 16 to 23, 2 in bits 8 to 15 and 1 in bits 0 to 7: the same
            // three values the wrgb row passes as 1, 2, 3.
            return args(Int(0x030201), &r, &g, &b);
        }),
        row("igrpalettergb", RootWindow, &igrpalettergb, [] { return args(Int(5), Int(1), Int(2), Int(3), OptI()); }),
        row("yypalg", RootWindow, &yypalg, [] { return args(Int(5), Int()); }),
        row("yypalg16", RootWindow, &yypalg16, [] { return args(Int(5), Int()); }),
        row("yypalrgb", RootWindow, &yypalrgb, [] { return args(Int(5), Int(), Int(), Int()); }),
        row("yyrgbto8", RootWindow, &yyrgbto8, [] { return args(Int(0x808080), Int()); }),
        row("yyrgbhex", NoNeed, &yyrgbhex, [] { return args(Int(1), Int(2), Int(3), std::string(6, ' ')); }),
        row("yyrgbhsv", NoNeed, &yyrgbhsv, [] { return args(Int(0x808080), 0.0f, 0.0f, 0.0f); }),
        row("yydith", RootWindow, &yydith, [] { return args(Int(0), Int(), Int(), Int()); }),
        row("igrfillpattern", RootWindow, &igrfillpattern,
            [] { return args(4, std::optional<int>(1), std::optional<int>(1)); }),
        row("IGrPlotMode", RootWindow, &IGrPlotMode, [] { return args(OptS("N")); }),
        row("igrlinewidth", RootWindow, &igrlinewidth, [] { return args(1, 0, 0); }),
        row("igrlinetype", RootWindow, &igrlinetype, [] { return args(0); }),
        row("yysav", RootWindow, &yysav, [] { return args(0); }),
        row("igrmoveto", RootWindow, &igrmoveto, [] { return args(0.5f, 0.5f); }),
        row("igrlineto", RootWindow, &igrlineto, [] { return args(0.6f, 0.6f); }),
        row("igrlinetorel", RootWindow, &igrlinetorel, [] { return args(0.1f, 0.1f); }),
        row("igrjoin", RootWindow, &igrjoin, [] { return args(0.1f, 0.1f, 0.9f, 0.9f); }),
        row("igrpoint", RootWindow, &igrpoint, [] { return args(0.5f, 0.5f); }),
        row("igrpolyline", RootWindow, &igrpolyline, [] { return args(xs, ys, 4); }, Opts{.counts = 4}),
        row("igrcircle", RootWindow, &igrcircle, [] { return args(0.5f, 0.5f, 0.2f); }),
        row("igrellipse", RootWindow, &igrellipse, [] { return args(0.5f, 0.5f, 0.2f, 0.5f); }),
        row("yyelip", RootWindow, &yyelip, [] { return args(0.5f, 0.5f, 0.2f, 0.5f); }),
        row("IGrRectangle", RootWindow, &IGrRectangle, [] { return args(0.1f, 0.1f, 0.4f, 0.4f); }),
        row("yyrecti", RootWindow, &yyrecti, [] { return args(0.1f, 0.1f, 0.4f, 0.4f); }),
        row("IGrPolygonComplex", RootWindow, &IGrPolygonComplex, [] { return args(xs, ys, 4); }, Opts{.counts = 4}),
        row("yyplygon", RootWindow, &yyplygon, [] { return args(xs, ys, 4, 1); }, Opts{.counts = 4}),
        row("yyxini", RootWindow, &yyxini, [] { return args(Int(0), Int(0), Int(100), Int(100), Int(50)); }),
        row("WGrTextFont", RootWindow, &WGrTextFont,
            [] { return args(std::optional<int>(1), std::optional<int>(0), OptF(0.02f), OptF(0.04f), OptS(), std::optional<int>()); }),
        row("igrcharsize", RootWindow, &igrcharsize, [] { return args(1.0f, 1.0f); }),
        row("yychsize", RootWindow, &yychsize, [] { return args(0.02f, 0.04f); }),
        row("yychrot", RootWindow, &yychrot, [] { return args(30.0f); }),
        row("igrcharout", RootWindow, &igrcharout, [] { return args(0.5f, 0.5f, sv("Text")); }),
        row("wgrtextstring", RootWindow, &wgrtextstring, [] { return args(OptF(0.5f), OptF(0.5f), sv("Text")); }),
        row("wgrtextlength", RootWindow, &wgrtextlength, [] { return args(sv("Text"), 0); }),
        row("InfoDeviceName", RootWindow, &InfoDeviceName, [] { return args(Int(1), std::string(27, ' ')); }),
        row("yygdrv", RootWindow, &yygdrv, [] { return args(Int(26)); }),
        row("yyhdrv", RootWindow, &yyhdrv, [] { return args(Int(26)); }),
        row("yygapi", RootWindow, &yygapi, [] { return args(Int(26)); }),
        row("xxhcif", RootWindow, &xxhcif, [] { return args(Int(26)); }),
        not_swept("yygradientfill", "takes the pixel and triangle procedures; swept through the drivers' gradient operation"),
        not_swept("yywinoutlinearc", "the drawing layer under the screen device, swept through the graphics routines"),
        // Presentation graphics.
        row("ipgunits", RootWindow, &ipgunits, [] { return args(0.0f, 0.0f, 1.0f, 1.0f); }),
        row("ipgscaling", RootWindow, &ipgscaling, [] { return args(sv("LIN"), sv("LIN")); }),
        row("ipgnewplot1", RootWindow,
            static_cast<void (*)(Int, Int, std::span<const Int>, OptI, OptI)>(&ipgnewplot1),
            [] { return args(Int(4), Int(3), std::span<const Int>(counts3), OptI(0), OptI(0)); }),
    };
}

// Rows for dialogs and the common dialogs. Most need DialogLoaded, the sweep's own dialog, whose
// identifier 9700 WDialogSelect and yydialogfind are given. WMessageBox, WSelectFile, yywsfile and
// yygetmeasure need only the root window.
std::vector<Row> dialog_rows() {
    // Field identifiers within that dialog, one per kind of field. Each row passes the identifier
    // of the kind its routine handles: WDialogPutInteger gets integer, 9702, and WDialogPutMenu
    // gets menu, 9707. The grid field, 9708, is used in grid_rows.
    constexpr Int edit = 9701, integer = 9702, real = 9703, check = 9704, radio = 9705, menu = 9707;
    // Menu choices for WDialogPutMenu. They are static so the span made in that row's lambda stays
    // valid after the lambda returns, and there are three of them to match the count 3 passed with
    // them.
    static const std::string options[] = {"a", "b", "c"};
    // Rows that need a field's window handle call os_get_dlg_item(yycurrentdialog(), ...) inside
    // their lambda. The handle is therefore looked up when the arguments are made, from whatever
    // dialog is current at that moment.
    return {
        not_swept("yyregistersuperclass", "no arguments"),
        not_swept("yyregistersubclass", "no arguments"),
        not_swept("yygetatoms", "no arguments"),
        not_swept("WDialogHide", "no arguments"),
        row("WDialogSelect", DialogLoaded, &WDialogSelect, [] { return args(Int(9700)); }),
        row("yydialogfind", DialogLoaded, &yydialogfind, [] { return args(Int(9700)); }),
        row("WDialogShow", DialogLoaded, &WDialogShow, [] { return args(OptI(-1), OptI(-1), OptI(0), OptI(2)); }),
        row("WDialogTitle", DialogLoaded, &WDialogTitle, [] { return args(OptS("Sweep"), OptI()); }),
        row("WDialogSetField", DialogLoaded, &WDialogSetField, [] { return args(Int(edit), OptI()); }),
        row("WDialogPutString", DialogLoaded, &WDialogPutString, [] { return args(Int(edit), sv("text")); }),
        row("WDialogGetString", DialogLoaded, &WDialogGetString, [] { return args(Int(edit), std::string(20, ' ')); }),
        row("WDialogGetStringLength", DialogLoaded, &WDialogGetStringLength, [] { return args(Int(edit), Int()); }),
        row("WDialogPutInteger", DialogLoaded, &WDialogPutInteger, [] { return args(Int(integer), Int(5)); }),
        row("WDialogGetInteger", DialogLoaded, &WDialogGetInteger, [] { return args(Int(integer), Int()); }),
        row("WDialogRangeInteger", DialogLoaded, &WDialogRangeInteger, [] { return args(Int(integer), OptI(0), OptI(10)); }),
        row("WDialogPutReal", DialogLoaded, &WDialogPutReal, [] { return args(Int(real), 1.5f, OptText()); }),
        row("WDialogGetReal", DialogLoaded, &WDialogGetReal, [] { return args(Int(real), 0.0f); }),
        row("WDialogPutCheckBox", DialogLoaded, &WDialogPutCheckBox, [] { return args(Int(check), Int(1)); }),
        row("WDialogGetCheckBox", DialogLoaded, &WDialogGetCheckBox, [] { return args(Int(check), Int()); }),
        row("WDialogPutRadioButton", DialogLoaded, &WDialogPutRadioButton, [] { return args(Int(radio)); }),
        row("WDialogGetRadioButton", DialogLoaded, &WDialogGetRadioButton, [] { return args(Int(radio), Int()); }),
        row("WDialogPutMenu", DialogLoaded, &WDialogPutMenu,
            [] { return args(Int(menu), std::span<const std::string>(options), Int(3), Int(1), OptText()); }),
        row("WDialogPutOption", DialogLoaded, &WDialogPutOption, [] { return args(Int(menu), Int(2)); }),
        row("WDialogGetMenu", DialogLoaded, &WDialogGetMenu, [] { return args(Int(menu), Int(), static_cast<std::string*>(nullptr)); }),
        row("WDialogFieldState", DialogLoaded, &WDialogFieldState, [] { return args(Int(edit), Int(1)); }),
        row("WDialogFieldOptions", DialogLoaded, &WDialogFieldOptions, [] { return args(Int(edit), Int(1), Int(0)); }),
        row("winfodialog", DialogLoaded, &winfodialog, [] { return args(Int(4)); }),
        row("winfodialogfield", DialogLoaded, &winfodialogfield, [] { return args(Int(edit), Int(1)); }),
        row("yyfieldselect", DialogLoaded, &yyfieldselect, [] { return args(Int(0), Int(), Int()); },
            Opts{.may_change = Drawable}),
        row("yyfieldclear", DialogLoaded, &yyfieldclear, [] { return args(Int(edit)); }),
        row("yyFieldColour2", DialogLoaded, &yyFieldColour2,
            [] { return args(Int(os_get_dlg_item(yycurrentdialog(), edit)), Int(1), Int(10), Int(20), Int(30)); },
            Opts{.handles = 1}),
        row("yyoutofrange", DialogLoaded, &yyoutofrange,
            [] {
                // f is the platform handle of the integer field in the current dialog, looked up
                // when the arguments are made.
                const Int f = os_get_dlg_item(yycurrentdialog(), integer);
                // The same handle goes in as both of the first two arguments. Opts{.handles = 3}
                // sets bits 0 and 1, the positions of those two arguments, just as 16 sets bit 4
                // for the handle in fifth place in yyinterpretmessage's row, and 1 marks a handle
                // in first place in other rows.
                return args(f, f, Int(1));
            },
            Opts{.handles = 3}),
        row("yyIsResizableDialog", DialogLoaded, &yyIsResizableDialog, [] { return args(Int(yycurrentdialog())); },
            Opts{.handles = 1}),
        row("yyismodaldialog", DialogLoaded, &yyismodaldialog, [] { return args(Int(yycurrentdialog())); },
            Opts{.handles = 1}),
        row("yytabdialogend", DialogLoaded, &yytabdialogend, [] { return args(Int(yycurrentdialog())); },
            Opts{.handles = 1}),
        row("yyresizefield", DialogLoaded, &yyresizefield, [] { return args(Int(9700), Int(0), Int(100), Int(80)); }),
        row("yygetwindowbitmap", DialogLoaded, &yygetwindowbitmap, [] { return args(Int(0), Int(0), Int()); }),
        row("yyDisableDialogs", DialogLoaded, &yyDisableDialogs, [] { return args(Int(yycurrentdialog()), false); },
            Opts{.handles = 1}),
        row("yyEnableDialogs", DialogLoaded, &yyEnableDialogs, [] { return args(Int(yycurrentdialog()), false); },
            Opts{.handles = 1}),
        row("yydialoghide", DialogLoaded, &yydialoghide, [] { return args(Int(-1)); }),
        not_swept("WDialogLoad", "loads a dialog, which changes the dialog table; its edges are yydialogload2's"),
        not_swept("yydialogload2", "loads a dialog into a window slot; the dialog table's own tests"),
        not_swept("WDialogUnload", "unloads the current dialog; the sweep's dialog must stay"),
        not_swept("yydialogunload", "as WDialogUnload"),
        not_swept("yydialogqdx", "reads a companion resource into a dialog record it does not own"),
        not_swept("yydialogshow", "the back end of WDialogShow, swept through it"),
        not_swept("yydialogcopy", "copies a dialog into its modal copy; the modal display's own tests"),
        not_swept("yydialogproc", "the dialog procedure: the platform calls it with its messages"),
        row("WMessageBox", RootWindow, &WMessageBox,
            [] { return args(BoxOkCancel, IconExclamation, AnswerOk, sv("Text"), sv("Title")); }),
        row("WSelectFile", RootWindow, &WSelectFile,
            [] { return args(sv("All files|*.*|"), Int(0), std::string(260, ' '), sv("Open"), static_cast<Int*>(nullptr)); }),
        row("yywsfile", RootWindow, &yywsfile,
            [] { return args(Int(-1), sv("All files|*.*|"), Int(0), std::string(260, ' '), sv("Open"), Int(1), Int(0)); }),
        row("yygetmeasure", RootWindow, &yygetmeasure, [] { return args(Int()); }),
        row("yyshowcd", DialogLoaded, &yyshowcd, [] { return args(Int(0), Int(2), Int(0)); }),
        not_swept("yyprintdialog", "the page set-up dialog; swept through WHardcopyOptions"),
    };
}

// Rows for hardcopy and raster output: device selection and options, printer output, metafiles,
// the hardcopy and raster drivers, window dumps, image files, compression and the PNG helpers. The
// driver entry points from xxcgm to yyvras all get operation code 26 and need the root window.
std::vector<Row> hardcopy_raster_rows() {
    // Twelve ints shared by IGrLoadImageData and igrfileinfo. They are static so the spans over
    // them stay valid after the lambdas return, and igrfileinfo is also told their count, 12,
    // explicitly.
    static std::int32_t info[12];
    // yyvra1 to yyvra5 are listed NoNeed, unlike the yyvras driver entry just before them, which
    // needs the root window.
    return {
        row("igrhardcopyselect", RootWindow, &igrhardcopyselect, [] { return args(1, 6); }),
        row("igrhardcopyoptions", RootWindow, &igrhardcopyoptions, [] { return args(1, 1000); }),
        row("igrhardcopy", RootWindow, &igrhardcopy, [] { return args(OptS("S"), OptS()); }),
        row("igrprintimageselect", RootWindow, &igrprintimageselect, [] { return args(std::optional<int>(0)); }),
        row("iprinter", NoNeed, &iprinter, [] { return args(1); }),
        row("iplotter", NoNeed, &iplotter, [] { return args(1); }),
        row("iprinter2", NoNeed, &iprinter2, [] { return args(1); }),
        row("WHardcopyOptions", RootWindow, &WHardcopyOptions,
            [] { return args(std::optional<int>(), static_cast<std::string*>(nullptr)); }),
        not_swept("yytmpprn", "no arguments"),
        not_swept("yyprncmd", "hands a file to the system's print command"),
        row("yyprop", NoNeed, &yyprop, [] { return args(2); }),
        row("yyprwl", NoNeed, &yyprwl, [] { return args(2, sv("line")); }),
        row("yyprou", NoNeed, &yyprou, [] { return args(2, sv("bytes")); }),
        row("yyprbu", NoNeed, &yyprbu, [] { return args(2, 16, 0); }),
        row("yyprcl", NoNeed, &yyprcl, [] { return args(2); }),
        not_swept("yypgdlg1", "a modal option dialog over a driver's option table; swept through WHardcopyOptions"),
        not_swept("yypgdlg2", "as yypgdlg1"),
        row("WMetafileDestroy", RootWindow, &WMetafileDestroy, [] { return args(3); }),
        row("yymetafileselect", RootWindow, &yymetafileselect, [] { return args(3, 0, 0, 0); },
            Opts{.may_change = Drawable}),
        not_swept("yygcgm9", "takes bare arrays of points and triangles without their sizes"),
        not_swept("yycgm9", "as yygcgm9"),
        row("xxcgm", RootWindow, &xxcgm, [] { return args(Int(26)); }),
        row("xxpost", RootWindow, &xxpost, [] { return args(Int(26)); }),
        row("xxhpgl2", RootWindow, &xxhpgl2, [] { return args(Int(26)); }),
        row("xxwin", RootWindow, &xxwin, [] { return args(Int(26)); }),
        row("xxwmf", RootWindow, &xxwmf, [] { return args(Int(26)); }),
        row("xxrast", RootWindow, &xxrast, [] { return args(Int(26)); }),
        row("xximag", RootWindow, &xximag, [] { return args(Int(26)); }),
        row("yyvras", RootWindow, &yyvras, [] { return args(Int(26)); }),
        row("yyvra1", NoNeed, &yyvra1, [] { return args(Int(1), Int(2), Int(2)); }),
        row("yyvra2", NoNeed, &yyvra2, [] { return args(Int(1), Int(4), Int(2)); }),
        row("yyvra3", NoNeed, &yyvra3, [] { return args(Int(1), Int(1), Int(4), Int(4), Int(0)); }),
        row("yyvra4", NoNeed, &yyvra4, [] { return args(Int(1), Int(1), Int(2), Int(4)); }),
        row("yyvra5", NoNeed, &yyvra5, [] { return args(Int(2), Int(2), Int(0x808080)); }),
        row("yywindumpstart", RootWindow, &yywindumpstart,
            [] { return args(Int(595), Int(842), Int(0), Int(0), Int(), Int(0), Int(1), "Sweep"); }),
        row("yywindumpblit", RootWindow, &yywindumpblit, [] { return args(Int(0), Int(0), Int(10), Int(10), Int()); }),
        not_swept("yywindumpend", "no arguments"),
        row("yywprinfo", RootWindow, &yywprinfo,
            [] { return args(Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int(), Int()); }),
        row("yyloadimage", RootWindow, &yyloadimage,
            [] { return args(Int(1), Int(0), Int(0), Int(0), Int(10), Int(10), Int(0), Int(), Int(), sv("missing.bmp")); }),
        row("IGrLoadImageData", NoNeed, &IGrLoadImageData, [] { return args(sv("missing.bmp"), std::span<Int>(info)); }),
        row("igrfileinfo", NoNeed, &igrfileinfo, [] { return args(sv("missing.bmp"), std::span<Int>(info), Int(12)); }),
        row("yybmp2", NoNeed, &yybmp2, [] { return args(sv("missing.bmp")); }),
        row("yycntpic", NoNeed, &yycntpic, [] { return args(sv("missing.cgm"), Int()); }),
        row("yycnthpg", NoNeed, &yycnthpg, [] { return args(sv("missing.hgl"), Int()); }),
        row("yyinfocgm", NoNeed, &yyinfocgm, [] { return args(sv("missing.cgm"), Int(), 0.0f); }),
        row("yych2int", NoNeed, &yych2int, [] { return args(sv("\x01\x02"), Int(2), Int()); }),
        row("WCompress", NoNeed,
            static_cast<void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, Int, Int&)>(&WCompress),
            [] { return args(std::span<const std::uint8_t>(sweep_bytes()), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int(64)); }),
        row("WUnCompress", NoNeed,
            static_cast<void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, Int, Int&)>(&WUnCompress),
            [] { return args(std::span<const std::uint8_t>(sweep_bytes()), std::span<std::uint8_t>(sweep_bytes()), Int(16), Int(64)); }),
        row("yypngcrc", NoNeed, &yypngcrc, [] { return args(Int(4), Int(), sv("IHDR")); }),
        row("yypngfilter", NoNeed, &yypngfilter, [] { return args(Int(4), Int(2), Int(1), std::string(10, 'p')); }),
        row("yypngwrd", NoNeed, &yypngwrd, [] { return args(Int(258), std::string(4, ' ')); }),
        not_swept("yypngc2i", "reads four bytes at a bare address"),
        not_swept("yybmp1", "no arguments"),
        not_swept("yypcx1", "no arguments"),
        not_swept("yypng1", "no arguments"),
        row("yypcod", NoNeed, &yypcod, [] { return args(Int(100), Int(100)); }),
        row("yybitimg", NoNeed, &yybitimg, [] { return args(Int(8)); }),
        row("yycmpr", NoNeed, static_cast<void (*)(Int&, Int, std::span<unsigned char>)>(&yycmpr),
            [] { return args(Int(8), Int(0), std::span<unsigned char>(sweep_bytes())); }),
        row("yycmprp2", NoNeed, static_cast<void (*)(Int&, std::span<unsigned char>, std::span<unsigned char>)>(&yycmprp2),
            [] { return args(Int(8), std::span<unsigned char>(sweep_bytes()), std::span<unsigned char>(sweep_bytes())); }),
        not_swept("yydump", "takes the pixel test procedure; swept through the raster printer driver"),
    };
}

// Rows for the grid control and the editor. Grid rows work on field 9708 of the sweep's dialog
// under DialogLoaded. Editor rows need EditorWindow, and those that take a window use
// wtab.wWindow[1], where the window rows used wtab.wWindow[0] and wtab.hClient[0].
std::vector<Row> grid_rows() {
    // yyGridClear and yygridinitialise look up the grid's handle inside their lambdas and mark it
    // with Opts{.handles = 1}, the bit for their first argument.
    return {
        not_swept("yygridregister", "no arguments"),
        not_swept("yygridedit2", "no arguments"),
        row("WGridSort", DialogLoaded, &WGridSort, [] { return args(Int(9708), Int(1), OptI(0), OptI(1), OptI(4)); }),
        row("WGridLoad", DialogLoaded, &WGridLoad, [] { return args(Int(9708), sv("missing.csv"), OptI()); }),
        row("yyGridClear", DialogLoaded, &yyGridClear, [] { return args(Int(os_get_dlg_item(yycurrentdialog(), 9708)), Int(0)); },
            Opts{.handles = 1}),
        row("yygridcopy", DialogLoaded, &yygridcopy,
            [] {
                // g is the grid's handle in the current dialog, looked up when the arguments are
                // made.
                const Int g = os_get_dlg_item(yycurrentdialog(), 9708);
                // The grid is copied onto itself: g fills both arguments, and Opts{.handles = 3}
                // marks argument positions 0 and 1 as handles.
                return args(g, g);
            },
            Opts{.handles = 3}),
        row("yygridinitialise", DialogLoaded, &yygridinitialise,
            [] { return args(Int(os_get_dlg_item(yycurrentdialog(), 9708)), " 3 4 9710 \n"); }, Opts{.handles = 1}),
        row("yyeditinfo", EditorWindow, &yyeditinfo, [] { return args(Int(1), Int(1), Int()); }),
        row("yyeditfont", EditorWindow, &yyeditfont, [] { return args(Int(2), Int(12), Int()); }),
        row("yyeditgetsave", EditorWindow, &yyeditgetsave, [] { return args(Int(1), Int(1), Int()); }),
        row("yyeditswap", EditorWindow, &yyeditswap, [] { return args(Int(1), Int(1), Int(1)); }),
        row("yyeditstorebuffername", EditorWindow, &yyeditstorebuffername, [] { return args(Int(1), Int(1), "name.txt", Int(8)); }),
        row("yyeditgetbuffername", EditorWindow, &yyeditgetbuffername,
            [] { return args(Int(1), Int(1), std::string(260, ' '), Int(260)); }),
        row("yyEditTitle", EditorWindow, &yyEditTitle, [] { return args(Int(wtab.wWindow[1])); }, Opts{.handles = 1}),
        row("yyCloseCheck", EditorWindow, &yyCloseCheck, [] { return args(Int(wtab.wWindow[1])); }, Opts{.handles = 1}),
        not_swept("yyEditCheckSave", "takes the editor's record with its window; swept through yyCloseCheck"),
        not_swept("yygridwinsaveprompt", "writes a file name into a bare buffer of unstated size"),
        not_swept("yyeditfile", "opens an editor window; the editor's own tests"),
        not_swept("yyGridWindowWndProc", "a window procedure: the platform calls it with its messages"),
        not_swept("yyEditWndProc", "a window procedure"),
        not_swept("yyEditSubCommand", "a window procedure"),
    };
}

}  // namespace sweep
