// The edge sweep's rows of the window layer (lib/window): windows, messages,
// menus, errors, conversions, strings, files and processes.
#include <array>
#include <string>
#include <vector>

#include "lib/graphics/fill.h"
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
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

const Int widths[] = {100, -1};

}  // namespace

std::vector<Row> window_rows() {
    return {
        not_swept("WinMain", "the process entry: it runs the main program and ends the process"),
        row("winitialise", RootWindow, &winitialise, [] { return args(sv(" ")); }),
        cases("WindowOpenChild", RootWindow,
              [](const Expect& e) {
                  WindowOpenRecord nominal;
                  nominal.flags = 7 | 0x20;
                  nominal.x = 10;
                  nominal.y = 10;
                  nominal.width = 120;
                  nominal.height = 90;
                  record_edges<WindowOpenRecord>(
                      "WindowOpenChild", nominal,
                      {&WindowOpenRecord::flags, &WindowOpenRecord::x, &WindowOpenRecord::y,
                       &WindowOpenRecord::width, &WindowOpenRecord::height, &WindowOpenRecord::menu},
                      [](const WindowOpenRecord& r) {
                          Int child = 0;
                          WindowOpenChild(r, child);
                          if (child > 0) {
                              WindowCloseChild(child);
                              windowselect(0);
                          }
                      },
                      e);
              },
              {}),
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
              [](const Expect& e) {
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
                          windowfont(r);
                          windowoutstring(10, 10, "Text");
                          // The size read back is the font's real one, whatever was asked.
                          const WindowFontDescription& f = quinda.window_text.font;
                          EXPECT_TRUE(f.width > 0 && f.height > 0)
                              << "windowfont width " << r.width << " height " << r.height << ": the font measures "
                              << f.width << " by " << f.height;
                      },
                      e);
              },
              {}),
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
