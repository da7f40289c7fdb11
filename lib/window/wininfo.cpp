// Window and display information, cursors, bell, active titles.
#include "lib/window/wininfo.h"
#include "lib/dialog/dialog_window.h"
#include "lib/dialog/dialog.h"

#include <algorithm>
#include <array>

#include "lib/window/messages.h"
#include "lib/graphics/gdi.h"
#include "lib/window/window_hooks.h"
#include "lib/window/winops.h"
#include "platform/drawing/os_dc.h"
#include "platform/application/os_window.h"

namespace {

// This is the frame of the current slot wIndex, or 0 when that slot is invalid.
OsHandle current_frame() { return valid_slot(wtab.wIndex) ? wtab.wWindow[ix(wtab.wIndex)] : 0; }

}  // namespace

// Offset between placements of top-level windows (work-area coordinates)
// and screen coordinates, measured on a throw-away window.
OsPoint yyplacementoffset() {
    // The offset is the difference between a hidden 10-by-10 popup's placement rectangle and its
    // window rectangle. If the window cannot be created, the offset is 0,0.
    const OsHandle probe = os_create_window(0, "STATIC", "", OS_WS_POPUP, 0, 0, 10, 10, 0, 0, 0);
    OsPoint off{0, 0};
    if (!probe) return off;
    OsPlacement p;
    OsRect r;
    if (os_get_window_placement(probe, p) && os_get_window_rect(probe, r)) off = {p.normal.left - r.left, p.normal.top - r.top};
    os_destroy_window(probe);
    return off;
}

namespace {

// A top-level placement rectangle in screen coordinates.
void to_screen(OsRect& r) {
    // Each conversion creates and destroys its own probe window to measure the offset.
    const OsPoint off = yyplacementoffset();
    r.left -= off.x;
    r.right -= off.x;
    r.top -= off.y;
    r.bottom -= off.y;
}

// Window units of a parent slot's client area from pixels.
void units_in_parent(std::int32_t parent, std::int32_t& x, std::int32_t& y) {
    OsRect r;
    // When the parent slot is invalid or its client rectangle cannot be read, x and y stay in
    // pixels.
    if (!valid_slot(parent) || !os_get_client_rect(wtab.hClient[ix(parent)], r)) return;
    yyunitsfrompixels(x, y, r.width(), r.height(), x, y);
}

// The window the position queries look at: the current window (modes 0, 1)
// or the current dialog (2, 3).
OsHandle query_window(std::int32_t mode) {
    if (mode == 2 || mode == 3) return yycurrentdialog();
    return current_frame();
}

// A library cursor number from 0 to 11 indexes this table.
constexpr std::array<std::int32_t, 12> kLibraryCursors{
    OS_IDC_ARROW,  OS_IDC_WAIT,   OS_IDC_APPSTARTING, OS_IDC_CROSS,    OS_IDC_IBEAM,    OS_IDC_NO,
    OS_IDC_SIZEALL, OS_IDC_SIZENS, OS_IDC_SIZEWE,     OS_IDC_SIZENESW, OS_IDC_SIZENWSE, OS_IDC_UPARROW,
};

OsHandle load_library_cursor(std::int32_t number) {
    if (number >= 0 && number < static_cast<std::int32_t>(kLibraryCursors.size()))
        return os_load_cursor(kLibraryCursors[ix(number)]);
    // Any other number names a cursor resource of the program, and the
    // program carries none: no cursor, even where the number's low 16 bits
    // happen to be a system cursor's id.
    return 0;
}

}  // namespace

// Modes 0 and 2 report the position, and modes 1 and 3 report the outer size. Every output is 0
// when there is no window.
void yygetwindowpos(std::int32_t mode, std::int32_t& x, std::int32_t& y, std::int32_t& inside, std::int32_t& parent) {
    x = y = inside = parent = 0;
    const OsHandle w = query_window(mode);
    if (!w) return;
    const bool child = (os_get_style(w) & OS_WS_CHILD) != 0;
    OsRect r;
    // For a minimised window, the restored rectangle is used, so the answer is never the icon's
    // position.
    yyframeplacement(w, os_is_iconic(w), r);
    if (child) {
        inside = 1;
        // An unknown parent (-1) is reported as slot 0.
        parent = std::max(0, yygetwindowindex(os_get_parent(w)));
    }
    if (mode == 1 || mode == 3) {
        x = r.width();
        y = r.height();
    } else {
        x = r.left;
        y = r.top;
    }
}

// The restored rectangle is the placement rectangle, moved to screen coordinates for top-level
// windows. Otherwise the current window rectangle is used, and for a child it is moved into its
// parent's client coordinates with its size kept.
void yyframeplacement(OsHandle w, bool restored, OsRect& r) {
    const bool child = (os_get_style(w) & OS_WS_CHILD) != 0;
    if (restored) {
        OsPlacement p;
        os_get_window_placement(w, p);
        r = p.normal;
        if (!child) to_screen(r);
        return;
    }
    os_get_window_rect(w, r);
    if (child) {
        OsPoint tl{r.left, r.top};
        os_screen_to_client(os_get_parent(w), tl);
        r = {tl.x, tl.y, tl.x + r.width(), tl.y + r.height()};
    }
}

void yygetclientpos(std::int32_t& x, std::int32_t& y) {
    OsPoint p{0, 0};
    os_client_to_screen(valid_slot(wtab.wIndex) ? wtab.hClient[ix(wtab.wIndex)] : 0, p);
    x = p.x;
    y = p.y;
}

// The codes are 3 for hidden, 0 for minimised, 2 for maximised and 1 for normal. Visibility is
// tested first, so a hidden minimised window reports 3.
void yygetminmaxstate(std::int32_t& state) {
    const OsHandle w = current_frame();
    if (!os_is_window_visible(w))
        state = 3;
    else if (os_is_iconic(w))
        state = 0;
    else if (os_is_zoomed(w))
        state = 2;
    else
        state = 1;
}

void yygetrestwinsize(std::int32_t& width, std::int32_t& height, std::int32_t& x, std::int32_t& y,
                      std::int32_t& inside, std::int32_t& parent) {
    const OsHandle w = current_frame();
    const OsHandle client = valid_slot(wtab.wIndex) ? wtab.hClient[ix(wtab.wIndex)] : 0;
    width = height = x = y = inside = parent = 0;
    if (!w) return;
    const bool child = (os_get_style(w) & OS_WS_CHILD) != 0;
    // A maximised window's restored client size is its restored outer size minus the current
    // border. For example, normal 800x600, frame 1024x768 and client 1008x730 give a border of
    // 16x38, so the result is 784x562.
    if (os_is_zoomed(w)) {
        OsPlacement p;
        os_get_window_placement(w, p);
        OsRect n = p.normal;
        if (!child) to_screen(n);
        OsRect fr, cr;
        os_get_window_rect(w, fr);
        os_get_client_rect(client, cr);
        width = n.width() - (fr.width() - cr.width());
        height = n.height() - (fr.height() - cr.height());
        x = n.left;
        y = n.top;
        if (child) {
            inside = 1;
            parent = std::max(0, yygetwindowindex(os_get_parent(w)));
        }
        return;
    }
    // Not maximised: a minimised window's client keeps its restored size and
    // the position query answers with the restored position.
    OsRect cr;
    os_get_client_rect(client, cr);
    width = cr.width();
    height = cr.height();
    yygetwindowpos(0, x, y, inside, parent);
}

std::int32_t winfowindow(std::int32_t item) {
    // Items with no case return the previous call's answer, which is kept in last.
    static std::int32_t last = 0;
    std::int32_t x = 0, y = 0, inside = 0, parent = 0, w = 0, h = 0;
    const std::int32_t slot = quinda.current_slot;
    switch (item) {
    case 1: last = quinda.window_size[0]; break;
    case 2: last = quinda.window_size[1]; break;
    case 3: last = valid_slot(slot) ? quinda.open_flags[ix(slot)] : -1; break;
    case 4: last = slot; break;
    case 5:
    case 6:
        yygetwindowpos(0, x, y, inside, parent);
        // For a child window, the position is turned into window units of its parent's client
        // area; items 7 and 8 stay in screen pixels.
        if (inside) units_in_parent(parent, x, y);
        last = item == 5 ? x : y;
        break;
    case 7:
    case 8:
        yygetclientpos(x, y);
        last = item == 7 ? x : y;
        break;
    case 9: yygetminmaxstate(last); break;
    case 10: yyedittest(last); break;
    case 11:
    case 12:
    case 13:
    case 14:
        yygetrestwinsize(w, h, x, y, inside, parent);
        if (item >= 13 && inside) units_in_parent(parent, x, y);
        last = item == 11 ? w : item == 12 ? h : item == 13 ? x : y;
        break;
    default: break;  // the previous result
    }
    return last;
}

void yygetwincolours(std::int32_t item, std::int32_t& colour) {
    // Item 45 asks for the window text colour, and any other item gets the window background.
    colour = static_cast<std::int32_t>(os_sys_colour(item == 45 ? OS_COLOR_WINDOWTEXT : OS_COLOR_WINDOW));
}

void yygetmousebuttons(std::int32_t& n) { n = os_get_system_metrics(OS_SM_CMOUSEBUTTONS); }

// The lookup order is the window's own cursor (mode 1, when one is set), then the field cursor
// (mode 3, nonzero slot), then the global cursor number.
void yygetmousecursor(std::int32_t& number, std::int32_t mode, std::int32_t slot) {
    if (mode == 1 && valid_slot(slot) && wtab.hCursorWin[ix(slot)]) {
        number = wtab.iCursorWin[ix(slot)];
        return;
    }
    if (mode == 3 && slot != 0) {
        std::int32_t n = 0;
        if (yyfieldcursor(slot, n)) {
            number = n;
            return;
        }
    }
    number = wtab.iCursor;
}

void yygetdialogtype(std::int32_t& type) { type = yydialogtypeof(); }

void yygetdisplayinfo(std::int32_t& width, std::int32_t& height, std::int32_t& colours, std::int32_t& palette) {
    const OsDisplayInfo d = os_display_info();
    // For example, 1 plane of 8 bits gives 256 colours and a palette of 16, while 24 bits gives
    // 16777216 colours and 256. Bits are capped at 24 and the exponent is taken mod 32, so the
    // shift stays below 32.
    const std::int32_t exponent = (d.planes * std::min(d.bits, 24)) % 32;
    const std::int64_t n = std::int64_t{1} << exponent;
    colours = static_cast<std::int32_t>(n);
    palette = colours == 2 ? 2 : colours == 16 ? 8 : colours == 256 ? 16 : 256;
    width = d.width;
    height = d.height;
    // The display answers are also recorded in wtab for the rest of the window layer.
    wtab.wScreenWidth = d.width;
    wtab.wScreenHeight = d.height;
    wtab.wScreenDPI = d.dpi;
    wtab.wScreenCols = colours;
    wtab.ngColours = palette;
    wtab.WinNT = d.nt ? 1 : 0;
    wtab.WinVer = d.os_major;
}

// A number outside 0 to 11 loads no cursor (handle 0).
void yychangecursor(std::int32_t number, std::int32_t mode, std::int32_t kind, std::int32_t slot) {
    const OsHandle cur = load_library_cursor(number);
    // Mode 1 sets a cursor for one window, or for a field when kind is 3 and the slot is nonzero.
    // It shows at once only while the mouse is over that window's client area.
    if (mode == 1) {
        if (kind == 3 && slot != 0) {
            yysetfieldcursor(slot, cur, number, true);
            return;
        }
        if (!valid_slot(slot)) return;
        wtab.hCursorWin[ix(slot)] = cur;
        wtab.iCursorWin[ix(slot)] = number;
        OsPoint p;
        os_get_cursor_pos(p);
        if (wtab.hClient[ix(slot)] && os_window_from_point(p) == wtab.hClient[ix(slot)]) os_set_cursor(cur);
        return;
    }
    // Mode 2 changes only the global cursor, while other modes also drop every per-window and
    // field cursor.
    if (mode != 2) {
        wtab.hCursorWin = {};
        wtab.iCursorWin = {};
        yyclearfieldcursors();
    }
    wtab.wCursor = cur;
    wtab.iCursor = number;
    os_set_cursor(cur);
}

void yysetcursorpos(std::int32_t x, std::int32_t y, std::int32_t mode) {
    // In mode 1, x and y are client coordinates of the current window, and the cursor moves only
    // if the conversion to screen coordinates succeeds.
    if (mode == 1) {
        OsPoint p{x, y};
        if (os_client_to_screen(valid_slot(wtab.wIndex) ? wtab.hClient[ix(wtab.wIndex)] : 0, p))
            os_set_cursor_pos(p.x, p.y);
    } else {
        yysetfieldcursorpos(x, y);
    }
}

// The text may start with one minus sign, and digits are read up to the first non-digit; no digits
// gives 0. Capping at 2^31 prevents overflow, so "-2147483648" gives INT32_MIN and "99999999999"
// gives INT32_MAX.
std::int32_t yyAsciiToInt(const char* text) {
    if (!text) return 0;
    bool neg = false;
    if (*text == '-') {
        neg = true;
        ++text;
    }
    std::int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        if (v > 0x80000000LL) v = 0x80000000LL;  // stays in range however long the text
    }
    if (neg) v = -v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The beep sounds only while quinda.bell is set, as with yyringbell2.
void yyringbell() {
    if (quinda.bell) os_message_beep(0);
}

void yyringbell2() {
    if (quinda.bell) os_message_beep(0);
}

// Any nonzero value switches the bell on as 1.
void yysetbell(std::int32_t on) { quinda.bell = on != 0 ? 1 : 0; }

// Focus is given only to a window the library knows. Then each child slot from 1 on is drawn
// active if it is the window or contains it, so passing 0 draws them all inactive; the root slot
// is not touched.
void yytitlecolour(OsHandle window) {
    if (window && yygetwindowindex(window) >= 0) os_set_focus(window);
    for (std::int32_t s = 1; s <= MaxChildWindows; ++s) {
        const OsHandle f = wtab.wWindow[ix(s)];
        if (!f) continue;
        const bool active = window != 0 && (f == window || os_is_child(f, window));
        os_send_message(f, OSM_NCACTIVATE, active ? 1 : 0, 0);
    }
    yydialogtitles(window);
}

// Frames and clients of every slot are matched first, then the viewer handle held in bitmap-viewer
// records. 0 or no match gives -1.
std::int32_t yygetwindowindex(OsHandle window) {
    if (!window) return -1;
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s)
        if (wtab.wWindow[ix(s)] == window || wtab.hClient[ix(s)] == window) return s;
    for (std::int32_t s = 1; s <= MaxChildWindows; ++s) {
        const std::int32_t* rec = yyspecialrecord(wtab.wWindow[ix(s)]);
        if (rec && rec[0] == WindowKindBitmapViewer && rec[5] == window) return s;
    }
    return -1;
}

// After the previous selection is restored, only one target is released, checked in the order
// graphics field, bitmap, then metafile; a metafile is simply forgotten.
void yygrselectnone() {
    yywinselectprevious();
    if (wtab.hGraphicsField) {
        os_release_dc(wtab.hGraphicsField, wtab.gDC);
        wtab.gDC = 0;
        wtab.hGraphicsField = 0;
    } else if (wtab.hGraphicsBitmap) {
        os_release_dc(os_dc_window(wtab.gDC), wtab.gDC);
        wtab.gDC = 0;
        wtab.hGraphicsBitmap = 0;
    } else if (wtab.hGraphicsMetafile) {
        wtab.hGraphicsMetafile = 0;
    }
}
