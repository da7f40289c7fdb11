// Clipped and filled text, scrolling with children and painting a control
// into a memory bitmap (os_gridpaint.h).
#include "platform/drawing/os_gridpaint.h"

#include <QPainter>
#include <algorithm>
#include <cctype>

#include "platform/drawing/os_dc_p.h"
#include "platform/drawing/os_gdi.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window_p.h"

// Draws plainly through os_text_out when there is no rectangle or neither option is set; otherwise
// it saves the device context, sets a temporary clip and fill, draws, and restores, so the
// caller's clip region, brush and pen come back as they were.
bool os_ext_text_out(OsDC dc, std::int32_t x, std::int32_t y, std::uint32_t options, const OsRect* rect,
                     std::string_view text) {
    if (!osg::dc_of(dc)) return false;
    if (!rect || !(options & (OS_ETO_OPAQUE | OS_ETO_CLIPPED))) return os_text_out(dc, x, y, text);
    // A saved level of 0 or less means nothing was saved, and then nothing is restored at the end.
    const std::int32_t level = os_save_dc(dc);
    if (options & OS_ETO_CLIPPED) {
        OsRect clip = *rect;
        OsRect old;
        // The rectangle is cut to the clip box already in force, and a cut that leaves nothing
        // collapses to zero width or height instead of turning over: rect 10..20 against a clip of
        // 30..40 gives left 30 and right 20, so right becomes 30.
        if (os_get_clip_box(dc, old)) {
            clip.left = std::max(clip.left, old.left);
            clip.top = std::max(clip.top, old.top);
            clip.right = std::min(clip.right, old.right);
            clip.bottom = std::min(clip.bottom, old.bottom);
            if (clip.right < clip.left) clip.right = clip.left;
            if (clip.bottom < clip.top) clip.bottom = clip.top;
        }
        const OsObject rgn = os_create_rect_rgn(clip.left, clip.top, clip.right, clip.bottom);
        os_select_clip_rgn(dc, rgn);
        os_delete_object(rgn);
    }
    // An empty or turned-over rectangle is not filled, even with OS_ETO_OPAQUE.
    if ((options & OS_ETO_OPAQUE) && rect->right > rect->left && rect->bottom > rect->top) {
        // The fill uses a temporary solid brush of the background colour and the null pen, so no
        // outline in the pen colour is drawn.
        const OsObject brush = os_create_solid_brush(os_get_bk_color(dc));
        const OsObject old_brush = os_select_object(dc, brush);
        const OsObject old_pen = os_select_object(dc, os_get_stock_object(OS_NULL_PEN));
        // A rectangle without a pen leaves out one more column and row.
        os_rectangle(dc, rect->left, rect->top, rect->right + 1, rect->bottom + 1);
        // The old pen and brush are selected back before the temporary brush is deleted, so the
        // device context never holds a deleted brush.
        os_select_object(dc, old_pen);
        os_select_object(dc, old_brush);
        os_delete_object(brush);
    }
    const bool ok = os_text_out(dc, x, y, text);
    if (level > 0) os_restore_dc(dc, level);
    return ok;
}

bool os_scroll_window_ex(OsWindow w, std::int32_t dx, std::int32_t dy, std::uint32_t flags) {
    if (!os_scroll_window(w, dx, dy)) return false;
    if ((flags & OS_SW_SCROLLCHILDREN) && (dx != 0 || dy != 0)) {
        for (OsWindow c : os_child_windows(w)) {
            OsRect r;
            if (!os_get_window_rect(c, r)) continue;
            // The child's top-left corner is taken from screen coordinates to the parent's client
            // coordinates and shifted; size and z-order stay. A child at client (10, 40) with dy =
            // -20 moves to (10, 20).
            OsPoint tl{r.left, r.top};
            os_screen_to_client(w, tl);
            os_set_window_pos(c, 0, tl.x + dx, tl.y + dy, 0, 0,
                              OS_SWP_NOSIZE | OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
        }
    }
    return true;
}

bool os_paint_window_into(OsWindow w, OsDC memory_dc) {
    osw::WinRec* r = osw::rec(w);
    osg::Dc* d = osg::dc_of(memory_dc);
    if (!r || !d || !d->memory || !r->widget) return false;
    std::string name = r->class_name;
    // Class names match whatever their case: "button" and "Button" both look up "BUTTON".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto it = osw::window_system().painters.find(name);
    if (it == osw::window_system().painters.end() || !it->second) return false;
    QImage* img = osg::surface_of(*d);
    if (!img) return false;
    {
        QPainter p(img);
        it->second(*r, r->widget, p);
    }
    osg::surface_changed(*d);
    return true;
}

bool os_get_font_logfont(OsObject font, OsLogFont& lf) {
    const osg::Object* o = osg::object_of(font, osg::KindFont);
    if (!o) return false;
    lf = o->font.lf;
    return true;
}
