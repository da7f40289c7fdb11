// The frame procedure of a grid window: the current cell in the status bar
// and as a library message, layout and size limits, menu states and
// prompts, the commands, tooltips, spin steps of the cell editors,
// activation, closing and destruction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/dialog/fields.h"
#include "lib/grid/grid_p.h"
#include "lib/grid/grid_window.h"
#include "lib/grid/window_kinds.h"
#include "lib/window/childwin.h"
#include "lib/window/convert.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/splitwin.h"
#include "lib/window/winops.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_dialog.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"

namespace {

// Tells child frames from top-level ones; activate and layout only do their child-window work for
// frames with the child style.
bool is_child(OsHandle w) { return (os_get_style(w) & OS_WS_CHILD) != 0; }
// Gives 0 for a null handle or a failed rectangle query, so bars that were never made add nothing
// to layout or size sums.
std::int32_t height_of(OsHandle w) {
    OsRect r;
    return w && os_get_window_rect(w, r) ? r.height() : 0;
}
// The side tool bars keep their width in their user data, since their own rectangle is not used
// for it; a missing bar counts as 0 wide.
std::int32_t user_width(OsHandle w) { return w ? static_cast<std::int32_t>(os_get_window_user(w)) : 0; }

// Messages a grid window does not consume go on to yyWndProc, the common frame procedure.
std::intptr_t pass_on(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    return yyWndProc(frame, msg, wp, lp);
}

// The number follows two tab characters in the part's text; 32 bytes hold any 32-bit unsigned
// value with its tabs.
void status_number(OsHandle bar, std::int32_t part, std::uint32_t value) {
    char t[32];
    std::snprintf(t, sizeof t, "\t\t%u", value);
    os_send_message(bar, OSM_SB_SETTEXT, static_cast<std::uintptr_t>(part), reinterpret_cast<std::intptr_t>(t));
}

// A modal grid window skips all of this: no status read-out, no library message, and iLastCell
// stays as it was. The packed cell keeps one number in its low 18 bits (part 1) and another in the
// bits above (part 3); the default 0x40001 shows 1 in both parts.
void cell_changed(OsHandle frame, GridWindowData& r, std::intptr_t cell) {
    if (r.iMode == DialogModal) return;
    const auto packed = static_cast<std::uint32_t>(cell);
    if (r.hStatusBar) {
        status_number(r.hStatusBar, 1, packed & 0x3FFFF);
        status_number(r.hStatusBar, 3, packed >> 18);
        os_update_window(r.hStatusBar);
    }
    const std::int32_t slot = yygetwindowindex(frame);
    // The library message is filled in only when the program has enabled MsgFieldChanged;
    // otherwise only the status bar and iLastCell change.
    if (wmsg.wMessageEnabled[ix(MsgFieldChanged - 1)]) {
        wmsg.wMessageType = MsgFieldChanged;
        wmsg.wMessageValue1 = wmsg.wMessageValue2 = wmsg.wMessageValue3 = 0;
        wmsg.wMessageValue4 = -1;
        // X receives the previous cell just once per request: bSetFromCell is cleared here, so
        // later changes leave X untouched until it is set again.
        if (wmsg.bSetFromCell) {
            wmsg.wMessageX = r.iLastCell;
            wmsg.bSetFromCell = 0;
        }
        wmsg.wMessageY = static_cast<std::int32_t>(cell);
        wmsg.wMessageWin = slot;
        wmsg.wMessageTime = os_get_message_time();
        wmsg.wValidMessage = 0;
    }
    // Updated whether or not a message was posted, so the next message's X always has the cell
    // before that change.
    r.iLastCell = static_cast<std::int32_t>(cell);
    if (valid_slot(slot)) yysplitpanefocus(slot);
}

// Stacks the bars in this order: status bar at the bottom, grid tool bar at the top, the top bar
// below it, the bottom bar above the status bar, the side bars between them, and the grid in what
// is left. A 400x300 client with a 20-high status bar and a 28-high grid tool bar puts the grid at
// y 28, 252 high.
void layout(OsHandle frame, GridWindowData& r, std::uintptr_t kind) {
    const std::int32_t slot = yygetwindowindex(frame);
    // The child-window layer hears about every size change, a minimize included, before the early
    // return below.
    if (is_child(frame) && valid_slot(slot)) yychildframesized(frame, slot, kind);
    if (kind == OS_SIZE_MINIMIZED) return;
    OsRect c;
    os_get_client_rect(frame, c);
    std::int32_t top = 0, bottom = c.bottom, left = 0, right = c.right;
    if (r.hStatusBar) {
        os_invalidate_rect(r.hStatusBar, nullptr, true);
        // The status bar sizes itself from this message, so its height is read only after it.
        os_send_message(r.hStatusBar, OSM_SIZE, 0, os_make_lparam(c.right, c.bottom));
        bottom -= height_of(r.hStatusBar);
    }
    if (r.hGridToolbar) {
        // The tool bar sizes itself first, so the height read next is the one it settled on.
        os_send_message(r.hGridToolbar, OSM_TB_AUTOSIZE, 0, 0);
        const std::int32_t h = height_of(r.hGridToolbar);
        os_move_window(r.hGridToolbar, 0, 0, c.right, h, true);
        top += h;
    }
    if (r.hToolbarTop) {
        const std::int32_t h = height_of(r.hToolbarTop);
        os_move_window(r.hToolbarTop, 0, top, c.right, h, true);
        top += h;
    }
    if (r.hToolbarBottom) {
        const std::int32_t h = height_of(r.hToolbarBottom);
        os_move_window(r.hToolbarBottom, 0, bottom - h, c.right, h, true);
        bottom -= h;
    }
    if (r.hToolbarLeft) {
        const std::int32_t w = user_width(r.hToolbarLeft);
        os_move_window(r.hToolbarLeft, 0, top, w, bottom - top, true);
        left += w;
    }
    if (r.hToolbarRight) {
        const std::int32_t w = user_width(r.hToolbarRight);
        os_move_window(r.hToolbarRight, right - w, top, w, bottom - top, true);
        right -= w;
    }
    // Clamped at 0 so a client smaller than its bars gives the grid a zero size rather than a
    // negative one.
    const std::int32_t w = std::max(0, right - left), h = std::max(0, bottom - top);
    if (r.hGrid) os_move_window(r.hGrid, left, top, w, h, true);
    // The slot's client window gets the same rectangle as the grid, without a repaint.
    if (valid_slot(slot) && wtab.hClient[ix(slot)]) os_move_window(wtab.hClient[ix(slot)], left, top, w, h, false);
}

// The content of the grid: width and height of all its cells (each at most
// 10000) and the broadest column.
struct Content {
    // Both sums start at 1 and add one less than each cell's size, as neighbouring cells share a
    // one-pixel line: three 50-wide columns give 1 + 3*49 = 148.
    std::int32_t w = 1, h = 1, widest = 0;
};
Content content(const GridData& g) {
    Content c;
    for (const GridColumn& col : *g.pColumns) {
        c.w += col.nWidth - 1;
        c.widest = std::max(c.widest, col.nWidth);
    }
    c.w = std::min(c.w, 10000);
    // Ten rows 20 high give 10*19 + 1 = 191; both sums are capped at 10000.
    c.h = std::min(10000, g.nRows * (g.nRowHeight - 1) + 1);
    return c;
}

// The frame size that shows a content rectangle of w x h.
OsPoint frame_size(OsHandle frame, const GridWindowData& r, const GridData& g, std::int32_t w, std::int32_t h) {
    // Grows the content by the grid's own borders, adds the row labels, header and all bars, then
    // grows that by the frame's borders, caption and menu when it has one.
    OsRect rc{0, 0, w, h};
    const std::uint32_t gs = os_get_style(r.hGrid);
    os_adjust_window_rect(rc, gs, false, os_get_ex_style(r.hGrid));
    std::int32_t fw = rc.width() + g.nRowLabelWidth + user_width(r.hToolbarLeft) + user_width(r.hToolbarRight);
    std::int32_t fh = rc.height() + g.nHeaderHeight + height_of(r.hStatusBar) + height_of(r.hGridToolbar) +
                      height_of(r.hToolbarTop) + height_of(r.hToolbarBottom);
    OsRect fr{0, 0, fw, fh};
    os_adjust_window_rect(fr, os_get_style(frame), os_get_menu(frame) != 0, os_get_ex_style(frame));
    fw = fr.width();
    fh = fr.height();
    if (gs & 0x115) fw += os_get_system_metrics(OS_SM_CYHSCROLL);
    if (gs & 0x114) fh += os_get_system_metrics(OS_SM_CXVSCROLL);
    return {fw, fh};
}

// The largest size shows all content and never exceeds the desktop view plus one client edge on
// each side; the smallest shows the widest column by one row.
void min_max(OsHandle frame, GridWindowData& r, OsMinMaxInfo& mm) {
    GridData* g = yygriddata(r.hGrid);
    if (!g || !g->pColumns) return;
    const Content c = content(*g);
    const OsPoint full = frame_size(frame, r, *g, c.w, c.h);
    // At most the reference window, the first child of the last top-level
    // window in the z-order, with a client edge on both sides; inside a
    // parent and on its own alike.
    const OsPoint view = os_desktop_view_size();
    const std::int32_t limit_w = view.x + 2 * os_get_system_metrics(OS_SM_CXEDGE);
    const std::int32_t limit_h = view.y + 2 * os_get_system_metrics(OS_SM_CYEDGE);
    // std::min keeps any tighter limit the system had already put in the structure.
    const std::int32_t mw = std::min({mm.max_size.x, full.x, limit_w});
    const std::int32_t mh = std::min({mm.max_size.y, full.y, limit_h});
    mm.max_size = {mw, mh};
    mm.max_track = {std::min({mm.max_track.x, full.x, limit_w}), std::min({mm.max_track.y, full.y, limit_h})};
    mm.min_track = frame_size(frame, r, *g, c.widest, g->nRowHeight);
}

// Row numbers below 0 are lifted to 0 and rows past a column's state list count as enabled; an
// empty range (to_row below from_row) gives false.
bool any_disabled(const GridData& g, std::int32_t from_row, std::int32_t to_row) {
    for (const GridColumn& c : *g.pColumns)
        for (std::int32_t row = std::max(0, from_row); row <= to_row && row < static_cast<std::int32_t>(c.pStates.size()); ++row)
            if (c.pStates[static_cast<std::size_t>(row)] & CellDisabled) return true;
    return false;
}

// Enables the item when off is false, greys it when true, looking the item up by command id.
void grey(OsHandle menu, std::int32_t id, bool off) {
    os_enable_menu_item(menu, static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND | (off ? OS_MF_GRAYED : OS_MF_ENABLED));
}

// The reply holds the selection's start in its low 16 bits and its end in the high 16; 0x00050005
// is a bare caret, 0x00080003 a selection of five characters.
bool editor_has_selection(OsHandle editor) {
    if (!editor) return false;
    const auto sel = static_cast<std::uint32_t>(os_send_message(editor, EM_GETSEL, 0, 0));
    return (sel & 0xFFFF) != (sel >> 16);
}

bool read_only(OsHandle w) { return (os_get_style(w) & OS_ES_READONLY) != 0; }

void menu_states(GridWindowData& r, OsHandle popup) {
    GridData* g = yygriddata(r.hGrid);
    if (!g || !g->pColumns) return;
    // A selection of cells (iSelFirstRow other than -1) decides the clipboard items; only without
    // one does the cell editor count.
    const bool selection = g->iSelFirstRow != -1;
    const OsHandle editor = yyGridGetEditCell(*g);
    const bool grid_ro = (os_get_style(r.hGrid) & GS_READONLY) != 0;
    const bool check = r.iIgnoreDisabled == 0;
    grey(popup, gridcmd::PrintSelection, !selection);
    // Without a cell selection, Cut and Delete need an editor with selected text that is writable
    // in a writable grid.
    const bool cut_off = selection ? yygridcancut(r.hGrid) == 0
                                   : (!editor || !editor_has_selection(editor) || read_only(editor) || grid_ro);
    grey(popup, gridcmd::Cut, cut_off);
    grey(popup, gridcmd::Delete, cut_off);
    grey(popup, gridcmd::Copy, !selection && !editor_has_selection(editor));
    // Kind 2 leaves Paste to yygridcanpaste, kind 1 needs a writable editor in a writable grid,
    // and any other kind greys it.
    const std::int32_t kind = yygridcheckclipboard();
    const bool paste_off = kind == 2   ? yygridcanpaste(r.hGrid) == 0
                           : kind == 1 ? (!editor || read_only(editor) || grid_ro)
                                       : true;
    grey(popup, gridcmd::Paste, paste_off);
    // Unless iIgnoreDisabled is set, one disabled cell anywhere in the grid greys Sort.
    grey(popup, gridcmd::Sort, grid_ro || (check && any_disabled(*g, 0, g->nRows - 1)));
    const std::int32_t row = g->iCurrentRow;
    // Greyed when no allocated row lies below the current one, or the current row is the last used
    // row and rows may not be added; with 10 rows allocated and row 9 current it is always greyed.
    grey(popup, gridcmd::InsertAfter,
         grid_ro || (check && any_disabled(*g, row + 1, g->nRowsAllocated - 1)) || row >= g->nRowsAllocated - 1 ||
             (row == g->nRows - 1 && !r.bAddRows));
    // Insert Before and Delete Row look at disabled cells from the current row down to the last
    // allocated row.
    const bool rows_off = grid_ro || (check && any_disabled(*g, row, g->nRowsAllocated - 1));
    grey(popup, gridcmd::InsertBefore, rows_off);
    grey(popup, gridcmd::DeleteRow, rows_off);
    // Find Next needs the text of an earlier Find.
    grey(popup, gridcmd::FindNext, r.szFindText[0] == '\0');
}

// Unknown ids give nullptr, so the menu message goes on to the common procedure.
const char* builtin_prompt(std::int32_t id) {
    switch (id) {
    case gridcmd::FileMenu: return "Commands to Load and Save files";
    case gridcmd::EditMenu: return "Commands for Editing and Sorting cells";
    case gridcmd::SearchMenu: return "Commands for Searching and Navigation";
    case gridcmd::New: return "Clears the grid";
    case gridcmd::Open: return "Loads an existing grid";
    case gridcmd::Save: return "Saves the grid";
    case gridcmd::SaveAs: return "Saves the grid with a new name";
    case gridcmd::SaveHtml: return "Saves the grid as an HTML document";
    case gridcmd::Print: return "Prints the grid";
    case gridcmd::PrintSelection: return "Prints the selected cells";
    case gridcmd::GridExit: return "Closes the grid; prompts you to save changes";
    case gridcmd::Cut: return "Cuts the selected cells and places them on the clipboard";
    case gridcmd::Copy: return "Copies the selected cells and places them on the clipboard";
    case gridcmd::Paste: return "Inserts clipboard contents";
    case gridcmd::Delete: return "Clears the selected cells";
    case gridcmd::SelectAll: return "Selects the entire grid";
    case gridcmd::Sort: return "Sorts the rows of the grid";
    case gridcmd::InsertBefore: return "Inserts a row into the grid, before the current row";
    case gridcmd::InsertAfter: return "Inserts a row into the grid, after the current row";
    case gridcmd::DeleteRow: return "Deletes a row from the grid";
    case gridcmd::Find: return "Finds the specified string value";
    case gridcmd::FindNext: return "Repeats the last find";
    case gridcmd::GotoCell: return "Moves to the specified cell";
    case gridcmd::GotoRow: return "Moves to the specified row";
    case gridcmd::GotoColumn: return "Moves to the specified column";
    default: return nullptr;
    }
}

// A prompt of the menu: true when the grid window showed one.
bool menu_prompt(GridWindowData& r, std::uintptr_t wp, std::intptr_t lp) {
    // The high word holds the item's flags and the low word its id, or its position for a popup.
    const std::uint32_t flags = static_cast<std::uint32_t>(wp) >> 16;
    std::int32_t id = static_cast<std::int32_t>(wp & 0xFFFF);
    if (flags == OS_MENU_CLOSED) return false;
    // A popup is named by position, so its id is read from the menu handle passed in lp.
    if (flags & OS_MF_POPUP) id = os_get_menu_item_id(static_cast<OsMenu>(lp), id);
    // A prompt the program attached to the item comes before the built-in one.
    const std::string* attached = menu_item_prompt(r.hMenu, id);
    const char* text = attached ? attached->c_str() : builtin_prompt(id);
    if (!text) return false;
    // Written into the simple part, which the menu loop switched on when it began.
    os_send_message(r.hStatusBar, OSM_SB_SETTEXT, OS_SB_SIMPLEID | OS_SBT_NOBORDERS, reinterpret_cast<std::intptr_t>(text));
    return true;
}

// Hands the command on as a MsgMenu message, so the program sees the commands the window carried
// out and its own menu items.
void report(std::int32_t id, OsHandle frame) { yyinterpretmessage(MsgMenu, 0, static_cast<std::uintptr_t>(id), 0, frame); }

// A window that cannot save never prompts; otherwise only a prompt result of 1 lets New, Open or
// closing go on.
bool go_on(std::int32_t slot, GridWindowData& r, GridData& g) {
    if (!r.bCanSave) return true;
    std::int32_t result = 0;
    yygridwinsaveprompt(slot, g.bUnsaved, result, r.iFileType, r.bBackup, r.szFileName, r.szFilter);
    return result == 1;
}

void command(OsHandle frame, GridWindowData& r, std::int32_t id) {
    const std::int32_t slot = yygetwindowindex(frame);
    GridData* g = yygriddata(r.hGrid);
    // Without grid data only the program hears of the command.
    if (!g || !g->pColumns) return report(id, frame);
    const OsHandle editor = yyGridGetEditCell(*g);
    std::int32_t result = 0;
    switch (id) {
    case gridcmd::New:
        // A New that is not allowed or whose save prompt was declined returns without being
        // reported.
        if (!r.bCanNew || !go_on(slot, r, *g)) return;
        yyGridClear(r.hGrid, 0);
        r.szFileName[0] = '\0';
        yyGridTitle(frame);
        g->bUnsaved = g->bChanged = 0;
        return report(id, frame);
    case gridcmd::Open:
        if (!r.bCanOpen || !go_on(slot, r, *g)) return;
        yygridwinload(slot, 1, r.bAddRows, result, r.iFileType, r.szFileName, r.szFilter);
        if (result != 1) return;
        // The grid record is fetched again after the load and marked saved and unchanged.
        if ((g = yygriddata(r.hGrid))) g->bUnsaved = g->bChanged = 0;
        yyGridTitle(frame);
        return report(id, frame);
    case gridcmd::Save:
    case gridcmd::SaveAs:
        // Save uses mode 0 and Save As mode 1, each allowed by its own flag; only a result of 1
        // updates the title and clears bUnsaved.
        if (!(id == gridcmd::Save ? r.bCanSave : r.bCanSaveAs)) return;
        yygridwinsave(slot, id == gridcmd::Save ? 0 : 1, result, r.iFileType, r.bBackup, r.szFileName, r.szFilter);
        if (result != 1) return;
        yyGridTitle(frame);
        if ((g = yygriddata(r.hGrid))) g->bUnsaved = 0;
        return report(id, frame);
    case gridcmd::SaveHtml:
        if (!r.bCanSaveHtml) return;
        yygridwinsavehtml(slot, g->iSelFirstRow, g->iSelLastRow, g->iSelFirstColumn, g->iSelLastColumn, result,
                          r.bBackup, r.szFileName);
        if (result == 1) report(id, frame);
        return;
    case gridcmd::Print:
        // Printing covers every row and column; Print Selection passes the selection's bounds
        // instead.
        yygridwinprint(slot, 0, g->nRows - 1, 0, g->nColumns - 1, result);
        if (result == 1) report(id, frame);
        return;
    case gridcmd::PrintSelection:
        yygridwinprint(slot, g->iSelFirstRow, g->iSelLastRow, g->iSelFirstColumn, g->iSelLastColumn, result);
        if (result == 1) report(id, frame);
        return;
    case gridcmd::GridExit:
        // Goes through OSM_CLOSE, so exiting runs the same save prompt as closing the frame.
        os_send_message(frame, OSM_CLOSE, 0, 0);
        return;
    case gridcmd::Cut:
        if (g->iSelFirstRow != -1) {
            // The cells are cleared only when the copy to the clipboard worked.
            if (yygridclipcopy(r.hGrid)) yygridclipdelete(r.hGrid);
        } else if (editor) {
            os_send_message(editor, OSM_COPY, 0, 0);
            os_send_message(editor, OSM_CLEAR, 0, 0);
        }
        return;
    case gridcmd::Copy:
        if (g->iSelFirstRow != -1) yygridclipcopy(r.hGrid);
        else if (editor) os_send_message(editor, OSM_COPY, 0, 0);
        return;
    case gridcmd::Paste: {
        // Text on the clipboard goes into the cell editor, cells go into the grid; with any other
        // kind nothing happens.
        const std::int32_t kind = yygridcheckclipboard();
        if (kind == 1 && editor) os_send_message(editor, OSM_PASTE, 0, 0);
        else if (kind == 2) yygridclippaste(r.hGrid);
        return;
    }
    case gridcmd::Delete:
        if (g->iSelFirstRow != -1) yygridclipdelete(r.hGrid);
        else if (editor) os_send_message(editor, OSM_CLEAR, 0, 0);
        return;
    case gridcmd::SelectAll:
        yygridselectrange(r.hGrid, 0, g->nRows - 1, 0, g->nColumns - 1);
        return;
    case gridcmd::Sort:
        yygridwinsort(slot, r.bMoveRowLabels, result);
        if (result == 1) report(id, frame);
        return;
    case gridcmd::InsertBefore:
    case gridcmd::InsertAfter:
    case gridcmd::DeleteRow:
        // Row edits need bCanEditRows; once done they are reported and the grid is marked unsaved
        // and changed.
        if (!r.bCanEditRows) return;
        if (id == gridcmd::DeleteRow) yygridwindeleterow(slot, r.bMoveRowLabels, r.bAddRows);
        else yygridwininsertrow(slot, r.bMoveRowLabels, r.bAddRows, id == gridcmd::InsertAfter ? 1 : 0);
        report(id, frame);
        if ((g = yygriddata(r.hGrid))) g->bUnsaved = g->bChanged = 1;
        return;
    case gridcmd::Find:
    case gridcmd::FindNext:
        // Command 1 opens the find dialog and 2 repeats; the case, number and text choices stay in
        // the record for the next Find Next.
        if (r.bCanFind) yygridwinfind(slot, id == gridcmd::Find ? 1 : 2, r.bFindMatchCase, r.bFindNumbers, r.szFindText);
        return;
    case gridcmd::GotoCell:
    case gridcmd::GotoRow:
    case gridcmd::GotoColumn:
        // The target is the id's distance from GotoCell plus one, so GotoCell asks for target 1.
        yygridwingoto(slot, id - gridcmd::GotoCell + 1);
        return;
    default:
        // Ids the window does not know, such as the program's own menu items, go to the program.
        return report(id, frame);
    }
}

// Gives text for the tool bar buttons; an empty string for anything else lets the notification
// pass on.
const char* tooltip_text(std::uintptr_t id) {
    switch (id) {
    case gridcmd::New: return "New";
    case gridcmd::Open: return "Open";
    case gridcmd::Save: return "Save";
    case gridcmd::Print: return "Print";
    case gridcmd::Find: return "Find";
    case gridcmd::Cut: return "Cut";
    case gridcmd::Copy: return "Copy";
    case gridcmd::Paste: return "Paste";
    default: return "";
    }
}

void activate(OsHandle frame) {
    if (is_child(frame)) {
        const OsHandle parent = os_get_parent(frame);
        // Only a child frame whose parent's class atom is the client window's is raised, shown and
        // made active.
        if (parent && wtab.atomClient && os_window_class_atom(parent) == wtab.atomClient) {
            os_set_window_pos(frame, OS_HWND_TOP, 0, 0, 0, 0, OS_SWP_NOMOVE | OS_SWP_NOSIZE | OS_SWP_SHOWWINDOW);
            os_set_active_window(frame);
            // Walks up from the focus window; the focus is moved to the frame only when it is not
            // already somewhere inside it.
            OsHandle f = os_get_focus();
            while (f && f != frame) f = os_get_parent(f);
            if (!f) os_set_focus(frame);
        }
    }
    yytitlecolour(frame);
}

void closing(OsHandle frame, GridWindowData& r) {
    GridData* g = yygriddata(r.hGrid);
    const std::int32_t slot = yygetwindowindex(frame);
    // A declined save prompt keeps the window open.
    if (g && !go_on(slot, r, *g)) return;
    if (r.iMode != DialogModal) {
        // A grid window that is not modal is not destroyed here: the close goes to the program as
        // a MsgClose message.
        yyinterpretmessage(MsgClose, 0, 0, 0, frame);
        return;
    }
    r.bEndModal = 1;
    // A modal window's results are copied into grid_state before its frame is destroyed.
    grid_state.last_unsaved = g ? g->bUnsaved : 0;
    grid_state.last_changed = g ? g->bChanged : 0;
    grid_state.last_texts = {r.szFindText, r.szExtraText, r.szFileName};
    os_destroy_window(frame);
}

void destroyed(OsHandle frame, GridWindowData& r) {
    const std::int32_t slot = yygetwindowindex(frame);
    // Closing a semi-modeless window lowers the semi-modeless count (never below 0) and gives the
    // previous window, or the main window when there is none, back its dialogs, input, activation
    // and focus.
    if (r.iMode == DialogSemiModeless) {
        if (dlgtab.nSemi > 0) --dlgtab.nSemi;
        const OsHandle back = valid_slot(slot) && wtab.hPrevious[ix(slot)] ? wtab.hPrevious[ix(slot)] : wtab.wWindow[0];
        if (back) {
            yyEnableDialogs(back, true);
            os_enable_window(back, true);
            os_set_active_window(back);
            os_set_focus(back);
        }
    }
    if (r.hGridAccel) os_destroy_accelerators(r.hGridAccel);
    if (r.hUserAccel) os_destroy_accelerators(r.hUserAccel);
    // Zeroed so the handles are not destroyed a second time.
    r.hGridAccel = r.hUserAccel = 0;
    if (valid_slot(slot)) yyClearMenuPrompt(wtab.hMenuRoot[ix(slot)], slot);
    // A modal window also gives up its slot's drawing context, the slots of top-level windows
    // under it, its menu and its own slot, and hands the current window back to the main window
    // when it was current.
    if (r.iMode == DialogModal && valid_slot(slot)) {
        yyreleaseslotdc(slot);
        // Top-level windows it owns are forgotten with it.
        for (std::int32_t s = 1; s <= MaxChildWindows; ++s) {
            const OsHandle f = wtab.wWindow[ix(s)];
            if (s == slot || !f || is_child(f)) continue;
            for (OsHandle o = os_get_parent(f); o; o = os_get_parent(o))
                if (o == frame) {
                    yyclearslot(s);
                    break;
                }
        }
        if (wtab.hWinCur == frame || wtab.wIndex == slot) {
            wtab.hWinCur = wtab.wWindow[0];
            wtab.wIndex = 0;
        }
        // Its menu goes with it here: the slot is forgotten before the frame
        // procedure would release it.
        if (wtab.hMenuRoot[ix(slot)]) os_destroy_menu(wtab.hMenuRoot[ix(slot)]);
        yyclearslot(slot);
    }
    // No dialog owns the grid copy: its record goes with it.
    if (r.hGrid) grid_release_record(r.hGrid);
    // With the user data cleared, yygridwindata finds no record, so later messages go straight to
    // the common procedure.
    os_set_window_user(frame, 0);
    // While yygridedit2's modal loop runs, that loop frees the record instead.
    if (!r.bInModalLoop) delete &r;
}

}  // namespace

// Frames without a grid record go straight on; the comparison with 0 keeps GM_CELLCHANGE from
// matching while it is unset.
std::intptr_t yyGridWindowWndProc(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    GridWindowData* r = yygridwindata(frame);
    if (!r) return pass_on(frame, msg, wp, lp);
    if (msg != 0 && msg == grid_state.GM_CELLCHANGE) {
        cell_changed(frame, *r, lp);
        return 0;
    }
    switch (msg) {
    case OSM_SETFONT:
        // Every grid window shares one font; the message still goes on to the common procedure.
        grid_window_choices.font = static_cast<OsHandle>(wp);
        return pass_on(frame, msg, wp, lp);
    case OSM_GETFONT:
        return grid_window_choices.font;
    case OSM_SIZE:
        layout(frame, *r, wp);
        return 0;
    case OSM_GETMINMAXINFO:
        if (lp) min_max(frame, *r, *reinterpret_cast<OsMinMaxInfo*>(lp));
        return 0;
    case OSM_INITMENUPOPUP:
        // Every popup gets its items' states; the Edit menu's message ends here, the others go on.
        menu_states(*r, static_cast<OsHandle>(wp));
        if (static_cast<OsHandle>(wp) == r->hEditMenu) return 0;
        break;
    case OSM_ENTERMENULOOP:
        if (r->hStatusBar) {
            // The status bar switches to its single simple part, cleared, while a menu is open;
            // leaving the menu loop restores its parts and clears hWinMenuClick.
            os_send_message(r->hStatusBar, OSM_SB_SETTEXT, OS_SB_SIMPLEID, reinterpret_cast<std::intptr_t>(""));
            os_send_message(r->hStatusBar, OSM_SB_SIMPLE, 1, 0);
        }
        break;
    case OSM_EXITMENULOOP:
        if (r->hStatusBar) os_send_message(r->hStatusBar, OSM_SB_SIMPLE, 0, 0);
        wmsg.hWinMenuClick = 0;
        break;
    case OSM_MENUSELECT:
        if (r->hStatusBar && menu_prompt(*r, wp, lp)) return 0;
        break;
    case OSM_COMMAND: {
        // Codes 0 and 1 are commands from menus and accelerators; higher codes are control
        // notifications and pass on.
        const std::uint32_t code = os_hiword(wp);
        if (code > 1) break;
        command(frame, *r, os_loword(wp));
        return 0;
    }
    case OSM_NOTIFY: {
        auto* hdr = reinterpret_cast<OsNotifyHeader*>(lp);
        if (!hdr) break;
        if (hdr->code == OS_TTN_NEEDTEXT) {
            // Tooltip text is given only to this window's own tooltips, and only when the id has
            // text.
            if (!r->hTooltips || hdr->from != r->hTooltips) break;
            auto* tt = reinterpret_cast<OsToolTipText*>(lp);
            std::snprintf(tt->text, sizeof tt->text, "%s", tooltip_text(hdr->id));
            if (tt->text[0]) return 0;
            break;
        }
        if (hdr->code == OS_UDN_DELTAPOS) {
            // A cell editor's spin button steps as the dialog fields do.
            const auto buddy = static_cast<OsHandle>(os_send_message(hdr->from, UDM_GETBUDDY, 0, 0));
            if (!yyisspinfield(buddy)) break;
            return yyspinchange(frame, lp);
        }
        break;
    }
    case OSM_MOUSEACTIVATE:
        activate(frame);
        return 0;
    case OSM_PARENTNOTIFY: {
        const std::uint32_t event = os_loword(wp);
        // A mouse click in a child control activates the frame as a click on the frame would.
        if (event == OSM_LBUTTONDOWN || event == OSM_MBUTTONDOWN || event == OSM_RBUTTONDOWN) activate(frame);
        return 0;
    }
    case OSM_SETFOCUS:
        // The frame becomes the current window, no dialog stays current, and the focus is handed
        // on to the grid.
        wtab.hWinCur = frame;
        dlgtab.hDlgCur = 0;
        if (r->hGrid) os_set_focus(r->hGrid);
        return 0;
    case OSM_CLOSE:
        closing(frame, *r);
        return 0;
    case OSM_DESTROY:
        destroyed(frame, *r);
        return pass_on(frame, msg, wp, lp);
    default:
        break;
    }
    return pass_on(frame, msg, wp, lp);
}

// Works on the current slot's frame. Each side at least as large as the full content is shrunk to
// fit it exactly, and smaller sides are left alone: an 800x300 frame needing 600x500 becomes
// 600x300. When neither side is large enough nothing changes.
void yyGridWinSize(GridWindowData& r) {
    GridData* g = yygriddata(r.hGrid);
    const std::int32_t slot = wtab.wIndex;
    if (!g || !g->pColumns || !valid_slot(slot)) return;
    const OsHandle frame = wtab.wWindow[ix(slot)];
    const Content c = content(*g);
    const OsPoint need = frame_size(frame, r, *g, c.w, c.h);
    OsRect fr;
    os_get_window_rect(frame, fr);
    std::int32_t w = fr.width(), h = fr.height();
    const bool wide = w >= need.x, tall = h >= need.y;
    if (wide && tall) {
        w = need.x;
        h = need.y;
    } else if (wide) {
        w = need.x;
    } else if (tall) {
        h = need.y;
    } else {
        return;
    }
    os_set_window_pos(frame, 0, 0, 0, w, h, OS_SWP_NOMOVE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
}
