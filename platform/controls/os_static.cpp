// The STATIC class: texts in three alignments, images (bitmap, icon,
// metafile), frames and etched lines; with the notify style it reports clicks.
#include "platform/controls/os_control_p.h"
#include "platform/controls/os_mnemonic.h"
#include "platform/drawing/os_dc_p.h"
#include "platform/drawing/os_gdi.h"
#include "platform/drawing/os_metafile.h"

namespace osw {

namespace {

struct StaticData : ControlData {
    std::intptr_t image = 0;
    std::int32_t image_kind = OS_IMAGE_BITMAP;
};

std::intptr_t static_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    std::intptr_t out = 0;
    if (control_common(w, m, wp, lp, out)) return out;
    // Messages that control_common handles never reach this point.
    StaticData* d = control_data<StaticData>(w);
    if (!d) return 0;
    // The notify style is read again on each message, so changing it later takes effect at once.
    const bool notify = (os_get_style(w) & OS_SS_NOTIFY) != 0;
    switch (m) {
    case OSM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
        // SETICON carries the handle in wp and always means an icon; SETIMAGE carries the kind in
        // wp and the handle in lp. Either way the previous handle is returned, whatever its kind
        // was.
        const std::intptr_t old = d->image;
        d->image_kind = m == STM_SETICON ? OS_IMAGE_ICON : static_cast<std::int32_t>(wp);
        d->image = m == STM_SETICON ? static_cast<std::intptr_t>(wp) : lp;
        control_repaint(w);
        return old;
    }
    case STM_GETIMAGE:
        // A handle comes back only when the asked kind matches the stored kind; otherwise 0.
        return static_cast<std::int32_t>(wp) == d->image_kind ? d->image : 0;
    case STM_GETICON:
        return d->image_kind == OS_IMAGE_ICON ? d->image : 0;
    // The class is registered with double-click support, so a double click reaches
    // OSM_LBUTTONDBLCLK and is reported apart from the first click.
    case OSM_LBUTTONDOWN:
        if (notify) notify_parent(w, STN_CLICKED);
        return 0;
    case OSM_LBUTTONDBLCLK:
        if (notify) notify_parent(w, STN_DBLCLK);
        return 0;
    default:
        return os_def_window_proc(w, m, wp, lp);
    }
}

// An enhanced metafile is stretched over the whole field: played onto a
// bitmap of the field's size in its background colour.
void paint_metafile(QPainter& p, const QRect& all, std::uint32_t back, OsMetafile mf) {
    // An empty field draws nothing; if the bitmap cannot be made, the memory DC is still deleted
    // and nothing is drawn.
    if (all.width() <= 0 || all.height() <= 0) return;
    const OsDC mem = os_create_compatible_dc(0);
    if (!mem) return;
    const OsObject bmp = os_create_compatible_bitmap(mem, all.width(), all.height());
    const OsObject old = bmp ? os_select_object(mem, bmp) : 0;
    if (bmp) {
        // The bitmap is filled with the background first, so any part the metafile leaves
        // untouched shows the field's background colour.
        if (osg::Object* o = osg::object_of(bmp, osg::KindBitmap)) o->bitmap.fill(qcolour(back));
        os_play_enh_metafile(mem, mf, OsRect{0, 0, all.width(), all.height()});
        if (osg::Object* o = osg::object_of(bmp, osg::KindBitmap)) p.drawImage(all.topLeft(), o->bitmap);
        // The old object is selected back before the DC is deleted, and the bitmap is deleted only
        // after it is no longer selected.
        os_select_object(mem, old);
    }
    os_delete_dc(mem);
    if (bmp) os_delete_object(bmp);
}

void paint_static(WinRec& r, QWidget* wg, QPainter& p) {
    StaticData* d = control_data<StaticData>(r.h);
    // The type bits of the style choose one of the drawings below; the frame, rectangle and etched
    // kinds draw no background and no text.
    const std::uint32_t k = r.style & OS_SS_TYPEMASK;
    const QRect all = wg->rect();
    std::uint32_t text = os_sys_colour(OS_COLOR_WINDOWTEXT), back = os_sys_colour(OS_COLOR_BTNFACE);
    // The parent may change both colours through OSM_CTLCOLORSTATIC before anything is drawn.
    control_colours(r.h, OSM_CTLCOLORSTATIC, text, back);
    switch (k) {
    // Each etched kind is a grey line with a white line one pixel below it, or to its right, which
    // gives the engraved look.
    case OS_SS_ETCHEDHORZ:
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, all.width(), 0);
        p.setPen(Qt::white);
        p.drawLine(0, 1, all.width(), 1);
        return;
    case OS_SS_ETCHEDVERT:
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, 0, all.height());
        p.setPen(Qt::white);
        p.drawLine(1, 0, 1, all.height());
        return;
    case OS_SS_ETCHEDFRAME:
        p.setPen(QColor(128, 128, 128));
        // The grey frame ends 2 pixels short on the right and bottom and the white one starts 1
        // pixel in, so the white frame shows just inside and beyond the grey one.
        p.drawRect(all.adjusted(0, 0, -2, -2));
        p.setPen(Qt::white);
        p.drawRect(all.adjusted(1, 1, -1, -1));
        return;
    case OS_SS_BLACKRECT:
    case OS_SS_GRAYRECT:
    case OS_SS_WHITERECT: {
        const QColor c = k == OS_SS_BLACKRECT ? Qt::black : (k == OS_SS_GRAYRECT ? Qt::gray : Qt::white);
        p.fillRect(all, c);
        return;
    }
    case OS_SS_BLACKFRAME:
    case OS_SS_GRAYFRAME:
    case OS_SS_WHITEFRAME: {
        const QColor c = k == OS_SS_BLACKFRAME ? Qt::black : (k == OS_SS_GRAYFRAME ? Qt::gray : Qt::white);
        p.setPen(c);
        p.drawRect(all.adjusted(0, 0, -1, -1));
        return;
    }
    default:
        break;
    }
    // Image and text kinds share this background fill.
    p.fillRect(all, qcolour(back));
    if (k == OS_SS_BITMAP || k == OS_SS_ICON || k == OS_SS_ENHMETAFILE) {
        // A metafile is stretched over the whole field; any other handle is drawn unscaled at the
        // top-left, and only when object_of finds a bitmap for it.
        if (d && d->image && d->image_kind == OS_IMAGE_ENHMETAFILE)
            paint_metafile(p, all, back, static_cast<OsMetafile>(d->image));
        else if (d && d->image)
            if (osg::Object* o = osg::object_of(static_cast<OsObject>(d->image), osg::KindBitmap))
                p.drawImage(QPoint(0, 0), o->bitmap);
        return;
    }
    p.setFont(control_font(r));
    // A disabled control's text is drawn grey whatever colour the parent gave.
    p.setPen((r.style & OS_WS_DISABLED) ? QColor(128, 128, 128) : qcolour(text));
    int align = Qt::AlignTop;
    if (k == OS_SS_CENTER) align |= Qt::AlignHCenter;
    else if (k == OS_SS_RIGHT) align |= Qt::AlignRight;
    else align |= Qt::AlignLeft;
    // Every text kind wraps words except the two kinds that keep the text on one line.
    if (k != OS_SS_LEFTNOWORDWRAP && k != OS_SS_SIMPLE) align |= Qt::TextWordWrap;
    // Without SS_NOPREFIX the text's "&" marks are read as every caption's,
    // its mnemonic underlined; with it every "&" is shown as it stands.
    if (r.style & OS_SS_NOPREFIX) p.drawText(all, align, qtext(r.title));
    else p.drawText(all, align | Qt::TextShowMnemonic, qtext(os_mnemonic_toolkit_form(r.title)));
}

}  // namespace

void register_static_class() { register_control_class("STATIC", static_proc, paint_static, OS_CS_DBLCLKS); }

}  // namespace osw
