// The frame procedure of an editor window: the notifications of its
// rich-edit control (changes, selection, keys), the states and prompts of
// its menus, tool tips, the context menu, activation, the close request (a
// modal editor's result kept) and destruction; the parts of the status bar.
#include <algorithm>
#include <cstdio>
#include <string>

#include "lib/dialog/dialog.h"
#include "lib/dialog/dialog_window.h"
#include "lib/grid/conversion.h"
#include "lib/grid/editor.h"
#include "lib/grid/editor_window_p.h"
#include "lib/grid/fixed_text.h"
#include "lib/grid/window_kinds.h"
#include "lib/window/childwin.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/splitwin.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_richedit.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "platform/system/os_cliptext.h"

namespace {

std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }
std::intptr_t ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// Asks for the character format of the selection (wParam 1). The result is true only when the
// protected attribute holds for the whole selection and is off. A selection that mixes protected
// and unprotected text clears the mask bit, so it counts as protected.
bool selection_unprotected(const EditorWindowData& r) {
    OsCharFormat cf;
    send(r.hRichEdit, OS_EM_GETCHARFORMAT, 1, ptr(&cf));
    return (cf.mask & OS_CFM_PROTECTED) && !(cf.effects & OS_CFE_PROTECTED);
}

// Copies the editor's state into the shared last_editor_result just before a modal editor's window
// is closed, so the caller can still read it after teardown frees the record. Edit info item 4 is
// stored one lower as sel_start, while item 5 is stored as it comes.
void fill_last_result(OsHandle frame, EditorWindowData& r) {
    const std::int32_t slot = yygetwindowindex(frame);
    LastEditorResult& l = last_editor_result;
    yyeditinfo(slot, 1, l.saved);
    // The length counts each line break as two characters.
    l.length = yyGetWindowTextLength(r.hRichEdit, r.bHidden);
    l.changed = r.bChanged;
    std::int32_t v = 0;
    yyeditinfo(slot, 4, v);
    l.sel_start = v - 1;
    yyeditinfo(slot, 5, l.sel_end);
    l.buffer = r.iBuffer;
    l.buffers = r.nBuffers;
    l.top_line = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETFIRSTVISIBLELINE));
    l.font_option = r.iFontOption;
    l.font_size = r.iFontSize;
    l.path = r.szFileName;
    l.find_text = r.szFindText;
    l.replace_text = r.szReplaceText;
}

// ---- notifications -------------------------------------------------------------

void text_changed(OsHandle frame, EditorWindowData& r) {
    // Runs on every EN_CHANGE of the rich-edit control. The cached rich-edit and file positions
    // are reset to -1 because any edit makes them stale.
    editor_undo_buttons(r);
    r.bChanged = 1;
    r.iCacheRichPos = r.iCacheFilePos = -1;
    if (r.bShowModified) yyEditTitle(frame);
    // Buffers are numbered from 1, so the current buffer's bookmark and recorded length are at
    // index iBuffer - 1.
    const std::int32_t b = r.iBuffer - 1;
    if (r.iBookmark[b] >= 0) {
        const std::int32_t cp = editor_selection(r).cpMin;
        const auto len = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETTEXTLENGTH));
        // The bookmark moves by the change in total length when the caret, less that change, is at
        // or before it. Example: bookmark 50, length 100, three characters typed from 10 leave the
        // caret at 13 and length 103. Then delta is 3, 13 - 3 = 10 <= 50, and the bookmark becomes
        // 53. Edits after the bookmark leave it alone, and deletions before it are clamped at 0.
        const std::int32_t delta = len - r.nBookmarkLength[b];
        if (cp - delta <= r.iBookmark[b]) r.iBookmark[b] = std::max(0, r.iBookmark[b] + delta);
        r.nBookmarkLength[b] = len;
    }
}

void selection_changed(EditorWindowData& r) {
    // A hidden control gets no toolbar or status updates.
    if (!os_is_window_visible(r.hRichEdit)) return;
    const OsCharRange sel = editor_selection(r);
    const bool empty = sel.cpMin == sel.cpMax;
    if (r.hEditToolbar) {
        if (empty) {
            // With an empty selection only the Cut and Copy buttons are disabled here; the menu
            // items are set when their menu opens (init_popup).
            send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Cut, 0);
            send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Copy, 0);
        } else {
            if (r.hEditMenu) os_enable_menu_item(r.hEditMenu, gridcmd::Copy, OS_MF_BYCOMMAND | OS_MF_ENABLED);
            send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Copy, 1);
            // In a read-only editor the Cut button is left as it is. Otherwise it is enabled only
            // when no part of the selection is protected.
            if (!r.bReadOnly) send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Cut, selection_unprotected(r));
        }
        yyEditUpdateBIU(r);
    }
    if (r.hToolbarTop) send(r.hToolbarTop, OSM_TB_ENABLEBUTTON, gridcmd::Copy, !empty);
    // Line and column are one-based and taken from cpMax, the selection's end. Example: cpMax 27
    // on line index 2, which starts at 20, shows "Line:3   Col:8".
    const auto line = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_EXLINEFROMCHAR, 0, sel.cpMax));
    const auto start = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_LINEINDEX, static_cast<std::uintptr_t>(line)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "Line:%u   Col:%u", static_cast<unsigned>(line + 1), static_cast<unsigned>(sel.cpMax - start + 1));
    editor_status_text(r, 0, buf);
}

// Key notifications of the rich-edit control; true takes the key away from it.
bool key_filter(EditorWindowData& r, const OsMsgFilter& mf) {
    // Only key-down messages are looked at; every other message reaches the control untouched.
    if (mf.msg != OSM_KEYDOWN) return false;
    // A negative key state means the key is held down.
    const bool shift = os_get_key_state(OS_VK_SHIFT) < 0, ctrl = os_get_key_state(OS_VK_CONTROL) < 0;
    const bool alt = os_get_key_state(OS_VK_MENU) < 0;
    switch (mf.wParam) {
    case OS_VK_NUMLOCK:
    // The lock keys only refresh the CAPS and NUM parts; the key still reaches the control.
    case OS_VK_CAPITAL: editor_show_lock_keys(r); return false;
    case OS_VK_INSERT:
        if (!shift && !ctrl) {
            // Plain Insert flips the editor's own INS/OVR flag and status part. It returns false,
            // so the key still reaches the control.
            r.bInsert = !r.bInsert;
            editor_status_text(r, 3, r.bInsert ? "\tINS" : "\tOVR");
            return false;
        }
        if (shift && !ctrl && !alt) {
            // Shift+Insert and Ctrl+V paste through yyEditPaste and are kept from the control's
            // own paste.
            yyEditPaste(r);
            return true;
        }
        return false;
    case 'V':
        if (ctrl && !shift && !alt) {
            yyEditPaste(r);
            return true;
        }
        return false;
    case OS_VK_OEM_COMMA:
    // Ctrl+Shift+comma and Ctrl+Shift+period are swallowed only in an editor that is not rich
    // text.
    case OS_VK_OEM_PERIOD: return ctrl && shift && !r.bRichText;
    default: return false;
    }
}

// Sets the enabled or grayed state of the items of one of the editor's popups. It is used when a
// menu opens and before the context menu is shown; a popup that is none of these four is left as
// it is.
void init_popup(EditorWindowData& r, OsHandle popup) {
    const OsCharRange sel = editor_selection(r);
    const bool empty = sel.cpMin == sel.cpMax;
    auto state = [](bool on) { return OS_MF_BYCOMMAND | (on ? OS_MF_ENABLED : OS_MF_GRAYED); };
    if (popup == r.hFileMenu) {
        os_enable_menu_item(popup, gridcmd::PrintSelection, state(!empty));
    } else if (popup == r.hEditMenu) {
        os_enable_menu_item(popup, gridcmd::Undo, state(send(r.hRichEdit, OS_EM_CANUNDO) != 0));
        // Redo is touched only when wtab.iVerRTF is at least 2.
        if (wtab.iVerRTF >= 2) os_enable_menu_item(popup, gridcmd::Redo, state(send(r.hRichEdit, OS_EM_CANREDO) != 0));
        const bool free = selection_unprotected(r);
        os_enable_menu_item(popup, gridcmd::Copy, state(!empty));
        os_enable_menu_item(popup, gridcmd::Cut, state(!empty && free));
        os_enable_menu_item(popup, gridcmd::Delete, state(!empty && free));
        // Paste needs text on the clipboard and a selection with no protected part, even when the
        // selection is empty.
        os_enable_menu_item(popup, gridcmd::Paste, state(os_clipboard_has_text() && free));
    } else if (popup == r.hSearchMenu) {
        os_enable_menu_item(popup, gridcmd::FindNext, state(r.szFindText[0] != 0));
        // Goto Bookmark needs a bookmark in the buffer now shown.
        os_enable_menu_item(popup, gridcmd::GotoBookmark, state(r.iBookmark[r.iBuffer - 1] >= 0));
    } else if (popup == r.hFormatMenu) {
        const bool free = selection_unprotected(r);
        os_enable_menu_item(popup, gridcmd::Font, state(free));
        os_enable_menu_item(popup, gridcmd::Bullets, state(free));
    }
}

// A true return means the status bar's simple part now shows the prompt. A false return sends the
// message on to yyWndProc: no status bar, a closing menu, a system-menu item, or an item with
// neither an attached prompt nor an id of ours.
bool menu_prompt(EditorWindowData& r, std::uintptr_t wp, std::intptr_t lp) {
    if (!r.hStatusBar) return false;
    const auto flags = static_cast<std::uint32_t>(os_hiword(wp));
    if (flags == OS_MENU_CLOSED || (flags & OS_MF_SYSMENU)) return false;
    const std::int32_t item = os_loword(wp);
    std::int32_t id = item;
    // For a popup item the low word is its position, so the id is read from the menu handle in lp.
    if (flags & OS_MF_POPUP) id = os_get_menu_item_id(static_cast<OsHandle>(lp), item);
    // A prompt the program attached to the item comes first, on our items too.
    const std::string* attached = menu_item_prompt(r.hMenu, id);
    const bool ours = id >= gridcmd::FileMenu && id <= gridcmd::ViewLastFile;
    if (!attached && !ours) return false;
    // Our ids above ViewMenu get an empty prompt; the rest get the editor's own prompt text.
    const std::string text = attached ? *attached : id > gridcmd::ViewMenu ? std::string() : editor_prompt(r, id);
    send(r.hStatusBar, OSM_SB_SETTEXT, OS_SB_SIMPLEID | OS_SBT_NOBORDERS, ptr(text.c_str()));
    return true;
}

// Asks about saving the file shown, then each other buffer whose saved flag reads 0, swapping it
// in to ask. A refusal stops the loop and swaps the file first shown back in.
void close_request(OsHandle frame, EditorWindowData& r) {
    const std::int32_t slot = yygetwindowindex(frame);
    const std::int32_t shown = r.iBuffer;
    std::int32_t go = yyEditCheckSave(frame, r);
    if (r.bMultiFile) {
        // The file shown first has been asked about; once another is swapped
        // in, it is one of the stored files, and is not asked again.
        for (std::int32_t n = 1; n <= r.nBuffers && go; ++n) {
            if (n == shown) continue;
            // Starts at 1, so a buffer is skipped unless the call sets the flag to 0.
            std::int32_t saved = 1;
            yyeditgetsave(slot, n, saved);
            if (saved != 0) continue;
            yyEditSwitchBuffer(frame, n);
            go = yyEditCheckSave(frame, r);
        }
        if (!go && r.iBuffer != shown) yyEditSwitchBuffer(frame, shown);
    }
    if (!go) return;
    // A non-modal editor does not close itself here; MsgClose is passed to the program instead.
    if (r.iMode != DialogModal) {
        yyinterpretmessage(MsgClose, 0, 0, 0, frame);
        return;
    }
    r.bEndModal = 1;
    fill_last_result(frame, r);
    // The window goes; the modal loop then sees the editor ended.
    windowclosechild(slot);
}

void context_menu(OsHandle frame, EditorWindowData& r, std::intptr_t lp) {
    if (!r.hEditMenu) return;
    // lp carries screen coordinates as two signed 16-bit halves, so positions left of or above the
    // primary screen keep their sign.
    OsPoint at{static_cast<std::int16_t>(lp & 0xFFFF), static_cast<std::int16_t>((lp >> 16) & 0xFFFF)};
    // An lp of -1 comes from the keyboard. The menu is then placed one line below the end of the
    // selection, with the line height scaled by the zoom ratio. Example: height 16 at zoom 3/2
    // gives 24. A zero ratio means no zoom, and the height stays as it is.
    if (lp == -1) {
        OsPoint p;
        yyEditPosFromChar(r.hRichEdit, editor_selection(r).cpMax, p);
        std::int32_t h = r.nLineHeight, num = 0, den = 0;
        send(r.hRichEdit, OS_EM_GETZOOM, ptr(&num), ptr(&den));
        if (num > 0 && den > 0) h = h * num / den;
        p.y += h;
        os_client_to_screen(r.hRichEdit, p);
        at = p;
    }
    init_popup(r, r.hEditMenu);
    const std::int32_t id = os_track_popup_menu(r.hEditMenu, at.x, at.y, frame);
    // An id of 0 means the menu was dismissed.
    if (id > 0) editor_do_command(frame, r, id);
}

// A child window inside a library client area comes to the top and gets the focus.
void activate_inside(OsHandle frame, EditorWindowData& r, bool draw_active = true) {
    const OsHandle parent = os_get_parent(frame);
    // Only a child-style frame whose parent has the class "QUINCLIENT" is handled.
    if (!parent || !(os_get_style(frame) & OS_WS_CHILD) || os_get_class_name(parent) != "QUINCLIENT") return;
    os_set_window_pos(frame, OS_HWND_TOP, 0, 0, 0, 0, OS_SWP_NOMOVE | OS_SWP_NOSIZE | OS_SWP_NOACTIVATE);
    const OsHandle f = os_get_focus();
    // With draw_active false the frame is only raised; its focus and title colour stay as they
    // are.
    if (!draw_active) return;
    // The focus moves to the remembered control, or else to the frame, unless it is already within
    // the frame.
    if (f != frame && !os_is_child(frame, f)) os_set_focus(r.hFocus ? r.hFocus : frame);
    yytitlecolour(frame);
}

}  // namespace

void editor_status_text(const EditorWindowData& r, std::int32_t part, const std::string& text) {
    if (r.hStatusBar) send(r.hStatusBar, OSM_SB_SETTEXT, static_cast<std::uintptr_t>(part), ptr(text.c_str()));
}

void editor_show_lock_keys(const EditorWindowData& r) {
    // The low bit of the key state tells whether the lock is on. Part 0 holds line and column, and
    // part 3 holds INS or OVR.
    editor_status_text(r, 1, (os_get_key_state(OS_VK_CAPITAL) & 1) ? "\tCAPS" : "");
    editor_status_text(r, 2, (os_get_key_state(OS_VK_NUMLOCK) & 1) ? "\tNUM" : "");
}

// Undo and Redo buttons follow what the control can do.
void editor_undo_buttons(const EditorWindowData& r) {
    if (!r.hEditToolbar) return;
    send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Undo, send(r.hRichEdit, OS_EM_CANUNDO) != 0);
    if (wtab.iVerRTF >= 2) send(r.hEditToolbar, OSM_TB_ENABLEBUTTON, gridcmd::Redo, send(r.hRichEdit, OS_EM_CANREDO) != 0);
}

// ---- the frame procedure ----------------------------------------------------------

std::intptr_t yyEditWndProc(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    // Without a record, as before the editor is set up, everything goes to the default procedure.
    EditorWindowData* r = yyeditrecord(frame);
    if (!r) return yyWndProc(frame, msg, wp, lp);
    // The test against 0 keeps a zero find-message id from matching a message of 0.
    if (msg != 0 && msg == wtab.uFindMsgString) {
        yyEditFindMessage(frame, *r);
        return 0;
    }
    switch (msg) {
    case OSM_COMMAND: {
        const std::int32_t id = os_loword(wp), code = os_hiword(wp);
        const auto from = static_cast<OsHandle>(lp);
        if (from && (from == r->hRichEdit || from == r->hCommandEdit || from == r->hCommand)) {
            // The control that takes the focus is remembered so OSM_SETFOCUS can return it. For
            // the combo box, its edit part is the one kept.
            if (code == EN_SETFOCUS || (from == r->hCommand && from != r->hCommandEdit && code == CBN_SETFOCUS)) {
                r->hFocus = from == r->hCommand ? r->hCommandEdit : from;
                // A control of the editor took the focus: the editor comes to the top.
                activate_inside(frame, *r, false);
                const std::int32_t slot = yygetwindowindex(frame);
                // In a split-window pane, the outermost split window's menu bar is switched to
                // this slot's menu when it differs.
                if (frame_is_pane(frame)) {
                    yysplitpanefocus(slot);
                    const OsHandle outer = outermost_split(frame);
                    const OsHandle want = wtab.hMenuRoot[ix(slot)];
                    if (want && os_get_menu(outer) != want) {
                        os_set_menu(outer, want);
                        os_draw_menu_bar(outer);
                    }
                }
                return 0;
            }
            if (from == r->hRichEdit && code == EN_CHANGE) {
                text_changed(frame, *r);
                return 0;
            }
            // Any other notification from these controls is dropped. Codes 0 and 1 go on as menu
            // and accelerator commands.
            if (code != 0 && code != 1) return 0;
        }
        editor_do_command(frame, *r, id);
        return 0;
    }
    case OSM_NOTIFY: {
        const auto* h = reinterpret_cast<const OsNotifyHeader*>(lp);
        if (!h) return 0;
        if (h->from == r->hRichEdit) {
            switch (h->code) {
            case OS_EN_SELCHANGE: selection_changed(*r); return 0;
            case OS_EN_PROTECTED: {
                const auto* p = reinterpret_cast<const OsProtected*>(lp);
                // A nonzero return refuses the change to protected text. Copying is always
                // allowed, and every other change follows bProtect.
                return p->msg == OS_EM_COPY ? 0 : r->bProtect;
            }
            case OS_EN_MSGFILTER: return key_filter(*r, *reinterpret_cast<const OsMsgFilter*>(lp)) ? 1 : 0;
            default: return 0;
            }
        }
        // Tool-tip text comes from the command table, and is empty for an id the table lacks.
        if (h->code == OS_TTN_NEEDTEXT && r->hEditToolbar && (h->from == r->hTooltips || h->from == r->hEditToolbar)) {
            auto* t = reinterpret_cast<OsToolTipText*>(lp);
            const EditorCommand* c = editor_command(static_cast<std::int32_t>(h->id));
            copy_to_buffer(t->text, sizeof t->text, c && c->tooltip ? c->tooltip : "");
            return 0;
        }
        return yyWndProc(frame, msg, wp, lp);
    }
    case OSM_INITMENUPOPUP:
        init_popup(*r, static_cast<OsHandle>(wp));
        return 0;
    case OSM_MENUSELECT:
        if (menu_prompt(*r, wp, lp)) return 0;
        return yyWndProc(frame, msg, wp, lp);
    case OSM_SETFOCUS: {
        // The editor becomes the current window, and no dialog stays current.
        wtab.hWinCur = frame;
        yydialogclearcurrent();
        if (r->hFocus) os_set_focus(r->hFocus);
        return 0;
    }
    case OSM_MOUSEACTIVATE:
        activate_inside(frame, *r);
        return 1;
    // The background is left unerased.
    case OSM_ERASEBKGND: return 1;
    case OSM_CONTEXTMENU:
        context_menu(frame, *r, lp);
        return 0;
    case OSM_SIZE:
        // The default procedure runs first; a minimized frame is not laid out again.
        yyWndProc(frame, msg, wp, lp);
        if (wp != OS_SIZE_MINIMIZED) editor_layout(frame, *r);
        return 0;
    case OSM_CLOSE:
        close_request(frame, *r);
        return 0;
    case OSM_DESTROY:
        // The editor's own parts and its record are released before the default procedure sees the
        // destruction.
        editor_teardown(frame, true);
        return yyWndProc(frame, msg, wp, lp);
    default: return yyWndProc(frame, msg, wp, lp);
    }
}
