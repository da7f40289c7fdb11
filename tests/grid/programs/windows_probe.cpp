// A small program of the library for the tests that run on a real X
// server: the root window, an editor window and, with "grid", a grid window,
// each a window of its own on the screen, opened before the message loop
// runs; the editor lies over part of the root window. It writes every
// library message it fetches to standard output, one line each ("message
// TYPE WIN VALUE1 VALUE2"), and, when a window is asked to close, that
// window's slot and the editor's text ("closed WIN text TEXT"). A close of
// the root window ends it, and so does a close of the editor with "grid".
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
#include "lib/grid/grid_window.h"
#include "lib/window/childwin.h"
#include "lib/window/fetch.h"
#include "lib/window/messages.h"
#include "lib/window/rootwin.h"
#include "lib/window/startup.h"
#include "lib/window/text.h"
#include "lib/window/winops.h"
#include "platform/application/os_app.h"

namespace {

bool with_grid = false;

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
        WDialogLoad(8901);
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
    std::printf("ready root 0 editor %d grid %d\n", editor, grid);
    for (;;) {
        std::int32_t type = 0;
        WindowMessage m;
        wmessage(type, m);
        std::printf("message %d %d %d %d\n", type, m.WIN, m.VALUE1, m.VALUE2);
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
