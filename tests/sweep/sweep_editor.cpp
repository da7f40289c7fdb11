// The edge sweep's rows of the grid and editor windows (lib/grid), second
// part: the editor's programming interface and buffers, with the editor
// window of slot 1 (opened by the sweep) made the current window for the
// rows that address the current editor, and the grid window's commands,
// window procedures and records.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "lib/grid/editor.h"
#include "lib/grid/grid_window.h"
#include "lib/grid/window_kinds.h"
#include "lib/window/quinda_state.h"
#include "lib/window/splitwin.h"
#include "lib/window/winops.h"
#include "tests/sweep/sweep.h"
#include "tests/sweep/sweep_grid.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;

// The editor of slot 1 current for a call; the root window again after it.
constexpr Opts OnEditor{.may_change = CurrentWindow | Drawable};
// Makes slot 1's window current; that is the editor the sweep opened. Each argument maker in the
// first group calls this before returning its arguments, so the nominal call and every swept
// variant land on an editor. Each of those rows ends its expectations with afterwards(root).
void editor() { windowselect(1); }
// Makes slot 0, the root window, current again. It is handed to afterwards() so the next row
// starts with no editor current. The second group of rows depends on that, since their calls
// expect the current window to hold no editor.
void root() { windowselect(0); }

// One output buffer shared by every row whose call writes text. The checks read it back with
// std::string(buffer), which stops at the first NUL. The 64 passed as the nominal length fits
// inside its 96 bytes.
char buffer[96];
// Zeroes all 96 bytes before handing the buffer out. A call that writes nothing then reads back as
// "" rather than as whatever an earlier row left. The clearing must happen in each argument maker,
// since rows run one after another on the same buffer.
char* cleared() {
    std::memset(buffer, 0, sizeof buffer);
    return buffer;
}

// The editor's whole text, read back.
std::string text() {
    // yyeditgettext needs a status to write into. Its value is not looked at here, because text()
    // only serves the checks and unchanged(text).
    Int status = 0;
    // 400 zeroed bytes, with 400 passed as the room. The check on yyeditputtext compares against
    // at most 399 characters of the put text, the most this room returns before its NUL.
    char t[400] = {};
    yyeditgettext(status, 400, t);
    // The std::string is built from the char array, so it ends at the first NUL the call left.
    return t;
}

}  // namespace

// The first group calls editor() in each argument maker and undoes it in afterwards. The second
// group leaves the root window current, so those calls find no current editor.
std::vector<Row> editor_rows() {
    return {
        // ---- on the editor of slot 1 -----------------------------------------------------------
        row("yyeditputtext", EditorWindow, &yyeditputtext,
            [] {
                editor();
                // The status goes in as -7 and the row expects 0 out. A call that never writes its
                // status therefore shows up as a failure.
                return args(Int(-7), "Sweep text");
            },
            OnEditor,
            // The whole text replaced: status 0, the text read back as put
            // (to its NUL).
            {always(all({out_is(0, 0LL), check([](const Call& c) {
                 // The put text is cut at its first NUL and to 399 characters, the most text() can
                 // return. When there is no NUL, find gives npos and min picks 399. Example:
                 // "Sweep text" has no NUL, so min gives 399 and substr keeps all 10 characters.
                 const std::string t = c.text_in(1);
                 // text() is read once for the comparison and once more for the failure message,
                 // which shows its first 40 characters.
                 EXPECT_TRUE(text() == t.substr(0, std::min<std::size_t>(t.find('\0'), 399))) << text().substr(0, 40);
             }),
                         afterwards(root)}))}),
        row("yyeditgettext", EditorWindow, &yyeditgettext,
            [] {
                editor();
                Int st = 0;
                // "abc" is put first so the nominal read has three known characters to return.
                yyeditputtext(st, "abc");
                // The status goes in as -7, the length is 64 and the output is the freshly cleared
                // buffer.
                return args(Int(-7), Int(64), cleared());
            },
            Opts{.counts = 2, .may_change = CurrentWindow | Drawable},
            // A length of 1 or less holds the NUL only: nothing of the text,
            // status 2; the text when it fits, status 0.
            {on(1, check([](const Call& c) {
                 // on(1, ...) applies to the variants of argument 1, the length. For every such
                 // variant the buffer must read back empty; the status 2 is only required for
                 // lengths of 1 or less.
                 EXPECT_EQ(std::string(buffer), "");
                 if (c.int_in(1) <= 1) { EXPECT_EQ(c.int_out(0), 2); }
             })),
             at_nominal(all({out_is(0, 0LL), check([](const Call&) { EXPECT_EQ(std::string(buffer), "abc"); })})),
             always(afterwards(root))}),
        row("yyeditselect", EditorWindow, &yyeditselect,
            [] {
                editor();
                Int st = 0;
                // "abcdef" is put first so the nominal range 1..3 lies inside the text.
                yyeditputtext(st, "abcdef");
                return args(Int(1), Int(3));
            },
            OnEditor,
            // Any range is a range of the text (held to it): 0 back.
            {always(all({check([](const Call& c) {
                             // The only value ruled out is -1, and only when the first argument is
                             // not itself -1. Any other status passes.
                             if (c.int_in(0) != -1) { EXPECT_NE(c.int_out(0), -1) << "the editor was not found"; }
                         }),
                         afterwards(root)}))}),
        row("yyeditsetpos", EditorWindow, &yyeditsetpos,
            [] {
                editor();
                // No text is put first. The row only asks that the text stays as earlier rows left
                // it and that the call succeeds.
                return args(Int(2));
            },
            OnEditor, {always(all({ok(), unchanged(text), afterwards(root)}))}),
        row("yyeditsettop", EditorWindow, &yyeditsettop,
            [] {
                editor();
                return args(Int(2));
            },
            OnEditor, {always(all({ok(), unchanged(text), afterwards(root)}))}),
        row("yyeditconvertpos", EditorWindow, &yyeditconvertpos,
            [] {
                editor();
                Int st = 0;
                yyeditputtext(st, "ab\ncd");
                // The answer is written into the third argument, preset to -7.
                return args(Int(1), Int(4), Int(-7));
            },
            OnEditor,
            // A line or position of the text: never below -2, never past it.
            {always(all({check([](const Call& c) {
                 // For every variant, the answer must stay within -2..64.
                 EXPECT_GE(c.int_out(2), -2);
                 EXPECT_LE(c.int_out(2), 64);
             }),
                         afterwards(root)}))}),
        row("yyeditputtextpart", EditorWindow, &yyeditputtextpart,
            [] {
                editor();
                Int st = 0;
                // "abcdef" is put first, then range 2..3 is replaced by "XY".
                yyeditputtext(st, "abcdef");
                return args(Int(2), Int(3), "XY");
            },
            OnEditor,
            // The range is held to the text: 0 back, the text still holds
            // what was around it.
            {always(all({out_is(0, 0LL), check([](const Call& c) {
                             // The put text is cut at its first NUL and to 40 characters. Only its
                             // presence somewhere in the text is required, so the check holds
                             // however the range is read.
                             std::string t = c.text_in(2);
                             // With no NUL, find gives npos and min picks 40. For "XY" that keeps
                             // both characters.
                             t = t.substr(0, std::min<std::size_t>(t.find('\0'), 40));
                             EXPECT_NE(text().find(t), std::string::npos) << "the text put is not there";
                         }),
                         afterwards(root)}))}),
        row("yyeditgettextpart", EditorWindow, &yyeditgettextpart,
            [] {
                editor();
                Int st = 0;
                yyeditputtext(st, "abcdef");
                // For the nominal range (2, 3) into the cleared buffer, the at_nominal check
                // requires exactly three characters back.
                return args(Int(2), Int(3), cleared());
            },
            Opts{.counts = 2, .may_change = CurrentWindow | Drawable},
            // A length of 0 or less copies nothing.
            {on(1, check([](const Call& c) {
                 // Only lengths of 0 or less have an expectation. Other length variants are left
                 // unchecked here.
                 if (c.int_in(1) <= 0) { EXPECT_EQ(std::string(buffer), ""); }
             })),
             at_nominal(check([](const Call&) { EXPECT_EQ(std::string(buffer).size(), 3u); })), always(afterwards(root))}),
        row("yyeditsetflags", EditorWindow, &yyeditsetflags,
            [] {
                editor();
                // Both flag words are 0. The call must succeed and leave the text unchanged.
                return args(Int(0), Int(0));
            },
            OnEditor, {always(all({ok(), unchanged(text), afterwards(root)}))}),
        row("yyeditformattext", EditorWindow, &yyeditformattext,
            [] {
                editor();
                // The status is preset to -7, followed by range and format values and a font name.
                // Every variant must give -2 and leave the text unchanged.
                return args(Int(-7), Int(1), Int(2), Int(1), Int(0), Int(0), Int(0), Int(10), Int(0), Int(-1), sv("Arial"));
            },
            OnEditor,
            // The sweep's editor is plain text: -2, whatever the range and
            // format; the text unchanged.
            {always(all({out_is(0, -2LL), unchanged(text), afterwards(root)}))}),
        row("yyeditformatpara", EditorWindow, &yyeditformatpara,
            [] {
                editor();
                // The status is preset to -7, then the range and paragraph values. The same -2 and
                // unchanged text are required for every variant, as with character formatting.
                return args(Int(-7), Int(1), Int(2), Int(1), Int(0));
            },
            OnEditor, {always(all({out_is(0, -2LL), unchanged(text), afterwards(root)}))}),
        row("yyeditselectbuffer", EditorWindow, &yyeditselectbuffer,
            [] {
                editor();
                // File 1, with the status as the second argument preset to -7. out_is(1, 2) checks
                // that second argument.
                return args(Int(1), Int(-7));
            },
            OnEditor,
            // Not a multi-file editor: status 2 for every file.
            {always(all({out_is(1, 2LL), afterwards(root)}))}),
        row("yyeditprompt", EditorWindow, &yyeditprompt,
            [] {
                editor();
                // The length 6 matches the six characters of "Prompt". The status goes in as -7
                // and must come out as 2.
                return args(Int(-7), "Prompt", Int(6));
            },
            OnEditor,
            // No command field: status 2.
            {always(all({out_is(0, 2LL), afterwards(root)}))}),
        row("yyeditputcommand", EditorWindow, &yyeditputcommand,
            [] {
                editor();
                // The command text comes with a length of 1. The status must come out as 2 as for
                // the prompt row.
                return args(Int(-7), "cmd", Int(1));
            },
            OnEditor, {always(all({out_is(0, 2LL), afterwards(root)}))}),
        row("yyeditgetcommand", EditorWindow, &yyeditgetcommand,
            [] {
                editor();
                // Here the status must come out as 3, unlike the 2 the neighbouring command rows
                // require.
                return args(Int(-7), cleared(), Int(64));
            },
            Opts{.counts = 4, .may_change = CurrentWindow | Drawable}, {always(all({out_is(0, 3LL), afterwards(root)}))}),
        row("yyeditputhistory", EditorWindow, &yyeditputhistory,
            [] {
                editor();
                // History index 0 with the text "cmd".
                return args(Int(0), "cmd");
            },
            OnEditor,
            // No command field: nothing, the history still none.
            {always(all({ok(), check([](const Call&) {
                 // The history status is read while the editor is still current, because this
                 // check is listed before afterwards(root). yyeditcheckhistory writes its answer
                 // into st, and the row requires 2.
                 Int st = 0;
                 yyeditcheckhistory(st);
                 EXPECT_EQ(st, 2);
             }),
                         afterwards(root)}))}),
        row("yyeditgethistory", EditorWindow, &yyeditgethistory,
            [] {
                editor();
                // Index 0 into the cleared buffer with room 64. For every variant the buffer must
                // stay empty.
                return args(Int(0), cleared(), Int(64));
            },
            Opts{.counts = 4, .may_change = CurrentWindow | Drawable},
            {always(all({check([](const Call&) { EXPECT_EQ(std::string(buffer), ""); }), afterwards(root)}))}),
        not_swept("yyeditcheckhistory", "its one argument is the status it answers; swept through yyeditputhistory"),
        not_swept("yyeditclearhistory", "its one argument is the status it answers"),
        not_swept("yyeditclearundo", "no arguments"),
        not_swept("yyeditsetcallback", "no arguments"),
        row("yyeditshowhide", EditorWindow, &yyeditshowhide,
            [] {
                editor();
                // The nominal argument 1 is the same value the afterwards step passes again.
                return args(Int(1));
            },
            OnEditor, {always(all({ok(), unchanged(text), afterwards([] {
                 // yyeditshowhide(1) is called again before the root is restored. Whatever a swept
                 // variant did to the editor's visibility is then set back to the nominal state
                 // before later rows run.
                 yyeditshowhide(1);
                 root();
             })}))}),
        row("yyeditsetbackup", EditorWindow, &yyeditsetbackup,
            [] {
                editor();
                // Backup setting 0. The call must succeed and leave the text unchanged.
                return args(Int(0));
            },
            OnEditor, {always(all({ok(), unchanged(text), afterwards(root)}))}),
        row("yyeditcountrtf", EditorWindow, &yyeditcountrtf,
            [] {
                editor();
                Int st = 0;
                // "abc" is put first so the stream size is the same for every variant.
                yyeditputtext(st, "abc");
                // out_as_nominal(0) requires each variant's output to match what the nominal call
                // gave.
                return args(Int(-7));
            },
            OnEditor,
            // Outputs only: the size of the text as a stream.
            {always(all({out_as_nominal(0), afterwards(root)}))}),
        not_swept("yyeditgetrtf", "streams into a bare buffer of the size yyeditcountrtf gave"),
        not_swept("yyeditputrtf", "streams COUNT bytes in from a bare buffer its caller vouches for"),
        not_swept("yyeditsave", "saves the current editor's file, asking for a name (a file dialog) when it has none"),
        // ---- on the root window: no editor --------------------------------------------------------
        row("yyeditfont", EditorWindow, &yyeditfont, [] { return args(Int(2), Int(12), Int(-7)); },
            // The current window is no editor: status 1.
            {always(out_is(2, 1LL))}),
        row("yyeditredraw", EditorWindow, &yyeditredraw, [] { return args(Int(1)); },
            no_outcome("repaints the editor of a slot at once; a slot without one does nothing")),
        row("yyeditinfo", EditorWindow, &yyeditinfo, [] { return args(Int(1), Int(1), Int(-7)); },
            // A slot without an editor keeps the value (item 8 is always
            // answered).
            {on(0, check([](const Call& c) {
                 // Slots 1 and -1 are exempt. For any other slot variant, the value written to the
                 // third argument must still be -7.
                 if (c.int_in(0) != 1 && c.int_in(0) != -1) { EXPECT_EQ(c.int_out(2), -7); }
             }))}),
        row("yyeditinfostring", EditorWindow, &yyeditinfostring, [] { return args(Int(1), Int(3), cleared(), Int(64)); },
            Opts{.counts = 8},
            {on(3, check([](const Call& c) {
                 // Only lengths of 0 or less are checked: the buffer must then still read back
                 // empty.
                 if (c.int_in(3) <= 0) { EXPECT_EQ(std::string(buffer), ""); }
             }))}),
        row("yyeditgetsave", EditorWindow, &yyeditgetsave, [] { return args(Int(1), Int(1), Int(-7)); },
            {on({0, 1}, check([](const Call& c) {
                 // Applies to variants of arguments 0 and 1. Whenever the slot is outside 0..1,
                 // the third argument must keep its -7.
                 if (c.int_in(0) < 0 || c.int_in(0) > 1) { EXPECT_EQ(c.int_out(2), -7); }
             }))}),
        row("yyeditswap", EditorWindow, &yyeditswap, [] { return args(Int(1), Int(1), Int(1)); },
            {always(unchanged(text))}),
        row("yyeditstorebuffer", EditorWindow, &yyeditstorebuffer, [] { return args(Int(1), Int(1)); },
            {always(unchanged(text))}),
        row("yyeditretrievebuffer", EditorWindow, &yyeditretrievebuffer, [] { return args(Int(1), Int(1)); },
            {always(unchanged(text))}),
        row("yyeditclosebuffer", EditorWindow, &yyeditclosebuffer, [] { return args(Int(1), Int(2)); },
            {always(unchanged(text))}),
        row("yyeditstorebuffername", EditorWindow, &yyeditstorebuffername, [] { return args(Int(1), Int(1), "name.txt", Int(8)); },
            {always(unchanged(text))}),
        row("yyeditgetbuffername", EditorWindow, &yyeditgetbuffername,
            [] { return args(Int(1), Int(1), std::string(260, ' '), Int(260)); },
            // The name stored (none stored for the sweep's file 1 but the
            // one a row before stored), never past the text's room.
            {always(check([](const Call& c) { EXPECT_LE(c.text_out(2).size(), std::max<std::size_t>(260, c.text_in(2).size())); }))}),
        row("yyeditviewlabel", NoNeed, &yyeditviewlabel, [] { return args(Int(1), sv("file.txt")); },
            // "&n\t" or "&A\t".. and the path, or "Untitled".
            {always(check([](const Call& c) {
                // The result of yyeditviewlabel is held as a string in c.result and read out with
                // std::get.
                const std::string s = std::get<std::string>(c.result);
                // rfind with a start of 0 can match only at position 0, so this requires the label
                // to begin with "&".
                EXPECT_EQ(s.rfind("&", 0), 0u);
                // The label must also contain a tab somewhere after that start.
                EXPECT_NE(s.find('\t'), std::string::npos);
            }))}),
        row("yyEditTitle", EditorWindow, &yyEditTitle, [] { return args(Int(wtab.wWindow[1])); }, Opts{.handles = 1},
            {always(ok())}),
        row("yyCloseCheck", EditorWindow, &yyCloseCheck, [] { return args(Int(wtab.wWindow[1])); }, Opts{.handles = 1},
            {always(ok())}),
        not_swept("yyeditparsecallback", "a colouring hook: fills bare arrays of ranges up to the count it is given"),
        not_swept("yyEditCheckSave", "takes the editor's record with its window; swept through yyCloseCheck"),
        not_swept("yyeditfile", "opens an editor window; the editor's own tests"),
        not_swept("WEditFile", "opens an editor window; the sweep's editor is made with it"),
        not_swept("yyEditWndProc", "a window procedure"),
        not_swept("yyEditSubCommand", "a window procedure"),
        not_swept("yyEditSubRTF", "a window procedure"),
        not_swept("yyEditFindHook", "a dialog procedure"),
        not_swept("yyeditrecord", "answers an editor's record by address, from its window handle"),
        not_swept("yyeditcurrent", "no arguments"),
        not_swept("yyeditattach", "makes the record of a frame the conversion has just made"),
        not_swept("yyeditflags", "takes an editor's record"),
        not_swept("yyeditdetach", "frees the record of a frame that is closing"),
        not_swept("yyEditOpenFile", "opens a file into an editor window by handle, with its dialogs"),
        not_swept("yyEditLoadRTF", "a stream callback: takes a bare buffer with its size"),
        not_swept("yyEditSaveFile", "saves an editor window's file, with its dialogs"),
        not_swept("yyEditSaveRTF", "a stream callback: takes a bare buffer with its size"),
        not_swept("yyEditCloseFile", "closes the file of an editor window by handle"),
        not_swept("yyEditSwitchBuffer", "the buffer switch of a multi-file editor; swept through yyeditselectbuffer"),
        not_swept("yyEditResetFormat", "takes an editor's record"),
        not_swept("yyeditfilters", "takes an editor's record"),
        not_swept("yyeditisrtf", "takes an editor's record"),
        not_swept("yyEditFind", "takes the editor's record and the platform's find request"),
        not_swept("yyEditReplace", "as yyEditFind"),
        not_swept("yyEditFindMessage", "takes an editor's record"),
        not_swept("yyEditFormatBIU", "takes an editor's record"),
        not_swept("yyEditFormatLCR", "takes an editor's record"),
        not_swept("yyEditFormatBullet", "takes an editor's record"),
        not_swept("yyEditUpdateBIU", "takes an editor's record"),
        not_swept("yyEditPaste", "takes an editor's record"),
        not_swept("yyEditCreateFont", "takes an editor's record; swept through yyeditfont"),
        not_swept("yyEditAdjustPos", "takes an editor's record"),
        not_swept("yyGetWindowTextLength", "the length of a control's text by handle; swept through yyeditgettext"),
        not_swept("yyEditFormatFont", "takes an editor's record and shows the font dialog"),
        not_swept("yyEditPrint", "takes an editor's record and prints"),
        not_swept("yyEditPosFromChar", "answers the platform's point record for a control"),
        not_swept("yyEditTextOut", "takes an editor's record and paints on a device context"),
        not_swept("yyeditkeyboard", "takes the platform's message record"),
        not_swept("yyeditextraheight", "answers a frame's command row height by handle; swept through yyspecialextraheight"),
        not_swept("yyeditrelease", "releases what an editor conversion made, as the window closes"),
    };
}

// Most grid window entries are not swept. The four commands that are swept take a slot first. For
// slot 0, the root, they must raise no error; for any other slot they must raise error 1003. The
// special-window queries pass the root's handle from wtab.wWindow[0], and each must return 0 or an
// empty Value.
std::vector<Row> grid_window_rows() {
    return {
        not_swept("yygridwindata", "answers a grid window's record by address, from its frame's handle"),
        not_swept("yygridedit", "converts the current window into a grid window; WGridEdit's back end"),
        not_swept("WGridEdit", "converts the current window into a grid window, which the other rows' windows must stay"),
        not_swept("yyGridTitle", "sets a grid window's caption from its record; the grid window's own tests"),
        not_swept("yygridwinmayclose", "asks a grid window's save prompt by handle; the grid window's own tests"),
        not_swept("yyGridGetEditCell", "takes a grid's record"),
        not_swept("yyGridWinSize", "takes a grid window's record"),
        not_swept("yygridwinsaveprompt", "writes a file name into a bare buffer of unstated size"),
        not_swept("yygridwinsave", "writes a file name into a bare buffer of unstated size"),
        not_swept("yygridwinload", "writes a file name into a bare buffer of unstated size"),
        not_swept("yygridwinsavehtml", "a command of a grid window by slot, with its file dialog"),
        not_swept("yygridwinprint", "prints a grid window's rows on the default printer"),
        not_swept("yygridwinfind", "writes the find text into a bare buffer of unstated size"),
        row("yygridwingoto", RootWindow, &yygridwingoto, [] { return args(Int(0), Int(1)); },
            // A slot that holds no grid window does nothing.
            // A slot holding no window: error 1003; the root window holds no
            // grid: nothing done.
            {always(check([](const Call& c) { EXPECT_EQ(c.error, c.int_in(0) == 0 ? 0 : 1003); }))}),
        row("yygridwinsort", RootWindow, &yygridwinsort, [] { return args(Int(0), Int(0), Int(-7)); },
            // No grid window in the slot: not done (0).
            // A slot holding no window: error 1003; the root window holds no
            // grid: nothing done.
            {always(check([](const Call& c) { EXPECT_EQ(c.error, c.int_in(0) == 0 ? 0 : 1003); })), on(2, out_is(2, 0LL))}),
        row("yygridwininsertrow", RootWindow, &yygridwininsertrow, [] { return args(Int(0), Int(0), Int(0), Int(0)); },
            // A slot holding no window: error 1003; the root window holds no
            // grid: nothing done.
            {always(check([](const Call& c) { EXPECT_EQ(c.error, c.int_in(0) == 0 ? 0 : 1003); }))}),
        row("yygridwindeleterow", RootWindow, &yygridwindeleterow, [] { return args(Int(0), Int(0), Int(0)); },
            // A slot holding no window: error 1003; the root window holds no
            // grid: nothing done.
            {always(check([](const Call& c) { EXPECT_EQ(c.error, c.int_in(0) == 0 ? 0 : 1003); }))}),
        not_swept("yyGridWindowWndProc", "a window procedure: the platform calls it with its messages"),
        not_swept("yygridwinkeyboard", "takes the platform's message record"),
        not_swept("yygridwinrelease", "releases what a grid window conversion made, as the window closes"),
        not_swept("yyspecialmessage", "a part of the frame procedure: the platform calls it with its messages"),
        not_swept("yyspecialkeyboard", "takes the platform's message record"),
        row("yyspecialextraheight", RootWindow, &yyspecialextraheight, [] { return args(Int(wtab.wWindow[0])); },
            Opts{.handles = 1},
            // The root window is no editor: 0, as for any other handle.
            {always(result_is(0LL))}),
        row("yyspecialtoolbar", RootWindow, &yyspecialtoolbar, [] { return args(Int(wtab.wWindow[0]), Int(1)); },
            Opts{.handles = 1}, {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value()) << "a bar word of no special window"; }))}),
        row("yyspecialownbar", RootWindow, &yyspecialownbar, [] { return args(Int(wtab.wWindow[0])); }, Opts{.handles = 1},
            {always(result_is(0LL))}),
        row("yyspecialstatusbar", RootWindow, &yyspecialstatusbar, [] { return args(Int(wtab.wWindow[0])); },
            Opts{.handles = 1}, {always(check([](const Call& c) { EXPECT_TRUE(c.result == Value()); }))}),
    };
}

}  // namespace sweep
