// A small program of the library for the tests that run on a real X
// server: the root window, an editor window and, with "grid", a grid window,
// each a window of its own on the screen, opened before the message loop
// runs; the editor lies over part of the root window. It writes every
// library message it fetches to standard output, one line each ("message
// TYPE WIN VALUE1 VALUE2"), and, when a window is asked to close, that
// window's slot and the editor's text ("closed WIN text TEXT"). A close of
// the root window ends it, and so does a close of the editor with "grid".
// The grid window (eighty rows of the grid tests' columns) tells where its
// cells lie before "ready" ("cells ...") and, after each message, its
// current cell and the texts typed into its cells ("grid ...").
// Without "grid" the editor's close closes it and shows a dialog modally
// over the root window ("modal shown", then "modal ended EXIT" with the
// exit button); after it the library's file dialog ("file shown", then
// "file chosen NAME"), and the loop goes on. The script drives it with real
// X input.
// Usage: windows_probe editor|grid
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/grid/editor.h"
#include "lib/grid/grid.h"
#include "lib/grid/grid_window.h"
#include "lib/window/childwin.h"
#include "lib/window/fetch.h"
#include "lib/window/messages.h"
#include "lib/window/rootwin.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "platform/application/os_app.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"

namespace {

bool with_grid = false;

// The grid of the grid window in slot `slot`; nullptr when none.
GridData* grid_of(std::int32_t slot, OsHandle* handle = nullptr) {
    GridWindowData* r = slot > 0 ? yygridwindata(wtab.wWindow[static_cast<std::size_t>(slot)]) : nullptr;
    if (r && handle) *handle = r->hGrid;
    return r ? yygriddata(r->hGrid) : nullptr;
}

// The grid window's current cell and the texts of the Depth and Head
// columns of its first ten rows ("grid COL ROW D,H|D,H|..."), each time
// they differ from what was written last.
void write_grid(std::int32_t slot) {
    static std::string last;
    OsHandle h = 0;
    const GridData* g = grid_of(slot, &h);
    if (!g) return;
    char head[64];
    std::snprintf(head, sizeof head, "grid %d %d ", g->iCurrentColumn, g->iCurrentRow);
    std::string line = head;
    for (std::int32_t row = 0; row < 10; ++row) {
        if (row) line.push_back('|');
        line.append(yyGridGetString(h, 2, row, 0));
        line.push_back(',');
        line.append(yyGridGetString(h, 3, row, 0));
    }
    if (line == last) return;
    last = line;
    std::printf("%s\n", line.c_str());
}

// Where the script clicks the grid's cells ("cells X Y PITCH"): the centre
// of the Depth cell of the first row, in pixels of the grid window's own
// window on the screen, and the rows' pitch.
void write_cells(std::int32_t slot) {
    GridData* g = grid_of(slot);
    if (!g) return;
    OsPoint cell{g->column(0).nWidth - 1 + g->column(1).nWidth - 1 + g->column(2).nWidth / 2, g->nRowHeight / 2};
    os_client_to_screen(g->hCellArea, cell);
    const OsHandle frame = wtab.wWindow[static_cast<std::size_t>(slot)];
    OsPoint client{0, 0};
    os_client_to_screen(frame, client);
    std::printf("cells %d %d %d\n", cell.x - client.x, cell.y - client.y + os_menu_bar_height(frame), g->nRowHeight - 1);
}

std::string editor_text(std::int32_t slot) {
    const std::int32_t keep = wtab.wIndex;
    windowselect(slot);
    std::vector<char> buf(4096);
    std::int32_t status = 0;
    yyeditgettext(status, static_cast<std::int32_t>(buf.size()), buf.data());
    windowselect(keep);
    return buf.data();
}

// The grid window's "Goto Cell" dialog, shown modally by the root window.
void show_modal() {
    WDialogLoad(GridGotoCellDialog);
    std::printf("modal shown\n");
    WDialogShow(-1, -1, 0, DialogModal);
    std::printf("modal ended %d\n", winfodialog(1));
    WDialogUnload();
}

// The library's file dialog, a dialog of the toolkit's own, shown modally
// over the root window; a name typed into it comes back as the choice.
void choose_file() {
    std::string name(260, ' ');
    std::printf("file shown\n");
    WSelectFile("", FileSave, name, "Probe file");
    std::printf("file chosen %s\n", txt_c(name).c_str());
}

void probe_main() {
    winitialise(" ");
    WindowOpen(WinSysMenu | WinMinBox | WinMaxBox | WinStatusBar, 20, 20, 500, 300, 0, {}, 0, "Probe root");
    std::int32_t grid = 0;
    if (with_grid) {
        WDialogLoad(8907);
        WindowOpenChild(grid, WinSysMenu | WinMinBox | WinMaxBox | WinStatusBar, 40, 380, 560, 320, 0, {}, 0,
                        "Probe grid");
        WGridEdit(8950, 2);
    }
    std::int32_t editor = 0;
    WindowOpenChild(editor, WinSysMenu | WinMinBox | WinMaxBox | WinStatusBar, 260, 120, 600, 400, 0, {}, 0,
                    "Probe editor");
    // No save question on closing: the close tells the program at once.
    WEditFile(2, 0, EWF_NOSAVE, 4, 10, -1, "");
    wmessageenable(MsgKey, 1);
    wmessageenable(MsgFieldChanged, 1);
    write_cells(grid);
    std::printf("ready root 0 editor %d grid %d\n", editor, grid);
    for (;;) {
        std::int32_t type = 0;
        WindowMessage m;
        wmessage(type, m);
        std::printf("message %d %d %d %d\n", type, m.WIN, m.VALUE1, m.VALUE2);
        write_grid(grid);
        if (type == MsgClose) {
            std::printf("closed %d text %s\n", m.WIN, editor ? editor_text(editor).c_str() : "");
            if (m.WIN == 0 || (m.WIN == editor && with_grid)) break;
            if (editor && m.WIN == editor) {
                WindowCloseChild(editor);
                editor = 0;
                show_modal();
                choose_file();
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    with_grid = argc > 1 && std::strcmp(argv[1], "grid") == 0;
    os_app_start(argc, argv);
    return WinMain(probe_main) == 1 ? 0 : 1;
}
