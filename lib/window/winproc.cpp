// Window procedures of frames and client windows, and the interpreter that
// turns one event into the pending library message.
#include <optional>

#include "lib/grid/window_kinds.h"
#include "lib/window/messages.h"
#include "lib/dialog/dialog_window.h"
#include "lib/dialog/dialog.h"

#include "lib/window/childwin.h"
#include "lib/window/menus.h"
#include "lib/window/splitwin.h"
#include "lib/window/window_hooks.h"
#include "lib/window/wininfo.h"
#include "lib/window/winops.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"

MessageState wmsg;
WindowHooks window_hooks;

void reset_message_state() {
    os_window_reset();
    wmsg = MessageState{};
    window_hooks = WindowHooks{};
    reset_menu_state();
    os_menu_set_responder({});
}

namespace {

// The timer yywait runs on the root window's client.
constexpr std::uintptr_t WaitTimerId = 999;

// Mouse coordinates as 16-bit words; a captured pointer left of or above the
// window comes back negative.
void mouse_xy(std::intptr_t lp) {
    std::int32_t x = os_loword(static_cast<std::uintptr_t>(lp));
    std::int32_t y = os_hiword(static_cast<std::uintptr_t>(lp));
    if (x > wtab.wScreenWidth) x -= 65536;
    if (y > wtab.wScreenHeight) y -= 65536;
    wmsg.wMessageX = x;
    wmsg.wMessageY = y;
}

bool is_bitmap_viewer(OsHandle w) { return wtab.atomBitmap != 0 && os_window_class_atom(w) == wtab.atomBitmap; }

// Split frame or frame combined with a dialog.
bool parent_is_special(OsHandle client) {
    const std::int32_t k = yyspecialkind(os_get_parent(client));
    return k == WindowKindSplit || k == WindowKindDialog;
}

void show_and_raise(OsHandle frame) {
    os_set_window_pos(frame, OS_HWND_TOP, 0, 0, 0, 0, OS_SWP_NOMOVE | OS_SWP_NOSIZE | OS_SWP_SHOWWINDOW);
}

// Shared by frames and client windows: non-client clicks.
std::intptr_t nc_button(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    if (msg == OSM_NCLBUTTONDOWN) wmsg.hWinMenuClick = frame;
    if (static_cast<std::int32_t>(wp) != OS_HTMINBUTTON) {
        const std::int32_t b = msg == OSM_NCLBUTTONDOWN ? 1 : (msg == OSM_NCMBUTTONDOWN ? 2 : 3);
        yyinterpretmessage(MsgFrameClick, b, wp, lp, frame);
    }
    show_and_raise(frame);
    yytitlecolour(frame);
    // Inside a split frame the panes worked in are drawn active with it.
    for (const std::int32_t pane : yysplitactivepanes(yygetwindowindex(frame)))
        if (const OsHandle f = wtab.wWindow[ix(pane)]) os_send_message(f, OSM_NCACTIVATE, 1, 0);
    return os_def_window_proc(frame, msg, wp, lp);
}

// Minimised windows inside a client area line up along its bottom edge.
void arrange_iconic(OsHandle client) {
    OsRect cr;
    if (!os_get_client_rect(client, cr)) return;
    std::int32_t x = 0;
    for (OsHandle c : os_child_windows(client)) {
        if (!os_is_iconic(c)) continue;
        OsRect r;
        os_get_window_rect(c, r);
        os_set_window_pos(c, 0, x, cr.bottom - r.height(), 0, 0, OS_SWP_NOSIZE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        x += r.width();
    }
}

// Keeps the expose or resize that a paint or size of a client window made
// (MADE, as it was made) for a later fetch. Only the message the event made
// itself is kept: the pending message may be another one by the time the
// event is handled (a command or a click not fetched yet, when the event
// made none because its type is off, or the resize of a child maximised in
// it), and such values kept as this window's resize would be delivered as
// a size the window never had. While a modal phase paints the windows from
// their snapshots, a paint makes no message; a resize does, and it waits
// like one made while the program is busy: the window has its new size
// when the phase is over.
void defer_paint_resize(OsHandle hwnd, const QDXEntry& made) {
    if (wmsg.bExpectPaintResize != 0) return;
    if (!os_is_window_visible(hwnd) || parent_is_special(hwnd)) return;
    const std::int32_t slot = yygetwindowindex(hwnd);
    if (!valid_slot(slot)) return;
    QDXEntry& e = wmsg.QDXMessages[ix(slot)];
    if (made.type == MsgExpose && e.type == MsgResize) return;  // an expose never replaces a resize
    e = made;
    e.win = slot;
}

// The graphics of the current window follow its new size at once, whether
// its resize message is delivered now, later or never (switched off, or
// passed over by the loop that fetched it): what the program draws next
// fills the window it has.
void take_client_size(OsHandle window, std::uintptr_t wParam, std::intptr_t lParam) {
    if (wParam == OS_SIZE_MINIMIZED || wtab.wDC == 0) return;
    yyresize(yygetwindowindex(window), os_loword(static_cast<std::uintptr_t>(lParam)),
             os_hiword(static_cast<std::uintptr_t>(lParam)));
}

}  // namespace

QDXEntry pending_message() {
    return {wmsg.wMessageType, wmsg.wMessageValue1, wmsg.wMessageValue2, wmsg.wMessageValue3, wmsg.wMessageValue4,
            wmsg.wMessageX,    wmsg.wMessageY,      wmsg.wMessageWin,    wmsg.wMessageTime};
}

std::int32_t* yyspecialrecord(OsHandle frame) {
    if (!frame) return nullptr;
    return reinterpret_cast<std::int32_t*>(os_get_window_user(frame));
}

std::int32_t yyspecialkind(OsHandle frame) {
    const std::int32_t* r = yyspecialrecord(frame);
    return r ? r[0] : 0;
}

// ---- interpreter --------------------------------------------------------------

std::int32_t yyinterpretkey(std::int32_t vk, std::int32_t modifier) {
    const std::int32_t arrow = modifier == KeyModifierCtrl ? 8 : (modifier == KeyModifierShift ? 4 : 0);
    switch (vk) {
    case OS_VK_UP: return SpecialKeyCode::Up + arrow;
    case OS_VK_DOWN: return SpecialKeyCode::Down + arrow;
    case OS_VK_RIGHT: return SpecialKeyCode::Right + arrow;
    case OS_VK_LEFT: return SpecialKeyCode::Left + arrow;
    case OS_VK_PRIOR: return SpecialKeyCode::PageUp;
    case OS_VK_NEXT: return SpecialKeyCode::PageDown;
    case OS_VK_HOME: return SpecialKeyCode::Home;
    case OS_VK_END:
    case OS_VK_SELECT: return SpecialKeyCode::End;
    case OS_VK_INSERT: return SpecialKeyCode::Insert;
    case OS_VK_DELETE: return SpecialKeyCode::Delete;
    case OS_VK_TAB: return modifier == KeyModifierShift ? SpecialKeyCode::ShiftTab : vk;
    case OS_VK_CLEAR: return SpecialKeyCode::Keypad0 + 5;
    case OS_VK_SUBTRACT: return SpecialKeyCode::KeypadMinus;
    case OS_VK_DECIMAL: return SpecialKeyCode::KeypadPoint;
    case OS_VK_ADD:
    case OS_VK_SEPARATOR: return SpecialKeyCode::KeypadPlus;
    case OS_VK_DIVIDE: return SpecialKeyCode::KeypadDivide;
    case OS_VK_MULTIPLY: return SpecialKeyCode::KeypadMultiply;
    case OS_VK_SNAPSHOT: return SpecialKeyCode::PrintScreen;
    default: break;
    }
    if (vk >= OS_VK_NUMPAD0 && vk <= OS_VK_NUMPAD0 + 9) return SpecialKeyCode::Keypad0 + (vk - OS_VK_NUMPAD0);
    if (vk >= OS_VK_F1 && vk < OS_VK_F1 + 20) {
        const std::int32_t n = vk - OS_VK_F1;
        if (modifier == KeyModifierCtrl) return SpecialKeyCode::CtrlF1 + n;
        if (modifier == KeyModifierShift) return SpecialKeyCode::ShiftF1 + n;
        return SpecialKeyCode::F1 + n;
    }
    return vk;
}

std::int32_t yymousemodifiers(std::uint32_t flags) {
    std::int32_t m = 0;
    if (flags & OS_MK_CONTROL) m |= MouseCtrl;
    if (flags & OS_MK_SHIFT) m |= MouseShift;
    if (flags & OS_MK_LBUTTON) m |= MouseLeftHeld;
    if (flags & OS_MK_MBUTTON) m |= MouseMiddleHeld;
    if (flags & OS_MK_RBUTTON) m |= MouseRightHeld;
    return m;
}

void yyenablemessage(std::int32_t type, std::int32_t flag) {
    if (type < 1 || type > MessageTypeCount) return;
    wmsg.wMessageEnabled[ix(type - 1)] = flag;
}

std::int32_t yyinfomessage(std::int32_t type, std::int32_t& out) {
    out = (type < 1 || type > MessageTypeCount) ? 0 : wmsg.wMessageEnabled[ix(type - 1)];
    return out;
}

namespace {

// The four values and the position of the pending message.
void set_values(std::int32_t v1, std::int32_t v2, std::int32_t v3, std::int32_t v4, std::int32_t x = -1,
                std::int32_t y = -1) {
    wmsg.wMessageValue1 = v1;
    wmsg.wMessageValue2 = v2;
    wmsg.wMessageValue3 = v3;
    wmsg.wMessageValue4 = v4;
    wmsg.wMessageX = x;
    wmsg.wMessageY = y;
}

std::int32_t message_source(OsHandle window) { return is_bitmap_viewer(window) ? SourceBitmapViewer : SourceWindow; }

// The enable-table entry of a message type or of a dialog event; -1 for none.
std::int32_t enable_entry(std::int32_t type) {
    std::int32_t entry = -1;
    if (type >= 1 && type <= DialogEventOffset)
        entry = type - 1;
    else if (type > DialogEventOffset && type <= DialogEventOffset + MessageTypeCount)
        entry = type - DialogEventOffset - 1;
    return entry >= 0 && entry < MessageTypeCount ? entry : -1;
}

// A key: a character (button 0) or a special key (button 1) whose
// virtual-key number carries KeyCtrlFlag or KeyShiftFlag, at the cursor.
void key_message(std::int32_t button, std::uintptr_t wParam, OsHandle window) {
    OsPoint p;
    os_get_cursor_pos(p);
    os_screen_to_client(window, p);
    std::int32_t v = static_cast<std::int32_t>(wParam);
    if (button == 1) {
        std::int32_t mod = 0;
        if (v > KeyCtrlFlag) {
            v -= KeyCtrlFlag;
            mod = KeyModifierCtrl;
        } else if (v > KeyShiftFlag) {
            v -= KeyShiftFlag;
            mod = KeyModifierShift;
        }
        v = yyinterpretkey(v, mod);
    }
    set_values(v, -1, message_source(window), -1, p.x, p.y);
}

void mouse_message(std::int32_t type, std::int32_t button, std::uintptr_t wParam, std::intptr_t lParam,
                   OsHandle window) {
    const std::int32_t modifiers = yymousemodifiers(static_cast<std::uint32_t>(wParam & 0xFFFF));
    set_values(type == MsgMouseMove ? -1 : button, modifiers, message_source(window), -1);
    mouse_xy(lParam);
}

void expose_message(OsHandle window) {
    OsRect u;
    os_get_update_rect(window, u, true);
    set_values(u.width(), u.height(), SourceWindow, -1, u.left, u.top);
}

// False when no message is produced: a minimised window, or a hidden one
// (whose graphics have taken the new size already, as every window's do).
bool resize_message(std::uintptr_t wParam, std::intptr_t lParam, bool hidden) {
    if (wParam == OS_SIZE_MINIMIZED) return false;
    const std::int32_t w = os_loword(static_cast<std::uintptr_t>(lParam));
    const std::int32_t h = os_hiword(static_cast<std::uintptr_t>(lParam));
    wtab.wWinWidth = w;
    wtab.wWinHeight = h;
    if (hidden) return false;
    set_values(w, h, SourceWindow, -1);
    return true;
}

// Over a complete message the pending type, window and time stay; only the
// values of the change are written.
void field_changed_message(const DialogEventInfo& dlg, std::intptr_t lParam, OsHandle window, bool header_kept) {
    if (!header_kept) wmsg.wMessageWin = dlg.dialog_id;
    const std::int32_t x = wmsg.bSetFromCell == 1 ? dlg.previous_changed : wmsg.wMessageX;
    set_values(dlg.previous_field, dlg.current_field, 0, -1, x, static_cast<std::int32_t>(lParam));
    wmsg.bSetFromCell = 0;
    yydialogsetlastchanged(window, static_cast<std::int32_t>(lParam));
}

// A field change that arrives while a fetch already holds a complete
// message waits in its own entry, so neither is lost.
void defer_field_change(const DialogEventInfo& dlg, std::intptr_t lParam, OsHandle window) {
    QDXEntry& e = wmsg.QDXMessages[QDXFieldEntry];
    e.type = MsgFieldChanged;
    e.value1 = dlg.previous_field;
    e.value2 = dlg.current_field;
    e.value3 = 0;
    e.value4 = -1;
    e.x = dlg.previous_changed;
    e.y = static_cast<std::int32_t>(lParam);
    e.win = dlg.dialog_id;
    e.time = os_get_message_time();
    yydialogsetlastchanged(window, static_cast<std::int32_t>(lParam));
}

void dialog_mouse_message(std::int32_t type, const DialogEventInfo& dlg, std::uintptr_t wParam, std::intptr_t lParam) {
    wmsg.wMessageWin = dlg.dialog_id;
    const std::int32_t modifiers = yymousemodifiers(static_cast<std::uint32_t>(wParam & 0xFFFF));
    set_values(type == MsgDialogMouseMove ? -1 : dlg.mouse_button, modifiers, SourceDialog, dlg.graphics_field);
    mouse_xy(lParam);
}

// False when no message is produced: a minimised field, or a hidden one,
// which takes its new size at once.
bool dialog_resize_message(const DialogEventInfo& dlg, std::uintptr_t wParam, std::intptr_t lParam, bool hidden) {
    if (wParam == OS_SIZE_MINIMIZED) return false;
    const std::int32_t w = os_loword(static_cast<std::uintptr_t>(lParam));
    const std::int32_t h = os_hiword(static_cast<std::uintptr_t>(lParam));
    if (hidden) {
        yyresizefield(dlg.dialog_id, dlg.graphics_field, w, h);
        return false;
    }
    wmsg.wMessageWin = dlg.dialog_id;
    set_values(w, h, SourceDialog, dlg.graphics_field);
    return true;
}

// The message types and the dialog events that make a message; the other
// internal numbers (a push button, a close or a timer of a dialog, and so
// on) make none and leave the pending message as it is.
bool makes_message(std::int32_t type) {
    if (type >= 1 && type <= MessageTypeCount) return true;
    switch (type) {
    case MsgDialogMouseDown:
    case MsgDialogMouseUp:
    case MsgDialogMouseMove:
    case MsgDialogExpose:
    case MsgDialogResize:
    case MsgDialogDoubleClick: return true;
    default: return false;
    }
}

// Fills the values of the pending message for one event; false when the
// event produces no message.
bool fill_message(std::int32_t type, std::int32_t button, std::uintptr_t wParam, std::intptr_t lParam,
                  OsHandle window, const DialogEventInfo& dlg, bool hidden, bool header_kept) {
    switch (type) {
    case MsgKey:
        key_message(button, wParam, window);
        return true;
    case MsgMenu:
        set_values(os_loword(wParam), -1, -1, -1);
        return true;
    case MsgPushButton:
        wmsg.wMessageWin = dlg.dialog_id;
        set_values(static_cast<std::int32_t>(wParam), dlg.previous_field, -1, -1);
        return true;
    case MsgMouseDown:
    case MsgMouseUp:
    case MsgDoubleClick:
    case MsgMouseMove:
        mouse_message(type, button, wParam, lParam, window);
        return true;
    case MsgExpose:
        expose_message(window);
        return true;
    case MsgResize:
        return resize_message(wParam, lParam, hidden);
    case MsgClose:
    case MsgEditReturn:
        set_values(-1, -1, -1, -1);
        return true;
    case MsgFieldChanged:
        field_changed_message(dlg, lParam, window, header_kept);
        return true;
    case MsgTabChanged:
        wmsg.wMessageWin = dlg.dialog_id;
        set_values(dlg.previous_tab, dlg.current_tab, -1, -1);
        return true;
    case MsgFrameClick:
        set_values(button, -1, -1, -1);
        return true;
    case MsgTimer:
        set_values(static_cast<std::int32_t>(wParam), -1, -1, -1);
        return true;
    case MsgBitmapScroll:
        set_values(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam), SourceBitmapViewer, -1, 0, 0);
        return true;
    case MsgDialogMouseDown:
    case MsgDialogMouseUp:
    case MsgDialogMouseMove:
    case MsgDialogDoubleClick:
        dialog_mouse_message(type, dlg, wParam, lParam);
        return true;
    case MsgDialogExpose:
        wmsg.wMessageWin = dlg.dialog_id;
        set_values(-1, -1, SourceDialog, dlg.graphics_field);
        return true;
    case MsgDialogResize:
        return dialog_resize_message(dlg, wParam, lParam, hidden);
    default: return false;
    }
}

// The interpreter; true when this event completed the pending message.
bool interpret(std::int32_t type, std::int32_t button, std::uintptr_t wParam, std::intptr_t lParam, OsHandle window) {
    const std::int32_t entry = enable_entry(type);
    if (entry < 0) return false;  // no such type: nothing is produced
    if (wmsg.wMessageEnabled[ix(entry)] == 0) return false;  // switched off: dropped
    if (type == MsgExpose && wmsg.wMessageType == MsgResize && wmsg.wValidMessage == 0) return false;
    if (!makes_message(type)) return false;

    const bool hidden = !os_is_window_visible(window);
    DialogEventInfo dlg;
    const bool dialog_type =
        type == MsgPushButton || type == MsgFieldChanged || type == MsgTabChanged || type > DialogEventOffset;
    if (dialog_type) yydialogeventinfo(window, dlg);

    // A field change over a complete message keeps its header; during a
    // fetch the change waits in its own entry so that neither is lost.
    const bool change_over_complete = type == MsgFieldChanged && wmsg.wValidMessage == 0;
    if (change_over_complete && wmsg.bInWMessage) {
        defer_field_change(dlg, lParam, window);
        return false;
    }
    const bool hidden_resize = (type == MsgResize || type == MsgDialogResize) && hidden && wParam != OS_SIZE_MINIMIZED;
    if (!hidden_resize && !change_over_complete) {
        wmsg.wMessageType = type > DialogEventOffset ? type - DialogEventOffset : type;
        wmsg.wMessageWin = yygetwindowindex(window);
        wmsg.wMessageTime = os_get_message_time();
    }
    if (!fill_message(type, button, wParam, lParam, window, dlg, hidden, change_over_complete)) return false;
    wmsg.wValidMessage = 0;
    return true;
}

}  // namespace

void yyinterpretmessage(std::int32_t type, std::int32_t button, std::uintptr_t wParam, std::intptr_t lParam,
                        OsHandle window) {
    interpret(type, button, wParam, lParam, window);
}

// ---- timers, waiting and small queries -----------------------------------------

std::intptr_t yysettimer(std::int32_t ms, std::int32_t id, std::int32_t target) {
    const auto tid = static_cast<std::uintptr_t>(id);
    if (ms > 0) {
        const OsHandle w = target == 1 ? wtab.hClient[0] : wtab.wWindow[0];
        return static_cast<std::intptr_t>(os_set_timer(w, tid, static_cast<std::uint32_t>(ms)));
    }
    os_kill_timer(wtab.hClient[0], tid);
    os_kill_timer(wtab.wWindow[0], tid);
    return 0;
}

void yywait(std::int32_t n) {
    const std::int64_t ms = static_cast<std::int64_t>(n) * 10;
    if (ms <= 0 || ms > 0x7FFFFFFF) return;
    if (!os_set_timer(wtab.hClient[0], WaitTimerId, static_cast<std::uint32_t>(ms))) return;
    wmsg.TimerEnabled = 1;
    while (wmsg.TimerEnabled) {
        if (!os_is_window(wtab.hClient[0])) {
            wmsg.TimerEnabled = 0;
            break;
        }
        OsMsg m;
        if (!os_get_message(m)) {
            os_post_quit_message(static_cast<std::int32_t>(m.wParam));  // leave the quit for the main loop
            wmsg.TimerEnabled = 0;
            break;
        }
        os_translate_message(m);
        os_dispatch_message(m);
    }
}

void yydrawablesize(std::int32_t kind, std::int32_t id, std::int32_t& width, std::int32_t& height) {
    width = height = 0;
    if (kind == 1) {
        if (!valid_slot(id)) return;
        OsRect r;
        if (os_get_client_rect(wtab.hClient[ix(id)], r)) {
            width = r.width();
            height = r.height();
        }
    } else if (kind == 3) {
        yydialogfieldsize(id, width, height);
    }
}

OsHandle yyGetPromptWindow(std::int32_t slot) {
    for (int guard = 0; valid_slot(slot) && guard <= MaxChildWindows; ++guard) {
        if (wtab.wMessLine[ix(slot)]) return wtab.wMessLine[ix(slot)];
        const OsHandle frame = wtab.wWindow[ix(slot)];
        if (!frame || !(os_get_style(frame) & OS_WS_CHILD)) return 0;
        slot = yygetwindowindex(os_get_parent(frame));
    }
    return 0;
}

std::int32_t yycurrenttime(std::int32_t& out) {
    out = static_cast<std::int32_t>(os_tick_count() & 0x7FFFFFFFu);
    return out;
}

// ---- frame layout ----------------------------------------------------------------

void yylayoutframe(std::int32_t slot) {
    if (!valid_slot(slot)) return;
    const OsHandle frame = wtab.wWindow[ix(slot)];
    OsRect cr;
    if (!os_get_client_rect(frame, cr)) return;
    std::int32_t top = 0, bottom = cr.bottom, left = 0, right = cr.right;
    if (OsHandle sb = wtab.wMessLine[ix(slot)]) {
        os_send_message(sb, OSM_SIZE, 0, os_make_lparam(cr.right, cr.bottom));
        OsRect r;
        if (os_get_window_rect(sb, r)) bottom -= r.height();
    }
    const auto& tb = wtab.hToolbar[ix(slot)];
    if (tb[0]) {
        os_send_message(tb[0], OSM_TB_AUTOSIZE, 0, 0);
        OsRect r;
        os_get_window_rect(tb[0], r);
        os_move_window(tb[0], 0, 0, cr.right, r.height(), true);
        top += r.height();
    }
    if (tb[3]) {
        OsRect r;
        os_get_window_rect(tb[3], r);
        os_move_window(tb[3], 0, bottom - r.height(), cr.right, r.height(), true);
        bottom -= r.height();
    }
    if (tb[1]) {
        const auto w = static_cast<std::int32_t>(os_get_window_user(tb[1]));
        os_move_window(tb[1], 0, top, w, bottom - top, true);
        left += w;
    }
    if (tb[2]) {
        const auto w = static_cast<std::int32_t>(os_get_window_user(tb[2]));
        os_move_window(tb[2], right - w, top, w, bottom - top, true);
        right -= w;
    }
    if (OsHandle c = wtab.hClient[ix(slot)])
        os_move_window(c, left, top, std::max(0, right - left), std::max(0, bottom - top), true);
}

// ---- frame procedure ---------------------------------------------------------------

std::intptr_t yyWndProc(OsHandle hwnd, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    const std::int32_t slot = yygetwindowindex(hwnd);
    const bool child_frame = (os_get_style(hwnd) & OS_WS_CHILD) != 0;
    const std::int32_t kind = yyspecialkind(hwnd);
    switch (msg) {
    case OSM_DESTROY:
        if (valid_slot(slot)) yyreleasemenus(slot);
        return 0;
    case OSM_SIZE:
        if (child_frame) yychildframesized(hwnd, slot, wp);
        if (wp != OS_SIZE_MINIMIZED) {
            yylayoutframe(slot);
            if (SplitWindowRecord* rec = yysplitrecord(hwnd)) {
                OsRect r;
                os_get_window_rect(hwnd, r);
                rec->split_width() = r.width();
                rec->split_height() = r.height();
            }
        }
        return 0;
    case OSM_ACTIVATE:
        if (os_loword(wp) != OS_WA_INACTIVE) yytitlecolour(hwnd);
        return os_def_window_proc(hwnd, msg, wp, lp);
    case OSM_SETFOCUS:
        if (valid_slot(slot) && wtab.hClient[ix(slot)]) os_set_focus(wtab.hClient[ix(slot)]);
        return 0;
    case OSM_CLOSE:
        if (kind == WindowKindSplit && !yyCloseCheck(hwnd)) return 0;
        yyinterpretmessage(MsgClose, 0, wp, lp, hwnd);
        return 0;  // the program decides; the window stays
    case OSM_ACTIVATEAPP:
        if (wp == 0) yytitlecolour(0);
        return 0;  // a palette of our own needs no realising on this platform
    case OSM_GETMINMAXINFO:
        if (kind == WindowKindSplit) {
            yysplitminmax(hwnd, lp);
        } else if (kind == WindowKindDialog) {
            std::int32_t* rec = yyspecialrecord(hwnd);
            if (yyIsResizableDialog(rec[5])) {
                auto* mm = reinterpret_cast<OsMinMaxInfo*>(lp);
                if (mm) mm->min_track = {rec[6], rec[7]};
            }
        }
        return 0;
    case OSM_NOTIFY:
        return yytooltipnotify(hwnd, wp, lp);
    case OSM_NCHITTEST:
        if (const std::intptr_t r = yysplithittest(hwnd, lp); r != -1) return r;
        return os_def_window_proc(hwnd, msg, wp, lp);
    case OSM_NCLBUTTONDOWN:
    case OSM_NCRBUTTONDOWN:
    case OSM_NCMBUTTONDOWN:
        return nc_button(hwnd, msg, wp, lp);
    case OSM_NCLBUTTONUP:
        wmsg.hWinMenuClick = 0;
        return 0;
    case OSM_SYSCHAR:
        if (child_frame && wp != '-') {
            const OsHandle pf = os_get_parent(os_get_parent(hwnd));
            if (pf) return os_send_message(pf, msg, wp, lp);
        }
        return os_def_window_proc(hwnd, msg, wp, lp);
    case OSM_COMMAND: {
        const std::int32_t code = os_hiword(wp);
        if (code != 0 && code != 1) return os_def_window_proc(hwnd, msg, wp, lp);
        OsHandle target = hwnd;
        if (lp == 0 && kind == WindowKindSplit) {
            // Down through nested splits to the active pane.
            const std::vector<std::int32_t> panes = yysplitactivepanes(slot);
            if (!panes.empty() && wtab.wWindow[ix(panes.back())]) target = wtab.wWindow[ix(panes.back())];
        }
        const std::int32_t tk = yyspecialkind(target);
        if (tk == WindowKindEditor || tk == WindowKindGrid)
            yyspecialmessage(target, msg, wp, lp);
        else
            yyinterpretmessage(MsgMenu, 0, wp, lp, target);
        if (lp != 0 && valid_slot(slot))
            for (OsHandle tb : wtab.hToolbar[ix(slot)])
                if (tb && tb == static_cast<OsHandle>(lp)) os_invalidate_rect(tb, nullptr, true);
        return 0;
    }
    case OSM_TIMER:
        os_kill_timer(hwnd, wp);
        yyinterpretmessage(MsgTimer, 0, wp, lp, hwnd);
        return 0;
    case OSM_INITMENUPOPUP:
        if (kind == WindowKindSplit) {
            const std::int32_t pane = yysplitactivepane(slot);
            if (valid_slot(pane)) {
                const OsHandle pf = wtab.wWindow[ix(pane)];
                const std::int32_t pk = yyspecialkind(pf);
                if (pk == WindowKindEditor || pk == WindowKindGrid) yyspecialmessage(pf, msg, wp, lp);
            }
        }
        return 0;
    case OSM_MENUSELECT:
    case OSM_ENTERMENULOOP:
    case OSM_EXITMENULOOP:
        if (msg == OSM_EXITMENULOOP) wmsg.hWinMenuClick = 0;
        yymenuprompthandler(hwnd, msg, wp, lp);
        return 0;
    case OSM_LBUTTONDOWN:
    case OSM_RBUTTONDOWN:
    case OSM_MBUTTONDOWN:
        show_and_raise(hwnd);
        yytitlecolour(hwnd);
        return 0;
    case OSM_EXITSIZEMOVE:
        if (slot > 0 && child_frame && os_is_iconic(hwnd)) arrange_iconic(os_get_parent(hwnd));
        return 0;
    case OSM_PALETTECHANGED:
        if (valid_slot(slot) && wtab.hClient[ix(slot)]) os_send_message(wtab.hClient[ix(slot)], msg, wp, lp);
        return 0;
    case OSM_MCINOTIFY:
        for (auto& d : wtab.wDevice)
            if (d != 0 && d == static_cast<OsHandle>(lp)) d = 0;
        return 0;
    default:
        return os_def_window_proc(hwnd, msg, wp, lp);
    }
}

// ---- client procedure -------------------------------------------------------------

namespace {

std::intptr_t client_key(OsHandle hwnd, std::uintptr_t wp, std::intptr_t lp) {
    const auto vk = static_cast<std::int32_t>(wp);
    OsMsg ch;
    // The character this key made is the window's next message: one further
    // back (behind a pointer move, say) came from a later key, and stays
    // queued for it.
    if (os_peek_message(ch, hwnd, 0, 0, OS_PM_NOREMOVE) && ch.message == OSM_CHAR && ch.hwnd == hwnd) {
        os_peek_message(ch, hwnd, OSM_CHAR, OSM_CHAR, OS_PM_REMOVE);
        if (vk >= OS_VK_NUMPAD0 && vk <= OS_VK_DIVIDE)  // keypad keys
            yyinterpretmessage(MsgKey, 1, wp, lp, hwnd);
        else if (os_get_key_state(OS_VK_SHIFT) < 0 && ch.wParam == '\t')
            yyinterpretmessage(MsgKey, 1, OS_VK_TAB + KeyShiftFlag, lp, hwnd);
        else
            yyinterpretmessage(MsgKey, 0, ch.wParam, lp, hwnd);
        return 0;
    }
    // Shift, Ctrl, Alt, Pause and Caps Lock, Num Lock and Scroll Lock alone say nothing.
    if ((vk >= OS_VK_SHIFT && vk <= OS_VK_CAPITAL) || vk == OS_VK_NUMLOCK || vk == OS_VK_SCROLL) return 0;
    std::uintptr_t v = wp;
    if (os_get_key_state(OS_VK_CONTROL) < 0)
        v += KeyCtrlFlag;
    else if (os_get_key_state(OS_VK_SHIFT) < 0)
        v += KeyShiftFlag;
    yyinterpretmessage(MsgKey, 1, v, lp, hwnd);
    return 0;
}

// MADE: the expose or resize that a paint or size made, for the deferral.
std::intptr_t client_proc(OsHandle hwnd, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp,
                          std::optional<QDXEntry>& made) {
    const std::int32_t slot = yygetwindowindex(hwnd);
    const OsHandle frame = os_get_parent(hwnd);
    const std::int32_t pkind = yyspecialkind(frame);
    switch (msg) {
    case OSM_KEYDOWN:
        return client_key(hwnd, wp, lp);
    case OSM_CHAR:
        yyinterpretmessage(MsgKey, 0, wp, lp, hwnd);
        return 0;
    case OSM_LBUTTONDOWN:
    case OSM_MBUTTONDOWN:
    case OSM_RBUTTONDOWN:
    case OSM_LBUTTONDBLCLK:
    case OSM_MBUTTONDBLCLK:
    case OSM_RBUTTONDBLCLK: {
        os_set_capture(hwnd);
        const bool dbl = msg == OSM_LBUTTONDBLCLK || msg == OSM_MBUTTONDBLCLK || msg == OSM_RBUTTONDBLCLK;
        const std::int32_t b = (msg == OSM_LBUTTONDOWN || msg == OSM_LBUTTONDBLCLK)   ? 1
                               : (msg == OSM_MBUTTONDOWN || msg == OSM_MBUTTONDBLCLK) ? 2
                                                                                      : 3;
        if (dbl && wmsg.wMessageEnabled[MsgDoubleClick - 1])
            yyinterpretmessage(MsgDoubleClick, b, wp, lp, hwnd);
        else
            yyinterpretmessage(MsgMouseDown, b, wp, lp, hwnd);
        if (frame) {
            show_and_raise(frame);
            yytitlecolour(frame);
        }
        return 0;
    }
    case OSM_LBUTTONUP:
    case OSM_MBUTTONUP:
    case OSM_RBUTTONUP: {
        os_release_capture();
        const std::int32_t b = msg == OSM_LBUTTONUP ? 1 : (msg == OSM_MBUTTONUP ? 2 : 3);
        yyinterpretmessage(MsgMouseUp, b, wp, lp, hwnd);
        return 0;
    }
    case OSM_MOUSEMOVE:
        yyinterpretmessage(MsgMouseMove, 0, wp, lp, hwnd);
        return 0;
    case OSM_MOUSEWHEEL: {
        const auto delta = static_cast<std::int16_t>(os_hiword(wp));
        yyinterpretmessage(MsgMouseDown, delta < 0 ? 5 : 4, wp, lp, hwnd);
        return 0;
    }
    case OSM_SIZE: {
        if (pkind == WindowKindSplit) {
            yysplitlayout(hwnd);
            os_validate_rect(hwnd, nullptr);
            return 0;
        }
        if (pkind == WindowKindDialog) {
            const std::int32_t* rec = yyspecialrecord(frame);
            os_move_window(rec[5], 0, 0, os_loword(static_cast<std::uintptr_t>(lp)),
                           os_hiword(static_cast<std::uintptr_t>(lp)), true);
            os_validate_rect(hwnd, nullptr);
            return 0;
        }
        arrange_iconic(hwnd);
        if (frame && (os_get_style(frame) & OS_WS_CHILD)) arrange_iconic(os_get_parent(frame));
        take_client_size(hwnd, wp, lp);
        os_invalidate_rect(hwnd, nullptr, true);
        os_update_window(hwnd);
        if (interpret(MsgResize, 0, wp, lp, hwnd)) made = pending_message();
        for (OsHandle c : os_child_windows(hwnd)) {
            if (!os_is_zoomed(c)) continue;
            OsRect r{0, 0, os_loword(static_cast<std::uintptr_t>(lp)), os_hiword(static_cast<std::uintptr_t>(lp))};
            os_adjust_window_rect(r, os_get_style(c), false, os_get_ex_style(c));
            os_set_window_pos(c, 0, r.left, r.top, r.width(), r.height(), OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        }
        return 0;
    }
    case OSM_ACTIVATE:
        if (os_loword(wp) != OS_WA_INACTIVE && frame) yytitlecolour(frame);
        return os_def_window_proc(hwnd, msg, wp, lp);
    case OSM_SETFOCUS: {
        if (!frame) return 0;
        wtab.hWinCur = frame;
        yydialogclearcurrent();
        if (slot != 0 || os_is_window_visible(frame))
            os_set_window_pos(frame, OS_HWND_TOP, 0, 0, 0, 0, OS_SWP_NOMOVE | OS_SWP_NOSIZE | OS_SWP_NOACTIVATE);
        yysplitpanefocus(slot);
        if (pkind == WindowKindDialog) {
            const std::int32_t* rec = yyspecialrecord(frame);
            const OsHandle dlg = rec[5];
            const OsHandle f = os_get_focus();
            if (dlg && f != dlg && !os_is_child(dlg, f)) {
                const std::int32_t keep = wmsg.wMessageEnabled[MsgFieldChanged - 1];
                wmsg.wMessageEnabled[MsgFieldChanged - 1] = 0;
                yydialogtofront(dlg);
                wmsg.wMessageEnabled[MsgFieldChanged - 1] = keep;
            }
        } else if (pkind == WindowKindSplit) {
            const std::int32_t pane = yysplitactivepane(slot);
            if (valid_slot(pane) && wtab.hClient[ix(pane)] && wtab.hClient[ix(pane)] != hwnd)
                os_set_focus(wtab.hClient[ix(pane)]);
        }
        return 0;
    }
    case OSM_PAINT:
        if (wtab.wBlitOn) {
            yypaintsnapshot(hwnd);
            os_validate_rect(hwnd, nullptr);
            return 0;
        }
        if (pkind != WindowKindSplit && pkind != WindowKindDialog && interpret(MsgExpose, 0, wp, lp, hwnd))
            made = pending_message();
        return os_def_window_proc(hwnd, msg, wp, lp);
    case OSM_SETCURSOR: {
        OsHandle cur = valid_slot(slot) && wtab.hCursorWin[ix(slot)] ? wtab.hCursorWin[ix(slot)] : wtab.wCursor;
        if (cur && os_loword(static_cast<std::uintptr_t>(lp)) == OS_HTCLIENT) {
            if (pkind == 0 || pkind == WindowKindBitmapViewer) os_set_cursor(cur);
            return 1;
        }
        return os_def_window_proc(hwnd, msg, wp, lp);
    }
    case OSM_NCLBUTTONDOWN:
    case OSM_NCRBUTTONDOWN:
    case OSM_NCMBUTTONDOWN:
        return frame ? nc_button(frame, msg, wp, lp) : 0;
    case OSM_SYSCHAR:
    case OSM_MENUSELECT:
    case OSM_ENTERMENULOOP:
    case OSM_EXITMENULOOP:
        return frame ? os_send_message(frame, msg, wp, lp) : 0;
    case OSM_COMMAND: {
        const std::int32_t code = os_hiword(wp);
        if (code == 0 || code == 1) {
            yyinterpretmessage(MsgMenu, 0, wp, lp, hwnd);
            return 0;
        }
        return os_def_window_proc(hwnd, msg, wp, lp);
    }
    case OSM_TIMER:
        if (wp == WaitTimerId && wmsg.TimerEnabled) {
            wmsg.TimerEnabled = 0;
            os_kill_timer(hwnd, WaitTimerId);
        } else {
            yyinterpretmessage(MsgTimer, 0, wp, lp, hwnd);
        }
        return 0;
    case OSM_PALETTECHANGED:
        return 0;  // nothing to realise again on this platform
    default:
        return os_def_window_proc(hwnd, msg, wp, lp);
    }
}

}  // namespace

std::intptr_t yyWndProcClient(OsHandle hwnd, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    std::optional<QDXEntry> made;
    const std::intptr_t r = client_proc(hwnd, msg, wp, lp, made);
    if (made) defer_paint_resize(hwnd, *made);
    return r;
}
