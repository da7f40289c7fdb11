// The edge sweep's rows of the common dialogs (lib/dialog/commondlg.h):
// file, colour, page set-up and folder selection, and the placing of the
// library's small dialogs. The platform's dialogs are answered by the
// sweep's responder: a plain cancel, unless a row's nominal function sets
// another answer (dialog_answer()); each call's requests are in Call::dialogs.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/window/quinda_state.h"
#include "lib/window/osservices.h"
#include "tests/support/quinda_test.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

std::string padded(const std::string& s, std::size_t room) { return (s + std::string(room, ' ')).substr(0, room); }

// One dialog of KIND shown, the exit field 0 and the answer (a cancel) as
// the last result; the current directory as it was.
Check one_dialog(std::optional<OsCommonDialogKind> kind) {
    return check([kind](const Call& c) {
        ASSERT_EQ(c.dialogs.size(), 1u) << "one dialog shown";
        if (kind) {
            EXPECT_TRUE(c.dialogs[0].kind == *kind);
        }
        EXPECT_EQ(winfodialog(2), 0) << "the exit field";
    });
}
// The file dialog a call of flags (argument k) shows: bit 1 saves.
Check file_kind(int k) {
    return check([k](const Call& c) {
        const auto kind = (c.int_in(k) & FileSave) ? OsCommonDialogKind::Save : OsCommonDialogKind::Open;
        if (c.dialogs.size() == 1) {
            EXPECT_TRUE(c.dialogs[0].kind == kind);
        }
    });
}

// The folder browser's state as a caller leaves it: a buffer of 40 and flags.
std::string folder(40, ' ');
void browse(std::int32_t flags) {
    folder = std::string(40, ' ');
    commondlg.DirSelect.buffer = &folder;
    commondlg.DirSelect.length = 40;
    commondlg.DirSelect.flags = flags;
}

}  // namespace

std::vector<Row> commondlg_rows() {
    return {
        // ---- file ----------------------------------------------------------------------
        row("WSelectFile", RootWindow, &WSelectFile,
            [] { return args(sv("All files|*.*|"), Int(0), std::string(260, ' '), sv("Open"), static_cast<Int*>(nullptr)); },
            // A cancel: the name as it was, result 0, nothing reported.
            {always(all({one_dialog(std::nullopt), file_kind(1),
                         check([](const Call& c) {
                             EXPECT_EQ(c.error, 0);
                             EXPECT_EQ(winfodialog(4), 0) << "the result of a cancel";
                         })})),
             on(0, check([](const Call& c) {
                 // The filter's last character separates; cut at 1000.
                 const std::string f = taken_text(c.text_in(0));
                 if (c.dialogs.size() == 1 && f.empty()) {
                     EXPECT_TRUE(c.dialogs[0].filters.empty());
                 }
             })),
             on(2, all({kept(2), check([](const Call& c) {
                 if (c.dialogs.size() == 1) {
                     EXPECT_EQ(c.dialogs[0].buffer_length, c.text_in(2).size()) << "the caller's room";
                 }
             })})),
             on(3, check([](const Call& c) {
                 const std::string t = taken_text(c.text_in(3));
                 if (c.dialogs.size() == 1) {
                     EXPECT_EQ(c.dialogs[0].title, t.empty() ? "Select File" : t.substr(0, 256));
                 }
             }))}),
        row("yywsfile", RootWindow, &yywsfile,
            [] { return args(Int(-1), sv("All files|*.*|"), Int(0), std::string(260, ' '), sv("Open"), Int(1), Int(0)); },
            {always(all({one_dialog(std::nullopt), file_kind(2), kept(3),
                         check([](const Call&) { EXPECT_EQ(winfodialog(4), 0); })})),
             // A filter id above 0 names a string resource; the sweep's
             // program has none: no filter.
             on(0, check([](const Call& c) {
                 if (c.dialogs.size() == 1 && c.int_in(0) != -1) {
                     EXPECT_TRUE(c.dialogs[0].filters.empty());
                 }
             }))}),
        row("yygetfiledialog", RootWindow, &yygetfiledialog,
            [] {
                return args(Int(-1), Int(1), false, false, false, false, false, false, Int(), Int(), sv("Open"),
                            std::string(260, ' '), sv(""), sv("All files|*.*|"));
            },
            {always(all({one_dialog(OsCommonDialogKind::Open), out_is(8, 0LL), out_is(9, 0LL)})),
             on(11, check([](const Call& c) {
                 if (c.dialogs.size() == 1) {
                     EXPECT_EQ(c.dialogs[0].buffer_length, c.text_in(11).size());
                 }
             }))}),
        row("yysplitp", NoNeed, &yysplitp, [] { return args(std::string("/data/a.grd       "), std::string(20, ' ')); },
            {at_nominal(all({out_is(0, Value(padded("/data", 18))), out_is(1, Value(padded("a.grd", 20)))})),
             // A text without "/" is all name; the texts keep their rooms.
             on(0, check([](const Call& c) {
                 const std::string p = c.text_in(0);
                 std::string whole = p.substr(0, p.find('\0'));
                 whole.erase(0, std::min(whole.find_first_not_of(' '), whole.size()));
                 whole = taken_text(whole);
                 EXPECT_EQ(c.text_out(0), std::string(p.size(), ' '));
                 EXPECT_EQ(c.text_out(1), padded(whole, 20));
             })),
             on(1, check([](const Call& c) { EXPECT_EQ(c.text_out(1), padded("a.grd", c.text_in(1).size())); }))}),
        // ---- colour ----------------------------------------------------------------------
        row("WSelectColour", RootWindow, &WSelectColour, [] { return args(Int(0x0000FF)); },
            // The dialog opens on the colour, each component modulo 256; a
            // cancel leaves it and reports nothing.
            {always(all({one_dialog(OsCommonDialogKind::Colour), kept(0), ok(), check([](const Call& c) {
                 if (c.dialogs.size() != 1) return;
                 // Red, green and blue as R + 256 G + 65536 B splits them
                 // (division toward zero), each modulo 256.
                 const long long v = c.int_in(0);
                 auto m = [](long long x) { return ((x % 256) + 256) % 256; };
                 const long long want = m(v % 256) + 256 * m((v / 256) % 256) + 65536 * m(v / 65536);
                 EXPECT_EQ(c.dialogs[0].colour, static_cast<std::uint32_t>(want)) << "the colour offered";
                 EXPECT_EQ(winfodialog(4), 0);
             })}))}),
        row("yygetrgbdialog", RootWindow, &yygetrgbdialog,
            [] {
                dialog_answer().ok = true;
                dialog_answer().colour = 0x030201;
                return args(Int(255), Int(0), Int(0), Int(), Int());
            },
            // OK: the colour chosen comes back, whatever was given.
            {always(all({one_dialog(OsCommonDialogKind::Colour), out_is(0, 1LL), out_is(1, 2LL), out_is(2, 3LL),
                         out_is(3, 1LL), out_is(4, 0LL), check([](const Call& c) {
                             if (c.dialogs.size() != 1 || c.where.argument > 2) return;
                             const std::uint32_t want = static_cast<std::uint32_t>((c.int_in(0) & 255) + 256 * (c.int_in(1) & 255) +
                                                                                    65536 * (c.int_in(2) & 255));
                             EXPECT_EQ(c.dialogs[0].colour, want) << "each component modulo 256";
                         })}))}),
        // ---- page set-up ---------------------------------------------------------------------
        row("yyprintdialog", RootWindow, &yyprintdialog,
            [] { return args(Int(), Int(), Int(8000), Int(10000), Int(250), Int(250), Int(0), Int(1), Int(1), Int(), Int()); },
            // A cancel: result 0 and the printer as it was. The margins
            // offered: left and top as given, right and bottom what the
            // paper leaves beside the printable size, worked wide and held
            // to the integers (a width of INT_MIN overflowed the sum).
            {always(all({one_dialog(OsCommonDialogKind::PageSetup), out_is(10, 0LL), check([](const Call& c) {
                 if (c.dialogs.size() != 1) return;
                 const OsPageSetup& p = c.dialogs[0].page;
                 auto held = [](long long v) { return std::clamp<long long>(v, INT32_MIN, INT32_MAX); };
                 EXPECT_EQ(p.left, c.int_in(4));
                 EXPECT_EQ(p.top, c.int_in(5));
                 EXPECT_EQ(p.right, held(static_cast<long long>(p.paper_width) - c.int_in(2) - c.int_in(4)));
                 EXPECT_EQ(p.bottom, held(static_cast<long long>(p.paper_height) - c.int_in(3) - c.int_in(5)));
             })}))}),
        row("yygetmeasure", NoNeed, &yygetmeasure, [] { return args(Int()); },
            {always(all({out_as_nominal(0), check([](const Call& c) { EXPECT_TRUE(c.int_out(0) == 1 || c.int_out(0) == 2); })}))}),
        not_swept("yypagedlgreset", "no arguments"),
        // ---- folder ---------------------------------------------------------------------------
        row("yyselectdir", RootWindow, &yyselectdir,
            [] { return args(Int(1), Int(), Int(0), std::string(40, ' '), sv("Folder"), Int(40)); },
            // A cancel: result 2, the buffer as it was.
            {always(all({one_dialog(OsCommonDialogKind::Folder), out_is(1, 2LL), kept(3)})),
             on(4, check([](const Call& c) {
                 if (c.dialogs.size() == 1) {
                     EXPECT_TRUE(c.dialogs[0].title == taken_text(c.text_in(4)));
                 }
             })),
             on(0, check([](const Call& c) {
                 if (c.dialogs.size() == 1 && c.int_in(0) != 1) {
                     EXPECT_EQ(c.dialogs[0].title, "Select Directory");
                 }
             })),
             always(afterwards([] { commondlg.DirSelect.buffer = nullptr; }))}),
        row("yyBrowseCallbackProc1", NoNeed, &yyBrowseCallbackProc1,
            [] {
                browse(0);
                return args(std::string("/tmp"));
            },
            // A path the buffer holds is copied into it; an empty one or
            // one too long leaves it.
            {always(check([](const Call& c) {
                 const std::string p = c.text_in(0);
                 const bool taken = !p.empty() && p.size() <= 40;
                 EXPECT_TRUE(folder == padded(taken ? p : "", 40)) << "the caller's buffer";
             })),
             always(afterwards([] { commondlg.DirSelect.buffer = nullptr; }))}),
        row("yyBrowseCallbackProc2", NoNeed, &yyBrowseCallbackProc2,
            [] {
                browse(0);
                return args(std::string("."));
            },
            // A typed path that is no folder keeps the browser open with a
            // message; one too long for the buffer too.
            {at_nominal(result_is(1LL)),
             always(check([](const Call& c) {
                 if (c.int_result() == 0) {
                     EXPECT_EQ(c.boxes.size(), 1u) << "a message says why";
                 }
             })),
             on(0, result_is(0LL)), always(afterwards([] { commondlg.DirSelect.buffer = nullptr; }))}),
        // ---- placing ---------------------------------------------------------------------------
        row("yygetwindlgpos", RootWindow, &yygetwindlgpos, [] { return args(Int(0), Int(0), Int(0), Int(), Int()); },
            // A slot without a window is placed at the screen's origin;
            // width and height are not read.
            {on({1, 2, 3, 4}, all({out_as_nominal(3), out_as_nominal(4)})), on(0, check([](const Call& c) {
                 const long long s = c.int_in(0);
                 if (s >= 1 && s <= 50) {
                     EXPECT_EQ(c.int_out(3), 0);
                     EXPECT_EQ(c.int_out(4), 0);
                 }
             }))}),
        row("yyshowcd", DialogLoaded, &yyshowcd, [] { return args(Int(0), Int(2), Int(0)); },
            {always(check([](const Call& c) { EXPECT_TRUE(c.error == 0 || c.error == 1014) << c.error; }))}),
    };
}

}  // namespace sweep
