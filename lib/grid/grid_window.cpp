// Turning a child window into a grid window: the record, menus, tool bar,
// status bar, a copy of the dialog's grid field in the frame, the modal
// loop, the title, and what the window layer asks of a grid window (its
// keys and its release).
#include "lib/grid/grid_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "lib/dialog/dialog.h"
#include "lib/dialog/fieldrec.h"
#include "lib/grid/conversion.h"
#include "lib/grid/fixed_text.h"
#include "lib/grid/grid_p.h"
#include "lib/grid/window_kinds.h"
#include "lib/window/errors.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/splitwin.h"
#include "lib/window/text.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_gridpaint.h"
#include "platform/application/os_menu.h"
#include "platform/system/os_resource.h"
#include "platform/drawing/os_stdimages.h"
#include "platform/application/os_window.h"

// The HTML export and Sort dialogs start from these choices and write them back when confirmed.
// One instance serves every grid window, so a choice made in one window is what the next window's
// dialog opens with.
GridWindowChoices grid_window_choices;
// Assigning a value-initialised record puts every choice back to its default in one step.
void reset_grid_window_choices() { grid_window_choices = GridWindowChoices{}; }

namespace {

// A frame counts as a child when its style carries the child bit.
bool is_child(OsHandle w) { return (os_get_style(w) & OS_WS_CHILD) != 0; }

// Position -1 appends the item at the end of the popup.
void add_item(OsMenu m, std::int32_t id, const char* text) { os_insert_menu_item(m, -1, id, text); }
// In this file, an item with id 0 and empty text is how a separator is appended.
void add_separator(OsMenu m) { os_insert_menu_item(m, -1, 0, ""); }

// Builds the File, Edit and Search popups from the record's capability flags, so take_flags must
// have run first. The keyed helper adds a shortcut to a label only when the grid accelerator table
// loaded, so those labels never promise a key that nothing translates.
void build_popups(GridWindowData& r) {
    const bool keys = r.hGridAccel != 0;
    const auto keyed = [keys](const char* with, const char* without) { return keys ? with : without; };
    r.hFileMenu = os_create_popup_menu();
    r.hEditMenu = os_create_popup_menu();
    r.hSearchMenu = os_create_popup_menu();
    const OsMenu f = r.hFileMenu, e = r.hEditMenu, s = r.hSearchMenu;
    if (r.bCanNew) add_item(f, gridcmd::New, keyed("&New\tCtrl+N", "&New"));
    if (r.bCanOpen) add_item(f, gridcmd::Open, keyed("&Open\tCtrl+O", "&Open"));
    if (r.bCanSave) add_item(f, gridcmd::Save, keyed("&Save\tCtrl+S", "&Save"));
    if (r.bCanSaveAs) add_item(f, gridcmd::SaveAs, keyed("Save &As\tF12", "Save &As"));
    if (r.bCanSaveHtml) add_item(f, gridcmd::SaveHtml, "Save As &HTML");
    // The separator follows the file group only when at least one of its items was added, so Exit
    // is never preceded by a lone separator.
    if (r.bCanNew || r.bCanOpen || r.bCanSave || r.bCanSaveAs || r.bCanSaveHtml) add_separator(f);
    if (r.bCanPrint) {
        add_item(f, gridcmd::Print, keyed("&Print\tCtrl+P", "&Print"));
        add_item(f, gridcmd::PrintSelection, "Prin&t Selection");
        add_separator(f);
    }
    add_item(f, gridcmd::GridExit, "E&xit");
    // Read-only windows lose Cut, Paste, Delete and Sort; Copy and Select All stay in every
    // window.
    if (!r.bReadOnly) add_item(e, gridcmd::Cut, "Cu&t\tCtrl+X");
    add_item(e, gridcmd::Copy, "&Copy\tCtrl+C");
    if (!r.bReadOnly) {
        add_item(e, gridcmd::Paste, "&Paste\tCtrl+V");
        add_item(e, gridcmd::Delete, "&Delete\tDel");
    }
    add_separator(e);
    add_item(e, gridcmd::SelectAll, "Select &All");
    if (!r.bReadOnly) {
        add_separator(e);
        add_item(e, gridcmd::Sort, "&Sort");
    }
    // Row editing is off for read-only windows as well, because take_flags clears bCanEditRows for
    // them.
    if (r.bCanEditRows) {
        add_item(e, gridcmd::InsertBefore, "&Insert Row Before Current\tCtrl+I");
        add_item(e, gridcmd::InsertAfter, "&Insert Row After Current\tCtrl+Shift+I");
        add_item(e, gridcmd::DeleteRow, "D&elete Row\tCtrl+E");
    }
    // Goto Cell, Row and Column are always present; Find and Find Next come before them only when
    // finding is allowed.
    if (r.bCanFind) {
        add_item(s, gridcmd::Find, keyed("&Find\tCtrl+F", "&Find"));
        add_item(s, gridcmd::FindNext, keyed("Find &Next\tF3", "Find &Next"));
        add_separator(s);
    }
    add_item(s, gridcmd::GotoCell, "&Goto Cell");
    add_item(s, gridcmd::GotoRow, "Goto Ro&w");
    add_item(s, gridcmd::GotoColumn, "Goto &Column");
}

// Makes a tool bar with id 1001 in the frame. When creation fails it returns with hGridToolbar at
// 0, which the release code checks before destroying. The button structure size is sent before any
// image or button is added, and then the standard small colour images are loaded.
void make_toolbar(OsHandle frame, GridWindowData& r) {
    r.hGridToolbar = os_create_window(0, "ToolbarWindow32", "",
                                      OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_CLIPSIBLINGS | OS_TBSTYLE_TOOLTIPS, 0, 0, 100,
                                      27, frame, 0, 1001);
    if (!r.hGridToolbar) return;
    os_send_message(r.hGridToolbar, OSM_TB_BUTTONSTRUCTSIZE, sizeof(OsTbButton), 0);
    os_send_message(r.hGridToolbar, OSM_TB_SETBITMAPSIZE, 0, os_make_lparam(16, 15));
    os_send_message(r.hGridToolbar, OSM_TB_SETBUTTONSIZE, 0, os_make_lparam(22, 21));
    const OsTbAddBitmap std_small{OS_HINST_COMMCTRL, OS_IDB_STD_SMALL_COLOR};
    os_send_message(r.hGridToolbar, OSM_TB_ADDBITMAP, 11, reinterpret_cast<std::intptr_t>(&std_small));
    std::vector<OsTbButton> b;
    // Each button is enabled from the start and is identified by the same command id as its menu
    // item.
    const auto button = [&b](std::int32_t image, std::int32_t command) {
        b.push_back({image, command, OS_TBSTATE_ENABLED, OS_TBSTYLE_BUTTON});
    };
    const auto separator = [&b] { b.push_back({0, 0, OS_TBSTATE_ENABLED, OS_TBSTYLE_SEP}); };
    if (r.bCanNew) button(OS_STD_FILENEW, gridcmd::New);
    if (r.bCanOpen) button(OS_STD_FILEOPEN, gridcmd::Open);
    if (r.bCanSave) button(OS_STD_FILESAVE, gridcmd::Save);
    // As in the File menu, the separator after the file buttons appears only when at least one of
    // them was added.
    if (r.bCanNew || r.bCanOpen || r.bCanSave) separator();
    if (r.bCanPrint) {
        button(OS_STD_PRINT, gridcmd::Print);
        separator();
    }
    if (r.bCanFind) {
        button(OS_STD_FIND, gridcmd::Find);
        separator();
    }
    if (!r.bReadOnly) button(OS_STD_CUT, gridcmd::Cut);
    button(OS_STD_COPY, gridcmd::Copy);
    if (!r.bReadOnly) button(OS_STD_PASTE, gridcmd::Paste);
    // All buttons go in with one message, and auto-size then fits the bar to the frame.
    os_send_message(r.hGridToolbar, OSM_TB_ADDBUTTONS, b.size(), reinterpret_cast<std::intptr_t>(b.data()));
    os_send_message(r.hGridToolbar, OSM_TB_AUTOSIZE, 0, 0);
    // The tool bar's tooltip window is kept in the record.
    r.hTooltips = static_cast<OsHandle>(os_send_message(r.hGridToolbar, OSM_TB_GETTOOLTIPS, 0, 0));
}

// The part index and the drawing style share the message's first parameter, combined with a
// bitwise OR.
void set_status(OsHandle bar, std::int32_t part, std::uint32_t style, const char* text) {
    os_send_message(bar, OSM_SB_SETTEXT, static_cast<std::uintptr_t>(part) | style, reinterpret_cast<std::intptr_t>(text));
}

// Reuses the slot's message line, if it has one, as the grid's status bar. Each edge is the right
// end of a part, and -1 runs the last part to the frame's edge. A frame without a caption gets a
// fifth part, because yyGridTitle writes the file name into part 4 there instead of into a title.
void setup_status(OsHandle frame, GridWindowData& r) {
    if (!r.hStatusBar) return;
    const bool caption = (os_get_style(frame) & OS_WS_CAPTION) == OS_WS_CAPTION;
    const std::int32_t edges[5] = {30, 90, 140, 200, -1};
    os_send_message(r.hStatusBar, OSM_SB_SETPARTS, caption ? 4 : 5, reinterpret_cast<std::intptr_t>(edges));
    set_status(r.hStatusBar, 0, OS_SBT_NOBORDERS, "Row");
    // Parts 1 and 3 hold the current row and column, which both start at 1.
    set_status(r.hStatusBar, 1, 0, "\t\t1");
    set_status(r.hStatusBar, 2, OS_SBT_NOBORDERS, "\tColumn");
    set_status(r.hStatusBar, 3, 0, "\t\t1");
}

// A font like the one the field is drawn in: its own, or, when it has none,
// the font a device context starts with. The window always has one of its
// own so: the font value is shared by all grid windows, and a window left
// without would answer another window's font.
OsHandle copy_font(OsHandle field) {
    // The field's own font is used first, and the system stock font when the field has none; when
    // neither gives a font description, 0 is returned and the frame keeps its font.
    auto font = static_cast<OsHandle>(os_send_message(field, OSM_GETFONT, 0, 0));
    if (!font) font = os_get_stock_object(OS_SYSTEM_FONT);
    OsLogFont lf;
    if (!font || !os_get_font_logfont(font, lf)) return 0;
    // The face name is cut to 32 characters before a font is made from it.
    if (lf.face.size() > 32) lf.face.resize(32);
    lf.out_precision = OS_OUT_TT_PRECIS;
    // Zero escapement and orientation keep the copied font's text horizontal.
    lf.escapement = lf.orientation = 0;
    return os_create_font(lf);
}

// The in-place editor control of one column, made after the field's own.
OsHandle copy_column_control(OsHandle area, OsHandle from, std::int32_t type, OsHandle font) {
    // The copy gets a border, and the visible and disabled bits are removed, so every editor
    // starts hidden and enabled.
    OsRect fr;
    os_get_window_rect(from, fr);
    std::int32_t w = fr.width(), h = fr.height();
    FieldRecord* ff = yyfieldrecord(from);
    std::uint32_t style = (os_get_style(from) | OS_WS_BORDER) & ~(OS_WS_VISIBLE | OS_WS_DISABLED);
    // The width grows to reach the right edge of the field's up-down buddy. For example, a field
    // spanning 10 to 70 (width 60) with a buddy ending at 86 gives a width of 86 - 10 = 76.
    if (ff && ff->buddy) {
        OsRect br;
        os_get_window_rect(ff->buddy, br);
        w = std::max(w, br.right - fr.left);
    }
    // A menu cell's height reaches down to the bottom of the field's dropped list, so the copy's
    // list opens as tall as the field's, with a vertical scroll bar added.
    if (type == GridMenu) {
        OsRect dr;
        if (os_send_message(from, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<std::intptr_t>(&dr))) h = dr.bottom - fr.top;
        style |= OS_WS_VSCROLL;
    }
    // Only check-box editors keep the field's caption.
    const std::string caption = type == GridCheckBox ? os_get_window_text(from) : std::string();
    // The editor is made at 0,0 inside the cell area with id -1, and only its size is copied here.
    const OsHandle c =
        os_create_window(os_get_ex_style(from), os_get_class_name(from), caption, style, 0, 0, w, h, area, 0, -1);
    if (!c) return 0;
    if (font) os_send_message(c, OSM_SETFONT, static_cast<std::uintptr_t>(font), 0);
    FieldRecord* cf = yyfieldrecord(c);
    // A record is made for the copy when its class did not attach one.
    if (!cf) cf = grid_new_record(c);
    if (ff) {
        // The text limit is copied only for cell types up to GridDouble, and a negative limit
        // becomes 0.
        if (type <= GridDouble) os_send_message(c, EM_LIMITTEXT, static_cast<std::uintptr_t>(std::max(0, ff->text_limit)), 0);
        grid_copy_input_settings(*cf, *ff);
        if (ff->buddy && cf->buddy) {
            // The up-down steps faster as it is held, as the field's does.
            OsUpDownAccel steps[2];
            // At most two acceleration steps are read and passed on, and none are set when the
            // field's buddy reports no steps.
            const auto n = os_send_message(ff->buddy, UDM_GETACCEL, 2, reinterpret_cast<std::intptr_t>(steps));
            if (n > 0)
                os_send_message(cf->buddy, UDM_SETACCEL, static_cast<std::uintptr_t>(std::min<std::intptr_t>(n, 2)),
                                reinterpret_cast<std::intptr_t>(steps));
        }
        cf->text_colour = ff->text_colour;
        cf->background_colour = ff->background_colour;
        // The copy's buddy is hidden when the source field itself is not visible.
        if (ff->buddy && cf->buddy && !os_is_window_visible(from)) os_show_window(cf->buddy, OS_SW_HIDE);
    }
    cf->defined = 0;
    if (type == GridMenu) {
        // The combo box is emptied first, so it ends up holding exactly the field's options.
        os_send_message(c, CB_RESETCONTENT, 0, 0);
        grid_copy_options(from, c);
    }
    return c;
}

// The frame's grid: a copy of the field with private cells, editors,
// headers and labels. 0 when it cannot be made.
OsHandle copy_grid(OsHandle frame, OsHandle field, const OsRect& place) {
    // Only a field with grid data and column storage can be copied; anything else gives 0, which
    // place_grid stores as the window's grid.
    GridData* o = yygriddata(field);
    if (!o || !o->pColumns) return 0;
    const std::uint32_t style =
        (os_get_style(field) | OS_WS_CHILD | OS_WS_VISIBLE | GS_NOFITHEIGHT | GS_ENTERDOWN | GS_TABCELLS);
    const OsHandle grid = os_create_window(OS_WS_EX_CLIENTEDGE, "QDXGRID", "", style, place.left, place.top,
                                           place.width(), place.height(), frame, 0, 1002);
    GridData* n = yygriddata(grid);
    // When the grid class attached no grid data, the half-made window is destroyed so that nothing
    // is left behind in the frame.
    if (!n) {
        if (grid) os_destroy_window(grid);
        return 0;
    }
    if (FieldRecord* of = yyfieldrecord(field)) {
        FieldRecord* nf = yyfieldrecord(grid);
        if (!nf) nf = grid_new_record(grid);
        grid_copy_record(*nf, *of);
    }
    grid_copy_setup(*n, *o);
    n->nRows = o->nRows;
    // The columns and row labels are fresh objects copied from the field's, so edits in the window
    // never reach the dialog's grid.
    n->pColumns = std::make_shared<GridColumns>(*o->pColumns);
    n->pRowLabels = o->pRowLabels ? std::make_shared<GridLabels>(*o->pRowLabels) : nullptr;
    // The copy starts at the top-left cell, and selection bounds of -1 mean it has no selection.
    n->iCurrentColumn = n->iCurrentRow = n->iFirstColumn = n->iTopRow = 0;
    n->iSelFirstRow = n->iSelLastRow = n->iSelFirstColumn = n->iSelLastColumn = -1;

    n->hCellArea = grid_make_cell_area(grid, *n, 0, OS_WS_CHILD | OS_WS_VISIBLE, -1);
    OsRect area;
    os_get_client_rect(n->hCellArea, area);
    // Rows are counted in steps of one less than the row height. For example, with a cell area 200
    // high and rows 21 high, the step is 20 and (200 - 21) / 20 + 1 = 9 rows are visible.
    const std::int32_t step = std::max(1, n->nRowHeight - 1);
    n->nVisibleRows = std::max(0, (area.height() - n->nRowHeight) / step + 1);
    // There is one header slot beyond the visible rows, but never more slots than there are rows:
    // 9 visible rows and 5 rows give 5 slots.
    n->nRowHeaderSlots = n->nRowHeaders = std::min(n->nRows, n->nVisibleRows + 1);
    if ((style & GS_ROWHEADERS) && n->pRowLabels) {
        n->phRowHeaders.assign(static_cast<std::size_t>(std::max(0, n->nRowHeaderSlots)), 0);
        for (std::int32_t i = 0; i < n->nRowHeaderSlots; ++i) {
            const OsHandle h = grid_make_row_header(grid, *n, i);
            n->phRowHeaders[static_cast<std::size_t>(i)] = h;
            // Slots beyond the end of the label list get an empty label.
            const std::string label = static_cast<std::size_t>(i) < n->pRowLabels->size()
                                          ? (*n->pRowLabels)[static_cast<std::size_t>(i)]
                                          : std::string();
            if (h) grid_insert_header_item(h, 0, n->nRowLabelWidth + 1, label, HDF_STRING);
        }
    }
    for (std::int32_t l = 0; l < n->nColumns; ++l) {
        GridColumn& c = n->column(l);
        // Each column's editor is made from the matching control of the field's column, in the new
        // cell area and with the copy's font.
        c.hControl = copy_column_control(n->hCellArea, o->column(l).hControl, c.iType, n->hFont);
    }
    // The column header is copied only when the style asks for one and both grids actually have
    // one.
    if ((style & GS_COLUMNHEADER) && o->hColumnHeader && n->hColumnHeader) grid_copy_column_header(*o, *n, true);
    return grid;
}

}  // namespace

// The frame's special record is taken as a grid window only when its first integer names the grid
// kind; any other record gives null.
GridWindowData* yygridwindata(OsHandle frame) {
    std::int32_t* r = frame ? yyspecialrecord(frame) : nullptr;
    return r && r[0] == WindowKindGrid ? reinterpret_cast<GridWindowData*>(r) : nullptr;
}

// Only the text and number edit classes count as an edit cell, so a menu or check-box editor gives
// 0.
OsHandle yyGridGetEditCell(const GridData& g) {
    if (!g.hEditor) return 0;
    for (const char* n : {"EDIT", "INTEGEREDIT", "INTEGERSPIN", "REALEDIT", "REALSPIN", "DOUBLEEDIT", "DOUBLESPIN"})
        if (grid_atom_is(g.hEditor, n)) return g.hEditor;
    return 0;
}

// A framed window's title is its base title followed by the file name, so "Prices" with "a.csv"
// reads "Prices - [a.csv]". A window without a caption shows the name in status part 4 instead.
void yyGridTitle(OsHandle frame) {
    GridWindowData* r = yygridwindata(frame);
    if (!r) return;
    if ((os_get_style(frame) & OS_WS_CAPTION) == OS_WS_CAPTION) {
        std::string t(r->szBaseTitle, strnlen(r->szBaseTitle, 1023));
        if (r->szFileName[0]) t += std::string(" - [") + r->szFileName + "]";
        os_set_window_text(frame, t);
    } else if (r->hStatusBar) {
        set_status(r->hStatusBar, 4, 0, r->szFileName);
    }
}

namespace {

// Why the current window cannot become a grid window (0 when it can), and
// the dialog's grid field it would copy. Nothing has changed yet.
std::int32_t conversion_refusal(std::int32_t slot, std::int32_t field, OsHandle& source) {
    // The checks run in order and the first one that fails is the answer; slot 0 is the root
    // window.
    if (slot == 0 || !valid_slot(slot) || !wtab.wWindow[ix(slot)]) return GridWindowIsRoot;
    if (yyspecialrecord(wtab.wWindow[ix(slot)])) return GridWindowConverted;
    const OsHandle client = wtab.hClient[ix(slot)];
    // Only an empty client can be hidden behind the grid.
    if (client && !os_child_windows(client).empty()) return GridWindowHasChildren;
    const OsHandle dialog = yycurrentdialog();
    // The field is looked up in the current dialog, so the dialog holding the grid must be current
    // when WGridEdit is called.
    source = dialog ? os_get_dlg_item(dialog, field) : 0;
    if (!source || !yygriddata(source) || !yygriddata(source)->pColumns) return GridWindowNoField;
    return GridWindowDone;
}

// A child frame runs modeless (a modal one's snapshots of the other windows
// taken back), and one inside its parent has no menu of the program's.
void settle_child_mode(OsHandle frame, std::int32_t slot, std::int32_t& mode, std::int32_t menu_id,
                       std::int32_t& status) {
    // Only child frames are changed here. A modal child has its snapshots of the other windows
    // given back, is switched to modeless, and is reported through status.
    if (!is_child(frame)) return;
    if (mode != DialogModeless) {
        if (mode == DialogModal) {
            std::int32_t s = 0;
            yygetwindowbitmap(0, slot, s);
        }
        status = GridWindowModeInside;
        mode = DialogModeless;
    }
    // The menu warning overwrites the mode warning when both apply.
    if (menu_id != 0 && inside_parent(frame)) status = GridWindowMenuInside;
}

// The commands a window offers, from the flags and the field's read-only style.
void take_flags(GridWindowData& r, std::int32_t flags, bool read_only) {
    // Each command is on unless its GWF flag removes it, and the editing commands also need a
    // writable field. Save As and Save As HTML also need Save, so GWF_NOSAVE alone removes all
    // three. Open ignores read-only.
    r.bReadOnly = read_only ? 1 : 0;
    r.bCanOpen = (flags & GWF_NONEWOPEN) ? 0 : 1;
    r.bCanNew = (flags & GWF_NONEWOPEN) ? 0 : !read_only;
    r.bCanSave = (flags & GWF_NOSAVE) ? 0 : !read_only;
    r.bCanSaveAs = (flags & GWF_NOSAVEAS) ? 0 : (r.bCanSave && !read_only);
    r.bCanSaveHtml = (flags & GWF_NOHTML) ? 0 : (r.bCanSave && !read_only);
    r.bCanPrint = (flags & GWF_NOPRINT) ? 0 : 1;
    r.bCanFind = (flags & GWF_NOFIND) ? 0 : 1;
    r.bCanEditRows = (flags & GWF_NOROWEDIT) ? 0 : !read_only;
    r.bMoveRowLabels = (flags & GWF_MOVELABELS) ? 1 : 0;
    r.bAddRows = (flags & GWF_ADDROWS) ? 1 : 0;
    r.bBackup = (flags & GWF_BACKUP) ? 1 : 0;
    // This field keeps the flag bit itself rather than 0 or 1.
    r.iIgnoreDisabled = flags & GWF_IGNOREDISABLED;
}

// The File, Edit and Search menus, after the program's own menu when it
// names one (a modal window takes none); the slot's old menu and keys go.
void install_menus(OsHandle frame, std::int32_t slot, GridWindowData& r, std::int32_t menu_id, std::int32_t mode,
                   std::int32_t& status) {
    // A modal window with a menu id only gets a warning. A menu that fails to load gives a warning
    // too, and the grid popups then go on a new empty bar.
    build_popups(r);
    OsMenu menu = 0;
    if (menu_id != 0) {
        if (mode == DialogModal) {
            status = GridWindowModalMenu;
        } else {
            menu = yymnload(menu_id);
            if (menu) yymenuloadrc(menu, menu_id);
            else status = GridWindowNoMenu;
        }
    }
    if (!menu) menu = os_create_menu();
    // The grid popups take the first three places, ahead of any of the program's items.
    os_insert_menu_popup(menu, 0, gridcmd::FileMenu, "&File", r.hFileMenu);
    os_insert_menu_popup(menu, 1, gridcmd::EditMenu, "&Edit", r.hEditMenu);
    os_insert_menu_popup(menu, 2, gridcmd::SearchMenu, "&Search", r.hSearchMenu);
    os_set_menu(frame, menu);
    // The slot's old bar is destroyed only after the new one is set on the frame, and its prompts
    // are cleared first.
    if (const OsHandle old = wtab.hMenuRoot[ix(slot)]) {
        yyClearMenuPrompt(old, slot);
        os_destroy_menu(old);
    }
    // The slot's key table goes, because a grid window's keys are handled by yygridwinkeyboard
    // from the record's own tables.
    os_destroy_accelerators(wtab.hAccel[ix(slot)]);
    wtab.hAccel[ix(slot)] = 0;
    wtab.hQDXMenuString[ix(slot)] = 0;
    r.hMenu = menu;
    wtab.hMenuRoot[ix(slot)] = menu;
}

// The window's tool bar and status bar, its procedure and font, and the
// copy of the field filling its client.
void place_grid(OsHandle frame, std::int32_t slot, GridWindowData& r, std::int32_t flags, OsHandle source) {
    // The order matters: the window procedure must be in place before the grid is made, and the
    // final size message lets it lay the grid out among the bars.
    if (!(flags & GWF_NOTOOLBAR)) make_toolbar(frame, r);
    setup_status(frame, r);
    yyRestackToolbars(slot);
    // The frame answers as a grid window from here on (the grid asks it
    // for the font as it is made).
    os_set_window_proc(frame, yyGridWindowWndProc);
    // The frame gets the copied font, if one could be made, before the grid is created.
    if (const OsHandle font = copy_font(source)) os_send_message(frame, OSM_SETFONT, static_cast<std::uintptr_t>(font), 0);
    OsRect cr;
    os_get_client_rect(frame, cr);
    r.hGrid = copy_grid(frame, source, cr);
    os_send_message(frame, OSM_SIZE, os_is_zoomed(frame) ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED, 0);
}

// Loads the file a conversion names (trailing blanks cut); the title
// shows it once it has loaded.
void load_named_file(OsHandle frame, std::int32_t slot, GridWindowData& r, std::string_view file_name) {
    // A name that trims to nothing loads no file and leaves the title as it is.
    const std::string_view given = txt_arg(file_name);
    if (given.empty()) return;
    // A name longer than the record holds is not loaded: cut, it names
    // another file, and Save would write over that one.
    if (given.size() >= sizeof r.szFileName) {
        // The refusal is reported the same way as a file that cannot be opened.
        WMessageBox(BoxOk, IconExclamation, AnswerOk, "Error opening file", "File Error");
        return;
    }
    std::int32_t result = 0;
    char name[260] = {};
    copy_to_buffer(name, given);
    // Mode 0 loads straight from the name without showing a file dialog.
    yygridwinload(slot, 0, r.bAddRows, result, r.iFileType, name, r.szFilter);
    // Only a successful load records the name, so a failed load leaves the file name empty and the
    // title without one.
    if (result == 1) {
        copy_to_buffer(r.szFileName, name);
        yyGridTitle(frame);
    }
}

// The grid made: scroll ranges, the hidden client sized as it, labels,
// title and file, and the current cell's editor.
void start_grid(OsHandle frame, std::int32_t slot, OsHandle client, GridWindowData& r, std::string_view file_name) {
    GridData* g = yygriddata(r.hGrid);
    if (!g) return;
    os_send_message(r.hGrid, GM_SCROLLRANGES, 0, 0);
    if (client) {
        OsRect gr;
        os_get_window_rect(r.hGrid, gr);
        // The hidden client is resized to match the grid.
        os_set_window_pos(client, 0, 0, 0, gr.width(), gr.height(), OS_SWP_NOMOVE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
    }
    yyGridWinSize(r);
    yyGridUpdateRowLabels(r.hGrid);
    // The base title is the frame's text at conversion, at most 1023 characters.
    copy_to_buffer(r.szBaseTitle, os_get_window_text(frame).substr(0, 1023));
    // The name is cleared before the load, so a stale name is never shown or saved to.
    r.szFileName[0] = '\0';
    load_named_file(frame, slot, r, file_name);
    // The current cell gets its editor only when the grid is enabled and has none yet.
    if (!(os_get_style(r.hGrid) & OS_WS_DISABLED) && !g->hEditor) yyGridCreateCurrent(r.hGrid);
}

}  // namespace

// A refusal returns before anything changes. After it, the warnings from settle_child_mode and
// install_menus do not stop the conversion; the last one set stays in status.
void yygridedit(std::int32_t& status, std::int32_t field, std::int32_t& mode, std::int32_t menu_id,
                std::int32_t flags, std::int32_t file_type, std::string_view file_name, std::string_view filter) {
    const std::int32_t slot = wtab.wIndex;
    OsHandle source = 0;
    if (const std::int32_t refusal = conversion_refusal(slot, field, source)) {
        status = refusal;
        return;
    }
    const OsHandle frame = wtab.wWindow[ix(slot)];
    const OsHandle client = wtab.hClient[ix(slot)];
    // Whether the frame sits inside its parent is read before anything changes.
    const bool inside = inside_parent(frame);
    settle_child_mode(frame, slot, mode, menu_id, status);
    // The clients noted here are checked again once the grid is shown, at the end.
    const CleanClients clean = note_clean_clients(frame);
    // When no record can be made, the conversion stops with the frame not yet touched.
    auto* r = new (std::nothrow) GridWindowData;
    if (!r) {
        status = GridWindowNoMemory;
        return;
    }
    os_set_window_user(frame, reinterpret_cast<std::intptr_t>(r));
    // The mode holds from the start: a modal window reports no cell moves,
    // not even those of its own making.
    r->iMode = mode;
    take_flags(*r, flags, (os_get_style(source) & GS_READONLY) != 0);
    r->iLastCell = 0x40001;
    copy_to_buffer(r->szFilter, filter.substr(0, 1000));
    // A file type of -1 becomes 1.
    r->iFileType = file_type == -1 ? 1 : file_type;
    r->hGridAccel = os_load_accelerators(GridAccelResource);
    // The status bar is the slot's message line and may be 0, which setup_status and yyGridTitle
    // allow for.
    r->hStatusBar = wtab.wMessLine[ix(slot)];
    if (client) os_show_window(client, OS_SW_HIDE);
    // Menus are installed only for frames outside their parent and only when GWF_NOMENU is not
    // set.
    if (!inside && !(flags & GWF_NOMENU)) install_menus(frame, slot, *r, menu_id, mode, status);
    std::array<OsHandle, 4> bars{};
    // The tool bars the slot gives up are kept in the record.
    if (give_up_toolbars(slot, mode, bars) && !os_is_iconic(frame)) {
        // The frame lays its client out again without the bars it gave up.
        OsRect cr;
        os_get_client_rect(frame, cr);
        os_send_message(frame, OSM_SIZE, os_is_zoomed(frame) ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED,
                        os_make_lparam(cr.right, cr.bottom));
    }
    r->hToolbarTop = bars[0];
    r->hToolbarLeft = bars[1];
    r->hToolbarRight = bars[2];
    r->hToolbarBottom = bars[3];
    if (menu_id != 0) {
        r->hUserAccel = os_load_accelerators(menu_id);
        std::string_view prompts;
        // Menu prompts are marked for the slot only when the prompt resource exists.
        if (os_resource_data(MenuPromptType, menu_id, prompts)) wtab.hQDXMenuString[ix(slot)] = menu_id;
    }
    place_grid(frame, slot, *r, flags, source);
    start_grid(frame, slot, client, *r, file_name);
    os_set_focus(r->hGrid);
    r->iMode = mode;
    show_converted(frame, r->hGrid, mode);
    revalidate_clean_clients(frame, clean);
}

void yygridedit2() {
    const std::int32_t slot = wtab.wIndex;
    if (!valid_slot(slot)) return;
    const OsHandle frame = wtab.wWindow[ix(slot)];
    GridWindowData* r = yygridwindata(frame);
    if (!r) return;
    // The conversion and its first load do not count as unsaved changes.
    if (GridData* g = yygriddata(r->hGrid)) g->bUnsaved = g->bChanged = 0;
    if (r->iMode != DialogModal) return;
    // The window's own loop until it closes; its record outlives the frame.
    r->bInModalLoop = 1;
    while (!r->bEndModal) {
        OsMsg m;
        // A failed message fetch ends the loop early, without bEndModal being set.
        if (!os_get_message(m)) break;
        if (r->hGridAccel && os_is_window(frame) && os_translate_accelerator(frame, r->hGridAccel, m)) continue;
        os_translate_message(m);
        // Every message is dispatched except the caret system timer, which is skipped while
        // wmsg.block118 is set.
        if (!(m.message == OSM_SYSTIMER && m.wParam == OS_SYSTIMER_CARET && wmsg.block118)) os_dispatch_message(m);
    }
    if (os_is_window(frame) && yygridwindata(frame) == r) {
        // The loop ended without the window closing (the application is
        // quitting): the frame forgets the record before it goes.
        os_set_window_user(frame, 0);
    }
    delete r;
    // Once the record is deleted, activation returns to the last semi-modeless window, or to the
    // root window when there is none.
    const OsHandle back = wtab.hLastSemi ? wtab.hLastSemi : wtab.wWindow[0];
    if (back) {
        yyEnableDialogs(back, true);
        os_enable_window(back, true);
        os_set_active_window(back);
        os_set_focus(back);
    }
}

void WGridEdit(std::int32_t field, std::int32_t mode, std::int32_t menu_id, std::int32_t flags, std::int32_t file_type,
               std::string_view file_name, std::string_view filter) {
    std::int32_t status = 0;
    yygridedit(status, field, mode, menu_id, flags, file_type, file_name, filter);
    // Each warning status maps to one error reported under WGridEdit. Status 3, for example,
    // reports 1002 and still runs the window, because statuses 2 to 5 continue; 8 reports 1038 and
    // stops.
    static constexpr struct {
        std::int32_t status, error;
    } errors[] = {{1, 1022}, {2, 1026}, {3, 1002}, {4, 1051}, {5, 1052}, {6, 1053}, {8, 1038}, {11, 1006}, {12, 1057}};
    for (const auto& e : errors)
        if (e.status == status) yyerror(e.error, "WGridEdit");
    if (status == 0 || (status >= 2 && status <= 5)) yygridedit2();
}

bool yygridwinkeyboard(OsHandle frame, const OsMsg& m) {
    GridWindowData* r = yygridwindata(frame);
    if (!r) return false;
    // The grid's keys are tried before the program's, so a key found in both tables runs the grid
    // command.
    if (r->hGridAccel && os_translate_accelerator(frame, r->hGridAccel, m)) return true;
    return r->hUserAccel && os_translate_accelerator(frame, r->hUserAccel, m);
}

void yygridwinrelease(OsHandle frame) {
    GridWindowData* r = yygridwindata(frame);
    if (!r) return;
    const std::int32_t slot = yygetwindowindex(frame);
    // The default procedure and an empty user value are put back before anything is destroyed, so
    // the frame stops answering as a grid window.
    os_set_window_proc(frame, yyWndProc);
    os_set_window_user(frame, 0);
    if (r->hGrid) {
        // No dialog owns the copy: its record goes with it.
        grid_release_record(r->hGrid);
        os_destroy_window(r->hGrid);
    }
    if (r->hGridToolbar) os_destroy_window(r->hGridToolbar);
    if (r->hGridAccel) os_destroy_accelerators(r->hGridAccel);
    if (r->hUserAccel) os_destroy_accelerators(r->hUserAccel);
    if (valid_slot(slot)) {
        // The menu bar is removed only while it is still the slot's menu root.
        if (r->hMenu && wtab.hMenuRoot[ix(slot)] == r->hMenu) {
            os_set_menu(frame, 0);
            yyClearMenuPrompt(r->hMenu, slot);
            os_destroy_menu(r->hMenu);
            wtab.hMenuRoot[ix(slot)] = 0;
            wtab.hQDXMenuString[ix(slot)] = 0;
        }
        if (r->hStatusBar) {
            const std::int32_t one = -1;
            // The status bar goes back to a single part.
            os_send_message(r->hStatusBar, OSM_SB_SETPARTS, 1, reinterpret_cast<std::intptr_t>(&one));
        }
        if (wtab.hClient[ix(slot)]) os_show_window(wtab.hClient[ix(slot)], OS_SW_SHOW);
    }
    // A semi-modeless window gives back its count, which never drops below zero.
    if (r->iMode == DialogSemiModeless && dlgtab.nSemi > 0) --dlgtab.nSemi;
    delete r;
    if (valid_slot(slot)) yylayoutframe(slot);
}

std::int32_t yygridwinmayclose(OsHandle frame) {
    GridWindowData* r = yygridwindata(frame);
    GridData* g = r ? yygriddata(r->hGrid) : nullptr;
    // Windows that cannot save, or that have no grid record, close without asking. Otherwise the
    // result is 0 only when the prompt is cancelled or the save fails.
    if (!r || !g || !r->bCanSave) return 1;
    std::int32_t result = 1;
    yygridwinsaveprompt(yygetwindowindex(frame), g->bUnsaved, result, r->iFileType, r->bBackup, r->szFileName,
                        r->szFilter);
    return result;
}
