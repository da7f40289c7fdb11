// The edge sweep's rows of the grid and editor windows (lib/grid).
#include <array>
#include <string>
#include <vector>

#include "lib/dialog/dialog.h"
#include "lib/grid/editor.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_files.h"
#include "lib/window/quinda_state.h"
#include "lib/window/splitwin.h"
#include "platform/controls/os_dialog.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

using sv = std::string_view;
using Int = std::int32_t;
using OptI = std::optional<Int>;
using OptS = std::optional<std::string_view>;

}  // namespace

std::vector<Row> grid_rows() {
    return {
        not_swept("yygridregister", "no arguments"),
        not_swept("yygridedit2", "no arguments"),
        row("WGridSort", DialogLoaded, &WGridSort, [] { return args(Int(9708), Int(1), OptI(0), OptI(1), OptI(4)); }),
        row("WGridLoad", DialogLoaded, &WGridLoad, [] { return args(Int(9708), sv("missing.csv"), OptI()); }),
        row("yyGridClear", DialogLoaded, &yyGridClear, [] { return args(Int(os_get_dlg_item(yycurrentdialog(), 9708)), Int(0)); },
            Opts{.handles = 1}),
        row("yygridcopy", DialogLoaded, &yygridcopy,
            [] {
                const Int g = os_get_dlg_item(yycurrentdialog(), 9708);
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
