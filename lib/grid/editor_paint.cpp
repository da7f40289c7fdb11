// The editor's font dialog, its printing through the printer device
// contexts, and the painter that colours lines through a program's hook.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lib/grid/editor.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_commondlg.h"
#include "platform/system/os_config.h"
#include "platform/drawing/os_dc.h"
#include "platform/controls/os_fontdlg.h"
#include "platform/drawing/os_gdi.h"
#include "platform/controls/os_msgbox.h"
#include "platform/drawing/os_printer.h"
#include "platform/controls/os_richedit.h"
#include "platform/application/os_window.h"

// The hook the painter calls once per line for colour ranges; it starts as the do-nothing callback
// below, which the painter also falls back to when the hook is null.
EditParseCallback edit_parse_callback = yyeditparsecallback;

namespace {

std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }
std::intptr_t ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

OsCharRange selection(OsHandle control) {
    OsCharRange cr;
    send(control, OS_EM_EXGETSEL, 0, ptr(&cr));
    return cr;
}

// The printer and page kept for the whole run; margins start at zero.
struct PrintChoice {
    // have stays false until the defaults have been read; page then holds the last page set-up
    // that was accepted.
    bool have = false;
    OsPageSetup page;
};
PrintChoice& print_choice() {
    // Function-local static, made on first use and kept for the rest of the run.
    static PrintChoice c;
    return c;
}

void refocus(OsHandle window) {
    // Only a child window gets the focus back and the yytitlecolour call; every print path that
    // returns 0 passes through here.
    if (os_get_style(window) & OS_WS_CHILD) {
        os_set_focus(window);
        yytitlecolour(window);
    }
}

}  // namespace

std::int32_t yyeditparsecallback(std::int32_t, std::int32_t, std::int32_t, std::int32_t maximum, std::int32_t* starts,
                                 std::int32_t* ends, std::int32_t* colours, std::int32_t& count, const char*) {
    // Reports no ranges, so lines paint in the plain and selection colours; the first slot is
    // zeroed only when there is room for one.
    count = 0;
    if (maximum > 0) {
        if (starts) starts[0] = 0;
        if (ends) ends[0] = 0;
        if (colours) colours[0] = 0;
    }
    return 0;
}

void yyeditsetcallback() {
    EditorWindowData* r = yyeditcurrent();
    // bColouring makes this one-shot: subclassing twice would store yyEditSubRTF as its own
    // previous procedure, and its pass-through would call itself.
    if (!r || r->bColouring) return;
    r->bColouring = 1;
    const OsWndProc old = os_set_window_proc(r->hRichEdit, yyEditSubRTF);
    // The previous procedure goes into the control's user data, where yyEditSubRTF reads it back
    // for messages it passes on.
    os_set_window_user(r->hRichEdit, reinterpret_cast<std::intptr_t>(old));
    os_set_proc_paints(r->hRichEdit, true);
    // The whole control is invalidated so the painter redraws it at once.
    os_invalidate_rect(r->hRichEdit, nullptr, true);
}

// ---- font dialog --------------------------------------------------------------------

void yyEditFormatFont(OsHandle window, EditorWindowData& r) {
    OsCharFormat cf;
    // wp 1 reads the selection's format; clear mask bits mean the attribute varies over it.
    send(r.hRichEdit, OS_EM_GETCHARFORMAT, 1, ptr(&cf));
    const int dpi = std::max(1, os_config().dpi);
    OsChooseFont q;
    q.owner = window;
    q.flags = OS_CF_SCREENFONTS | OS_CF_TTONLY | OS_CF_FORCEFONTEXIST | OS_CF_EFFECTS | OS_CF_INITTOLOGFONTSTRUCT;
    // cf.height is in twips, twenty to a point: 240 is 12 points, at 96 dpi 16 pixels, so a height
    // of -16. dpi is held to at least 1.
    q.font.height = -static_cast<std::int32_t>(std::lround(cf.height / 20.0 * dpi / 72.0));
    // Weight 0 when boldness is mixed.
    q.font.weight = (cf.mask & OS_CFM_BOLD) ? ((cf.effects & OS_CFE_BOLD) ? 700 : 400) : 0;
    q.font.italic = (cf.mask & OS_CFM_ITALIC) && (cf.effects & OS_CFE_ITALIC);
    q.font.underline = (cf.mask & OS_CFM_UNDERLINE) && (cf.effects & OS_CFE_UNDERLINE);
    q.font.strike_out = (cf.mask & OS_CFM_STRIKEOUT) && (cf.effects & OS_CFE_STRIKEOUT);
    q.font.charset = cf.charset;
    q.font.pitch_and_family = cf.pitch_family;
    q.font.face = cf.face;
    // A uniform explicit colour is shown as it is; an automatic or mixed colour shows as the
    // system window-text colour.
    q.colour = ((cf.mask & OS_CFM_COLOR) && !(cf.effects & OS_CFE_AUTOCOLOR)) ? cf.colour : os_sys_colour(OS_COLOR_WINDOWTEXT);
    // A mixed style, face or size leaves that part of the dialog with nothing selected.
    if (!(cf.mask & OS_CFM_BOLD) || !(cf.mask & OS_CFM_ITALIC)) q.flags |= OS_CF_NOSTYLESEL;
    if (!(cf.mask & OS_CFM_FACE)) q.flags |= OS_CF_NOFACESEL;
    if (!(cf.mask & OS_CFM_SIZE)) q.flags |= OS_CF_NOSIZESEL;
    // A cancelled dialog changes nothing.
    if (!os_choose_font(q)) return;
    // The cache positions are saved by hand, as KeepCache does elsewhere, and restored after the
    // format is set.
    const std::int32_t rich = r.iCacheRichPos, file = r.iCacheFilePos;
    OsCharFormat set;
    // The mask covers every attribute, so the dialog's choice replaces mixed ones; effect bits
    // left clear switch those effects off.
    set.mask = OS_CFM_BOLD | OS_CFM_ITALIC | OS_CFM_UNDERLINE | OS_CFM_STRIKEOUT | OS_CFM_COLOR | OS_CFM_SIZE |
               OS_CFM_CHARSET | OS_CFM_FACE;
    set.effects = (q.font.weight == 700 ? OS_CFE_BOLD : 0u) | (q.font.italic ? OS_CFE_ITALIC : 0u) |
                  (q.font.underline ? OS_CFE_UNDERLINE : 0u) | (q.font.strike_out ? OS_CFE_STRIKEOUT : 0u);
    set.colour = q.colour;
    // Twips are twentieths of a point, so the doubling reads point_size as tenths of a point: 120
    // becomes 240, 12 points.
    set.height = q.point_size * 2;
    set.charset = static_cast<std::uint8_t>(q.font.charset);
    set.pitch_family = static_cast<std::uint8_t>(q.font.pitch_and_family);
    // snprintf cuts a long face name to the buffer and keeps its terminator.
    std::snprintf(set.face, sizeof set.face, "%s", q.font.face.c_str());
    send(r.hRichEdit, OS_EM_SETCHARFORMAT, OS_SCF_SELECTION | OS_SCF_WORD, ptr(&set));
    r.iCacheRichPos = rich;
    r.iCacheFilePos = file;
    yyEditUpdateBIU(r);
}

// ---- printing ----------------------------------------------------------------------

std::int32_t yyEditPrint(OsHandle window, EditorWindowData& r, std::int32_t selectionOnly) {
    PrintChoice& pc = print_choice();
    // Defaults are read once per run, with margins zeroed; if they cannot be read, printing ends
    // with 0.
    if (!pc.have) {
        OsPageSetup s;
        s.units = 0;
        if (!os_page_setup_defaults(s)) {
            refocus(window);
            return 0;
        }
        s.left = s.top = s.right = s.bottom = 0;
        pc.page = s;
        pc.have = true;
    }
    OsPageSetup s = pc.page;
    std::uint32_t err = 0;
    // The dialog opens on the last accepted set-up; cancelling leaves the stored one unchanged.
    if (!os_page_setup_dialog(s, err)) {
        refocus(window);
        return 0;
    }
    pc.page = s;
    OsDevMode mode;
    mode.fields = OS_DM_ORIENTATION | OS_DM_COPIES;
    mode.orientation = s.orientation == 1 ? 2 : 1;
    // At least one copy; the paper size is sent only for a positive paper code.
    mode.copies = static_cast<std::int16_t>(std::max(1, s.copies));
    if (s.paper_code > 0) {
        mode.fields |= OS_DM_PAPERSIZE;
        mode.paper_size = static_cast<std::int16_t>(s.paper_code);
    }
    // The page set-up names the printer when it knows one of ours; else the default printer prints.
    std::string device = s.device, driver = s.driver, port = s.port;
    // The named printer is opened only to test that it exists and is closed at once.
    if (const OsPrinter known = os_open_printer(device)) {
        os_close_printer(known);
    } else {
        const std::string d = os_default_printer_device();
        // The default printer string is split at its first two commas: "P,D,Q" gives device P,
        // driver D, port Q; "P,D" leaves the port empty, and "P" leaves driver and port empty.
        const auto c1 = d.find(','), c2 = c1 == std::string::npos ? c1 : d.find(',', c1 + 1);
        device = d.substr(0, c1);
        driver = c1 == std::string::npos ? std::string() : d.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
        port = c2 == std::string::npos ? std::string() : d.substr(c2 + 1);
    }
    const OsDC dc = os_create_printer_dc(driver, device, port, &mode);
    if (!dc) {
        os_message_box("Unable to print text", "Print Error", OS_MB_OK | OS_MB_ICONEXCLAMATION);
        refocus(window);
        return 0;
    }
    // Page set-up units: 0 means thousandths of an inch, anything else hundredths of a millimetre,
    // 2540 to the inch.
    const std::int64_t per_inch = s.units == 0 ? 1000 : 2540;
    // Held to at least 1 so the conversions below never divide by zero.
    const std::int64_t dpx = std::max(1, os_get_device_caps(dc, OS_LOGPIXELSX));
    const std::int64_t dpy = std::max(1, os_get_device_caps(dc, OS_LOGPIXELSY));
    const std::int64_t offx = os_get_device_caps(dc, OS_PHYSICALOFFSETX), offy = os_get_device_caps(dc, OS_PHYSICALOFFSETY);
    // The unprintable borders go from device pixels into page units; right and bottom are what the
    // physical size leaves after the printable area and the offset.
    const std::int64_t minl = offx * per_inch / dpx, mint = offy * per_inch / dpy;
    const std::int64_t minr = (os_get_device_caps(dc, OS_PHYSICALWIDTH) - os_get_device_caps(dc, OS_HORZRES) - offx) * per_inch / dpx;
    const std::int64_t minb = (os_get_device_caps(dc, OS_PHYSICALHEIGHT) - os_get_device_caps(dc, OS_VERTRES) - offy) * per_inch / dpy;
    // Page units to twips, 1440 to the inch.
    auto twips = [&](std::int64_t v) { return static_cast<std::int32_t>(v * 1440 / per_inch); };
    OsFormatRange fr;
    fr.dc = dc;
    // Margins count from the paper edge and are made relative to the printable area by taking off
    // the borders: a 1000-unit left margin with a 50-pixel offset at 600 dpi gives minl 83, so
    // left is 917*1440/1000, 1320 twips.
    fr.rc = {twips(s.left - minl), twips(s.top - mint), twips(s.paper_width - s.right - minr),
             twips(s.paper_height - s.bottom - minb)};
    fr.page = {0, 0, twips(s.paper_width), twips(s.paper_height)};
    // Either the current selection or the whole text, from 0 to its length.
    if (selectionOnly) {
        fr.chrg = selection(r.hRichEdit);
    } else {
        fr.chrg.cpMin = 0;
        fr.chrg.cpMax = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_GETTEXTLENGTH));
    }
    // The document name is the file name, or "Untitled Text" when there is none.
    const std::string name = r.szFileName[0] ? std::string(r.szFileName) : std::string("Untitled Text");
    std::int32_t result = 0;
    if (os_start_doc(dc, name) > 0) {
        // Each page takes what fits; an empty text prints no page.
        while (fr.chrg.cpMin < fr.chrg.cpMax) {
            os_start_page(dc);
            // wp 1 renders the page; the result is the first character not yet printed.
            const auto next = static_cast<std::int32_t>(send(r.hRichEdit, OS_EM_FORMATRANGE, 1, ptr(&fr)));
            os_end_page(dc);
            // A page that makes no progress ends the loop, so a range that never advances cannot
            // loop for ever.
            if (next <= fr.chrg.cpMin) break;
            fr.chrg.cpMin = next;
        }
        // An lp of 0 frees the formatting data the control kept for the printer.
        send(r.hRichEdit, OS_EM_FORMATRANGE, 0, 0);
        os_end_doc(dc);
        // Success only once the document has started; the DC is deleted either way.
        result = 1;
    }
    os_delete_dc(dc);
    if (!result) refocus(window);
    return result;
}

// ---- the painter ---------------------------------------------------------------------

void yyEditPosFromChar(OsHandle control, std::int32_t position, OsPoint& point) {
    point = {};
    // The position goes in lp and a pointer to point in wp, with point zeroed first.
    const auto v = send(control, OS_EM_POSFROMCHAR, ptr(&point), position);
    // When wtab.iVerRTF is 2 the coordinates come back in the result instead: x in the low 16 bits
    // and y in the high 16, each as a signed 16-bit value, so 0x00140032 gives x 50, y 20.
    if (wtab.iVerRTF == 2) {
        point.x = static_cast<std::int16_t>(v & 0xFFFF);
        point.y = static_cast<std::int16_t>((v >> 16) & 0xFFFF);
    }
}

namespace {

std::int32_t line_height(const EditorWindowData& r) {
    std::int32_t h = std::max(1, r.nLineHeight), num = 0, den = 0;
    if (wtab.iVerRTF == 3) {
        send(r.hRichEdit, OS_EM_GETZOOM, ptr(&num), ptr(&den));
        // Scaled only when both zoom terms are positive: 16 pixels at a zoom of 3/2 gives 24.
        if (num > 0 && den > 0) h = h * num / den;
    }
    return h;
}

void fill(OsHandle dc, const OsRect& rc, std::uint32_t colour) {
    // The null pen fills the rectangle one pixel short on the right and bottom.
    const OsObject b = os_create_solid_brush(colour);
    const OsObject ob = os_select_object(dc, b);
    const OsObject op = os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
    os_rectangle(dc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    os_select_object(dc, op);
    os_select_object(dc, ob);
    // The brush is deleted only after the old brush is back in the DC.
    os_delete_object(b);
}

void colours(OsHandle dc, bool selected) {
    // Selected gives the highlight pair, otherwise the window pair.
    os_set_text_color(dc, os_sys_colour(selected ? OS_COLOR_HIGHLIGHTTEXT : OS_COLOR_WINDOWTEXT));
    os_set_bk_color(dc, os_sys_colour(selected ? OS_COLOR_HIGHLIGHT : OS_COLOR_WINDOW));
}

void draw_run(EditorWindowData& r, OsHandle dc, const std::string& text, std::int32_t line_start, std::int32_t a, std::int32_t b) {
    // a and b are offsets in the line; an empty or backward run draws nothing, and the position
    // passed on is absolute.
    if (b > a) yyEditTextOut(r, dc, text.data() + a, line_start + a, b - a);
}

// One highlighted blank at a position (a selected line end or an empty selected line).
void selected_blank(EditorWindowData& r, OsHandle dc, std::int32_t position) {
    colours(dc, true);
    OsPoint p;
    yyEditPosFromChar(r.hRichEdit, position, p);
    // A space drawn at the control's own position for that character, in the highlight colours.
    os_text_out(dc, p.x, p.y, " ");
}

void paint(OsHandle control, EditorWindowData& r) {
    // With no DC nothing is painted; the DC is released at the end.
    const OsDC dc = os_get_dc(control);
    if (!dc) return;
    OsRect cr;
    os_get_client_rect(control, cr);
    const std::uint32_t back = os_sys_colour(OS_COLOR_WINDOW);
    std::int32_t lh = std::max(1, r.nLineHeight);
    OsObject zoom_font = 0;
    std::int32_t num = 0, den = 0;
    if (wtab.iVerRTF == 3) send(control, OS_EM_GETZOOM, ptr(&num), ptr(&den));
    // Only a valid zoom ratio, read when wtab.iVerRTF is 3, brings a fixed-pitch font sized from
    // nCharHeight and a line height scaled alike; otherwise the editor's font and line height are
    // used.
    if (num > 0 && den > 0) {
        OsLogFont lf;
        lf.height = -std::max(1, r.nCharHeight * num / den);
        lf.weight = 400;
        lf.face = "Courier New";
        lf.pitch_and_family = OS_FF_MODERN;
        zoom_font = os_create_font(lf);
        lh = lh * num / den;
    }
    const OsObject old_font = os_select_object(dc, zoom_font ? zoom_font : r.hFont);
    fill(dc, {0, 0, 1, cr.bottom}, back);
    fill(dc, {cr.right - 1, 0, cr.right, cr.bottom}, back);
    // Everything else is drawn between those two columns.
    const OsObject clip = os_create_rect_rgn(1, 0, std::max(1, cr.right - 1), cr.bottom);
    os_select_clip_rgn(dc, clip);
    os_delete_object(clip);
    // Opaque mode paints each run's background colour behind its glyphs.
    os_set_bk_mode(dc, OS_OPAQUE);
    const OsCharRange sel = selection(control);
    // cpMin 0 with cpMax -1 marks the whole text as selected.
    const bool all = sel.cpMin == 0 && sel.cpMax == -1;
    const auto lines = static_cast<std::int32_t>(send(control, OS_EM_GETLINECOUNT));
    // The parent window's index, passed to the hook as its first argument.
    const std::int32_t slot = yygetwindowindex(os_get_parent(control));
    std::int32_t y_end = cr.top;
    for (auto line = static_cast<std::int32_t>(send(control, OS_EM_GETFIRSTVISIBLELINE)); line < lines; ++line) {
        const auto start = static_cast<std::int32_t>(send(control, OS_EM_LINEINDEX, static_cast<std::uintptr_t>(line)));
        OsPoint at;
        yyEditPosFromChar(control, start, at);
        // Painting stops at the first line whose top is at or below the client bottom.
        if (at.y >= cr.bottom) break;
        auto len = static_cast<std::int32_t>(send(control, OS_EM_LINELENGTH, static_cast<std::uintptr_t>(start)));
        // The length is held to 0..32767; the string is one longer for the terminating zero the
        // text request writes, then trimmed.
        len = std::clamp(len, 0, 32767);
        std::string text(static_cast<std::size_t>(len) + 1, '\0');
        if (len > 0) {
            OsTextRange tr{{start, start + len}, text.data()};
            send(control, OS_EM_GETTEXTRANGE, 0, ptr(&tr));
        }
        text.resize(static_cast<std::size_t>(len));
        // The first band starts at the client top and later ones at their line's top; each ends
        // one pixel below the line height, and y_end remembers that lower edge.
        fill(dc, {1, y_end == cr.top ? cr.top : at.y, cr.right - 1, at.y + lh + 1}, back);
        y_end = at.y + lh + 1;
        // With the whole text selected the hook is skipped: the line is drawn all in highlight,
        // and an empty line as a highlighted blank.
        if (all) {
            colours(dc, true);
            if (len == 0) selected_blank(r, dc, start);
            else draw_run(r, dc, text, start, 0, len);
            continue;
        }
        std::int32_t s1 = -1, s2 = -1;
        // s1..s2 are the selected columns, 1-based and inclusive: a line at 100 of length 20 with
        // selection 105..110 gives s1 6, s2 10, offsets 5..9. Both stay -1 when the selection is
        // empty or misses the line.
        if (sel.cpMin != sel.cpMax && sel.cpMax > start && sel.cpMin < start + len) {
            s1 = std::max(1, sel.cpMin - start + 1);
            s2 = std::min(sel.cpMax - start, len);
        }
        // The hook gets the slot, the selection columns, a capacity of 100, the three output
        // arrays and the line text; its count is then held to 0..100 so only filled slots are
        // read.
        std::int32_t starts[100] = {}, ends[100] = {}, cols[100] = {};
        std::int32_t count = 0;
        (edit_parse_callback ? edit_parse_callback : yyeditparsecallback)(slot, s1, s2, 100, starts, ends, cols, count,
                                                                           text.c_str());
        count = std::clamp(count, 0, 100);
        // done is the offset of the first character not yet drawn.
        std::int32_t done = 0;  // columns drawn so far
        auto plain_upto = [&](std::int32_t upto) {
            // Uncoloured text; selected characters in the selection colours when the hook gave none.
            if (count == 0 && s1 > 0) {
                // With s1 6, s2 10, done 0 and upto 20 this draws 0..5 plain, 5..10 highlighted
                // and 10..20 plain. When the hook gave ranges, the selection shows only where a
                // range has colour -1.
                const std::int32_t a = std::min(upto, std::max(done, s1 - 1)), b = std::min(upto, s2);
                colours(dc, false);
                draw_run(r, dc, text, start, done, a);
                colours(dc, true);
                draw_run(r, dc, text, start, std::max(done, a), b);
                colours(dc, false);
                draw_run(r, dc, text, start, std::max(done, b), upto);
            } else {
                colours(dc, false);
                draw_run(r, dc, text, start, done, upto);
            }
            done = std::max(done, upto);
        };
        for (std::int32_t k = 0; k < count; ++k) {
            // Ranges that overlap, go backwards or leave the line are clipped.
            const std::int32_t a = std::max(starts[k] - 1, done), b = std::min(ends[k], len);
            if (b <= a) continue;
            plain_upto(a);
            // Colour -1 takes the selection colours; any other value gives its low 24 bits as text
            // colour on the window background.
            if (cols[k] == -1) {
                colours(dc, true);
            } else {
                os_set_text_color(dc, static_cast<std::uint32_t>(cols[k]) & 0xFFFFFF);
                os_set_bk_color(dc, back);
            }
            draw_run(r, dc, text, start, a, b);
            done = b;
        }
        plain_upto(len);
        // When the selection runs past the end of this line, a highlighted blank follows the last
        // character.
        if (sel.cpMin != sel.cpMax && sel.cpMin <= start + len && sel.cpMax > start + len) selected_blank(r, dc, start + len);
    }
    // The area below the last painted line is cleared down to the client bottom.
    if (y_end < cr.bottom) fill(dc, {1, y_end, cr.right - 1, cr.bottom}, back);
    // The clip is removed and the font restored, so the zoom font is deselected before it is
    // freed.
    os_select_clip_rgn(dc, 0);
    os_select_object(dc, old_font);
    if (zoom_font) os_delete_object(zoom_font);
    os_release_dc(control, dc);
}

}  // namespace

void yyEditTextOut(EditorWindowData& r, OsHandle dc, const char* text, std::int32_t position, std::int32_t length) {
    if (!text || length <= 0) return;
    // The zoomed line height sizes the tab cells below.
    const std::int32_t lh = line_height(r);
    const OsCharRange sel = selection(r.hRichEdit);
    const bool all = sel.cpMin == 0 && sel.cpMax == -1;
    std::int32_t i = 0;
    while (i < length) {
        // Text is split at tabs and each run placed at the control's own position for its first
        // character, so it lines up with the control's tab stops; the tab itself is never drawn as
        // text.
        std::int32_t j = i;
        while (j < length && text[j] != '\t') ++j;
        if (j > i) {
            OsPoint p;
            yyEditPosFromChar(r.hRichEdit, position + i, p);
            // Runs are drawn in whatever colours the caller set.
            os_text_out(dc, p.x, p.y, std::string_view(text + i, static_cast<std::size_t>(j - i)));
        }
        if (j < length) {
            // A selected TAB: its cell in the highlight colour.
            const std::int32_t at = position + j;
            // A tab's cell spans from its position to the next character's and is filled only when
            // wider than zero.
            if (all || (at >= sel.cpMin && at < sel.cpMax)) {
                OsPoint a, b;
                yyEditPosFromChar(r.hRichEdit, at, a);
                yyEditPosFromChar(r.hRichEdit, at + 1, b);
                if (b.x > a.x) fill(dc, {a.x, a.y, b.x, a.y + lh}, os_sys_colour(OS_COLOR_HIGHLIGHT));
            }
        }
        // Resumes after the tab.
        i = j + 1;
    }
}

std::intptr_t yyEditSubRTF(OsHandle control, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    // The previous procedure stored by yyeditsetcallback; if it is null, messages go to the
    // default procedure.
    const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(control));
    EditorWindowData* r = yyeditrecord(os_get_parent(control));
    auto pass = [&]() -> std::intptr_t { return old ? old(control, msg, wp, lp) : os_def_window_proc(control, msg, wp, lp); };
    // A control whose parent has no editor record is passed through untouched.
    if (!r) return pass();
    if (msg == OSM_PAINT) {
        // The painter runs only once yyeditsetcallback has turned colouring on, and returns 1
        // without calling the previous procedure.
        if (!r->bColouring) return pass();
        paint(control, *r);
        return 1;
    }
    // Ctrl with the wheel: the control handles it first, and its result is what gets returned.
    if (msg == OSM_MOUSEWHEEL && (os_loword(wp) & OS_MK_CONTROL)) {
        const std::intptr_t res = pass();
        const OsCharRange sel = selection(control);
        const auto top = send(control, OS_EM_GETFIRSTVISIBLELINE);
        // The same selection is then set again and the first visible line scrolled back to where
        // it was, with the control hidden meanwhile unless bHidden is set.
        if (!r->bHidden) os_show_window(control, OS_SW_HIDE);
        OsCharRange s2 = sel;
        send(control, OS_EM_EXSETSEL, 0, ptr(&s2));
        const auto now = send(control, OS_EM_GETFIRSTVISIBLELINE);
        send(control, OS_EM_LINESCROLL, 0, top - now);
        if (!r->bHidden) os_show_window(control, OS_SW_SHOW);
        OsRect wr;
        os_get_window_rect(control, wr);
        OsPoint p{wr.left, wr.top};
        os_screen_to_client(os_get_parent(control), p);
        // A resize to 1 by 1 and back to its own rectangle, the second with repaint; the rectangle
        // goes from screen into parent client coordinates, which the move takes.
        os_move_window(control, p.x, p.y, 1, 1, false);
        os_move_window(control, p.x, p.y, wr.width(), wr.height(), true);
        return res;
    }
    return pass();
}
