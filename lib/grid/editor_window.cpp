// The editor window: converting a child window into an editor (menus, tool
// bar, status-bar parts, command field, rich-edit control), the layout of
// its parts, the modal editor's loop, what the window layer asks of an
// editor (its keys, its extra height, its release) and the teardown. The
// frame procedure is in editor_winproc.cpp, the commands in
// editor_wincmd.cpp, the command field in editor_cmdfield.cpp.
#include <algorithm>
#include <new>

#include "lib/dialog/dialog.h"
#include "lib/dialog/dialog_window.h"
#include "lib/grid/conversion.h"
#include "lib/grid/editor.h"
#include "lib/grid/editor_window_p.h"
#include "lib/grid/fixed_text.h"
#include "lib/window/text.h"
#include "lib/grid/window_kinds.h"
#include "lib/window/errors.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_finddlg.h"
#include "platform/controls/os_richedit.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_stdimages.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_resource.h"

namespace {

// The child-window ids of the editor's parts; IdPrompt serves both the prompt frame and the text
// inside it.
constexpr std::int32_t IdToolbar = 1001, IdRichEdit = 1002, IdCommand = 1004, IdPrompt = 1005;

std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }
std::intptr_t ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// The name from the root, "." and ".." taken out; the name as it is when the
// current directory cannot be read. It may be longer than the record holds.
std::string full_path(std::string_view name) {
    // A name is a text of the library: it ends at a NUL, and the blanks
    // that pad it to its length are no part of it.
    name = txt_arg(name);
    // An empty name gives an empty path, so no file is opened.
    if (name.empty()) return {};
    std::string p;
    // If the full path cannot be worked out, the trimmed name is used as it was given.
    if (os_full_path(name, p) != OS_OK) p = std::string(name);
    return p;
}

// ---- building ---------------------------------------------------------------

void add_item(OsHandle popup, std::int32_t id, bool accel, std::uint32_t state = 0) {
    // Menu text with the key hints is used only when the editor's accelerators loaded; state, when
    // nonzero, is applied to the item by its command id.
    const EditorCommand* c = editor_command(id);
    os_insert_menu_item(popup, -1, id, accel ? c->with_key : c->without_key);
    if (state) os_enable_menu_item(popup, static_cast<std::uint32_t>(id), OS_MF_BYCOMMAND | state);
}
void add_separator(OsHandle popup) { os_insert_menu_item(popup, -1, 0, ""); }

void build_popups(EditorWindowData& r) {
    // Items are left out when the editor's flags forbid them, so each menu holds only the commands
    // the editor allows.
    const bool accel = r.hEditAccel != 0;
    const bool ro = r.bReadOnly != 0;
    r.hFileMenu = os_create_popup_menu();
    if (r.bCanNew) add_item(r.hFileMenu, gridcmd::New, accel);
    if (r.bCanOpen) add_item(r.hFileMenu, gridcmd::Open, accel);
    // Close appears only in multi-file editors that allow it, with a separator before any Save
    // items.
    if (r.bMultiFile && !r.bNoClose) {
        add_item(r.hFileMenu, gridcmd::Close, accel);
        if (r.bCanSave || r.bCanSaveAs) add_separator(r.hFileMenu);
    }
    if (r.bCanSave) add_item(r.hFileMenu, gridcmd::Save, accel);
    if (r.bCanSaveAs) add_item(r.hFileMenu, gridcmd::SaveAs, accel);
    if (r.bCanNew || r.bCanOpen || r.bCanSave || r.bCanSaveAs) add_separator(r.hFileMenu);
    if (r.bCanPrint) {
        add_item(r.hFileMenu, gridcmd::Print, accel);
        add_item(r.hFileMenu, gridcmd::PrintSelection, accel);
        add_separator(r.hFileMenu);
    }
    add_item(r.hFileMenu, gridcmd::EditorExit, accel);

    r.hEditMenu = os_create_popup_menu();
    if (!ro) {
        add_item(r.hEditMenu, gridcmd::Undo, accel);
        // Redo is offered only when wtab.iVerRTF is at least 2; the tool bar follows the same
        // rule.
        if (wtab.iVerRTF >= 2) add_item(r.hEditMenu, gridcmd::Redo, accel);
        add_separator(r.hEditMenu);
        add_item(r.hEditMenu, gridcmd::Cut, accel);
    }
    add_item(r.hEditMenu, gridcmd::Copy, accel);
    if (!ro) {
        add_item(r.hEditMenu, gridcmd::Paste, accel);
        add_item(r.hEditMenu, gridcmd::Delete, accel);
    }
    add_separator(r.hEditMenu);
    add_item(r.hEditMenu, gridcmd::SelectAll, accel);

    r.hSearchMenu = os_create_popup_menu();
    add_item(r.hSearchMenu, gridcmd::Find, accel);
    add_item(r.hSearchMenu, gridcmd::FindNext, accel);
    if (!ro) add_item(r.hSearchMenu, gridcmd::Replace, accel);
    add_separator(r.hSearchMenu);
    add_item(r.hSearchMenu, gridcmd::SetBookmark, accel);
    // Go to Bookmark starts greyed.
    add_item(r.hSearchMenu, gridcmd::GotoBookmark, accel, OS_MF_GRAYED);

    if (r.bRichText && !ro) {
        r.hFormatMenu = os_create_popup_menu();
        add_item(r.hFormatMenu, gridcmd::Font, accel);
        add_item(r.hFormatMenu, gridcmd::Bullets, accel);
    }
    // The View menu exists only in multi-file editors and starts with one checked item for file 1,
    // labelled with whatever name is present at this point.
    if (r.bMultiFile) {
        r.hViewMenu = os_create_popup_menu();
        os_insert_menu_item(r.hViewMenu, -1, gridcmd::ViewFirstFile, yyeditviewlabel(1, r.szFileName));
        os_check_menu_item(r.hViewMenu, 0, OS_MF_BYPOSITION | OS_MF_CHECKED);
    }
}

void build_menus(OsHandle frame, std::int32_t slot, EditorWindowData& r, std::int32_t menuId, std::int32_t mode,
                 std::int32_t& status) {
    build_popups(r);
    OsHandle bar = 0;
    // A modal editor refuses the program's menu and reports it, and a menu id that cannot be
    // loaded is reported too; either way the editor still gets an empty bar of its own.
    if (menuId != 0 && mode == DialogModal) {
        status = EditorNoAppMenuModal;
    } else if (menuId != 0) {
        bar = yymnload(menuId);
        if (!bar) status = EditorMenuNotFound;
    }
    if (!bar) bar = os_create_menu();
    r.hMenu = bar;
    int pos = 0;
    // pos starts at 0, so the editor's popups sit in front of any items of the program's menu, in
    // the order File, Edit, Search, Format and View.
    const auto insert = [&](std::int32_t id, OsHandle popup) {
        os_insert_menu_popup(bar, pos++, id, editor_command(id)->with_key, popup);
    };
    insert(gridcmd::FileMenu, r.hFileMenu);
    insert(gridcmd::EditMenu, r.hEditMenu);
    insert(gridcmd::SearchMenu, r.hSearchMenu);
    if (r.hFormatMenu) insert(gridcmd::FormatMenu, r.hFormatMenu);
    if (r.hViewMenu) insert(gridcmd::ViewMenu, r.hViewMenu);
    // Only a frame that is not a child window shows the bar as its own menu.
    if (!(os_get_style(frame) & OS_WS_CHILD)) os_set_menu(frame, bar);
    // A different root menu already in the slot is cleared of prompts and destroyed before the new
    // bar takes its place.
    if (const OsHandle old = wtab.hMenuRoot[ix(slot)]; old && old != bar) {
        yyClearMenuPrompt(old, slot);
        os_destroy_menu(old);
    }
    // The slot's accelerators and menu-prompt resource are reset; yyeditfile sets the prompt
    // resource again when the program's menu has prompts.
    wtab.hAccel[ix(slot)] = 0;
    wtab.hQDXMenuString[ix(slot)] = 0;
    wtab.hMenuRoot[ix(slot)] = bar;
}

void add_button(OsHandle tb, std::int32_t image, std::int32_t id, std::uint8_t state = OS_TBSTATE_ENABLED) {
    OsTbButton b;
    b.image = image;
    b.command = id;
    b.state = state;
    // A command id of 0 makes a separator, and the image is then ignored.
    b.style = id == 0 ? OS_TBSTYLE_SEP : OS_TBSTYLE_BUTTON;
    send(tb, OSM_TB_ADDBUTTONS, 1, ptr(&b));
}

void build_toolbar(OsHandle frame, EditorWindowData& r) {
    const OsHandle tb = os_create_window(0, "ToolbarWindow32", "",
                                         OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_CLIPSIBLINGS | OS_TBSTYLE_TOOLTIPS, 0, 0, 100,
                                         28, frame, 0, IdToolbar);
    if (!tb) return;
    r.hEditToolbar = tb;
    // The tool tips window is kept in the record.
    r.hTooltips = static_cast<OsHandle>(send(tb, OSM_TB_GETTOOLTIPS));
    send(tb, OSM_TB_BUTTONSTRUCTSIZE, sizeof(OsTbButton));
    send(tb, OSM_TB_SETBITMAPSIZE, 0, os_make_lparam(16, 15));
    send(tb, OSM_TB_SETBUTTONSIZE, 0, os_make_lparam(22, 21));
    OsTbAddBitmap std_strip{OS_HINST_COMMCTRL, OS_IDB_STD_SMALL_COLOR};
    // A negative index from adding the standard strip is treated as 0, so the standard image
    // offsets are used as they are.
    const auto s = static_cast<std::int32_t>(send(tb, OSM_TB_ADDBITMAP, OS_STD_IMAGE_COUNT, ptr(&std_strip)));
    const std::int32_t base = s < 0 ? 0 : s;
    // A state of 0 starts a button disabled; Cut, Copy, Undo and Redo start this way.
    const std::uint8_t off = 0;
    if (r.bCanNew) add_button(tb, base + OS_STD_FILENEW, gridcmd::New);
    if (r.bCanOpen) add_button(tb, base + OS_STD_FILEOPEN, gridcmd::Open);
    if (r.bCanSave) add_button(tb, base + OS_STD_FILESAVE, gridcmd::Save);
    if (r.bCanNew || r.bCanOpen || r.bCanSave) add_button(tb, 0, 0);
    if (r.bCanPrint) {
        add_button(tb, base + OS_STD_PRINT, gridcmd::Print);
        add_button(tb, 0, 0);
    }
    add_button(tb, base + OS_STD_FIND, gridcmd::Find);
    add_button(tb, 0, 0);
    if (!r.bReadOnly) add_button(tb, base + OS_STD_CUT, gridcmd::Cut, off);
    add_button(tb, base + OS_STD_COPY, gridcmd::Copy, off);
    if (!r.bReadOnly) {
        add_button(tb, base + OS_STD_PASTE, gridcmd::Paste);
        add_button(tb, base + OS_STD_UNDO, gridcmd::Undo, off);
        if (wtab.iVerRTF >= 2) add_button(tb, base + OS_STD_REDOW, gridcmd::Redo, off);
    }
    if (r.bRichText && !r.bReadOnly) {
        OsTbAddBitmap fmt{os_module_instance(), EditorFormatBitmap};
        // The format strip holds seven images, used as f + 0 to f + 6; if it cannot be added, no
        // format buttons appear.
        const auto f = static_cast<std::int32_t>(send(tb, OSM_TB_ADDBITMAP, 7, ptr(&fmt)));
        if (f >= 0) {
            add_button(tb, 0, 0);
            add_button(tb, f + 0, gridcmd::Bold);
            add_button(tb, f + 1, gridcmd::Italic);
            add_button(tb, f + 2, gridcmd::Underline);
            add_button(tb, 0, 0);
            // Align Left starts checked, and Centre and Align Right do not.
            add_button(tb, f + 3, gridcmd::AlignLeft, OS_TBSTATE_ENABLED | OS_TBSTATE_CHECKED);
            add_button(tb, f + 4, gridcmd::Centre);
            add_button(tb, f + 5, gridcmd::AlignRight);
            add_button(tb, 0, 0);
            add_button(tb, f + 6, gridcmd::Bullets);
        }
    }
    // The tool bar is sized to its buttons here; editor_layout sizes it again on each layout.
    send(tb, OSM_TB_AUTOSIZE);
}

// The height of a window of the given style whose client area is inner pixels high, so the
// difference from inner is the height its borders add.
std::int32_t frame_height_of(std::int32_t inner, std::uint32_t style, std::uint32_t ex) {
    OsRect rc{0, 0, 100, inner};
    os_adjust_window_rect(rc, style, false, ex);
    return rc.height();
}

void build_command_field(OsHandle frame, EditorWindowData& r, std::int32_t flags) {
    const bool old_look = wtab.WinVer < 4;
    const std::uint32_t base = OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_CLIPSIBLINGS | (old_look ? OS_WS_BORDER : 0u);
    const std::uint32_t ex = old_look ? 0u : static_cast<std::uint32_t>(OS_WS_EX_CLIENTEDGE);
    // The field is the line height, plus the border height for its style, plus 6 pixels on the old
    // look or 2 otherwise. For example, if the borders add 4, a 16-pixel line gives 16 + 4 + 2 =
    // 22.
    r.nCommandHeight = r.nLineHeight + (frame_height_of(r.nLineHeight, base, ex) - r.nLineHeight) + (old_look ? 6 : 2);
    // A history field is a drop-down combo box, except on the old look, which always gets a plain
    // edit field.
    if ((flags & EWF_HISTORY) && !old_look) {
        r.hCommand = os_create_window(ex, "COMBOBOX", "", base | OS_CBS_DROPDOWN | OS_CBS_AUTOHSCROLL | OS_WS_VSCROLL, 0, 0,
                                      100, r.nCommandHeight * 10, frame, 0, IdCommand);
        // Typing goes to the combo box's inner edit with id 1001, or to the combo box itself when
        // that edit is not found.
        r.hCommandEdit = r.hCommand ? os_get_dlg_item(r.hCommand, 1001) : 0;
        if (!r.hCommandEdit) r.hCommandEdit = r.hCommand;
        if (r.hCommand) {
            OsRect wr;
            os_get_window_rect(r.hCommand, wr);
            const auto item = static_cast<std::int32_t>(send(r.hCommand, CB_GETITEMHEIGHT, static_cast<std::uintptr_t>(-1)));
            // If the combo box's item height plus its borders is larger, the field grows to fit
            // it.
            if (item > 0) r.nCommandHeight = std::max(r.nCommandHeight, item + (frame_height_of(0, base, ex)));
        }
    } else {
        r.hCommand = os_create_window(ex, "EDIT", "", base | OS_ES_AUTOHSCROLL, 0, 0, 100, r.nCommandHeight, frame, 0,
                                      IdCommand);
        r.hCommandEdit = r.hCommand;
    }
    r.hPromptFrame = os_create_window(0, "STATIC", "", OS_WS_CHILD | OS_WS_VISIBLE | OS_SS_CENTER, 0, 0, 0,
                                      r.nCommandHeight, frame, 0, IdPrompt);
    // The prompt text is centred vertically. For example, with a field of 22 and a line of 16, the
    // offset is (22 - 16) / 2 = 3.
    r.nPromptOffset = (r.nCommandHeight - r.nLineHeight) / 2;
    r.hPromptText = os_create_window(0, "STATIC", "", OS_WS_CHILD | OS_WS_VISIBLE, 0, r.nPromptOffset, 0,
                                     r.nCommandHeight - r.nPromptOffset, r.hPromptFrame, 0, IdPrompt);
    for (OsHandle h : {r.hCommand, r.hPromptFrame, r.hPromptText})
        if (h) send(h, OSM_SETFONT, static_cast<std::uintptr_t>(r.hFont), 0);
    // The combo box's inner edit gets the font only when iFontOption is 1.
    if (r.iFontOption == 1 && r.hCommandEdit != r.hCommand) send(r.hCommandEdit, OSM_SETFONT, static_cast<std::uintptr_t>(r.hFont), 0);
    if (r.hCommandEdit) {
        // The old window procedure is kept in the edit's user value; editor_teardown reads it back
        // from there to undo the subclassing.
        const OsWndProc old = os_set_window_proc(r.hCommandEdit, yyEditSubCommand);
        os_set_window_user(r.hCommandEdit, reinterpret_cast<std::intptr_t>(old));
    }
}

}  // namespace

// Places the editor's parts within the frame's client area.
void editor_layout(OsHandle frame, EditorWindowData& r) {
    const std::int32_t slot = yygetwindowindex(frame);
    OsRect cr;
    os_get_client_rect(frame, cr);
    std::int32_t top = 0, bottom = cr.bottom, left = 0, right = cr.right;
    // Parts are placed from the outside in: the status bar at the bottom, then the editor's tool
    // bar at the top, then the slot's top, bottom, left and right bars.
    if (r.hStatusBar) {
        send(r.hStatusBar, OSM_SIZE, 0, 0);
        OsRect sr;
        os_get_window_rect(r.hStatusBar, sr);
        os_move_window(r.hStatusBar, 0, bottom - sr.height(), cr.right, sr.height(), true);
        bottom -= sr.height();
    }
    if (r.hEditToolbar) {
        send(r.hEditToolbar, OSM_TB_AUTOSIZE);
        OsRect tr;
        os_get_window_rect(r.hEditToolbar, tr);
        os_move_window(r.hEditToolbar, 0, 0, cr.right, tr.height(), true);
        top += tr.height();
    }
    // A slot tool bar is placed only while it is still the bar the editor took for that side.
    if (valid_slot(slot)) {
        const auto& tb = wtab.hToolbar[ix(slot)];
        if (tb[0] && tb[0] == r.hToolbarTop) {
            OsRect t;
            os_get_window_rect(tb[0], t);
            os_move_window(tb[0], 0, top, cr.right, t.height(), true);
            top += t.height();
        }
        if (tb[3] && tb[3] == r.hToolbarBottom) {
            OsRect t;
            os_get_window_rect(tb[3], t);
            os_move_window(tb[3], 0, bottom - t.height(), cr.right, t.height(), true);
            bottom -= t.height();
        }
        if (tb[1] && tb[1] == r.hToolbarLeft) {
            // The width of a side bar is read from its window user value.
            const auto w = static_cast<std::int32_t>(os_get_window_user(tb[1]));
            os_move_window(tb[1], 0, top, w, std::max(0, bottom - top), true);
            left += w;
        }
        if (tb[2] && tb[2] == r.hToolbarRight) {
            const auto w = static_cast<std::int32_t>(os_get_window_user(tb[2]));
            os_move_window(tb[2], right - w, top, w, std::max(0, bottom - top), true);
            right -= w;
        }
    }
    // The command field takes a strip above whatever bottom bars remain, with the prompt first at
    // its current width and the field filling the rest.
    if (r.hCommand) {
        bottom -= r.nCommandHeight;
        OsRect pr;
        os_get_window_rect(r.hPromptFrame, pr);
        const std::int32_t pw = pr.width();
        os_move_window(r.hPromptFrame, left, bottom, pw, r.nCommandHeight, true);
        // A combo box is given its list height again, so resizing does not cut off the drop-down.
        const std::int32_t h = r.hCommand != r.hCommandEdit ? r.nCommandHeight * 10 : r.nCommandHeight;
        os_move_window(r.hCommand, left + pw, bottom, std::max(0, right - left - pw), h, true);
    }
    const std::int32_t w = std::max(0, right - left), h = std::max(0, bottom - top);
    // The rich edit and any client window fill what is left, with widths and heights never below
    // 0; the client window is moved without repainting.
    if (r.hRichEdit) os_move_window(r.hRichEdit, left, top, w, h, true);
    if (valid_slot(slot) && wtab.hClient[ix(slot)]) os_move_window(wtab.hClient[ix(slot)], left, top, w, h, false);
}

// Releases what the conversion made; the record goes unless a modal loop still needs it.
void editor_teardown(OsHandle frame, bool free_record) {
    EditorWindowData* r = yyeditrecord(frame);
    // A frame without an editor record is left alone, so a second teardown does nothing.
    if (!r) return;
    const std::int32_t slot = yygetwindowindex(frame);
    // A semi-modeless editor lowers the count of semi-modeless windows, never below 0, and
    // re-enables and activates the window it came from, or the first window when that is unknown,
    // unless that window is the frame itself.
    if (r->iMode == DialogSemiModeless) {
        if (dlgtab.nSemi > 0) --dlgtab.nSemi;
        const OsHandle back = valid_slot(slot) && wtab.hPrevious[ix(slot)] ? wtab.hPrevious[ix(slot)] : wtab.wWindow[0];
        if (back && back != frame) {
            yyEnableDialogs(back, true);
            os_set_active_window(back);
        }
    }
    if (r->hFindDialog && os_is_window(r->hFindDialog)) os_destroy_window(r->hFindDialog);
    r->hFindDialog = 0;
    if (r->hEditAccel) os_destroy_accelerators(r->hEditAccel);
    if (r->hUserAccel) os_destroy_accelerators(r->hUserAccel);
    r->hEditAccel = r->hUserAccel = 0;
    // Stock system fonts are never deleted, only a font the editor made.
    if (r->hFont && r->hFont != os_get_stock_object(OS_SYSTEM_FONT) && r->hFont != os_get_stock_object(OS_SYSTEM_FIXED_FONT))
        os_delete_object(r->hFont);
    r->hFont = 0;
    if (valid_slot(slot) && r->hMenu) yyClearMenuPrompt(r->hMenu, slot);
    // Every positive file handle is closed, and the array is then zeroed.
    for (std::int32_t& h : r->hFile)
        if (h > 0) os_file_close(h);
    std::fill(std::begin(r->hFile), std::end(r->hFile), 0);
    // Each subclassed window gets back the procedure kept in its user value; the rich edit's is
    // restored only when bColouring is set.
    if (r->hCommandEdit && os_is_window(r->hCommandEdit)) {
        const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(r->hCommandEdit));
        if (old) os_set_window_proc(r->hCommandEdit, old);
    }
    if (r->hRichEdit && os_is_window(r->hRichEdit) && r->bColouring) {
        const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(r->hRichEdit));
        os_set_proc_paints(r->hRichEdit, false);
        if (old) os_set_window_proc(r->hRichEdit, old);
    }
    // The frame's procedure is set back only if it is still the editor's.
    if (os_get_window_proc(frame) == yyEditWndProc) os_set_window_proc(frame, yyWndProc);
    // The frame's user value held the record; run_modal's loop ends once it is cleared.
    os_set_window_user(frame, 0);
    if (free_record) delete r;
}

namespace {

// A window inside its parent runs modeless (a modal one's snapshots of the
// other windows taken back) and a modeless one takes no menu of the program's.
void settle_inside_mode(std::int32_t slot, std::int32_t& mode, std::int32_t menuId, std::int32_t& status) {
    // A modeless editor inside a parent keeps its mode but reports that it cannot take the
    // program's menu; yyeditfile then builds no menus for it.
    if (mode == DialogModeless && menuId != 0) status = EditorNoMenuInside;
    if (mode == DialogModal || mode == DialogSemiModeless) {
        if (mode == DialogModal) {
            std::int32_t snapshots = 0;
            yygetwindowbitmap(0, slot, snapshots);
        }
        // Modal and semi-modeless modes are both turned into modeless, and EditorModeChanged is
        // reported while the conversion goes on.
        status = EditorModeChanged;
        mode = DialogModeless;
    }
}

// The file-dialog filter, its separator (the last character) turned into
// NULs. As every text of the library it ends at a NUL and loses the blanks
// that pad it: its last character proper is the separator.
void take_filter(EditorWindowData& r, std::string_view filter) {
    filter = txt_arg(filter);
    if (filter.empty()) return;
    // At most 1001 characters are copied.
    const std::string_view f = filter.substr(0, std::min<std::size_t>(filter.size(), 1001));
    // The separator is the last character of the whole trimmed text. For example, "Text|*.txt|"
    // turns each '|' into a NUL.
    const char sep = filter.back();
    for (std::size_t i = 0; i < f.size(); ++i) r.szFilter[i] = f[i] == sep ? '\0' : f[i];
}

// The slot's tool bars: a modal editor gives them up, its frame laid out
// again without them; any other keeps them.
void take_toolbars(OsHandle frame, std::int32_t slot, EditorWindowData& r, std::int32_t mode) {
    std::array<OsHandle, 4> bars{};
    // The frame is sent a size message only when give_up_toolbars reports a change and the frame
    // is not minimised, and it is marked maximised or restored as it currently is.
    if (give_up_toolbars(slot, mode, bars) && !os_is_iconic(frame)) {
        OsRect cr;
        os_get_client_rect(frame, cr);
        send(frame, OSM_SIZE, os_is_zoomed(frame) ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED, os_make_lparam(cr.right, cr.bottom));
    }
    // The record keeps the handles that give_up_toolbars returned for each side; editor_layout
    // places only these.
    r.hToolbarTop = bars[0];
    r.hToolbarLeft = bars[1];
    r.hToolbarRight = bars[2];
    r.hToolbarBottom = bars[3];
}

// The status bar's parts: the caret's line and column, the lock keys and
// the insert mode (and a last part without a caption bar).
void setup_status(OsHandle frame, EditorWindowData& r) {
    if (!r.hStatusBar) return;
    // The style is tested against every bit of OS_WS_CAPTION.
    const bool caption = (os_get_style(frame) & OS_WS_CAPTION) == OS_WS_CAPTION;
    // The right edges of the parts. With a caption only four parts are made, the last ending at
    // 250; without one a fifth part runs to the edge through -1.
    const std::int32_t edges[5] = {130, 170, 210, 250, -1};
    send(r.hStatusBar, OSM_SB_SETPARTS, caption ? 4 : 5, ptr(edges));
    editor_status_text(r, 0, "Line:1   Col:1");
    editor_show_lock_keys(r);
    editor_status_text(r, 3, "\tINS");
}

// The rich edit control that holds the text; false when it cannot be made.
bool make_rich_edit(OsHandle frame, EditorWindowData& r, std::int32_t flags) {
    // ES_NOHIDESEL keeps the selection visible when the control loses the focus.
    std::uint32_t style = OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_VSCROLL | OS_ES_MULTILINE | OS_ES_AUTOVSCROLL | OS_ES_NOHIDESEL;
    if (flags & EWF_READONLY) style |= OS_ES_READONLY;
    // A wrapping editor gets no horizontal scrolling.
    if (!(flags & EWF_WRAP)) style |= OS_WS_HSCROLL | OS_ES_AUTOHSCROLL;
    r.hRichEdit = os_create_window(OS_WS_EX_CLIENTEDGE, "RichEdit20A", "", style, 0, 0, 10, 10, frame, 0, IdRichEdit);
    if (!r.hRichEdit) return false;
    send(r.hRichEdit, OSM_SETFONT, static_cast<std::uintptr_t>(r.hFont), 0);
    // The text limit comes from the record, read before the text is loaded.
    send(r.hRichEdit, OS_EM_EXLIMITTEXT, 0, r.nTextLimit);
    // The control is created at 10 by 10 and gets its real place from the layout straight away.
    editor_layout(frame, r);
    std::uint32_t mask = OS_ENM_CHANGE | OS_ENM_SCROLL | OS_ENM_MOUSEEVENTS | OS_ENM_SELCHANGE | OS_ENM_PROTECTED;
    // Key notifications are asked for only when the editor has a status bar.
    if (r.hStatusBar) mask |= OS_ENM_KEYEVENTS;
    send(r.hRichEdit, OS_EM_SETEVENTMASK, 0, static_cast<std::intptr_t>(mask));
    return true;
}

// The request the find and replace dialogs are made from.
void prepare_find(OsHandle frame, EditorWindowData& r) {
    // The find message is registered once and kept in wtab, where every editor shares it.
    if (!wtab.uFindMsgString) wtab.uFindMsgString = os_register_window_message(OS_FINDMSGSTRING);
    FINDREPLACEA& q = r.FindReplace;
    q.owner = frame;
    q.flags = FR_DOWN;
    // The hook is enabled only for frames that are child windows; for them yyEditFindHook
    // reactivates the top-level window when the dialog is cancelled.
    if (os_get_style(frame) & OS_WS_CHILD) q.flags |= FR_ENABLEHOOK;
    // When wtab.iVerRTF is 1, the direction buttons are hidden and disabled.
    if (wtab.iVerRTF == 1) q.flags |= FR_HIDEUPDOWN | FR_NOUPDOWN;
    q.find_what = r.szFindText;
    q.replace_with = r.szReplaceText;
    // Both lengths are given as 1024, the size szFindText and szReplaceText are expected to have.
    q.find_length = q.replace_length = 1024;
    q.hook = yyEditFindHook;
}

// The title and the named file, the focus, and the text counted unchanged.
void open_first_file(OsHandle frame, std::int32_t slot, EditorWindowData& r, const std::string& given) {
    // The frame's own caption is saved as the base title before anything else changes it.
    copy_to_buffer(r.szBaseTitle, sizeof r.szBaseTitle, os_get_window_text(frame));
    const std::string path = editor_name_to_open(r, given);
    copy_to_buffer(r.szFileName, sizeof r.szFileName, path);
    // The View item was made before the file had its name.
    editor_relabel_view(r, 1, r.szFileName);
    if (!path.empty()) {
        yyeditstorebuffername(slot, 1, r.szFileName, sizeof r.szFileName);
        yyEditOpenFile(frame, 1);
    }
    yyEditTitle(frame);
    r.hFocus = r.hCommand ? r.hCommandEdit : r.hRichEdit;
    // The command field, when there is one, takes the focus in place of the text.
    os_set_focus(r.hFocus);
    // The modify flag is cleared after the load, so the text just opened counts as unchanged.
    send(r.hRichEdit, EM_SETMODIFY, 0);
    r.bChanged = 0;
}

// The modal editor's own loop, until it is closed; the windows it held come back.
void run_modal(OsHandle frame) {
    OsMsg m;
    while (EditorWindowData* cur = yyeditrecord(frame)) {
        // The loop ends when bEndModal is set, when the message queue reports quitting, or,
        // through the while condition, when the record is gone.
        if (cur->bEndModal || !os_get_message(m)) break;
        // The editor's accelerators and its find dialog take their messages before normal
        // translation.
        if (cur->hEditAccel && os_translate_accelerator(frame, cur->hEditAccel, m)) continue;
        if (cur->hFindDialog && os_is_dialog_message(cur->hFindDialog, m)) continue;
        os_translate_message(m);
        // The system caret timer is not dispatched while wmsg.block118 is set; every other message
        // is.
        if (!(m.message == OSM_SYSTIMER && m.wParam == OS_SYSTIMER_CARET && wmsg.block118)) os_dispatch_message(m);
    }
    // If the loop ended without a teardown, for example on quitting, the editor is torn down here.
    if (yyeditrecord(frame)) {
        editor_teardown(frame, true);
    }
    // The last semi-modeless window, or else the first window, is re-enabled, activated and
    // focused.
    const OsHandle back = wtab.hLastSemi ? wtab.hLastSemi : wtab.wWindow[0];
    if (back) {
        yyEnableDialogs(back, true);
        os_set_active_window(back);
        os_set_focus(back);
    }
}

}  // namespace

// ---- the conversion -------------------------------------------------------------

void yyeditfile(std::int32_t& status, std::int32_t& mode, std::int32_t menuId, std::int32_t flags, std::int32_t fontOption,
                std::int32_t fontSize, std::int32_t fileType, std::string_view fileName, std::string_view filter) {
    const std::int32_t slot = wtab.wIndex;
    // Slot 0 can never become an editor.
    if (slot == 0) {
        status = EditorRootWindow;
        return;
    }
    if (!valid_slot(slot) || !wtab.wWindow[ix(slot)]) {
        status = EditorNoMemory;
        return;
    }
    const OsHandle frame = wtab.wWindow[ix(slot)];
    const std::string path = full_path(fileName);
    // A frame that is already an editor only takes another file, and a frame of any other special
    // kind is refused.
    if (const std::int32_t* rec = yyspecialrecord(frame)) {
        if (rec[0] != WindowKindEditor) {
            status = EditorOtherKind;
            return;
        }
        EditorWindowData& r = *yyeditrecord(frame);
        editor_next_file(frame, r, status, fileType, editor_name_to_open(r, path));
        return;
    }
    const OsHandle client = wtab.hClient[ix(slot)];
    // A client window that still has children cannot be converted.
    if (client && !os_child_windows(client).empty()) {
        status = EditorHasInsideChildren;
        return;
    }
    const bool inside = inside_parent(frame);
    if (inside) settle_inside_mode(slot, mode, menuId, status);
    const CleanClients clean = note_clean_clients(frame);

    // The record is allocated without throwing, so a failed allocation is reported as
    // EditorNoMemory.
    auto* r = new (std::nothrow) EditorWindowData;
    if (!r) {
        status = EditorNoMemory;
        return;
    }
    r->iMode = mode;
    yyeditflags(*r, flags);
    r->iFileType[0] = fileType == -1 ? 1 : fileType;
    // The record is attached to the frame first, so every step below, and editor_teardown on
    // failure, can find it through the frame.
    os_set_window_user(frame, reinterpret_cast<std::intptr_t>(r));
    take_filter(*r, filter);
    r->hEditAccel = os_load_accelerators(EditorAccelResource);
    if (client) os_show_window(client, OS_SW_HIDE);

    // Frames inside a parent, and editors asked for no menu, get no menus.
    if (!inside && !(flags & EWF_NOMENU)) build_menus(frame, slot, *r, menuId, mode, status);
    take_toolbars(frame, slot, *r, mode);
    // The program's accelerators and menu prompts are used only for modes other than modal, and
    // only when a menu id was given.
    if (mode != DialogModal && menuId != 0) {
        r->hUserAccel = os_load_accelerators(menuId);
        std::string_view b;
        if (os_resource_data(MenuPromptType, menuId, b)) wtab.hQDXMenuString[ix(slot)] = menuId;
    }

    if (!(flags & EWF_NOTOOLBAR)) build_toolbar(frame, *r);
    r->hStatusBar = wtab.wMessLine[ix(slot)];
    setup_status(frame, *r);
    // The font is made before the command field and the rich edit, both of which are given
    // r.hFont.
    yyEditCreateFont(*r, fontOption, fontSize);
    if (flags & (EWF_COMMAND | EWF_HISTORY)) {
        // A modal editor gets no command field; the status is reported and the conversion goes on.
        if (mode == DialogModal) status = EditorNoCommandModal;
        else build_command_field(frame, *r, flags);
    }
    yyRestackToolbars(slot);
    // If the rich edit cannot be made, everything built so far is torn down and the record is
    // freed.
    if (!make_rich_edit(frame, *r, flags)) {
        editor_teardown(frame, true);
        status = EditorNoMemory;
        return;
    }
    prepare_find(frame, *r);

    // The frame starts using the editor's procedure only after all its parts exist.
    os_set_window_proc(frame, yyEditWndProc);
    open_first_file(frame, slot, *r, path);
    show_converted(frame, r->hFocus, mode);
    revalidate_clean_clients(frame, clean);
    // A modal conversion returns only after its own loop ends.
    if (mode == DialogModal) run_modal(frame);
}

void WEditFile(std::int32_t mode, std::int32_t menuId, std::int32_t flags, std::int32_t fontOption, std::int32_t fontSize,
               std::int32_t fileType, std::string_view fileName, std::string_view filter) {
    static constexpr const char* name = "WEditFile";
    // Modes outside the range from modal to semi-modeless are rejected before anything is done.
    if (mode < DialogModal || mode > DialogSemiModeless) {
        yyerror(1024, name);
        return;
    }
    std::int32_t status = 0;
    yyeditfile(status, mode, menuId, flags, fontOption, fontSize, fileType, fileName, filter);
    // Several statuses are set while the conversion still completes, such as a changed mode, a
    // refused or missing menu, or no command field, and the last one set is the one reported; an
    // unknown status is reported with the same number as EditorNoMemory.
    switch (status) {
    case 0: break;
    case EditorRootWindow: yyerror(1022, name); break;
    case EditorNoAppMenuModal: yyerror(1026, name); break;
    case EditorMenuNotFound: yyerror(1002, name); break;
    case EditorNoMenuInside: yyerror(1025, name); break;
    case EditorModeChanged: yyerror(1024, name); break;
    case EditorNoMemory: yyerror(1027, name); break;
    case EditorNoCommandModal: yyerror(1033, name); break;
    case EditorOtherKind: yyerror(1038, name); break;
    case EditorHasInsideChildren: yyerror(1057, name); break;
    case EditorBuffersFull: yyerror(1068, name); break;
    default: yyerror(1027, name); break;
    }
}

// ---- what the window layer asks of an editor ---------------------------------------------------

bool yyeditkeyboard(OsHandle frame, const OsMsg& m) {
    EditorWindowData* r = yyeditrecord(frame);
    if (!r) return false;
    // Messages for the find dialog or its controls are handled by that dialog alone.
    if (r->hFindDialog && os_is_window(r->hFindDialog) && (m.hwnd == r->hFindDialog || os_is_child(r->hFindDialog, m.hwnd)))
        return os_is_dialog_message(r->hFindDialog, m);
    // Keys of other windows the editor owns are not its commands.
    if (m.hwnd != frame && !os_is_child(frame, m.hwnd)) return false;
    // The editor's own accelerators are tried before the program's.
    if (r->hEditAccel && os_translate_accelerator(frame, r->hEditAccel, m)) return true;
    if (r->hUserAccel && os_translate_accelerator(frame, r->hUserAccel, m)) return true;
    return false;
}

std::int32_t yyeditextraheight(OsHandle frame) {
    const EditorWindowData* r = yyeditrecord(frame);
    // Only an editor with a command field adds its height; any other frame adds 0.
    return r && r->hCommand ? r->nCommandHeight : 0;
}

// Release and detach both free the record.
void yyeditrelease(OsHandle frame) { editor_teardown(frame, true); }

void yyeditdetach(OsHandle frame) { editor_teardown(frame, true); }
