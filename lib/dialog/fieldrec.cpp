// Field records and the small field services the dialog manager uses.
#include "lib/dialog/fieldrec.h"

#include <algorithm>

#include "lib/grid/grid.h"

#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/graphics/gdi.h"
#include "platform/drawing/os_dc.h"
#include "platform/controls/os_dialog.h"
#include "platform/drawing/os_gdi.h"

bool atom_is(OsHandle window, std::int32_t atom) { return atom != 0 && os_window_class_atom(window) == atom; }

std::string window_text(OsHandle window, std::size_t room) {
    // The buffer has room for room characters plus the terminating NUL that the get-text message
    // writes, and the message is told that full size.
    std::string buf(room + 1, '\0');
    const auto n = os_send_message(window, OSM_GETTEXT, room + 1, reinterpret_cast<std::intptr_t>(buf.data()));
    // The reply is clamped to 0..room, so a negative or oversized count cannot grow the string
    // past what was read. For example, with room 10 and a reply of 25, the text is cut to 10
    // characters.
    buf.resize(static_cast<std::size_t>(std::clamp<std::intptr_t>(n, 0, static_cast<std::intptr_t>(room))));
    return buf;
}

std::string item_text(OsHandle c, std::uint32_t get, std::uint32_t len, std::intptr_t index) {
    // The length message is asked first. A negative reply, as for an index with no item, gives the
    // empty text before any get message is sent.
    const auto l = os_send_message(c, len, static_cast<std::uintptr_t>(index), 0);
    if (l < 0) return {};
    // One extra character holds the NUL the get message writes; the resize below drops it again.
    std::string t(static_cast<std::size_t>(l) + 1, '\0');
    os_send_message(c, get, static_cast<std::uintptr_t>(index), reinterpret_cast<std::intptr_t>(t.data()));
    t.resize(static_cast<std::size_t>(l));
    return t;
}

FieldRecord* yyfieldrecord(OsHandle control) {
    // The record pointer lives in the window's user data. Null handles, handles that no longer
    // name a window, and windows of the class named "#32770" give nullptr, so their user data is
    // never read as a record.
    if (!control || !os_is_window(control) || os_window_class_atom(control) == os_class_atom("#32770")) return nullptr;
    return reinterpret_cast<FieldRecord*>(os_get_window_user(control));
}

// field is in and out: it becomes -1 when the dialog has no such field or the control has no
// record, and it is left as it was on success.
void yyfieldrange2(std::int32_t& field, double min, double max, OsHandle dialog) {
    FieldRecord* f = yyfieldrecord(yyfielditem(dialog, field));
    if (!f) {
        field = -1;
        return;
    }
    f->range_min = min;
    f->range_max = max;
}

void yyFieldColour2(OsHandle control, std::int32_t which, std::int32_t red, std::int32_t green, std::int32_t blue) {
    FieldRecord* f = yyfieldrecord(control);
    // A red of -1 returns before anything is stored, so that colour keeps its old value.
    if (!f || red == -1) return;
    std::int32_t c = -1;
    // A red of 256 stores -1, the record's value for the default colour.
    if (red != 256) {
        // This maps any int into 0..255, negatives included. For example, -1 gives 255 and 300
        // gives 44, so green -1 with red 255 and blue 0 packs to 255 + 256*255 = 65535.
        auto m = [](std::int32_t v) { return ((v % 256) + 256) % 256; };
        c = m(red) + 256 * m(green) + 65536 * m(blue);
    }
    // A which other than 1 or 2 computes the colour but stores nothing.
    if (which == 1) f->text_colour = c;
    else if (which == 2) f->background_colour = c;
}

void yyUpdateLast(OsHandle dialog, OsHandle control) {
    // The walk climbs through dialogs nested as child windows, marking each one. The guard stops
    // it after 64 levels, so a parent chain that loops cannot hang.
    for (int guard = 0; dialog && guard < 64; ++guard) {
        DialogRecord* r = yydialogrecord(dialog);
        if (!r) return;
        r->item[DlgLastActive] = control;
        // A dialog that is not a child window is the top of the chain, so the walk ends there.
        if (!(os_get_style(dialog) & OS_WS_CHILD)) return;
        const OsHandle parent = os_get_parent(dialog);
        // The walk also stops at a missing parent or at the client window's class, which is no
        // dialog.
        if (!parent || os_window_class_atom(parent) == wtab.atomClient) return;
        dialog = parent;
    }
}

// ---- types, states and geometry --------------------------------------------------------

namespace {

// The control's window rectangle in its parent's client coordinates.
OsRect rect_in_parent(OsHandle c) {
    OsRect r;
    os_get_window_rect(c, r);
    const OsHandle p = os_get_parent(c);
    OsPoint tl{r.left, r.top}, br{r.right, r.bottom};
    // Without a parent, the rectangle stays in screen coordinates.
    if (p) {
        os_screen_to_client(p, tl);
        os_screen_to_client(p, br);
    }
    return {tl.x, tl.y, br.x, br.y};
}

}  // namespace

OsHandle yyfielditem(OsHandle dialog, std::int32_t field) {
    if (!dialog || field == -1 || field == -2) return 0;
    const OsHandle c = os_get_dlg_item(dialog, field);
    // What the library itself puts into a dialog is no field: a page or a
    // dialog loaded into it (id 0), the up-down of a spin field and the size
    // grip (id 65535). A call that reached them would change them and pass
    // for a put into a field.
    if (atom_is(c, dlgtab.atomDialog)) return 0;
    if (os_get_control_id(c) == 0xFFFF && (atom_is(c, dlgtab.atomUpDown) || atom_is(c, dlgtab.atomScrollbar))) return 0;
    return c;
}

OsHandle yyfieldwindow(std::int32_t field) { return yyfielditem(yycurrentdialog(), field); }

bool yyeditlike(OsHandle c) {
    return atom_is(c, dlgtab.atomEdit) || yynumerickind(c) != 0 || atom_is(c, grid_state.atomGrid);
}

std::int32_t yyfieldtypeof(OsHandle c) {
    const std::uint32_t style = os_get_style(c);
    if (atom_is(c, dlgtab.atomStatic)) {
        // Only the low style byte chooses the static kind: left, centred and simple statics are
        // labels, and all other statics are other statics.
        const std::uint32_t low = style & 0xFF;
        return (low == OS_SS_LEFT || low == OS_SS_CENTER || low == OS_SS_SIMPLE) ? FieldLabel : FieldOtherStatic;
    }
    if (atom_is(c, dlgtab.atomButton)) {
        // These mask tests are ordered because their bits overlap. A style whose low bits are 7
        // also passes the 3 test, so the group box must be tested first. A style with none of the
        // masks complete is a push button.
        if ((style & 7) == 7) return FieldGroupBox;
        if ((style & 3) == 3) return FieldCheckBox;
        if ((style & 9) == 9) return FieldRadioButton;
        return FieldPushButton;
    }
    if (atom_is(c, dlgtab.atomEdit)) return FieldString;
    // The numeric classes have their own class atoms, so a numeric field never matches the edit
    // test above.
    switch (yynumerickind(c)) {
    case 1: return FieldInteger;
    case 2: return FieldReal;
    case 3: return FieldDouble;
    default: break;
    }
    if (atom_is(c, dlgtab.atomCombo)) return FieldComboBox;
    if (atom_is(c, dlgtab.atomList)) return FieldListBox;
    if (atom_is(c, dlgtab.atomTab)) return FieldTab;
    if (atom_is(c, dlgtab.atomProgress)) return FieldProgressBar;
    if (atom_is(c, grid_state.atomGrid)) return FieldGrid;
    if (atom_is(c, dlgtab.atomTrackbar)) return FieldTrackbar;
    if (atom_is(c, dlgtab.atomTree)) return FieldTreeView;
    return FieldOther;
}

std::int32_t yyfieldstateof(OsHandle c) {
    const std::uint32_t style = os_get_style(c);
    // The tests have a precedence: hidden beats disabled, which beats read-only. For example, a
    // hidden and disabled control reports FieldHidden.
    if (!(style & OS_WS_VISIBLE)) return FieldHidden;
    if (style & OS_WS_DISABLED) return FieldDisabled;
    if (yyeditlike(c) && (style & OS_ES_READONLY)) return FieldReadOnly;
    return FieldEnabled;
}

std::int32_t yyFieldInRect(OsHandle c, const OsRect& area) {
    // A handle that names no window lies in no rectangle.
    if (!os_is_window(c)) return 0;
    OsRect f = rect_in_parent(c);
    // A spin field with a buddy up-down is measured together with it, its right edge moved to the
    // up-down's.
    if (const FieldRecord* rec = yyfieldrecord(c); rec && rec->buddy) f.right = rect_in_parent(rec->buddy).right;
    if (f.left >= area.left && f.top >= area.top && f.right <= area.right && f.bottom <= area.bottom) return 1;
    // Touching edges count as outside. For example, f.right == area.left gives 0, and anything
    // neither inside nor apart gives 2.
    if (f.right <= area.left || f.left >= area.right || f.bottom <= area.top || f.top >= area.bottom) return 0;
    return 2;
}

void yyfieldapply(OsHandle c, std::int32_t state, std::int32_t update) {
    FieldRecord* f = yyfieldrecord(c);
    // The record keeps the requested state even when the window itself is left unchanged below.
    if (f) f->state = state;
    // Only a field inside the dialog's client area changes, unless the dialog resizes.
    const OsHandle d = os_get_parent(c);
    OsRect client;
    os_get_client_rect(d, client);
    // In a fixed-size dialog, a field lying partly or wholly outside the client area keeps its
    // window state, and only its record changes.
    if (yyFieldInRect(c, client) != 1 && !yyIsResizableDialog(d)) return;
    const OsHandle buddy = f ? f->buddy : 0;
    // Enabled and read-only, by the kind of control.
    if (atom_is(c, grid_state.atomGrid)) {
        // A grid stays enabled for states 1 and 2. The read-only style bit is cleared first and
        // then set again only for state 2.
        os_enable_window(c, state == 1 || state == 2);
        const std::uint32_t style = os_get_style(c) & ~static_cast<std::uint32_t>(OS_ES_READONLY);
        os_set_style(c, state == 2 ? (style | OS_ES_READONLY) : style);
        // The cells are drawn by the cell area, which paints the read-only look.
        if (const GridData* g = yygriddata(c); g && g->hCellArea) os_invalidate_rect(g->hCellArea, nullptr, false);
    } else if (yyeditlike(c)) {
        os_enable_window(c, state == 1 || state == 2);
        os_send_message(c, EM_SETREADONLY, state == 2 ? 1 : 0, 0);
        // The up-down is enabled only in state 1, so a read-only spin field cannot be stepped.
        if (buddy) os_enable_window(buddy, state == 1);
    } else {
        os_enable_window(c, state == 1);
    }
    // Shown or hidden, with the up-down and the shown page of a tab.
    const std::int32_t show = state == 3 ? OS_SW_HIDE : OS_SW_SHOWNOACTIVATE;
    os_show_window(c, show);
    if (buddy) os_show_window(buddy, show);
    if (atom_is(c, dlgtab.atomTab))
        if (const OsHandle page = selected_page(c)) os_show_window(page, show);
    // A static repaints its background.
    if (atom_is(c, dlgtab.atomStatic)) os_invalidate_rect(c, nullptr, false);
    // A graphics field asked not to update keeps its picture until the program draws.
    if (!(update && f && f->graphics_field)) os_update_window(c);
}

// yygetfieldtype, yygetfieldstate and yyfieldenable share one pattern: field becomes -1 when the
// current dialog has no such field, and the out value is then left untouched.
void yygetfieldtype(std::int32_t& field, std::int32_t& type) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    type = yyfieldtypeof(c);
}

void yygetfieldstate(std::int32_t& field, std::int32_t& state) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    state = yyfieldstateof(c);
}

void yyfieldenable(std::int32_t& field, std::int32_t state, std::int32_t update) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    yyfieldapply(c, state, update);
}

void yygetfieldinfo(std::int32_t& field, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                    std::int32_t& height, std::int32_t mode) {
    const OsHandle d = yycurrentdialog();
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    // Mode 1 gives the client area's origin in the dialog's client coordinates and the client
    // size. Any other mode gives the whole window rectangle, borders included.
    if (mode == 1) {
        OsRect r;
        os_get_client_rect(c, r);
        OsPoint p{0, 0};
        os_client_to_screen(c, p);
        os_screen_to_client(d, p);
        x = p.x;
        y = p.y;
        width = r.width();
        height = r.height();
        return;
    }
    OsRect r;
    os_get_window_rect(c, r);
    OsPoint p{r.left, r.top};
    os_screen_to_client(d, p);
    x = p.x;
    y = p.y;
    width = r.width();
    height = r.height();
}

void yygetdlgfactor(std::int32_t& width, std::int32_t& height) {
    // The result is the pixel size of a 4 by 8 dialog-unit rectangle. With no current dialog,
    // width and height come back as 4 and 8.
    OsRect r{0, 0, 4, 8};
    if (const OsHandle d = yycurrentdialog()) os_map_dialog_rect(d, r);
    width = r.right;
    height = r.bottom;
}

void yyfieldcolour(std::int32_t& field, std::int32_t tr, std::int32_t tg, std::int32_t tb, std::int32_t br,
                   std::int32_t bg, std::int32_t bb) {
    const OsHandle c = yyfieldwindow(field);
    if (!c) {
        field = -1;
        return;
    }
    // Each colour goes through yyFieldColour2 on its own, so the -1 and 256 rules apply to text
    // and background separately.
    yyFieldColour2(c, 1, tr, tg, tb);
    yyFieldColour2(c, 2, br, bg, bb);
    // The control with its children (a combo box's edit part) at once.
    os_invalidate_rect(c, nullptr, true);
    // All parts are invalidated before any is updated, so the control and its children repaint
    // together.
    for (OsHandle child : os_child_windows(c)) os_invalidate_rect(child, nullptr, true);
    os_update_window(c);
    for (OsHandle child : os_child_windows(c)) os_update_window(child);
}

// ---- what the window layer asks of fields -----------------------------------------------

void yydialogfieldsize(std::int32_t field, std::int32_t& width, std::int32_t& height) {
    width = height = 0;
    const OsHandle d = yycurrentdialog();
    if (!d) return;
    // Field 0 stands for the dialog itself and gives its client size.
    if (field == 0) {
        OsRect r;
        os_get_client_rect(d, r);
        width = r.width();
        height = r.height();
        return;
    }
    std::int32_t s = field, x = 0, y = 0;
    // A copy of the id takes the status, so a missing field gives 0 by 0 and field itself is left
    // unchanged.
    yygetfieldinfo(s, x, y, width, height, 1);
    if (s == -1) width = height = 0;
}

bool yyfieldcursor(std::int32_t field, std::int32_t& number) {
    const FieldRecord* f = yyfieldrecord(yyfieldwindow(field));
    // A record with cursor 0 counts as having no cursor of its own.
    if (!f || !f->cursor) return false;
    number = f->cursor_number;
    return true;
}

void yysetfieldcursor(std::int32_t field, OsHandle cursor, std::int32_t number, bool show) {
    const OsHandle c = yyfieldwindow(field);
    FieldRecord* f = yyfieldrecord(c);
    if (!f) return;
    f->cursor = cursor;
    f->cursor_number = number;
    if (!show) return;
    OsPoint p;
    os_get_cursor_pos(p);
    // The cursor changes at once only when the mouse is over this control itself; a child window
    // under the mouse does not count.
    if (os_window_from_point(p) == c) os_set_cursor(cursor);
}

void yyclearfieldcursors() {
    // Every slot of hDialogList from 0 to nDialogs is visited, and empty slots are skipped.
    for (std::int32_t s = 0; s <= dlgtab.nDialogs; ++s) {
        const OsHandle d = dlgtab.hDialogList[static_cast<std::size_t>(s)];
        if (!d) continue;
        for (OsHandle c : os_child_windows(d))
            if (FieldRecord* f = yyfieldrecord(c)) f->cursor = f->cursor_number = 0;
    }
}

void yysetfieldcursorpos(std::int32_t x, std::int32_t y) {
    OsHandle w = wtab.hGraphicsField;
    // When no graphics field is selected or its window is gone, the position is taken in the
    // current dialog's client coordinates.
    if (!w || !os_is_window(w)) w = yycurrentdialog();
    OsPoint p{x, y};
    if (w && os_client_to_screen(w, p)) os_set_cursor_pos(p.x, p.y);
}

void yyfieldselect(std::int32_t& field, std::int32_t& width, std::int32_t& height) {
    const OsHandle d = yycurrentdialog();
    // Field 0 makes the dialog itself the drawing surface.
    const OsHandle w = field == 0 ? d : yyfieldwindow(field);
    if (!w) {
        field = -1;
        return;
    }
    // The window keeps what is drawn into it as its image.
    os_set_retained(w);
    const OsDC dc = os_get_dc(w);
    // When no device context is obtained, drawing falls back to wtab.wDC and no graphics field
    // stays selected.
    if (!dc) {
        field = -1;
        wtab.gDC = wtab.wDC;
        wtab.hGraphicsField = 0;
        return;
    }
    // The drawing area is the client area.
    OsRect r;
    os_get_client_rect(w, r);
    width = r.width();
    height = r.height();
    wtab.hGraphicsField = w;
    // Drawing goes to the field.
    wtab.gDC = dc;
    // The previous 8 by 8 compatible bitmap is deleted before a new one is made for the new
    // context.
    if (wtab.gBitmap) os_delete_object(wtab.gBitmap);
    wtab.gBitmap = os_create_compatible_bitmap(dc, 8, 8);
    // Text drawn into the field is placed by its baseline.
    os_set_text_align(dc, OS_TA_BASELINE);
    yywinselectcurrent();
    // The window notes that it is drawn into.
    if (field == 0) {
        if (DialogRecord* rec = yydialogrecord(w)) rec->item[DlgGraphicsArea] = 1;
    } else if (FieldRecord* f = yyfieldrecord(w)) {
        // yyfieldapply reads this mark: with update set, such a field is not repainted at once.
        f->graphics_field = 1;
    }
}
