// The BUTTON class: push and default push buttons, check boxes (two and
// three states, plain and automatic), radio buttons, group boxes, and
// buttons that show a bitmap or an icon instead of their text.
#include "platform/controls/os_control_p.h"
#include "platform/controls/os_mnemonic.h"
#include "platform/drawing/os_dc_p.h"

namespace osw {

namespace {

// Per-button state. check holds 0, 1 or 2 (indeterminate only for three-state kinds). pushed is
// the pressed look, set by a mouse press or Space and cleared on release. image_kind and image are
// whatever BM_SETIMAGE last stored.
struct ButtonData : ControlData {
    std::int32_t check = BST_UNCHECKED;
    bool pushed = false;
    std::int32_t image_kind = OS_IMAGE_BITMAP;
    std::intptr_t image = 0;
};

// The mask keeps flag bits such as OS_BS_NOTIFY or OS_BS_BITMAP out of every comparison of button
// kinds.
std::uint32_t kind_of(OsWindow w) { return os_get_style(w) & OS_BS_TYPEMASK; }

bool is_radio(std::uint32_t k) { return k == OS_BS_RADIOBUTTON || k == OS_BS_AUTORADIOBUTTON; }
bool is_check(std::uint32_t k) {
    return k == OS_BS_CHECKBOX || k == OS_BS_AUTOCHECKBOX || k == OS_BS_3STATE || k == OS_BS_AUTO3STATE;
}

// Only the automatic kinds change their own state here. Plain check boxes and radio buttons keep
// it and leave the change to the parent, which still gets BN_CLICKED.
void click(OsWindow w) {
    ButtonData* d = control_data<ButtonData>(w);
    const std::uint32_t k = kind_of(w);
    if (k == OS_BS_AUTOCHECKBOX) {
        d->check = d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (k == OS_BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate: for example 2 becomes (2 + 1) % 3 = 0.
        d->check = (d->check + 1) % 3;
    } else if (k == OS_BS_AUTORADIOBUTTON) {
        // The other automatic radio buttons of the group are cleared.
        const OsWindow parent = os_get_parent(w);
        // The group is found among the parent's children in their list order, so it depends on the
        // order of the siblings.
        const std::vector<OsWindow> all = os_child_windows(parent);
        auto it = std::find(all.begin(), all.end(), w);
        if (it != all.end()) {
            // Walks back to the nearest sibling with OS_WS_GROUP, or to the first child. With A
            // (group), B, C and D (group), clicking C clears A and B and stops at D.
            auto first = it;
            while (first != all.begin() && !(os_get_style(*first) & OS_WS_GROUP)) --first;
            for (auto j = first; j != all.end(); ++j) {
                if (j != first && (os_get_style(*j) & OS_WS_GROUP)) break;
                // The class and kind are checked before a sibling's data is read as ButtonData, so
                // only automatic radio buttons are cleared.
                if (*j != w && os_get_class_name(*j) == "BUTTON" && kind_of(*j) == OS_BS_AUTORADIOBUTTON) {
                    control_data<ButtonData>(*j)->check = BST_UNCHECKED;
                    control_repaint(*j);
                }
            }
        }
        // Set after the loop, which skips w itself, so this button ends up as the one checked in
        // its group.
        d->check = BST_CHECKED;
    }
    control_repaint(w);
    // Notified after the state change, so a parent that asks BM_GETCHECK hears the new state.
    notify_parent(w, BN_CLICKED);
}

std::intptr_t button_proc(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    std::intptr_t out = 0;
    // Messages shared by all controls are answered first; out carries their result.
    if (control_common(w, m, wp, lp, out)) return out;
    ButtonData* d = control_data<ButtonData>(w);
    if (!d) return 0;
    const std::uint32_t k = kind_of(w);
    switch (m) {
    case OSM_GETDLGCODE:
        if (k == OS_BS_GROUPBOX) return DLGC_STATIC;
        if (k == OS_BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (k == OS_BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (is_radio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK:
        return is_check(k) || is_radio(k) ? d->check : 0;
    case BM_SETCHECK:
        if (is_check(k) || is_radio(k)) {
            d->check = static_cast<std::int32_t>(wp);
            // Out-of-range values fold to 0 or 1: 0 stays 0 and any other value becomes 1. A value
            // of 2 on a plain check box therefore becomes 1.
            if (d->check < 0 || d->check > 2 || (d->check == 2 && k != OS_BS_3STATE && k != OS_BS_AUTO3STATE))
                d->check = d->check == 0 ? 0 : 1;
            control_repaint(w);
        }
        return 0;
    case BM_GETSTATE:
        // Packs the check state in the low bits, 4 for pushed and 8 for focus. A checked, pressed
        // and focused box gives 1 | 4 | 8 = 13.
        return (is_check(k) || is_radio(k) ? d->check : 0) | (d->pushed ? 4 : 0) | (os_get_focus() == w ? 8 : 0);
    case BM_SETSTATE:
        d->pushed = wp != 0;
        control_repaint(w);
        return 0;
    case BM_SETSTYLE:
        // Only the low 16 style bits, the button's own, are replaced; the window style bits above
        // them stay. A nonzero lp asks for a redraw.
        os_set_style(w, (os_get_style(w) & ~static_cast<std::uint32_t>(0xFFFF)) | (static_cast<std::uint32_t>(wp) & 0xFFFF));
        if (lp) control_repaint(w);
        return 0;
    case BM_CLICK:
        if (os_is_window_enabled(w)) click(w);
        return 0;
    case BM_GETIMAGE:
        // The image comes back only when the kind asked for matches the stored kind; otherwise the
        // answer is 0.
        return static_cast<std::int32_t>(wp) == d->image_kind ? d->image : 0;
    case BM_SETIMAGE: {
        const std::intptr_t old = d->image;
        d->image_kind = static_cast<std::int32_t>(wp);
        d->image = lp;
        control_repaint(w);
        return old;
    }
    case OSM_LBUTTONDOWN:
    case OSM_LBUTTONDBLCLK:
        // Group boxes take no focus, capture or pressed look.
        if (k == OS_BS_GROUPBOX) return 0;
        os_set_focus(w);
        d->pushed = true;
        // The capture makes the release reach this button even when the pointer has left it.
        os_set_capture(w);
        control_repaint(w);
        if (m == OSM_LBUTTONDBLCLK && (os_get_style(w) & OS_BS_NOTIFY)) notify_parent(w, BN_DOUBLECLICKED);
        return 0;
    case OSM_LBUTTONUP: {
        // A release with no press on this button is ignored.
        if (!d->pushed) return 0;
        d->pushed = false;
        os_release_capture();
        OsRect r;
        os_get_client_rect(w, r);
        // The coordinates are signed 16-bit values, so a release left of the button gives, for
        // example, 0xFFFB → -5 and no click.
        const std::int32_t x = static_cast<std::int16_t>(lp & 0xFFFF), y = static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
        control_repaint(w);
        // A release outside the client area restores the look without clicking.
        if (x >= 0 && y >= 0 && x < r.right && y < r.bottom) click(w);
        return 0;
    }
    case OSM_KEYDOWN:
        if (wp == OS_VK_SPACE && k != OS_BS_GROUPBOX) {
            d->pushed = true;
            control_repaint(w);
        }
        return 0;
    case OSM_KEYUP:
        // Only a Space release that follows a Space press (or a mouse press still held) clicks.
        if (wp == OS_VK_SPACE && d->pushed) {
            d->pushed = false;
            click(w);
        }
        return 0;
    case OSM_SETFOCUS:
    case OSM_KILLFOCUS:
        control_repaint(w);
        // Focus notifications go to the parent only when the style has OS_BS_NOTIFY.
        if (os_get_style(w) & OS_BS_NOTIFY) notify_parent(w, m == OSM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    default:
        return os_def_window_proc(w, m, wp, lp);
    }
}

void paint_button(WinRec& r, QWidget* wg, QPainter& p) {
    ButtonData* d = control_data<ButtonData>(r.h);
    const std::uint32_t k = r.style & OS_BS_TYPEMASK;
    const bool enabled = !(r.style & OS_WS_DISABLED);
    std::uint32_t text = os_sys_colour(OS_COLOR_BTNTEXT), back = os_sys_colour(OS_COLOR_BTNFACE);
    // The system's button colours are the defaults; control_colours may replace them after the
    // OSM_CTLCOLORBTN exchange.
    control_colours(r.h, OSM_CTLCOLORBTN, text, back);
    const QRect all = wg->rect();
    p.fillRect(all, qcolour(back));
    p.setFont(control_font(r));
    const QColor ink = enabled ? qcolour(text) : QColor(128, 128, 128);
    // The caption in the toolkit's mnemonic form, drawn with
    // Qt::TextShowMnemonic: "&&" shows one "&", the mnemonic underlined.
    const QString label = qtext(os_mnemonic_toolkit_form(r.title));
    const int shows = Qt::TextShowMnemonic;
    if (k == OS_BS_GROUPBOX) {
        const int h = p.fontMetrics().height();
        p.setPen(QColor(160, 160, 160));
        // The frame starts half a text line down, so the caption sits across its top edge.
        p.drawRect(all.adjusted(0, h / 2, -1, -1));
        // The gap is the width of the shown text (the mnemonic markers stripped) plus 4 pixels;
        // filling it erases the frame line under the caption.
        const int tw = p.fontMetrics().horizontalAdvance(qtext(os_mnemonic_text(r.title).shown)) + 4;
        p.fillRect(QRect(6, 0, tw, h), qcolour(back));
        p.setPen(ink);
        p.drawText(QRect(8, 0, tw, h), Qt::AlignLeft | Qt::AlignVCenter | shows, label);
        return;
    }
    if (is_check(k) || is_radio(k)) {
        // A 13-pixel box, smaller in short controls: a height of 10 gives 8.
        const int s = std::min(13, all.height() - 2);
        const QRect box(1, (all.height() - s) / 2, s, s);
        p.setPen(ink);
        p.setBrush(Qt::white);
        if (is_radio(k)) {
            p.drawEllipse(box);
            // A radio button shows its dot for any nonzero state. A check box draws a tick only
            // for BST_CHECKED and a grey square for indeterminate.
            if (d && d->check) {
                p.setBrush(ink);
                p.drawEllipse(box.adjusted(3, 3, -3, -3));
            }
        } else {
            p.drawRect(box);
            if (d && d->check == BST_CHECKED) {
                p.drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
                p.drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
            } else if (d && d->check == BST_INDETERMINATE) {
                p.fillRect(box.adjusted(3, 3, -2, -2), QColor(128, 128, 128));
            }
        }
        p.setBrush(Qt::NoBrush);
        p.drawText(all.adjusted(s + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | shows, label);
        if (os_get_focus() == r.h) p.drawRect(all.adjusted(s + 3, 0, -1, -1));
        return;
    }
    // Push buttons.
    const bool pushed = d && d->pushed;
    // Pressed swaps the light and dark edges, so the button looks sunk.
    p.setPen(pushed ? QColor(64, 64, 64) : Qt::white);
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(pushed ? Qt::white : QColor(64, 64, 64));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    if (k == OS_BS_DEFPUSHBUTTON) {
        p.setPen(Qt::black);
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
    // The image is drawn only for a stored bitmap on a button styled OS_BS_BITMAP or OS_BS_ICON. A
    // handle that is no bitmap object falls through to the text.
    if (d && d->image && d->image_kind == OS_IMAGE_BITMAP && (r.style & (OS_BS_BITMAP | OS_BS_ICON))) {
        if (osg::Object* o = osg::object_of(static_cast<OsObject>(d->image), osg::KindBitmap)) {
            const QImage& img = o->bitmap;
            p.drawImage(QPoint((all.width() - img.width()) / 2, (all.height() - img.height()) / 2), img);
            return;
        }
    }
    p.setPen(ink);
    // The caption moves one pixel down and right while pressed.
    p.drawText(all.translated(pushed ? 1 : 0, pushed ? 1 : 0), Qt::AlignCenter | shows, label);
    if (os_get_focus() == r.h) {
        p.setPen(Qt::DotLine);
        p.drawRect(all.adjusted(3, 3, -4, -4));
    }
}

}  // namespace

// OS_CS_DBLCLKS lets a quick second press arrive as OSM_LBUTTONDBLCLK, which button_proc treats as
// a press.
void register_button_class() { register_control_class("BUTTON", button_proc, paint_button, OS_CS_DBLCLKS); }

}  // namespace osw
