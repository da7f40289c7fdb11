// The trackbar ("msctls_trackbar32"): a range with a position, line and
// page sizes, tick marks and an optional selection range. Moves are
// reported to the parent as OSM_HSCROLL (OSM_VSCROLL when vertical),
// followed by the end-of-tracking code 8.
#include "platform/controls/os_control_p.h"

namespace osw {

namespace {

// State of one trackbar. pos stays inside min..max. line and page are the steps used by the arrow
// keys and the page keys. freq is the spacing of the ticks, and TBM_SETTICFREQ keeps it at least
// 1. The selection is drawn only with OS_TBS_ENABLESELRANGE and only while sel_end is greater than
// sel_start.
struct TrackData : ControlData {
    std::int32_t min = 0, max = 100, pos = 0, line = 1, page = 20, freq = 1;
    std::int32_t sel_start = 0, sel_end = 0;
};

// Packs the code into the low 16 bits of wParam and the position into the high 16 bits, and passes
// the trackbar's own handle as lParam. For example, pos 300 travels as 300 << 16. Only the low 16
// bits of the position are sent.
void report(OsWindow w, std::int32_t code, std::int32_t pos) {
    WinRec* r = rec(w);
    if (!r || !r->parent) return;
    const std::uint32_t msg = (r->style & OS_TBS_VERT) ? OSM_VSCROLL : OSM_HSCROLL;
    os_send_message(r->parent, msg, static_cast<std::uintptr_t>((code & 0xFFFF) | ((pos & 0xFFFF) << 16)), w);
}

// Clamps, repaints, then reports. The upper bound max(min, max) keeps clamp's bounds ordered when
// max < min, which pins pos to min. For example, min 10 and max 0 give clamp(v, 10, 10) = 10.
void move_to(OsWindow w, TrackData* d, std::int32_t v, std::int32_t code) {
    d->pos = std::clamp(v, d->min, std::max(d->min, d->max));
    control_repaint(w);
    report(w, code, d->pos);
    // The parent's handler for the first report may destroy the control, so the end-of-scroll
    // report is sent only if the window still exists.
    if (rec(w)) report(w, SB_ENDSCROLL, 0);
}

// With no control data, every message returns 0. lp is also read as the signed 32-bit value v used
// by the single-value setters.
std::intptr_t track_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    TrackData* d = control_data<TrackData>(w);
    if (!d) return 0;
    const auto v = static_cast<std::int32_t>(lp);
    switch (m) {
    case OSM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return d->pos;
    case TBM_GETRANGEMIN: return d->min;
    case TBM_GETRANGEMAX: return d->max;
    // A nonzero wp asks for a repaint. Unlike user moves, this sends no report to the parent.
    case TBM_SETPOS:
        d->pos = std::clamp(v, d->min, std::max(d->min, d->max));
        if (wp) control_repaint(w);
        return 0;
    // The low word of lp is min and the high word is max, each sign-extended from 16 bits. For
    // example, lp 0x00C8FFF6 gives min -10 and max 200. The position is then re-clamped into the
    // new range.
    case TBM_SETRANGE:
        d->min = static_cast<std::int16_t>(lp & 0xFFFF);
        d->max = static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
        d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
        if (wp) control_repaint(w);
        return 0;
    // One end of the range or of the selection: the whole 32-bit value,
    // where the requests for both ends pack two 16-bit ones.
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (m == TBM_SETRANGEMIN ? d->min : d->max) = v;
        // Either end re-pins the position. For example, pos 80 followed by TBM_SETRANGEMAX 50
        // leaves pos at 50.
        d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
        if (wp) control_repaint(w);
        return 0;
    // The selection is packed like TBM_SETRANGE. It is neither clamped nor ordered; painting
    // ignores it while the end is not past the start.
    case TBM_SETSEL:
        d->sel_start = static_cast<std::int16_t>(lp & 0xFFFF);
        d->sel_end = static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
        if (wp) control_repaint(w);
        return 0;
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
        (m == TBM_SETSELSTART ? d->sel_start : d->sel_end) = v;
        if (wp) control_repaint(w);
        return 0;
    case TBM_GETSELSTART: return d->sel_start;
    case TBM_GETSELEND: return d->sel_end;
    case TBM_CLEARSEL:
        d->sel_start = d->sel_end = 0;
        if (wp) control_repaint(w);
        return 0;
    // The frequency comes from wp, not lp. Zero or a negative value becomes 1, which keeps the
    // divisor in TBM_GETNUMTICS and the step of the paint loop positive. This always repaints.
    case TBM_SETTICFREQ:
        d->freq = std::max<std::int32_t>(1, static_cast<std::int32_t>(wp));
        control_repaint(w);
        return 0;
    // Without OS_TBS_AUTOTICKS only the two ends count. Otherwise there is one tick per step, plus
    // the end when the range is not a multiple of freq. For example, 0..100 with freq 30 gives 3 +
    // 1 + 1 = 5.
    case TBM_GETNUMTICS:
        if (os_get_style(w) & OS_TBS_NOTICKS) return 0;
        if (!(os_get_style(w) & OS_TBS_AUTOTICKS)) return 2;
        return (d->max - d->min) / d->freq + 1 + ((d->max - d->min) % d->freq ? 1 : 0);
    // The page and line setters return the previous size and accept any value.
    case TBM_SETPAGESIZE: {
        const std::int32_t old = d->page;
        d->page = v;
        return old;
    }
    case TBM_GETPAGESIZE: return d->page;
    case TBM_SETLINESIZE: {
        const std::int32_t old = d->line;
        d->line = v;
        return old;
    }
    case TBM_GETLINESIZE: return d->line;
    // Left and up lower the value; right and down raise it. Each move goes through move_to, so the
    // parent gets the code followed by SB_ENDSCROLL.
    case OSM_KEYDOWN:
        switch (wp) {
        case OS_VK_LEFT: case OS_VK_UP: move_to(w, d, d->pos - d->line, SB_LINEUP); break;
        case OS_VK_RIGHT: case OS_VK_DOWN: move_to(w, d, d->pos + d->line, SB_LINEDOWN); break;
        case OS_VK_PRIOR: move_to(w, d, d->pos - d->page, SB_PAGEUP); break;
        case OS_VK_NEXT: move_to(w, d, d->pos + d->page, SB_PAGEDOWN); break;
        case OS_VK_HOME: move_to(w, d, d->min, SB_TOP); break;
        case OS_VK_END: move_to(w, d, d->max, SB_BOTTOM); break;
        default: break;
        }
        return 0;
    // The thumb jumps to the click. The track is inset 5 px at each end, and the value is min +
    // round((at - 5) * range / len), with the product done in 64 bits. For example, with width
    // 210, range 0..100 and x 105: len is 200 and (100 * 100 + 100) / 200 = 50.
    case OSM_LBUTTONDOWN: {
        os_set_focus(w);
        OsRect r;
        os_get_client_rect(w, r);
        const bool vert = (os_get_style(w) & OS_TBS_VERT) != 0;
        const std::int32_t at = vert ? static_cast<std::int16_t>((lp >> 16) & 0xFFFF) : static_cast<std::int16_t>(lp & 0xFFFF);
        const std::int32_t len = std::max(1, (vert ? r.height() : r.width()) - 10);
        move_to(w, d, d->min + static_cast<std::int32_t>((static_cast<std::int64_t>(at - 5) * (d->max - d->min) + len / 2) / len),
                SB_THUMBPOSITION);
        return 0;
    }
    case OSM_SETFOCUS:
    case OSM_KILLFOCUS:
        control_repaint(w);
        return 0;
    default:
        return control_default(w, m, wp, lp);
    }
}

// Everything is laid out along the width. x_of maps a value linearly onto the groove, and span is
// at least 1 so that min == max does not divide by zero. For example, with 0..100 and width 210,
// x_of(50) = 5 + 50 * 200 / 100 = 105.
void paint_track(WinRec& r, QWidget* wg, QPainter& p) {
    TrackData* d = control_data<TrackData>(r.h);
    const QRect all = wg->rect();
    p.fillRect(all, qcolour(os_sys_colour(OS_COLOR_BTNFACE)));
    // Without control data, only the background is painted.
    if (!d) return;
    const int len = std::max(1, all.width() - 10);
    const int span = std::max(1, d->max - d->min);
    auto x_of = [&](int v) { return 5 + (v - d->min) * len / span; };
    const int y = all.height() / 2;
    p.setPen(QColor(128, 128, 128));
    p.drawRect(QRect(5, y - 2, len, 4));
    if ((r.style & OS_TBS_ENABLESELRANGE) && d->sel_end > d->sel_start)
        p.fillRect(QRect(x_of(d->sel_start), y - 1, x_of(d->sel_end) - x_of(d->sel_start), 3), QColor(0, 120, 215));
    if (!(r.style & OS_TBS_NOTICKS))
        for (int v = d->min; v <= d->max; v += d->freq) p.drawLine(x_of(v), all.height() - 4, x_of(v), all.height() - 1);
    // The thumb is 7 by 14 px, centred on the position.
    p.fillRect(QRect(x_of(d->pos) - 3, y - 7, 7, 14), QColor(0, 120, 215));
}

}  // namespace

void register_trackbar_class() { register_control_class("msctls_trackbar32", track_proc, paint_track); }

}  // namespace osw
