// The editor's font: the choices a program gives by number and size.
#include <algorithm>
#include <cmath>

#include "lib/grid/editor.h"
#include "platform/system/os_config.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_gdi.h"
#include "platform/controls/os_richedit.h"
#include "platform/application/os_window.h"

namespace {
// True for the two stock fonts, which yyeditfont must never delete because they are shared system
// objects and not fonts the editor made.
bool stock_font(OsHandle f) {
    return f == os_get_stock_object(OS_SYSTEM_FONT) || f == os_get_stock_object(OS_SYSTEM_FIXED_FONT);
}
}  // namespace

void yyEditCreateFont(EditorWindowData& r, std::int32_t choice, std::int32_t size) {
    const int dpi = os_config().dpi;
    // Height stays 0 only when size is 0 while wtab.iVerRTF is below 2 and wtab.WinVer below 5;
    // otherwise a zero size means 12 points. Points become pixels as size times dpi over 72,
    // negated: 10 points at 96 dpi is 13.33, rounded to 13, height -13.
    std::int32_t height = 0;
    // Taken in doubles and held to the integers: a size near their ends
    // would overflow the product, and the platform makes no font that large.
    if (size != 0)
        height = -static_cast<std::int32_t>(
            std::lround(std::clamp(static_cast<double>(size) * dpi / 72.0, -2147483647.0, 2147483647.0)));
    else if (!(wtab.iVerRTF < 2 && wtab.WinVer < 5)) height = -static_cast<std::int32_t>(std::lround(12 * dpi / 72.0));
    OsLogFont lf;
    lf.height = height;
    lf.weight = 400;
    lf.out_precision = OS_OUT_TT_PRECIS;
    switch (choice) {
    // Choice 1 and every choice not listed, including 5 and 6, take a stock font, so the height
    // worked out above goes unused for them.
    case 1: r.hFont = os_get_stock_object(OS_SYSTEM_FIXED_FONT); break;
    case 2: case 3: case 4: {
        static const char* const faces[] = {"Times New Roman", "Arial", "Courier New"};
        static const std::int32_t families[] = {OS_FF_ROMAN, OS_FF_SWISS, OS_FF_MODERN};
        lf.face = faces[choice - 2];
        lf.pitch_and_family = OS_VARIABLE_PITCH | families[choice - 2];
        r.hFont = os_create_font(lf);
        break;
    }
    case 7: case 8: case 9: case 10: {
        // Fixed sizes; the face is served by DejaVu Sans Mono here.
        static const std::int32_t points[] = {10, 11, 13, 14};
        // Choices 7 to 10 ignore size: 7 gives 10 points and 10 gives 14, which at 96 dpi is
        // 18.67, rounded to a height of -19.
        lf.height = -static_cast<std::int32_t>(std::lround(points[choice - 7] * dpi / 72.0));
        lf.face = "Lucida Console";
        lf.pitch_and_family = OS_FIXED_PITCH | OS_FF_MODERN;
        r.hFont = os_create_font(lf);
        break;
    }
    default: r.hFont = os_get_stock_object(OS_SYSTEM_FONT); break;
    }
    // The font is measured by selecting it into a memory DC; the previous object goes back in
    // before the DC is deleted.
    const OsDC dc = os_create_compatible_dc(0);
    const OsObject old = os_select_object(dc, r.hFont);
    OsTextMetric tm;
    os_get_text_metrics(dc, tm);
    os_select_object(dc, old);
    os_delete_dc(dc);
    r.nLineHeight = tm.height;
    // nCharHeight leaves out the internal leading; the painter scales it by the zoom to size its
    // own font.
    r.nCharHeight = tm.height - tm.internal_leading;
    // Choice and size are stored as given, zero included, so yyeditfont can reuse them when called
    // with -1.
    r.iFontOption = choice;
    r.iFontSize = size;
}

void yyeditfont(std::int32_t choice, std::int32_t size, std::int32_t& status) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        // With no current editor nothing changes and status is 1.
        status = 1;
        return;
    }
    const OsHandle old = r->hFont;
    // -1 for either argument keeps the stored value, so a size-only change keeps the face, and the
    // reverse.
    yyEditCreateFont(*r, choice == -1 ? r->iFontOption : choice, size == -1 ? r->iFontSize : size);
    os_send_message(r->hRichEdit, OSM_SETFONT, static_cast<std::uintptr_t>(r->hFont), 1);
    // The old font is freed only after the control holds the new one, and never when it is the
    // same handle or a stock font.
    if (old && old != r->hFont && !stock_font(old)) os_delete_object(old);
    status = 0;
}
