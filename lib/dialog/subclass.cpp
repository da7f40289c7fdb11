// The procedures the dialog manager puts in front of its controls: events of
// graphics fields, focus arrival of buttons and trackbars, the invalid-value
// protocol while a push button has the focus, embossed captions of disabled
// tabs that neither keys nor the mouse reach, Return in edit fields, the
// keyboard selection of trackbars; and images on buttons and statics.
#include "lib/dialog/fields.h"
#include "lib/hardcopy/metafiles.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_dib.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"

namespace {

// The system procedures of the classes, recorded once per process.
OsWndProc lpNormalButtonProc = nullptr;
// Each pointer stays null when system_proc finds no class of that name; call() then falls back to
// the default window procedure for that class's controls.
OsWndProc lpNormalStaticProc = nullptr;
OsWndProc lpNormalTrackProc = nullptr;
OsWndProc lpNormalTreeProc = nullptr;
OsWndProc lpNormalTabProc = nullptr;
OsWndProc lpNormalEditProc = nullptr;

// Forwards to the recorded system procedure, or to the default window procedure when none was
// recorded.
std::intptr_t call(OsWndProc p, OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return p ? p(w, m, wp, lp) : os_def_window_proc(w, m, wp, lp);
}

// True only for a field whose record exists and is marked as a graphics field, and for which
// yyismodaldialog returns false.
bool graphics(OsHandle w) {
    const FieldRecord* f = yyfieldrecord(w);
    return f && f->graphics_field && !yyismodaldialog(w);
}

// An event of a graphics field: the dialog notes the field (and the button).
void deliver(OsHandle w, std::int32_t code, std::uintptr_t wp, std::intptr_t lp, std::int32_t button = -1) {
    // The control id is written into the dialog record before yyinterpretmessage runs, so the
    // handler can read which field raised the event. The default button of -1 leaves
    // DlgMouseButton as it was.
    const OsHandle d = os_get_parent(w);
    if (DialogRecord* r = yydialogrecord(d)) {
        r->item[DlgGraphicsSource] = os_get_control_id(w);
        if (button >= 0) r->item[DlgMouseButton] = button;
    }
    yyinterpretmessage(code, 0, wp, lp, d);
}

// Packs the control id (masked to 16 bits) into the low half of the command's wParam and the code
// into the high half. For example, id 12 with code 256 gives 12 | (256 << 16) = 16777228; the
// control's handle goes in lParam.
void command(OsHandle w, std::int32_t code) {
    os_send_message(os_get_parent(w), OSM_COMMAND,
                    static_cast<std::uintptr_t>((os_get_control_id(w) & 0xFFFF) | (code << 16)), w);
}

std::intptr_t yysubbutton(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    switch (m) {
    // The system procedure runs first, so the button already has the focus when the parent
    // receives the notification.
    case OSM_SETFOCUS: {
        const std::intptr_t r = call(lpNormalButtonProc, w, m, wp, lp);
        command(w, BN_SETFOCUS);
        return r;
    }
    case OSM_KILLFOCUS: {
        const std::intptr_t r = call(lpNormalButtonProc, w, m, wp, lp);
        // While an invalid value is pending and button_reentry is set, losing the focus sends the
        // user back to the invalid field through yyselectinvalid with mode 1.
        if (dlgtab.button_reentry && dlgtab.hBadVal) yyselectinvalid(w, dlgtab.hBadVal, 1);
        return r;
    }
    case BM_SETSTATE: {
        const bool was = (os_send_message(w, BM_GETSTATE, 0, 0) & 4) != 0;
        const std::intptr_t r = call(lpNormalButtonProc, w, m, wp, lp);
        if ((wp != 0) != was && graphics(w)) deliver(w, MsgDialogExpose, 0, 0);
        return r;
    }
    case OSM_LBUTTONUP:
        if (dlgtab.hBadVal) {
            OsRect c;
            os_get_client_rect(w, c);
            // Coordinates are the signed 16-bit halves of lp, so a release to the left of or above
            // the button (for example 0xFFFB, which reads as -5) counts as outside the client
            // area.
            const std::int32_t x = static_cast<std::int16_t>(lp & 0xFFFF), y = static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
            if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) {
                const std::intptr_t r = call(lpNormalButtonProc, w, m, wp, lp);
                dlgtab.button_reentry = false;
                yyselectinvalid(w, dlgtab.hBadVal, 0);
                dlgtab.button_reentry = true;
                return r;
            }
        }
        return call(lpNormalButtonProc, w, m, wp, lp);
    default:
        return call(lpNormalButtonProc, w, m, wp, lp);
    }
}

std::intptr_t yysubstatic(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    switch (m) {
    // Enable changes are not passed to the system procedure; the static answers 0.
    case OSM_ENABLE:
        return 0;
    case OSM_SETCURSOR:
        // Only in the client area of a graphics field: the field's own cursor is used, or
        // wtab.wCursor when it has none. Returning 1 keeps the system procedure from setting
        // another cursor.
        if (graphics(w) && os_loword(static_cast<std::uintptr_t>(lp)) == OS_HTCLIENT) {
            const FieldRecord* f = yyfieldrecord(w);
            os_set_cursor(f && f->cursor ? f->cursor : wtab.wCursor);
            return 1;
        }
        return call(lpNormalStaticProc, w, m, wp, lp);
    case OSM_MOUSEMOVE:
    case OSM_LBUTTONDOWN: case OSM_RBUTTONDOWN: case OSM_MBUTTONDOWN:
    case OSM_LBUTTONUP: case OSM_RBUTTONUP: case OSM_MBUTTONUP:
    case OSM_LBUTTONDBLCLK: case OSM_RBUTTONDBLCLK: case OSM_MBUTTONDBLCLK: {
        // Mouse messages of statics that are not graphics fields are swallowed and never reach the
        // system procedure.
        if (!graphics(w)) return 0;
        // Maps left to 1, right to 3 and middle to 2; a move always reports button 0.
        const std::int32_t button = (m == OSM_LBUTTONDOWN || m == OSM_LBUTTONUP || m == OSM_LBUTTONDBLCLK) ? 1
                                    : (m == OSM_RBUTTONDOWN || m == OSM_RBUTTONUP || m == OSM_RBUTTONDBLCLK) ? 3
                                    : m == OSM_MOUSEMOVE ? 0 : 2;
        if (m == OSM_MOUSEMOVE) {
            deliver(w, MsgDialogMouseMove, wp, lp, 0);
        } else if (m == OSM_LBUTTONUP || m == OSM_RBUTTONUP || m == OSM_MBUTTONUP) {
            // The capture taken on a press is released on any button-up, so a release after
            // dragging outside the static still comes here.
            os_release_capture();
            deliver(w, MsgDialogMouseUp, wp, lp, button);
        } else {
            os_set_capture(w);
            std::int32_t on = 0;
            const bool dbl = m == OSM_LBUTTONDBLCLK || m == OSM_RBUTTONDBLCLK || m == OSM_MBUTTONDBLCLK;
            // A double click is reported as such only when yyinfomessage(MsgDoubleClick, ...)
            // returns true; otherwise it arrives as an ordinary mouse-down. The value written into
            // on is not read afterwards.
            deliver(w, dbl && yyinfomessage(MsgDoubleClick, on) ? MsgDialogDoubleClick : MsgDialogMouseDown, wp, lp, button);
        }
        return 0;
    }
    default:
        return call(lpNormalStaticProc, w, m, wp, lp);
    }
}

std::intptr_t yysubedit(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    const OsWndProc next = lpNormalEditProc;
    // Character code 1 selects the whole text and scrolls the caret into view; it never reaches
    // the system procedure.
    if (m == OSM_CHAR && wp == 1) {
        os_send_message(w, EM_SETSEL, 0, -1);
        os_send_message(w, EM_SCROLLCARET, 0, 0);
        return 0;
    }
    const bool want_return = (os_get_style(w) & OS_ES_WANTRETURN) != 0;
    if (m == OSM_GETDLGCODE) {
        // Return is the field's own: it presses the default button itself.
        const auto* msg = reinterpret_cast<const OsMsg*>(lp);
        // The system procedure's code is kept and only widened. When lp is null, or the key is not
        // Return, or the style has OS_ES_WANTRETURN, it is returned unchanged.
        std::intptr_t code = call(next, w, m, wp, lp);
        if (msg && msg->message == OSM_KEYDOWN && msg->wParam == OS_VK_RETURN && !want_return) code |= DLGC_WANTALLKEYS;
        return code;
    }
    // Plain Return runs yyDefaultButton. When Ctrl or Alt is held (high bit 0x8000 of the key
    // state), the key goes to the system procedure instead.
    if (m == OSM_KEYDOWN && wp == OS_VK_RETURN && !want_return && !(os_get_key_state(OS_VK_CONTROL) & 0x8000) &&
        !(os_get_key_state(OS_VK_MENU) & 0x8000)) {
        yyDefaultButton(w);
        return 0;
    }
    return call(next, w, m, wp, lp);
}

std::intptr_t yysubtrack(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    // The selection keys below act only on trackbars with OS_TBS_ENABLESELRANGE; other trackbars
    // get every key unchanged.
    const bool ranged = (os_get_style(w) & OS_TBS_ENABLESELRANGE) != 0;
    switch (m) {
    case OSM_SETFOCUS: {
        const std::intptr_t r = call(lpNormalTrackProc, w, m, wp, lp);
        // The parent receives a command with code 256 in the high word once the system procedure
        // has set the focus.
        command(w, 256);
        return r;
    }
    case OSM_KILLFOCUS:
        // The selection anchor is one value in dlgtab, shared by all trackbars, so it is cleared
        // whenever a trackbar loses the focus.
        dlgtab.iSelStart = 0;
        return call(lpNormalTrackProc, w, m, wp, lp);
    case OSM_KEYDOWN: {
        // Bit 30 of lp is clear only for the first press of a key. Auto-repeats skip the selection
        // handling and go straight to the system procedure.
        const bool first = ((lp >> 30) & 1) == 0;
        if (!ranged || !first) return call(lpNormalTrackProc, w, m, wp, lp);
        const bool ctrl = (os_get_key_state(OS_VK_CONTROL) & 0x8000) != 0;
        if (wp == OS_VK_SHIFT) {
            // Pressing Shift records the current position as the anchor; the key still reaches the
            // system procedure.
            dlgtab.iSelStart = static_cast<std::int32_t>(os_send_message(w, TBM_GETPOS, 0, 0));
            return call(lpNormalTrackProc, w, m, wp, lp);
        }
        if (wp == OS_VK_DELETE) {
            os_send_message(w, TBM_CLEARSEL, 1, 0);
            dlgtab.iSelStart = 0;
        } else if (wp == 'A' && ctrl) {
            const auto lo = static_cast<std::int32_t>(os_send_message(w, TBM_GETRANGEMIN, 0, 0));
            const auto hi = static_cast<std::int32_t>(os_send_message(w, TBM_GETRANGEMAX, 0, 0));
            os_send_message(w, TBM_SETSELSTART, 0, lo);
            os_send_message(w, TBM_SETSELEND, 1, hi);
        } else {
            return call(lpNormalTrackProc, w, m, wp, lp);
        }
        // After Delete or Ctrl+A, and unless the dialog is modal, the trackbar becomes the
        // dialog's current field, the previous one is kept, and MsgFieldChanged is reported.
        const OsHandle d = os_get_parent(w);
        if (DialogRecord* r = yydialogrecord(d); r && !yyismodaldialog(d)) {
            r->item[DlgPreviousField] = r->item[DlgCurrentField];
            r->item[DlgCurrentField] = os_get_control_id(w);
            yyUpdateLast(d, w);
            yyinterpretmessage(MsgFieldChanged, 0, 0, 0, d);
        }
        return 0;
    }
    case OSM_KEYUP:
        if (ranged && wp == OS_VK_SHIFT) {
            // A zero-width selection left when Shift is released (start equal to end) is cleared
            // with a redraw.
            if (os_send_message(w, TBM_GETSELSTART, 0, 0) == os_send_message(w, TBM_GETSELEND, 0, 0))
                os_send_message(w, TBM_CLEARSEL, 1, 0);
            dlgtab.iSelStart = 0;
        }
        return call(lpNormalTrackProc, w, m, wp, lp);
    default:
        return call(lpNormalTrackProc, w, m, wp, lp);
    }
}

// The second data slot of an item is nonzero when the page is disabled. Negative or unreadable
// indexes count as enabled, because tab_item fails for them.
bool tab_disabled(OsHandle tab, std::intptr_t i) {
    OsTabItem item;
    return tab_item(tab, i, item) && item.data[1] != 0;
}

std::intptr_t yysubtab(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    switch (m) {
    case OSM_SIZE:
    case OSM_MOVE: {
        const std::intptr_t r = call(lpNormalTabProc, w, m, wp, lp);
        // A size change other than restored or maximized, such as minimizing, leaves the pages
        // where they are.
        if (m == OSM_SIZE && wp != OS_SIZE_RESTORED && wp != OS_SIZE_MAXIMIZED) return r;
        OsRect a;
        os_get_window_rect(w, a);
        OsPoint tl{a.left, a.top}, br{a.right, a.bottom};
        os_screen_to_client(os_get_parent(w), tl);
        os_screen_to_client(os_get_parent(w), br);
        a = {tl.x, tl.y, br.x, br.y};
        // With wParam 0, TCM_ADJUSTRECT shrinks the window rectangle, already in the parent's
        // coordinates, to the display area that the pages fill.
        os_send_message(w, TCM_ADJUSTRECT, 0, reinterpret_cast<std::intptr_t>(&a));
        const OsHandle owner = os_get_parent(w);
        for (std::int32_t i = 0, n = tab_item_count(w); i < n; ++i) {
            const OsHandle p = tab_page(w, i);
            // The same test as usable_page, plus a check that the page is already attached to the
            // tab's parent; pages that are not attached are not moved.
            if (p && p != owner && !os_is_child(p, owner) && os_get_parent(p) == owner)
                os_set_window_pos(p, 0, a.left, a.top, a.width(), a.height(), OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        }
        return r;
    }
    case OSM_PAINT: {
        // Each paint of the tab invalidates the selected page without erasing it.
        if (const OsHandle p = selected_page(w)) os_invalidate_rect(p, nullptr, false);
        // The captions of disabled items are embossed by the control itself.
        return call(lpNormalTabProc, w, m, wp, lp);
    }
    case OSM_KEYDOWN:
        if (wp == OS_VK_LEFT || wp == OS_VK_RIGHT) {
            const auto cur = static_cast<std::int32_t>(os_send_message(w, TCM_GETCURSEL, 0, 0));
            const std::int32_t step = wp == OS_VK_LEFT ? -1 : 1;
            // Steps past disabled items in the key's direction and moves the focus to the first
            // enabled one. The loop rereads the item count at every step. For example, with four
            // items, item 1 current and item 2 disabled, Right focuses item 3. If no enabled item
            // is found, nothing changes and the key is still consumed.
            for (std::int32_t i = cur + step; i >= 0 && i < tab_item_count(w); i += step)
                if (!tab_disabled(w, i)) {
                    os_send_message(w, TCM_SETCURFOCUS, static_cast<std::uintptr_t>(i), 0);
                    break;
                }
            return 0;
        }
        if (wp == OS_VK_UP || wp == OS_VK_DOWN) {
            // Up and Down are swallowed whenever any item is disabled; otherwise they go to the
            // system procedure.
            for (std::int32_t i = 0, n = tab_item_count(w); i < n; ++i)
                if (tab_disabled(w, i)) return 0;
        }
        return call(lpNormalTabProc, w, m, wp, lp);
    case OSM_LBUTTONDOWN: {
        OsPoint p{static_cast<std::int16_t>(lp & 0xFFFF), static_cast<std::int16_t>((lp >> 16) & 0xFFFF)};
        // A click on a disabled item is dropped. A click on no item gives a hit-test result of -1,
        // which tab_disabled treats as enabled, so that click reaches the system procedure.
        if (tab_disabled(w, os_send_message(w, TCM_HITTEST, 0, reinterpret_cast<std::intptr_t>(&p)))) return 0;
        return call(lpNormalTabProc, w, m, wp, lp);
    }
    default:
        return call(lpNormalTabProc, w, m, wp, lp);
    }
}

std::intptr_t yysubtree(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    // Nothing is recorded while dlgtab.creating is set. The system procedure handles every message
    // afterwards, including this one.
    if (m == OSM_SETFOCUS && !dlgtab.creating) {
        const OsHandle d = os_get_parent(w);
        const std::int32_t id = os_get_control_id(w);
        // A tree in the first listed dialog updates the record of yycurrentdialog() and reports
        // nothing.
        if (d == dlgtab.hDialogList[0]) {
            if (DialogRecord* r = yydialogrecord(yycurrentdialog())) {
                r->item[DlgPreviousField] = r->item[DlgCurrentField];
                r->item[DlgCurrentField] = id;
            }
        } else if (yyismodaldialog(d)) {
            // A page attached to the modal copy is part of the copy: its
            // record stays as it was and nothing is reported.
        } else if (DialogRecord* r = yydialogrecord(d)) {
            r->item[DlgPreviousField] = r->item[DlgCurrentField];
            r->item[DlgCurrentField] = id;
            if (r->item[DlgPreviousField] != id) yyinterpretmessage(MsgFieldChanged, 0, 0, 0, d);
        }
    }
    return call(lpNormalTreeProc, w, m, wp, lp);
}

// Stores the class atom and returns the class's procedure. For an unknown class it returns nullptr
// and leaves the atom untouched.
OsWndProc system_proc(const char* name, std::int32_t& atom) {
    OsWndClass c;
    if (!os_get_class_info(name, c)) return nullptr;
    atom = os_class_atom(name);
    return c.proc;
}

}  // namespace

// Gives other code the system edit procedure directly, bypassing the handling of Return and
// character 1 in yysubedit.
std::intptr_t yynormaledit(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return call(lpNormalEditProc, w, m, wp, lp);
}

// The procedure saved in the field record runs first, or the default procedure when there is no
// record. Only afterwards are graphics fields told of a paint (MsgDialogExpose) or, after an erase
// and a synchronous repaint, of a resize (MsgDialogResize) with the original wp and lp.
std::intptr_t yysubpaint(OsHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    const FieldRecord* f = yyfieldrecord(w);
    const std::intptr_t r = call(f ? f->previous_proc : nullptr, w, m, wp, lp);
    if (!graphics(w)) return r;
    if (m == OSM_PAINT) {
        deliver(w, MsgDialogExpose, 0, 0);
    } else if (m == OSM_SIZE) {
        os_invalidate_rect(w, nullptr, true);
        os_update_window(w);
        deliver(w, MsgDialogResize, wp, lp);
    }
    return r;
}

// Fills the atoms that yysubclass compares a control against, together with the procedures that
// the subclass procedures forward to.
void yyregistersubclass() {
    lpNormalButtonProc = system_proc("BUTTON", dlgtab.atomButton);
    lpNormalStaticProc = system_proc("STATIC", dlgtab.atomStatic);
    lpNormalTrackProc = system_proc("msctls_trackbar32", dlgtab.atomTrackbar);
    lpNormalTreeProc = system_proc("SysTreeView32", dlgtab.atomTree);
    lpNormalTabProc = system_proc("SYSTABCONTROL32", dlgtab.atomTab);
    lpNormalEditProc = system_proc("EDIT", dlgtab.atomEdit);
}

// Controls of any other class keep their procedure. The replaced procedure is not stored per
// window: the subclass procedures forward to the class-wide one recorded by yyregistersubclass.
void yysubclass(OsHandle c) {
    OsWndProc p = nullptr;
    if (atom_is(c, dlgtab.atomEdit)) p = yysubedit;
    else if (atom_is(c, dlgtab.atomButton)) p = yysubbutton;
    else if (atom_is(c, dlgtab.atomStatic)) p = yysubstatic;
    else if (atom_is(c, dlgtab.atomTrackbar)) p = yysubtrack;
    else if (atom_is(c, dlgtab.atomTab)) p = yysubtab;
    else if (atom_is(c, dlgtab.atomTree)) p = yysubtree;
    if (p) os_set_window_proc(c, p);
}

void yymakebitmaptransparent(OsObject bitmap) {
    // Every pixel of the top-left pixel's colour becomes the button face.
    const OsDC screen = os_get_dc(0);
    // The screen context is needed only to create the memory context, so it is released at once.
    const OsDC mem = os_create_compatible_dc(screen);
    os_release_dc(0, screen);
    if (!mem) return;
    const OsObject old = os_select_object(mem, bitmap);
    const OsPoint size = os_dc_size(mem);
    // The colour of the pixel at (0, 0) is the key. Every pixel that matches it, the corner
    // included, is repainted in the system button-face colour.
    const std::uint32_t key = os_get_pixel(mem, 0, 0);
    const std::uint32_t face = os_sys_colour(OS_COLOR_BTNFACE);
    for (std::int32_t y = 0; y < size.y; ++y)
        for (std::int32_t x = 0; x < size.x; ++x)
            if (os_get_pixel(mem, x, y) == key) os_set_pixel(mem, x, y, face);
    // The bitmap is selected out again before the context is deleted.
    if (old) os_select_object(mem, old);
    os_delete_dc(mem);
}

// A copy of a bitmap, drawn into a new one of the same size; 0 when there is
// none: a handle that is no bitmap, or one that cannot be read (held by
// another device context), has no copy.
OsObject yycopybitmap(OsObject source) {
    std::int32_t w = 0, h = 0;
    // A null handle, a handle that gives no size, or a bitmap with a zero or negative dimension
    // has no copy.
    if (!source || !os_bitmap_size(source, w, h) || w <= 0 || h <= 0) return 0;
    const OsDC screen = os_get_dc(0);
    const OsDC src = os_create_compatible_dc(screen);
    const OsDC dst = os_create_compatible_dc(screen);
    OsObject copy = 0;
    if (src && dst) {
        // If the source cannot be selected into the context, copy stays 0 and no bitmap is
        // created.
        if (const OsObject old_src = os_select_object(src, source)) {
            // The copy is created compatible with the screen context, so it has the screen's
            // format rather than that of a memory context.
            copy = os_create_compatible_bitmap(screen, w, h);
            if (copy) {
                const OsObject old_dst = os_select_object(dst, copy);
                os_bit_blt(dst, 0, 0, w, h, src, 0, 0, OS_SRCCOPY);
                if (old_dst) os_select_object(dst, old_dst);
            }
            os_select_object(src, old_src);
        }
    }
    // Each context is deleted only if it was created, and the screen context is released last.
    if (src) os_delete_dc(src);
    if (dst) os_delete_dc(dst);
    os_release_dc(0, screen);
    return copy;
}

// On failure, field is set to -1 when there is no button or static, or when a metafile (kind 4) is
// asked for on a button. It is set to -2 when no image could be made. Kind 2 loads an icon (image
// 0 means the "ICON1" resource), kind 3 copies memory bitmap 1 to 20, kind 4 copies a metafile,
// and any other kind loads a bitmap resource.
void yyfieldimage(std::int32_t& field, std::int32_t image, std::int32_t kind) {
    const OsHandle c = yyfieldwindow(field);
    const bool button = atom_is(c, dlgtab.atomButton), stat = atom_is(c, dlgtab.atomStatic);
    if (!c || (!button && !stat) || (button && kind == 4)) {
        field = -1;
        return;
    }
    OsObject handle = 0;
    std::int32_t type = OS_IMAGE_BITMAP;
    if (kind == 2) {
        OsImage img;
        if (image == 0 ? os_resource_image(OS_RT_ICON, "ICON1", img) : os_resource_image(OS_RT_ICON, image, img))
            handle = os_create_bitmap_from_image(img);
        type = OS_IMAGE_ICON;
    } else if (kind == 3) {
        // Memory bitmaps run from 1 to 20.
        if (image >= 1 && image <= 20) handle = yycopybitmap(wtab.hBitmap[static_cast<std::size_t>(image - 1)]);
    } else if (kind == 4) {
        handle = memory_metafile_copy(image);
        type = OS_IMAGE_ENHMETAFILE;
    } else {
        OsImage img;
        if (os_resource_image(OS_RT_BITMAP, image, img)) handle = os_create_bitmap_from_image(img);
    }
    if (!handle) {
        field = -2;
        return;
    }
    std::intptr_t previous = 0;
    std::uint32_t style = os_get_style(c);
    // A system of major version 3 has no images on buttons.
    if (button && wtab.WinVer == 3) {
        os_delete_object(handle);
        return;
    }
    if (button) {
        // Only bitmaps are made transparent; icons go to the button as loaded.
        if (type == OS_IMAGE_BITMAP) yymakebitmaptransparent(handle);
        style = (style & ~static_cast<std::uint32_t>(OS_BS_BITMAP | OS_BS_ICON)) | (type == OS_IMAGE_ICON ? OS_BS_ICON : OS_BS_BITMAP);
        os_set_style(c, style);
        previous = os_send_message(c, BM_SETIMAGE, static_cast<std::uintptr_t>(type), handle);
    } else {
        // The low five bits of the static's style are replaced by the type that matches the image.
        style = (style & ~0x1Fu) |
                (type == OS_IMAGE_ICON ? OS_SS_ICON : type == OS_IMAGE_ENHMETAFILE ? OS_SS_ENHMETAFILE : OS_SS_BITMAP);
        os_set_style(c, style);
        previous = os_send_message(c, STM_SETIMAGE, static_cast<std::uintptr_t>(type), handle);
    }
    os_invalidate_rect(c, nullptr, true);
    os_update_window(c);
    // Deletes the image the control held before; the new handle stays with the control.
    if (previous) os_delete_object(static_cast<OsObject>(previous));
}
