// The LISTBOX class: a list of texts with one selection, or with several
// (multiple: each click toggles; extended: Shift and Ctrl extend).
#include <QFontMetrics>

#include "platform/controls/os_control_p.h"

namespace osw {

namespace {

// items and selected run in parallel with one flag per item, and every insert, delete and reset
// keeps them the same length. anchor is the fixed end of a Shift range in extended mode. tabs
// keeps the stops given by LB_SETTABSTOPS.
struct ListData : ControlData {
    std::vector<std::string> items;
    std::vector<char> selected;
    std::int32_t caret = -1;    // the item with the focus rectangle
    std::int32_t anchor = -1;
    std::vector<std::int32_t> tabs;
};

// True for either the multiple-selection or the extended-selection style.
bool multi(OsWindow w) { return (os_get_style(w) & (OS_LBS_MULTIPLESEL | OS_LBS_EXTENDEDSEL)) != 0; }
bool notify(OsWindow w) { return (os_get_style(w) & OS_LBS_NOTIFY) != 0; }

// Row height is the font's line height plus 1; painting and the mapping of clicks to rows both use
// it.
std::int32_t item_height(const WinRec& r) { return QFontMetrics(control_font(r)).height() + 1; }

// Clears every flag; an out-of-range i leaves nothing selected.
void select_only(ListData* d, std::int32_t i) {
    std::fill(d->selected.begin(), d->selected.end(), 0);
    if (i >= 0 && i < static_cast<std::int32_t>(d->selected.size())) d->selected[static_cast<std::size_t>(i)] = 1;
}

// Applies a user's choice as the style dictates, then moves the caret, repaints and, only with
// LBS_NOTIFY, sends LBN_SELCHANGE. An out-of-range i is ignored entirely.
void user_select(OsWindow w, std::int32_t i, bool shift, bool ctrl) {
    ListData* d = control_data<ListData>(w);
    const auto n = static_cast<std::int32_t>(d->items.size());
    if (i < 0 || i >= n) return;
    const std::uint32_t style = os_get_style(w);
    const auto ui = static_cast<std::size_t>(i);
    if (style & OS_LBS_EXTENDEDSEL) {
        // Shift with an anchor selects from the anchor to i inclusive, replacing the selection
        // unless Ctrl is also held. The anchor stays put: with anchor 2, Shift-click 5 selects 2
        // to 5, and a Shift-click at 0 then selects 0 to 2.
        if (shift && d->anchor >= 0) {
            if (!ctrl) std::fill(d->selected.begin(), d->selected.end(), 0);
            for (std::int32_t k = std::min(d->anchor, i); k <= std::max(d->anchor, i); ++k)
                d->selected[static_cast<std::size_t>(k)] = 1;
        } else if (ctrl) {
            d->selected[ui] = !d->selected[ui];
            d->anchor = i;
        } else {
            select_only(d, i);
            d->anchor = i;
        }
    } else if (style & OS_LBS_MULTIPLESEL) {
        // Multiple selection: each click toggles its item, and no anchor is kept.
        d->selected[ui] = !d->selected[ui];
    } else {
        select_only(d, i);
    }
    d->caret = i;
    control_repaint(w);
    if (notify(w)) notify_parent(w, LBN_SELCHANGE);
}

std::intptr_t list_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    WinRec* r = rec(w);
    ListData* d = control_data<ListData>(w);
    if (!r || !d) return 0;
    const auto n = static_cast<std::int32_t>(d->items.size());
    const auto idx = static_cast<std::int32_t>(wp);
    switch (m) {
    case OSM_GETDLGCODE:
        // Asks a dialog to pass arrow keys and characters to the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // LB_ADDSTRING always appends, and LB_INSERTSTRING with a negative index appends too; one
        // past the end is refused on the next line. A null lp inserts an empty string, and the
        // index used is returned.
        std::int32_t at = m == LB_ADDSTRING || idx < 0 || idx > n ? n : idx;
        if (m == LB_INSERTSTRING && idx > n) return OS_LB_ERR;
        d->items.insert(d->items.begin() + at, lp ? std::string(reinterpret_cast<const char*>(lp)) : std::string());
        d->selected.insert(d->selected.begin() + at, 0);
        control_repaint(w);
        return at;
    }
    case LB_DELETESTRING:
        if (idx < 0 || idx >= n) return OS_LB_ERR;
        d->items.erase(d->items.begin() + idx);
        d->selected.erase(d->selected.begin() + idx);
        if (d->caret >= n - 1) d->caret = n - 2;
        control_repaint(w);
        return n - 1;
    case LB_RESETCONTENT:
        d->items.clear();
        d->selected.clear();
        // Both the caret and the anchor are cleared along with the items.
        d->caret = d->anchor = -1;
        control_repaint(w);
        return 0;
    case LB_GETCOUNT:
        return n;
    case LB_GETITEMHEIGHT:
        return item_height(*r);
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        // Shares list_item_text; a length query passes no buffer.
        return list_item_text(d->items, idx, m == LB_GETTEXT ? lp : 0);
    case LB_SETCURSEL:
        // Refused in the multi-selection styles. An out-of-range idx, such as -1, clears the
        // selection and the caret and returns OS_LB_ERR.
        if (multi(w)) return OS_LB_ERR;
        select_only(d, idx);
        d->caret = idx >= 0 && idx < n ? idx : -1;
        control_repaint(w);
        return idx >= 0 && idx < n ? idx : OS_LB_ERR;
    case LB_GETCURSEL:
        // The multi-selection styles report the caret, not a selected item.
        if (multi(w)) return d->caret;
        // Single selection: the first selected index, or OS_LB_ERR when there is none.
        for (std::int32_t i = 0; i < n; ++i)
            if (d->selected[static_cast<std::size_t>(i)]) return i;
        return OS_LB_ERR;
    case LB_SETSEL: {
        if (!multi(w)) return OS_LB_ERR;
        const auto at = static_cast<std::int32_t>(lp);
        // An lp of -1 sets or clears every item at once.
        if (at == -1) {
            std::fill(d->selected.begin(), d->selected.end(), wp ? 1 : 0);
        } else {
            if (at < 0 || at >= n) return OS_LB_ERR;
            d->selected[static_cast<std::size_t>(at)] = wp ? 1 : 0;
        }
        control_repaint(w);
        return 0;
    }
    case LB_GETSEL:
        if (idx < 0 || idx >= n) return OS_LB_ERR;
        return d->selected[static_cast<std::size_t>(idx)] ? 1 : 0;
    case LB_GETSELCOUNT:
        if (!multi(w)) return OS_LB_ERR;
        return static_cast<std::intptr_t>(std::count(d->selected.begin(), d->selected.end(), 1));
    case LB_SETTABSTOPS: {
        const auto* a = reinterpret_cast<const std::int32_t*>(lp);
        // wp counts the stops at lp; a null lp clears them.
        d->tabs.assign(a, a + (a ? static_cast<std::ptrdiff_t>(wp) : 0));
        control_repaint(w);
        return 1;
    }
    case OSM_LBUTTONDOWN:
    case OSM_LBUTTONDBLCLK: {
        os_set_focus(w);
        // The row comes from the click's y, the signed high word, divided by the row height:
        // height 16 and y 40 give row 2. A row past the end is dropped by user_select.
        const std::int32_t i = static_cast<std::int16_t>((lp >> 16) & 0xFFFF) / item_height(*r);
        if (m == OSM_LBUTTONDBLCLK) {
            // A double click only notifies; the selection from the button-down before it stays.
            if (i < n && notify(w)) notify_parent(w, LBN_DBLCLK);
            return 0;
        }
        user_select(w, i, (wp & OS_MK_SHIFT) != 0, (wp & OS_MK_CONTROL) != 0);
        return 0;
    }
    case OSM_KEYDOWN: {
        // Shift is read from the key state at the moment the key arrives.
        const bool shift = (os_get_key_state(OS_VK_SHIFT) & 0x8000) != 0;
        std::int32_t i = d->caret;
        // Up and Down stop at the ends, and Home and End jump. With no caret (-1), Up and Down
        // both give 0; on an empty list End gives -1, which user_select ignores.
        if (wp == OS_VK_UP) i = std::max(0, i - 1);
        else if (wp == OS_VK_DOWN) i = std::min(n - 1, i + 1);
        else if (wp == OS_VK_HOME) i = 0;
        else if (wp == OS_VK_END) i = n - 1;
        else if (wp == OS_VK_SPACE && (os_get_style(w) & OS_LBS_MULTIPLESEL)) {
            user_select(w, i, false, false);
            return 0;
        } else return 0;
        // In the multiple-selection style keys move only the caret; the other styles select
        // through user_select, where the extended style honours Shift.
        if (os_get_style(w) & OS_LBS_MULTIPLESEL) {
            d->caret = i;
            control_repaint(w);
        } else {
            user_select(w, i, shift, false);
        }
        return 0;
    }
    case OSM_SETFOCUS:
    case OSM_KILLFOCUS:
        // Repaints so the focus change shows, and with LBS_NOTIFY tells the parent.
        control_repaint(w);
        if (notify(w)) notify_parent(w, m == OSM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    default:
        return control_default(w, m, wp, lp);
    }
}

void paint_list(WinRec& r, QWidget* wg, QPainter& p) {
    ListData* d = control_data<ListData>(r.h);
    std::uint32_t text = os_sys_colour(OS_COLOR_WINDOWTEXT), back = os_sys_colour(OS_COLOR_WINDOW);
    // The parent may change both colours through OSM_CTLCOLORLISTBOX.
    control_colours(r.h, OSM_CTLCOLORLISTBOX, text, back);
    const QRect all = wg->rect();
    p.fillRect(all, qcolour(back));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(all.adjusted(0, 0, -1, -1));
    if (!d) return;
    p.setFont(control_font(r));
    const int h = item_height(r);
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        const QRect row(1, static_cast<int>(i) * h, all.width() - 2, h);
        // Drawing stops at the first row that starts below the visible area.
        if (row.top() > all.bottom()) break;
        const bool sel = d->selected[i] != 0;
        // Selected rows use a fixed highlight fill and white text, whatever colours the parent
        // chose.
        if (sel) p.fillRect(row, QColor(0, 120, 215));
        p.setPen(sel ? QColor(Qt::white) : qcolour(text));
        p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs, qtext(d->items[i]));
    }
}

}  // namespace

// Copies item i into buffer with a NUL when buffer is non-zero, so the buffer must hold length + 1
// characters. Returns the length either way, or OS_LB_ERR for a bad index.
std::intptr_t list_item_text(const std::vector<std::string>& items, std::int32_t i, std::intptr_t buffer) {
    if (i < 0 || i >= static_cast<std::int32_t>(items.size())) return OS_LB_ERR;
    const std::string& s = items[static_cast<std::size_t>(i)];
    if (buffer) {
        std::copy(s.begin(), s.end(), reinterpret_cast<char*>(buffer));
        reinterpret_cast<char*>(buffer)[s.size()] = '\0';
    }
    return static_cast<std::intptr_t>(s.size());
}

// Registered with OS_CS_DBLCLKS, which the double-click branch of list_proc relies on.
void register_listbox_class() { register_control_class("LISTBOX", list_proc, paint_list, OS_CS_DBLCLKS); }

}  // namespace osw
