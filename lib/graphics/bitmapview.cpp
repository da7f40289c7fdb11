// The bitmap viewer: a child window whose client area is replaced by a
// scrolling view of a memory bitmap. The frame keeps its slot, status bar
// and tool bars; the slot's client window stays hidden underneath.
#include "lib/graphics/bitmapview.h"

#include <algorithm>
#include <new>

#include "lib/dialog/dialog.h"
#include "lib/dialog/dialog_window.h"
#include "lib/graphics/bitmaps.h"
#include "lib/graphics/gstate.h"
#include "lib/window/childwin.h"
#include "lib/window/fetch.h"
#include "lib/window/menus.h"
#include "lib/window/messages.h"
#include "lib/window/splitwin.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"
#include "platform/application/os_menu.h"

namespace {

// Marks that no fit size is known. OSM_GETMINMAXINFO replaces it with the frame size that shows
// the whole bitmap, and yyBitmapViewerInit resets it. While it stands, settle_pages sizes pages
// from the client.
constexpr std::int32_t NotFitted = -999;

// Null when the window has no special record, or has one of another kind. Every window procedure
// and entry point below leaves such windows alone.
BitmapViewerData* record_of(OsHandle window) { return yybitmapviewerrecord(window); }

// Mode 1 is modal. yybitmapview treats 3 as semi-modeless, counted in dlgtab.nSemi, and 2 as
// modeless.
bool modal(BitmapViewerData& v) { return v.mode() == 1; }

// A bar whose information cannot be read counts as position 0.
std::int32_t scroll_pos(OsHandle viewer, std::int32_t bar) {
    OsScrollInfo si;
    return os_get_scroll_info(viewer, bar, si) ? si.pos : 0;
}

OsPoint client_extent(OsHandle w) {
    OsRect r;
    os_get_client_rect(w, r);
    return {r.width(), r.height()};
}

// A null or failed handle gives 0 by 0, so an absent status bar or tool bar adds nothing to
// needed_frame.
OsPoint window_extent(OsHandle w) {
    OsRect r;
    if (!w || !os_get_window_rect(w, r)) return {0, 0};
    return {r.width(), r.height()};
}

// Library message 15 for the frame's slot with both positions.
void tell_scrolled(OsHandle viewer) {
    // The message goes to the frame, with the horizontal position as the word parameter and the
    // vertical position as the long parameter.
    const OsHandle frame = os_get_parent(viewer);
    yyinterpretmessage(MsgBitmapScroll, 0, static_cast<std::uintptr_t>(scroll_pos(viewer, OS_SB_HORZ)),
                       scroll_pos(viewer, OS_SB_VERT), frame);
}

void repaint_now(OsHandle viewer) {
    os_invalidate_rect(viewer, nullptr, false);
    os_update_window(viewer);
}

// Adds DELTA to a position (the bar keeps it in its range), repaints and
// tells the program; a zero change does nothing.
void scroll_by(OsHandle viewer, std::int32_t bar, std::int64_t delta) {
    if (delta == 0) return;
    OsScrollInfo si;
    if (!os_get_scroll_info(viewer, bar, si)) return;
    si.mask = OS_SIF_POS;
    // The sum is clamped in 64 bits before narrowing, so a huge delta cannot wrap round to the
    // opposite sign.
    si.pos = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{si.pos} + delta, INT32_MIN, INT32_MAX));
    os_set_scroll_info(viewer, bar, si);
    repaint_now(viewer);
    tell_scrolled(viewer);
}

// The step is taken relative to the current position. A target equal to it changes nothing and
// sends no message; a target past the range is clamped by the bar.
void scroll_to(OsHandle viewer, std::int32_t bar, std::int64_t pos) {
    scroll_by(viewer, bar, pos - scroll_pos(viewer, bar));
}

// Half the client extent along a bar; an extent of -1..1 undivided.
std::int32_t half_page(OsHandle viewer, std::int32_t bar) {
    const OsPoint c = client_extent(viewer);
    const std::int32_t e = bar == OS_SB_HORZ ? c.x : c.y;
    // Example: a client 301 high pages by 150. A client 1 high still pages by 1 instead of 0,
    // while 0 gives 0 and nothing moves.
    return e >= -1 && e <= 1 ? e : e / 2;
}

// The change a scroll-bar code asks for.
std::int64_t scroll_change(OsHandle viewer, std::int32_t bar, std::uintptr_t wp) {
    // Codes not listed here, such as SB_THUMBTRACK, give 0, so dragging the thumb moves nothing
    // until it is released.
    switch (os_loword(wp)) {
        case SB_LINEUP: return -1;
        case SB_LINEDOWN: return 1;
        case SB_PAGEUP: return -half_page(viewer, bar);
        case SB_PAGEDOWN: return half_page(viewer, bar);
        // The high word carries the thumb's target position; subtracting the current position
        // turns it into a change.
        case SB_THUMBPOSITION: return std::int64_t{os_hiword(wp)} - scroll_pos(viewer, bar);
        default: return 0;
    }
}

// The frame size at which the whole bitmap shows: the viewer's client of
// the bitmap's size with the status bar and the tool bars around it, in a
// frame of the frame's own style.
OsPoint needed_frame(OsHandle frame, BitmapViewerData& v) {
    // The bitmap's size becomes a viewer window of the viewer's own style. The status bar and tool
    // bars 0 and 3 add height, and tool bars 1 and 2 add width. The result is then grown to a
    // frame of the frame's style, menu and extended style.
    OsRect r{0, 0, v.width(), v.height()};
    os_adjust_window_rect(r, OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_CLIPSIBLINGS | OS_WS_HSCROLL | OS_WS_VSCROLL, false);
    r.bottom += window_extent(v.statusbar()).y;
    r.bottom += window_extent(v.toolbar(0)).y + window_extent(v.toolbar(3)).y;
    r.right += window_extent(v.toolbar(1)).x + window_extent(v.toolbar(2)).x;
    os_adjust_window_rect(r, os_get_style(frame), os_get_menu(frame) != 0, os_get_ex_style(frame));
    return {r.width(), r.height()};
}

// Sizes of the scroll bars.
std::int32_t vbar_width() { return os_get_system_metrics(OS_SM_CXVSCROLL); }
std::int32_t hbar_height() { return os_get_system_metrics(OS_SM_CYHSCROLL); }

// Only the size changes: position, Z order and activation are kept.
void set_frame_size(OsHandle frame, std::int32_t w, std::int32_t h) {
    os_set_window_pos(frame, 0, 0, 0, w, h, OS_SWP_NOMOVE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
}

// Paints outside a begin/end pair. It takes its own DC and ends with os_validate_rect; without
// that, the update region would stay and paint messages would keep coming.
void paint(OsHandle viewer, BitmapViewerData& v) {
    const OsDC dc = os_get_dc(viewer);
    const OsPoint c = client_extent(viewer);
    const std::int32_t h = scroll_pos(viewer, OS_SB_HORZ), y = scroll_pos(viewer, OS_SB_VERT);
    // Room the bitmap does not reach keeps the window colour.
    const OsObject brush = os_create_solid_brush(os_sys_colour(OS_COLOR_WINDOW));
    const OsObject old_brush = os_select_object(dc, brush);
    const OsObject old_pen = os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    // With the null pen the fill stops one pixel short of the right and bottom edges, so the
    // rectangle is one larger each way to cover the whole client.
    os_rectangle(dc, 0, 0, c.x + 1, c.y + 1);
    os_select_object(dc, old_pen);
    os_select_object(dc, old_brush);
    os_delete_object(brush);
    const OsDC mem = os_create_compatible_dc(dc);
    // A bitmap that is null, or cannot be selected, leaves old at 0, and then only the background
    // is painted.
    const OsObject old = v.bitmap() ? os_select_object(mem, v.bitmap()) : 0;
    if (old) {
        // The shared 256-colour palette goes into both DCs, so the copied indices map to the same
        // colours on screen.
        if (wtab.gPal256) {
            os_select_palette(dc, wtab.gPal256, false);
            os_realize_palette(dc);
            os_select_palette(mem, wtab.gPal256, false);
        }
        // The copy is cut to what lies right of and below the scroll position. Example: width 500,
        // position 380, client 300 gives w = min(300, 120) = 120.
        const std::int32_t w = std::min(c.x, v.width() - h), ht = std::min(c.y, v.height() - y);
        os_bit_blt(dc, 0, 0, w, ht, mem, h, y, OS_SRCCOPY);
        os_select_object(mem, old);
    }
    os_delete_dc(mem);
    os_release_dc(viewer, dc);
    os_validate_rect(viewer, nullptr);
}

// Page sizes follow the client, or the bitmap while the frame is large
// enough to show it whole. A page can show or hide a bar, which changes
// the client again: the size message that brings is taken in this loop
// instead of nesting, until the pages match the client.
void settle_pages(OsHandle viewer, BitmapViewerData& v) {
    // The flags are static and shared by all viewers. A size message sent while setting a page
    // re-enters here, only sets again and returns, and the loop then runs once more, at most eight
    // rounds.
    static bool busy = false, again = false;
    if (busy) {
        again = true;
        return;
    }
    busy = true;
    // Setting a page can move a position, so both are recorded first. The program is told
    // afterwards only when one changed.
    const std::int32_t h0 = scroll_pos(viewer, OS_SB_HORZ), v0 = scroll_pos(viewer, OS_SB_VERT);
    for (int round = 0; round < 8; ++round) {
        again = false;
        const OsPoint f = window_extent(os_get_parent(viewer));
        // Whole requires a fit size recorded by OSM_GETMINMAXINFO and a frame at least that large.
        // The pages then equal the bitmap, so both bars hide even though the client was measured
        // while a bar still showed.
        const bool whole = v.fit_width() != NotFitted && f.x >= v.fit_width() && f.y >= v.fit_height();
        OsScrollInfo si;
        si.mask = OS_SIF_PAGE;
        si.page = whole ? v.width() : client_extent(viewer).x;
        os_set_scroll_info(viewer, OS_SB_HORZ, si);
        si.page = whole ? v.height() : client_extent(viewer).y;
        os_set_scroll_info(viewer, OS_SB_VERT, si);
        if (!again) break;
    }
    busy = false;
    if (scroll_pos(viewer, OS_SB_HORZ) != h0 || scroll_pos(viewer, OS_SB_VERT) != v0) tell_scrolled(viewer);
}

// Keys that scroll: true when the key was one of them.
bool scroll_key(OsHandle viewer, std::int32_t vk) {
    // A negative key state means Ctrl is held down.
    const bool ctrl = os_get_key_state(OS_VK_CONTROL) < 0;
    OsScrollInfo hs, vs;
    // The ranges are read before any scroll. Ctrl with Page Up or Page Down jumps to the vertical
    // ends, and Ctrl with Home or End to the horizontal ends; without Ctrl these keys move half a
    // page.
    os_get_scroll_info(viewer, OS_SB_HORZ, hs);
    os_get_scroll_info(viewer, OS_SB_VERT, vs);
    switch (vk) {
        case OS_VK_PRIOR:
            if (ctrl) scroll_to(viewer, OS_SB_VERT, vs.min);
            else scroll_by(viewer, OS_SB_VERT, -half_page(viewer, OS_SB_VERT));
            return true;
        case OS_VK_NEXT:
            if (ctrl) scroll_to(viewer, OS_SB_VERT, vs.max);
            else scroll_by(viewer, OS_SB_VERT, half_page(viewer, OS_SB_VERT));
            return true;
        case OS_VK_HOME:
            if (ctrl) scroll_to(viewer, OS_SB_HORZ, hs.min);
            else scroll_by(viewer, OS_SB_HORZ, -half_page(viewer, OS_SB_HORZ));
            return true;
        case OS_VK_END:
            if (ctrl) scroll_to(viewer, OS_SB_HORZ, hs.max);
            else scroll_by(viewer, OS_SB_HORZ, half_page(viewer, OS_SB_HORZ));
            return true;
        case OS_VK_LEFT: scroll_by(viewer, OS_SB_HORZ, -1); return true;
        case OS_VK_RIGHT: scroll_by(viewer, OS_SB_HORZ, 1); return true;
        case OS_VK_UP: scroll_by(viewer, OS_SB_VERT, -1); return true;
        case OS_VK_DOWN: scroll_by(viewer, OS_SB_VERT, 1); return true;
        default: return false;
    }
}

// The coordinates are sign-extended from 16 bits, so a captured drag left of or above the client
// gives negative values.
std::int32_t mouse_x(std::intptr_t lp) { return static_cast<std::int16_t>(os_loword(static_cast<std::uintptr_t>(lp))); }
std::int32_t mouse_y(std::intptr_t lp) { return static_cast<std::int16_t>(os_hiword(static_cast<std::uintptr_t>(lp))); }

// The window that gets the keyboard and the enabled state back.
void activate(OsHandle w) {
    if (!w) return;
    os_set_active_window(w);
    os_set_focus(w);
}

// Clears a slot whose frame the modal viewer's close destroys, and the
// slots of windows owned by it.
void forget_modal_slots(OsHandle frame, std::int32_t slot) {
    // Destroying the frame also destroys the windows it owns. So every top-level slot whose owner
    // chain reaches the frame is cleared, then the frame's own slot. The current window falls back
    // to the root if it was the frame.
    yyreleaseslotdc(slot);
    for (std::int32_t s = 1; s <= MaxChildWindows; ++s) {
        const OsHandle f = wtab.wWindow[ix(s)];
        // Child windows are skipped; only windows with owners are walked, up through every owner.
        if (!f || s == slot || (os_get_style(f) & OS_WS_CHILD)) continue;
        for (OsHandle o = os_get_owner(f); o; o = os_get_owner(o))
            if (o == frame) {
                yyclearslot(s);
                break;
            }
    }
    yyclearslot(slot);
    if (wtab.hWinCur == frame) wtab.hWinCur = wtab.wWindow[0];
}

}  // namespace

BitmapViewerData* yybitmapviewerrecord(OsHandle window) {
    // The special record starts with its kind, so the first element tells a viewer's record from
    // other special records.
    std::int32_t* rec = yyspecialrecord(window);
    if (!rec || rec[0] != WindowKindBitmapViewer) return nullptr;
    return reinterpret_cast<BitmapViewerData*>(rec);
}

// Each viewer still showing the old handle re-reads slot SLOT with positions -1. That keeps its
// scroll positions while taking the new handle and size, and it is then repainted.
void yybitmapviewerreplaced(OsHandle old, std::int32_t slot) {
    for (std::int32_t s = 1; s <= MaxChildWindows; ++s) {
        BitmapViewerData* v = yybitmapviewerrecord(wtab.wWindow[ix(s)]);
        if (!v || v->bitmap() != old) continue;
        yyBitmapViewerInit(*v, slot, -1, -1);
        if (v->viewer()) repaint_now(v->viewer());
    }
}

// Copies handle and size from the slot, and clears the fit size and drag state. It shrinks the
// frame, sets ranges and pages, then sends a size message so settle_pages adjusts to whichever
// bars now show.
void yyBitmapViewerInit(BitmapViewerData& v, std::int32_t slot, std::int32_t x, std::int32_t y) {
    v.bitmap() = wtab.hBitmap[ix(slot)];
    v.width() = wtab.BitmapWidth[ix(slot)];
    v.height() = wtab.BitmapHeight[ix(slot)];
    v.fit_width() = v.fit_height() = NotFitted;
    v.dragging() = v.drag_x() = v.drag_y() = v.drag_h() = v.drag_v() = 0;
    const OsHandle viewer = v.viewer();
    const OsHandle frame = os_get_parent(viewer);
    // The frame shrinks to the bitmap where it can; it never grows or moves.
    const OsPoint need = needed_frame(frame, v);
    const OsPoint now = window_extent(frame);
    // When only the width fits, the frame narrows to the bitmap plus a vertical bar, since the
    // height still scrolls. Example: need 400 by 900, now 600 by 700, bar 17, gives 417 by 700.
    // The height case works the same way with a horizontal bar.
    const bool wide = need.x <= now.x, tall = need.y <= now.y;
    if (wide && tall) {
        set_frame_size(frame, need.x, need.y);
    } else if (wide) {
        if (need.x + vbar_width() <= now.x) set_frame_size(frame, need.x + vbar_width(), now.y);
    } else if (tall) {
        if (need.y + hbar_height() <= now.y) set_frame_size(frame, now.x, need.y + hbar_height());
    }
    const OsPoint c = client_extent(viewer);
    OsScrollInfo si;
    // A negative X or Y leaves the position flag out, so that bar keeps its current position.
    si.mask = OS_SIF_RANGE | OS_SIF_PAGE | (x >= 0 ? std::uint32_t{OS_SIF_POS} : 0u);
    si.min = 0;
    // The range covers every pixel column, 0 to width-1, and the page is never larger than the
    // bitmap.
    si.max = v.width() - 1;
    si.page = std::min(c.x, v.width());
    si.pos = x;
    os_set_scroll_info(viewer, OS_SB_HORZ, si);
    si.mask = OS_SIF_RANGE | OS_SIF_PAGE | (y >= 0 ? std::uint32_t{OS_SIF_POS} : 0u);
    si.max = v.height() - 1;
    si.page = std::min(c.y, v.height());
    si.pos = y;
    os_set_scroll_info(viewer, OS_SB_VERT, si);
    const OsPoint settled = client_extent(viewer);
    os_send_message(viewer, OSM_SIZE, OS_SIZE_RESTORED, os_make_lparam(settled.x, settled.y));
}

// Status codes: 1 for the root or an invalid current window, 2 for a slot out of range or empty, 3
// when the bitmap cannot be selected, and 4 for a special window of another kind. 9 means the
// client has children, 5 that the mode was forced to modeless, and 6 a class, memory or window
// failure. MODE is corrected in place.
void yybitmapview(std::int32_t slot, std::int32_t x, std::int32_t y, std::int32_t& mode, std::int32_t flags,
                  std::int32_t& status) {
    const std::int32_t w = wtab.wIndex;
    // Root window, bad slot, bitmap held elsewhere.
    if (w == 0 || !wtab.slot_valid(w)) {
        status = 1;
        return;
    }
    if (slot < 0 || slot >= BitmapSlots || wtab.hBitmap[ix(slot)] == 0) {
        status = 2;
        return;
    }
    {
        // Selecting the bitmap into a scratch DC fails when it is already selected elsewhere. On
        // success it is deselected at once.
        const OsDC probe = os_create_compatible_dc(wtab.wDC);
        const OsObject old = os_select_object(probe, wtab.hBitmap[ix(slot)]);
        if (old) os_select_object(probe, old);
        os_delete_dc(probe);
        if (!old) {
            status = 3;
            return;
        }
    }
    const OsHandle frame = wtab.wWindow[ix(w)];
    const OsHandle client = wtab.hClient[ix(w)];
    // A special window already.
    if (yyspecialrecord(frame)) {
        // An existing viewer only takes the new bitmap and positions; its mode and flags stay as
        // they were.
        if (BitmapViewerData* v = yybitmapviewerrecord(frame)) {
            yyBitmapViewerInit(*v, slot, x, y);
            repaint_now(v->viewer());
        } else {
            status = 4;
        }
        return;
    }
    // Windows in the client area.
    if (!os_child_windows(client).empty()) {
        status = 9;
        return;
    }
    // A mode without a meaning would disable everything for good.
    if (mode < 1 || mode > 3) mode = 2;
    // Inside a parent only modeless.
    if ((os_get_style(frame) & OS_WS_CHILD) && mode != 2) {
        if (mode == 1) {
            std::int32_t ignored = 0;
            yygetwindowbitmap(0, -1, ignored);
        }
        status = 5;
        mode = 2;
    }
    // The record.
    if (!wtab.atomBitmap) wtab.atomBitmap = os_class_atom(BitmapViewerClass);
    if (!wtab.atomBitmap) {
        OsWndClass c;
        c.name = BitmapViewerClass;
        c.proc = yyBitmapWndProcClient;
        c.cursor = OS_IDC_ARROW;
        c.background = os_sys_colour(OS_COLOR_WINDOW);
        wtab.atomBitmap = os_register_class(c);
    }
    // The record is never used when either allocation or registration failed; deleting a null
    // pointer does nothing.
    auto* v = new (std::nothrow) BitmapViewerData;
    if (!v || !wtab.atomBitmap) {
        delete v;
        status = 6;
        return;
    }
    v->mode() = mode;
    v->statusbar() = wtab.wMessLine[ix(w)];
    v->flags() = flags;
    // A modal viewer has no menu and no tool bars.
    if (mode == 1) {
        // Whether bars existed is found before they are destroyed. Only then, and only when the
        // frame is not minimised, is a size message sent to lay the frame out again.
        const bool bars = std::any_of(wtab.hToolbar[ix(w)].begin(), wtab.hToolbar[ix(w)].end(),
                                      [](OsHandle t) { return t != 0; });
        os_set_menu(frame, 0);
        for (OsHandle t : wtab.hToolbar[ix(w)])
            if (t) os_destroy_window(t);
        yyreleasemenus(w);
        if (bars && !os_is_iconic(frame)) {
            const OsPoint c = client_extent(frame);
            os_send_message(frame, OSM_SIZE, os_is_zoomed(frame) ? OS_SIZE_MAXIMIZED : OS_SIZE_RESTORED,
                            os_make_lparam(c.x, c.y));
        }
    } else {
        // Viewers other than modal ones keep the four tool bars, so needed_frame can allow for
        // them.
        for (int i = 0; i < 4; ++i) v->toolbar(i) = wtab.hToolbar[ix(w)][static_cast<std::size_t>(i)];
    }
    // The viewer window over the client.
    OsRect cr;
    // The viewer covers the client's rectangle exactly, converted from screen to frame
    // coordinates.
    os_get_window_rect(client, cr);
    OsPoint at{cr.left, cr.top};
    os_screen_to_client(frame, at);
    const OsHandle viewer = os_create_window(
        0, BitmapViewerClass, "", OS_WS_CHILD | OS_WS_VISIBLE | OS_WS_CLIPSIBLINGS | OS_WS_HSCROLL | OS_WS_VSCROLL, at.x,
        at.y, cr.width(), cr.height(), frame, 0, BitmapViewerChildId);
    if (!viewer) {
        delete v;
        status = 6;
        return;
    }
    v->viewer() = viewer;
    // Both windows carry the same record, so each window procedure finds it. yybitmapviewerrelease
    // and OSM_DESTROY clear both.
    os_set_window_user(viewer, reinterpret_cast<std::intptr_t>(v));
    os_set_window_user(frame, reinterpret_cast<std::intptr_t>(v));
    // The frame's procedure is swapped for the viewer's. yybitmapviewerrelease puts yyWndProc
    // back.
    os_set_window_proc(frame, yyBitmapWndProc);
    // The bitmap.
    yyBitmapViewerInit(*v, slot, std::max(x, 0), std::max(y, 0));
    // Shown in place of the client.
    if (os_get_focus() == client) os_set_focus(viewer);
    os_show_window(client, OS_SW_HIDE);
    repaint_now(viewer);
    if (mode == 3) ++dlgtab.nSemi;
    if (!os_is_window_enabled(frame)) {
        os_enable_window(frame, true);
        os_set_focus(viewer);
    }
    os_show_window(frame, OS_SW_SHOW);
    // Everything else waits while a modal or semi-modeless viewer is up.
    if (mode != 2) yyDisableDialogs(frame, true);
    if (mode != 1) return;
    // The modal loop; the caret timer waits while it is held back.
    while (!v->done()) {
        OsMsg m;
        if (!os_get_message(m)) {
            os_post_quit_message(static_cast<std::int32_t>(m.wParam));
            break;
        }
        os_translate_message(m);
        dispatch_unless_held_back(m);
    }
    // After a quit with the frame alive, the record turns modeless, so a later OSM_DESTROY deletes
    // it. In every other case the record is deleted here, because a modal OSM_DESTROY leaves it
    // alone.
    if (!v->done() && os_is_window(frame)) {
        // Left by a quit: the viewer stays until the program closes it.
        v->mode() = 2;
    } else {
        delete v;
    }
    // Dialogs are enabled again and activation returns to the last semi-modeless window, or to the
    // root.
    const OsHandle back = wtab.hLastSemi ? wtab.hLastSemi : wtab.wWindow[0];
    yyEnableDialogs(back, true);
    activate(back);
}

// Windows without a viewer record are left untouched.
void yybitmapviewerrelease(OsHandle frame) {
    BitmapViewerData* v = yybitmapviewerrecord(frame);
    if (!v) return;
    if (os_is_window(v->viewer())) os_set_window_user(v->viewer(), 0);
    os_set_window_user(frame, 0);
    os_set_window_proc(frame, yyWndProc);
    delete v;
}

// Answers 0 unless the window is a viewer. Item 3 is the last slot holding the same handle plus
// one, 4 and 5 are the positions, and 101 and 102 the size. 103 is the vertical position plus
// page, plus the bar height while the horizontal range exceeds its page. Example: position 100,
// page 300, range 0..799 against a page of 500, bar 17, gives 417.
void yybitmapinfo(std::int32_t window, std::int32_t item, std::int32_t& value) {
    value = 0;
    if (!valid_slot(window)) return;
    BitmapViewerData* v = yybitmapviewerrecord(wtab.wWindow[ix(window)]);
    if (!v) return;
    const OsHandle viewer = v->viewer();
    switch (item) {
        case 3:
            for (std::int32_t s = 0; s < BitmapSlots; ++s)
                if (v->bitmap() != 0 && wtab.hBitmap[ix(s)] == v->bitmap()) value = s + 1;
            break;
        case 4: value = scroll_pos(viewer, OS_SB_HORZ); break;
        case 5: value = scroll_pos(viewer, OS_SB_VERT); break;
        case 101: value = v->width(); break;
        case 102: value = v->height(); break;
        case 103: {
            OsScrollInfo hs, vs;
            os_get_scroll_info(viewer, OS_SB_HORZ, hs);
            os_get_scroll_info(viewer, OS_SB_VERT, vs);
            value = vs.pos + vs.page + (hs.max - hs.min >= hs.page ? hbar_height() : 0);
            break;
        }
        default: break;
    }
}

// Turns viewer pixel coordinates into world coordinates of the current area. Example: width 200,
// x1 0, area_width_x 1, world 0..10, scroll 50, px 30 gives (50+30)*10/200 = 4. Y measures from
// the bitmap height less the visible bottom given by item 103.
void yybvi2e(float px, float py, float& wx, float& wy, std::int32_t window) {
    const GraphicsState& g = gstate;
    std::int32_t w = 0, h = 0, p = 0, b = 0;
    yybitmapinfo(window, 101, w);
    yybitmapinfo(window, 102, h);
    yybitmapinfo(window, 4, p);
    yybitmapinfo(window, 103, b);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // No viewer (or an empty area): the corner of the world range.
    if (w == 0 || h == 0 || g.area_width_x == 0.0f || g.area_width_y == 0.0f) {
        wx = g.ux1;
        wy = g.uy1;
        return;
    }
    wx = g.ux1 + (static_cast<float>(p) + px - g.x1 * fw) * (g.ux2 - g.ux1) / (g.area_width_x * fw);
    wy = g.uy1 + (py + fh - static_cast<float>(b) - g.y1 * fh) * (g.uy2 - g.uy1) / (g.area_width_y * fh);
}

std::intptr_t yyBitmapWndProc(OsHandle hwnd, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    BitmapViewerData* v = record_of(hwnd);
    if (!v) return os_def_window_proc(hwnd, msg, wp, lp);
    const std::int32_t slot = yygetwindowindex(hwnd);
    switch (msg) {
        // A modal viewer ends its loop and lets default handling destroy the frame. Any other
        // viewer only passes the close to the program, and the window stays.
        case OSM_CLOSE:
            if (modal(*v)) {
                v->done() = 1;
                return os_def_window_proc(hwnd, msg, wp, lp);
            }
            yyinterpretmessage(MsgClose, 0, wp, lp, hwnd);
            return 0;
        // Semi-modeless viewers drop their count and hand activation to the slot's previous
        // window. A modal record is not deleted here, because the modal loop in yybitmapview still
        // reads done after the frame is gone.
        case OSM_DESTROY: {
            if (v->mode() == 3) {
                --dlgtab.nSemi;
                const OsHandle back = valid_slot(slot) && wtab.hPrevious[ix(slot)] ? wtab.hPrevious[ix(slot)]
                                                                                     : wtab.wWindow[0];
                yyEnableDialogs(back, true);
                activate(back);
            }
            const bool was_modal = modal(*v);
            if (valid_slot(slot)) {
                yyreleasemenus(slot);
                if (was_modal) forget_modal_slots(hwnd, slot);
            }
            if (os_is_window(v->viewer())) os_set_window_user(v->viewer(), 0);
            os_set_window_user(hwnd, 0);
            if (!was_modal) delete v;
            return os_def_window_proc(hwnd, msg, wp, lp);
        }
        // The frame becomes the current window, and the keyboard passes straight to the viewer.
        case OSM_SETFOCUS:
            wtab.hWinCur = hwnd;
            yydialogclearcurrent();
            os_set_focus(v->viewer());
            return 0;
        case OSM_SIZE: {
            // The frame of a child window: placement kept for maximising,
            // status bar and tool bars laid out; then the viewer takes the
            // client's place. No resize message reaches the program.
            yyWndProc(hwnd, msg, wp, lp);
            // After the library lays out the frame, the viewer moves over the hidden client's new
            // rectangle.
            if (wp == OS_SIZE_MINIMIZED || !valid_slot(slot) || !os_is_window(v->viewer())) return 0;
            OsRect cr;
            os_get_window_rect(wtab.hClient[ix(slot)], cr);
            OsPoint at{cr.left, cr.top};
            os_screen_to_client(hwnd, at);
            os_move_window(v->viewer(), at.x, at.y, cr.width(), cr.height(), true);
            return 0;
        }
        // Recomputes the fit size on every call. A bitmap that fits caps the frame at exactly its
        // size and records that size for settle_pages. If only one dimension fits, that one is
        // capped at the bitmap plus a bar. Both limits are then capped to the work area plus two
        // frame edges, and tracking gets the same limit.
        case OSM_GETMINMAXINFO: {
            auto* mm = reinterpret_cast<OsMinMaxInfo*>(lp);
            if (!mm) return 0;
            const OsPoint need = needed_frame(hwnd, *v);
            const OsRect desk = os_work_area();
            const std::int32_t edge = os_get_system_metrics(OS_SM_CXFRAME);
            OsPoint sys = mm->max_size;
            // A maximum size that is missing or not positive is replaced by the work area plus the
            // frame edges.
            if (sys.x <= 0 || sys.y <= 0) sys = {desk.width() + 2 * edge, desk.height() + 2 * edge};
            const bool wide = need.x <= sys.x, tall = need.y <= sys.y;
            v->fit_width() = v->fit_height() = NotFitted;
            mm->max_size = sys;
            if (wide && tall) {
                mm->max_size = need;
                v->fit_width() = need.x;
                v->fit_height() = need.y;
            } else if (wide) {
                mm->max_size.x = std::min(sys.x, need.x + vbar_width());
            } else if (tall) {
                mm->max_size.y = std::min(sys.y, need.y + hbar_height());
            }
            mm->max_size.x = std::min(mm->max_size.x, desk.width() + 2 * edge);
            mm->max_size.y = std::min(mm->max_size.y, desk.height() + 2 * edge);
            mm->max_track = mm->max_size;
            return 0;
        }
        case OSM_NCHITTEST: {
            const std::intptr_t hit = yyWndProc(hwnd, msg, wp, lp);
            constexpr std::intptr_t SizeBox = 4;
            // While zoomed, sizing edges and the SizeBox code report a plain border, so the edges
            // no longer resize the frame.
            if (os_is_zoomed(hwnd) && ((hit >= OS_HTLEFT && hit <= OS_HTBOTTOMRIGHT) || hit == SizeBox))
                return OS_HTBORDER;
            return hit;
        }
        case OSM_MOUSEACTIVATE:
            // A viewer inside a library window comes forward with the click.
            if ((os_get_style(hwnd) & OS_WS_CHILD) && os_window_class_atom(os_get_parent(hwnd)) == wtab.atomClient) {
                os_set_window_pos(hwnd, OS_HWND_TOP, 0, 0, 0, 0, OS_SWP_NOMOVE | OS_SWP_NOSIZE | OS_SWP_NOACTIVATE);
                const OsHandle f = os_get_focus();
                if (f != hwnd && !os_is_child(hwnd, f)) os_set_focus(hwnd);
                yytitlecolour(hwnd);
            }
            return 0;
        case OSM_ACTIVATEAPP:
            // On gaining activation the viewer's DC realises the shared palette again.
            if (wp != 0 && wtab.gPal256 && os_is_window(v->viewer())) {
                const OsDC dc = os_get_dc(v->viewer());
                os_select_palette(dc, wtab.gPal256, false);
                os_realize_palette(dc);
                os_release_dc(v->viewer(), dc);
            }
            return 0;
        case OSM_PALETTECHANGED:
            return os_send_message(v->viewer(), msg, wp, lp);
        case OSM_ACTIVATE:
        case OSM_KILLFOCUS:
        case OSM_NOTIFY:
        case OSM_COMMAND:
        case OSM_MENUSELECT:
        case OSM_ENTERMENULOOP:
        case OSM_EXITMENULOOP:
        case OSM_EXITSIZEMOVE:
            return yyWndProc(hwnd, msg, wp, lp);
        default:
            return os_def_window_proc(hwnd, msg, wp, lp);
    }
}

std::intptr_t yyBitmapWndProcClient(OsHandle hwnd, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    BitmapViewerData* v = record_of(hwnd);
    if (!v) return os_def_window_proc(hwnd, msg, wp, lp);
    // Flag bit 1 enables keyboard scrolling and bit 2 mouse dragging; a modal viewer always has
    // both.
    const bool keys = modal(*v) || (v->flags() & 1) != 0;
    const bool drags = modal(*v) || (v->flags() & 2) != 0;
    switch (msg) {
        case OSM_PAINT:
            paint(hwnd, *v);
            return 0;
        case OSM_SIZE:
            settle_pages(hwnd, *v);
            return 0;
        case OSM_HSCROLL:
        case OSM_VSCROLL: {
            const std::int32_t bar = msg == OSM_HSCROLL ? OS_SB_HORZ : OS_SB_VERT;
            scroll_by(hwnd, bar, scroll_change(hwnd, bar, wp));
            return 0;
        }
        case OSM_KEYDOWN:
            if (keys && scroll_key(hwnd, static_cast<std::int32_t>(wp))) return 0;
            // A modal viewer swallows all other keys; other viewers pass them to the library.
            if (modal(*v)) return 0;
            return yyWndProcClient(hwnd, msg, wp, lp);
        case OSM_LBUTTONDOWN:
            if (!drags) return yyWndProcClient(hwnd, msg, wp, lp);
            // Capture keeps mouse moves coming outside the client. The press point and both
            // positions are the drag's starting state.
            os_set_capture(hwnd);
            v->dragging() = 1;
            v->drag_x() = mouse_x(lp);
            v->drag_y() = mouse_y(lp);
            v->drag_h() = scroll_pos(hwnd, OS_SB_HORZ);
            v->drag_v() = scroll_pos(hwnd, OS_SB_VERT);
            os_set_cursor(os_load_cursor(OS_IDC_SIZEALL));
            return 0;
        case OSM_MOUSEMOVE:
            if (!v->dragging()) return yyWndProcClient(hwnd, msg, wp, lp);
            {
                const std::int32_t mx = mouse_x(lp), my = mouse_y(lp);
                // The content follows the mouse. Example: start position 100, mouse moving from 50
                // to 70 gives 100+50-70 = 80. The new base is read back from the bar, so clamping
                // never builds up over a drag.
                scroll_to(hwnd, OS_SB_HORZ, std::max<std::int64_t>(0, std::int64_t{v->drag_h()} + v->drag_x() - mx));
                scroll_to(hwnd, OS_SB_VERT, std::max<std::int64_t>(0, std::int64_t{v->drag_v()} + v->drag_y() - my));
                v->drag_x() = mx;
                v->drag_y() = my;
                v->drag_h() = scroll_pos(hwnd, OS_SB_HORZ);
                v->drag_v() = scroll_pos(hwnd, OS_SB_VERT);
            }
            return 0;
        case OSM_LBUTTONUP:
            if (!v->dragging()) return yyWndProcClient(hwnd, msg, wp, lp);
            {
                v->dragging() = 0;
                const std::int32_t slot = yygetwindowindex(hwnd);
                // The slot's own cursor is preferred, then the global one.
                const OsHandle cur =
                    valid_slot(slot) && wtab.hCursorWin[ix(slot)] ? wtab.hCursorWin[ix(slot)] : wtab.wCursor;
                if (cur) os_set_cursor(cur);
                os_release_capture();
            }
            return 0;
        case OSM_MOUSEWHEEL: {
            const std::int32_t half = client_extent(hwnd).y / 2;
            // The wheel distance is limited to half the client height, and a positive distance
            // scrolls up. Example: 120 on a 400-high client moves up 120; on a 100-high client,
            // 50.
            const std::int32_t distance = std::clamp<std::int32_t>(static_cast<std::int16_t>(os_hiword(wp)), -half, half);
            scroll_to(hwnd, OS_SB_VERT, std::max<std::int64_t>(0, std::int64_t{scroll_pos(hwnd, OS_SB_VERT)} - distance));
            return 0;
        }
        case OSM_SETFOCUS:
            yysplitpanefocus(yygetwindowindex(hwnd));
            return os_def_window_proc(hwnd, msg, wp, lp);
        case OSM_PALETTECHANGED:
            // Realises the palette again only when another window changed it, which avoids
            // reacting to its own change.
            if (wtab.gPal256 && static_cast<OsHandle>(wp) != hwnd) {
                const OsDC dc = os_get_dc(hwnd);
                os_select_palette(dc, wtab.gPal256, false);
                os_realize_palette(dc);
                os_release_dc(hwnd, dc);
            }
            return 0;
        case OSM_MBUTTONDOWN:
        case OSM_RBUTTONDOWN:
        case OSM_LBUTTONDBLCLK:
        case OSM_MBUTTONDBLCLK:
        case OSM_RBUTTONDBLCLK:
        case OSM_MBUTTONUP:
        case OSM_RBUTTONUP:
        case OSM_SETCURSOR:
        case OSM_CHAR:
            return yyWndProcClient(hwnd, msg, wp, lp);
        default:
            return os_def_window_proc(hwnd, msg, wp, lp);
    }
}
