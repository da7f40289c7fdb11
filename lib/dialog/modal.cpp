// Modal display: a second instance of the template runs as the system's
// modal dialog box and is copied from and back into the loaded instance;
// meanwhile the other dialogs and windows are disabled and shown from
// snapshots.
#include "lib/dialog/dialog.h"

#include <string>
#include <vector>

#include "lib/dialog/fields.h"
#include "lib/grid/grid.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/controls/os_dialog.h"

namespace {

// A null parent counts as a library window, so top-level dialogs take part along with those inside
// the library's root, child or client windows.
bool library_window(OsHandle p) {
    if (!p) return true;
    const std::int32_t a = os_window_class_atom(p);
    return a == wtab.atomRoot || a == wtab.atomChild || a == wtab.atomClient;
}

// The dialogs that disabling and enabling act on: shown, and inside a
// library window or top-level.
bool takes_part(OsHandle d, const DialogRecord* r) {
    if (!r || !r->item[DlgShown]) return false;
    // Only a child dialog has a parent to check; a top-level one is passed as null.
    const OsHandle p = (os_get_style(d) & OS_WS_CHILD) ? os_get_parent(d) : 0;
    return library_window(p);
}

// Copies a list or combo box's strings: d is emptied with the reset message, then each of s's
// items is read with the get and length messages and added in order, so the copy holds the same
// strings in the same order. A negative count adds nothing.
void copy_items(OsHandle d, OsHandle s, std::uint32_t count, std::uint32_t get, std::uint32_t len,
                std::uint32_t reset, std::uint32_t add) {
    os_send_message(d, reset, 0, 0);
    const auto n = os_send_message(s, count, 0, 0);
    for (std::intptr_t i = 0; i < n; ++i)
        os_send_message(d, add, 0, reinterpret_cast<std::intptr_t>(item_text(s, get, len, i).c_str()));
}

// Gives the copy dc the source control sc's style, place, field record values, contents,
// selection, text, enabled state, font and spin settings. ss is the source dialog, needed to turn
// the source's screen position into its client coordinates.
void copy_control(OsHandle dc, OsHandle ss, OsHandle sc, DialogRecord* drec, const DialogRecord* srec) {
    FieldRecord* df = yyfieldrecord(dc);
    const FieldRecord* sf = yyfieldrecord(sc);
    // The record's resize field names a control of its own instance, so it is moved over to the
    // matching control of the copy.
    if (drec && srec && srec->item[DlgResizeField] == sc) drec->item[DlgResizeField] = dc;
    // Style, position and size.
    os_set_style(dc, os_get_style(sc));
    OsRect r;
    os_get_window_rect(sc, r);
    OsPoint tl{r.left, r.top};
    os_screen_to_client(ss, tl);
    os_set_window_pos(dc, 0, tl.x, tl.y, r.width(), r.height(), OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
    // An up-down control, or a scrollbar with that control id, gets only its style, position and
    // size copied.
    if (atom_is(sc, dlgtab.atomUpDown) || (atom_is(sc, dlgtab.atomScrollbar) && os_get_control_id(sc) == 0xFFFF))
        return;
    // The field record values are copied before any messages, so that the limits and tab stops
    // sent below come from the source's values.
    if (df && sf) {
        df->value = sf->value;
        df->range_min = sf->range_min;
        df->range_max = sf->range_max;
        df->spin_small = sf->spin_small;
        df->spin_large = sf->spin_large;
        df->spin_offset = sf->spin_offset;
        df->defined = sf->defined;
        df->text_colour = sf->text_colour;
        df->background_colour = sf->background_colour;
        df->tab_pressed = sf->tab_pressed;
        df->text_limit = sf->text_limit;
        df->format = sf->format;
        df->right_distance = sf->right_distance;
        df->bottom_distance = sf->bottom_distance;
        df->anchors = sf->anchors;
        df->flags = sf->flags;
    }
    if (yygriddata(sc)) {
        yygridcopy(dc, sc);
    } else if (atom_is(sc, dlgtab.atomButton)) {
        // The check state and the image (kind and handle from control_image) pass over; the image
        // handle is shared, not duplicated.
        os_send_message(dc, BM_SETCHECK, static_cast<std::uintptr_t>(os_send_message(sc, BM_GETCHECK, 0, 0)), 0);
        const ControlImage img = control_image(sc);
        os_send_message(dc, BM_SETIMAGE, static_cast<std::uintptr_t>(img.kind), img.handle);
    } else if (atom_is(sc, dlgtab.atomStatic)) {
        const ControlImage img = control_image(sc);
        os_send_message(dc, STM_SETIMAGE, static_cast<std::uintptr_t>(img.kind), img.handle);
    } else if (atom_is(sc, dlgtab.atomCombo)) {
        copy_items(dc, sc, CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_RESETCONTENT, CB_ADDSTRING);
        // A combo box with no selection answers a negative value, and then no selection is set.
        const auto sel = os_send_message(sc, CB_GETCURSEL, 0, 0);
        if (sel >= 0) os_send_message(dc, CB_SETCURSEL, static_cast<std::uintptr_t>(sel), 0);
        if (sf) os_send_message(dc, CB_LIMITTEXT, static_cast<std::uintptr_t>(sf->text_limit), 0);
    } else if (atom_is(sc, dlgtab.atomList)) {
        copy_items(dc, sc, LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_RESETCONTENT, LB_ADDSTRING);
        if (sf && sf->tab_count > 0)
            os_send_message(dc, LB_SETTABSTOPS, static_cast<std::uintptr_t>(sf->tab_count),
                            reinterpret_cast<std::intptr_t>(sf->tabs.data()));
        // A multi-selection list box copies each item's selected flag; a single-selection one
        // copies the one current index.
        if (os_get_style(sc) & (OS_LBS_MULTIPLESEL | OS_LBS_EXTENDEDSEL)) {
            const auto n = os_send_message(sc, LB_GETCOUNT, 0, 0);
            for (std::intptr_t i = 0; i < n; ++i)
                os_send_message(dc, LB_SETSEL, os_send_message(sc, LB_GETSEL, static_cast<std::uintptr_t>(i), 0) > 0 ? 1 : 0, i);
        } else {
            os_send_message(dc, LB_SETCURSEL, static_cast<std::uintptr_t>(os_send_message(sc, LB_GETCURSEL, 0, 0)), 0);
        }
    } else if (atom_is(sc, dlgtab.atomTab)) {
        os_send_message(dc, TCM_DELETEALLITEMS, 0, 0);
        for (std::int32_t i = 0, n = tab_item_count(sc); i < n; ++i) {
            OsTabItem item;
            tab_item(sc, i, item);
            // Tab item text is cut to 1024 characters before the item is inserted into the copy.
            if (item.text.size() > 1024) item.text.resize(1024);
            os_send_message(dc, TCM_INSERTITEM, static_cast<std::uintptr_t>(i), reinterpret_cast<std::intptr_t>(&item));
        }
        os_send_message(dc, TCM_SETCURSEL, static_cast<std::uintptr_t>(os_send_message(sc, TCM_GETCURSEL, 0, 0)), 0);
    } else if (atom_is(sc, dlgtab.atomProgress)) {
        // With wParam 1 the progress bar gives its low limit and with 0 its high one, packed low
        // first into the new range.
        os_send_message(dc, PBM_SETRANGE, 0,
                        os_make_lparam(static_cast<std::int32_t>(os_send_message(sc, PBM_GETRANGE, 1, 0)),
                                       static_cast<std::int32_t>(os_send_message(sc, PBM_GETRANGE, 0, 0))));
        os_send_message(dc, PBM_SETPOS, static_cast<std::uintptr_t>(os_send_message(sc, PBM_GETPOS, 0, 0)), 0);
    } else if (atom_is(sc, dlgtab.atomTrackbar)) {
        const auto lo = static_cast<std::int32_t>(os_send_message(sc, TBM_GETRANGEMIN, 0, 0));
        const auto hi = static_cast<std::int32_t>(os_send_message(sc, TBM_GETRANGEMAX, 0, 0));
        os_send_message(dc, TBM_SETRANGE, 0, os_make_lparam(lo, hi));
        if (os_get_style(sc) & OS_TBS_ENABLESELRANGE)
            os_send_message(dc, TBM_SETSEL, 0,
                            os_make_lparam(static_cast<std::int32_t>(os_send_message(sc, TBM_GETSELSTART, 0, 0)),
                                           static_cast<std::int32_t>(os_send_message(sc, TBM_GETSELEND, 0, 0))));
        os_send_message(dc, TBM_SETPAGESIZE, 0, os_send_message(sc, TBM_GETPAGESIZE, 0, 0));
        os_send_message(dc, TBM_SETLINESIZE, 0, os_send_message(sc, TBM_GETLINESIZE, 0, 0));
        // A trackbar with fewer than two ticks keeps one tick per unit.
        const auto ticks = os_send_message(sc, TBM_GETNUMTICS, 0, 0);
        // The tick count includes both ends, so the spacing is span over ticks less one: range 0
        // to 100 with 11 ticks gives (100-0)/(11-1) = 10. The max keeps at least 1, e.g. for range
        // 0 to 1 with 3 ticks.
        const std::int32_t freq = ticks >= 2 ? static_cast<std::int32_t>((hi - lo) / (ticks - 1)) : 1;
        os_send_message(dc, TBM_SETTICFREQ, static_cast<std::uintptr_t>(std::max(1, freq)), 0);
        // The position is set with redraw on, after the range, so it is not clamped to the copy's
        // old range.
        os_send_message(dc, TBM_SETPOS, 1, os_send_message(sc, TBM_GETPOS, 0, 0));
    } else if (atom_is(sc, dlgtab.atomEdit) || yynumerickind(sc)) {
        if (sf) os_send_message(dc, EM_LIMITTEXT, static_cast<std::uintptr_t>(sf->text_limit), 0);
        if (sf && sf->tab_count > 0)
            os_send_message(dc, EM_SETTABSTOPS, static_cast<std::uintptr_t>(sf->tab_count),
                            reinterpret_cast<std::intptr_t>(sf->tabs.data()));
        os_send_message(dc, EM_SETREADONLY, (os_get_style(sc) & OS_ES_READONLY) ? 1 : 0, 0);
    } else if (atom_is(sc, dlgtab.atomTree)) {
        yyTreeViewCopy(dc, 0, sc, 0);
    }
    // Tab controls have no text of their own; everything else copies up to 65535 characters of
    // window text.
    if (!atom_is(sc, dlgtab.atomTab)) {
        const std::string t = window_text(sc, 65535);
        const bool edit = atom_is(sc, dlgtab.atomEdit) || yynumerickind(sc);
        // The modified flag is read before setting the text, then put back, since setting the text
        // would leave it as the copy's own.
        const auto modified = edit ? os_send_message(sc, EM_GETMODIFY, 0, 0) : 0;
        os_send_message(dc, OSM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
        if (edit) os_send_message(dc, EM_SETMODIFY, static_cast<std::uintptr_t>(modified), 0);
    }
    // Both notifications reach the copy, ending in the source's state.
    const bool enabled = os_is_window_enabled(sc);
    // The copy is first set to the opposite of the source's state and then to that state.
    os_enable_window(dc, !enabled);
    os_enable_window(dc, enabled);
    os_send_message(dc, OSM_SETFONT, static_cast<std::uintptr_t>(os_send_message(sc, OSM_GETFONT, 0, 0)), 0);
    // A field with a buddy up-down on both sides gets the source buddy's range and acceleration
    // steps.
    if (df && df->buddy && sf && sf->buddy) {
        os_send_message(df->buddy, UDM_SETRANGE, 0, os_send_message(sf->buddy, UDM_GETRANGE, 0, 0));
        OsUpDownAccel acc[2];
        // The source reports how many acceleration steps it has; at most two, the size of the
        // buffer, are passed on.
        const auto n = os_send_message(sf->buddy, UDM_GETACCEL, 2, reinterpret_cast<std::intptr_t>(acc));
        os_send_message(df->buddy, UDM_SETACCEL, static_cast<std::uintptr_t>(std::min<std::intptr_t>(n, 2)),
                        reinterpret_cast<std::intptr_t>(acc));
    }
}

// Every tool bar inside a window, its own and those of the windows within
// it (child windows, grid and editor windows), drawn again at once: the
// picture put back over the client says nothing of them.
void redraw_toolbars(OsHandle w) {
    // The walk goes down every level of children, so tool bars of nested windows are found too.
    for (const OsHandle c : os_child_windows(w)) {
        if (os_get_class_name(c) == "ToolbarWindow32") {
            os_invalidate_rect(c, nullptr, true);
            os_update_window(c);
        }
        redraw_toolbars(c);
    }
}

}  // namespace

// Tries a bitmap, an icon, then an enhanced metafile, and returns the first kind that has a
// handle; a control that is not a button or static, or one with no image, gives an empty
// ControlImage.
ControlImage control_image(OsHandle c) {
    const bool button = atom_is(c, dlgtab.atomButton);
    if (!button && !atom_is(c, dlgtab.atomStatic)) return {};
    for (const std::int32_t kind : {OS_IMAGE_BITMAP, OS_IMAGE_ICON, OS_IMAGE_ENHMETAFILE})
        if (const std::intptr_t h = os_send_message(c, button ? BM_GETIMAGE : STM_GETIMAGE, static_cast<std::uintptr_t>(kind), 0))
            return {kind, h};
    return {};
}

// Copies the dialog s onto d: the record, caption, icon, position and size, then each control of s
// onto the control of d at the same position in child order.
void yydialogcopy(OsHandle d, OsHandle s) {
    DialogRecord* dr = yydialogrecord(d);
    const DialogRecord* sr = yydialogrecord(s);
    // The record.
    if (dr && sr) dr->item = sr->item;
    // Title, icon, position and size. The caption is the window's own, not
    // a control's text: a dialog answers no text request.
    std::string title = os_get_window_text(s);
    // The caption is cut to 65535 characters before it is set.
    if (title.size() > 65535) title.resize(65535);
    os_set_window_text(d, title);
    os_set_window_icon(d, true, os_get_window_icon(s, true));
    OsRect r;
    os_get_window_rect(s, r);
    OsPoint tl{r.left, r.top};
    // A child target needs coordinates in its parent's client area; a top-level one takes the
    // source's screen position as it is.
    if (os_get_style(d) & OS_WS_CHILD) os_screen_to_client(os_get_parent(d), tl);
    os_set_window_pos(d, 0, tl.x, tl.y, r.width(), r.height(), OS_SWP_NOZORDER | OS_SWP_NOACTIVATE);
    // The copy of a resizable dialog gets its size grip.
    if (d == dlgtab.hDialogList[0] && dr) yyDialogCreateSizeGrip(d);
    // Only the controls of the template pair up: an attached page or the
    // size grip made afterwards is no control of the other instance.
    auto controls = [](OsHandle w) {
        std::vector<OsHandle> out;
        for (OsHandle c : os_child_windows(w)) {
            if (os_window_class_atom(c) == dlgtab.atomDialog) continue;
            if (os_window_class_atom(c) == dlgtab.atomScrollbar && os_get_control_id(c) == 0xFFFF) continue;
            out.push_back(c);
        }
        return out;
    };
    // Nested dialog windows and any scrollbar with that id are left out of both lists.
    const std::vector<OsHandle> dc = controls(d), sc = controls(s);
    // Controls are paired by their position in child order; the longer list's extra controls are
    // left unchanged.
    const std::size_t n = std::min(dc.size(), sc.size());
    for (std::size_t i = 0; i < n; ++i) copy_control(dc[i], s, sc[i], dr, sr);
}

// Disables every shown dialog that takes part except spare and those combined with spare, and,
// when windows is set, every visible window frame except spare.
void yyDisableDialogs(OsHandle spare, bool windows) {
    for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
        const OsHandle d = dlgtab.hDialogList[ix(s)];
        const DialogRecord* r = yydialogrecord(d);
        // The record test comes first, so r is never read for a handle without a record.
        if (!takes_part(d, r) || d == spare || (spare && r->item[DlgCombined] == spare)) continue;
        os_enable_window(d, false);
    }
    if (!windows) return;
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
        const OsHandle f = wtab.wWindow[ix(s)];
        if (f && f != spare && os_is_window_visible(f)) os_enable_window(f, false);
    }
}

void yyEnableDialogs(OsHandle enable, bool windows) {
    for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
        const OsHandle d = dlgtab.hDialogList[ix(s)];
        if (!takes_part(d, yydialogrecord(d))) continue;
        // While semi-modeless dialogs are up, only the dialog named by enable gets input back; the
        // others stay disabled with it.
        if (dlgtab.nSemi == 0 || d == enable) os_enable_window(d, true);
    }
    if (!windows) return;
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
        const OsHandle f = wtab.wWindow[ix(s)];
        // The same rule holds for the window frames: with nSemi above zero only enable is enabled.
        if (f && os_is_window_visible(f) && (dlgtab.nSemi == 0 || f == enable)) os_enable_window(f, true);
    }
}

// Mode 1 takes snapshots and any other mode releases them. Takes and releases nest by count: two
// nested modal shows raise a window's count to 2, and the first release only lowers it to 1 and
// leaves painting from snapshots on.
void yygetwindowbitmap(std::int32_t mode, std::int32_t leave_out, std::int32_t& status) {
    status = 0;
    if (mode == 1) {
        // Shown dialogs finish painting before the snapshots.
        for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
            const OsHandle d = dlgtab.hDialogList[ix(s)];
            const DialogRecord* r = yydialogrecord(d);
            if (!r || !r->item[DlgShown]) continue;
            for (OsHandle c : os_child_windows(d)) os_update_window(c);
            os_update_window(d);
        }
        // Windows paint from their snapshots from now on.
        wtab.wBlitOn = 1;
        // Snapshots of the shown top-level windows, but for the one left out and special kinds.
        for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
            const OsHandle f = wtab.wWindow[ix(s)], c = wtab.hClient[ix(s)];
            // Only visible top-level frames with a client count; child frames and the slot
            // leave_out are skipped.
            if (s == leave_out || !f || !c || !os_is_window_visible(f) || (os_get_style(f) & OS_WS_CHILD)) continue;
            const std::int32_t kind = yyspecialkind(f);
            // Windows of a special kind other than split windows get no snapshot.
            if (kind != 0 && kind != WindowKindSplit) continue;
            // A picture is taken only on the first take; each later one only raises the count.
            if (!wtab.hImage[ix(s)]) wtab.hImage[ix(s)] = os_snapshot_take(c);
            ++wtab.nImage[ix(s)];
        }
        // Snapshots of the shown dialogs that draw their own fields.
        for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
            const OsHandle d = dlgtab.hDialogList[ix(s)];
            const DialogRecord* r = yydialogrecord(d);
            if (!r || !r->item[DlgShown] || !yyCheckUserDrawn(d)) continue;
            // Only shown dialogs that yyCheckUserDrawn reports get a snapshot, with the same count
            // as the windows.
            if (!dlgtab.snapshot[ix(s)]) dlgtab.snapshot[ix(s)] = os_snapshot_take(d);
            ++dlgtab.snapshot_count[ix(s)];
        }
        return;
    }
    // Release.
    wtab.wBlitOn = 0;
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
        if (s == leave_out || !wtab.hImage[ix(s)]) continue;
        // A count still above zero belongs to an outer take, so painting from snapshots stays on
        // and the picture stays.
        if (--wtab.nImage[ix(s)] > 0) {
            wtab.wBlitOn = 1;
            continue;
        }
        // At zero the picture is painted back, freed and the area marked as painted.
        wtab.nImage[ix(s)] = 0;
        const OsHandle c = wtab.hClient[ix(s)];
        os_snapshot_paint(c, wtab.hImage[ix(s)]);
        os_snapshot_free(wtab.hImage[ix(s)]);
        wtab.hImage[ix(s)] = 0;
        os_validate_rect(c, nullptr);
        // The tool bars inside the window are painted again, since the snapshot covered only the
        // client.
        redraw_toolbars(wtab.wWindow[ix(s)]);
    }
    for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
        const OsHandle d = dlgtab.hDialogList[ix(s)];
        // A shown dialog without a snapshot is updated so that what it has to paint is painted
        // now.
        if (!dlgtab.snapshot[ix(s)]) {
            if (const DialogRecord* r = yydialogrecord(d); r && r->item[DlgShown]) os_update_window(d);
            continue;
        }
        if (--dlgtab.snapshot_count[ix(s)] > 0) {
            wtab.wBlitOn = 1;
            continue;
        }
        dlgtab.snapshot_count[ix(s)] = 0;
        os_snapshot_paint(d, dlgtab.snapshot[ix(s)]);
        os_snapshot_free(dlgtab.snapshot[ix(s)]);
        dlgtab.snapshot[ix(s)] = 0;
        os_validate_rect(d, nullptr);
    }
}

// A client window asks for its picture while snapshots are shown.
void yypaintsnapshot(OsHandle client) {
    // Each slot whose client is this window and that holds a snapshot paints it.
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s)
        if (wtab.hClient[ix(s)] == client && wtab.hImage[ix(s)]) os_snapshot_paint(client, wtab.hImage[ix(s)]);
}

// Disables everything but the active window or dialog for as long as the frame lives, noting that
// owner and the focus at the start.
ModalFrame::ModalFrame() : owner_(yyactivewindlg()), focus_(os_get_focus()) { yyDisableDialogs(owner_, true); }

ModalFrame::~ModalFrame() {
    // The last semi-modeless dialog, if any, takes input back instead of the owner.
    yyEnableDialogs(wtab.hLastSemi ? wtab.hLastSemi : owner_, true);
    if (owner_ && os_is_window(owner_) && (os_get_style(owner_) & OS_WS_CHILD)) {
        os_set_focus(owner_);
        yytitlecolour(owner_);
    }
    // The earlier focus returns only when it still exists and lies inside the owner.
    if (owner_ && focus_ && os_is_window(focus_) && os_is_child(owner_, focus_)) os_set_focus(focus_);
}

// Runs a modal display of the loaded dialog d: a second instance is made as the system's modal box
// from the same template, and the other dialogs and windows are disabled until it ends.
void yymodalshow(OsHandle d) {
    DialogRecord* r = yydialogrecord(d);
    if (!r) return;
    // The current window and dialog come back afterwards.
    const OsHandle win_cur = wtab.hWinCur, dlg_cur = dlgtab.hDlgCur;
    const OsHandle owner = r->item[DlgOwner];
    // The owner stays enabled while everything else is disabled.
    yyDisableDialogs(owner, true);
    // The copy runs from the template the dialog was loaded from.
    const OsHandle saved_source = dlgtab.modal_source;
    // modal_source names the loaded dialog while the box runs, and the outer value is restored
    // afterwards, so a nested modal show gets its own source back.
    dlgtab.modal_source = d;
    dlgtab.creating = true;
    // Item 1 holds the resource the dialog was loaded from; when it is zero the dialog id is used
    // in its place.
    os_dialog_box(r->item[1] ? r->item[1] : r->item[DlgId], owner, yydialogproc, 0);
    dlgtab.creating = false;
    dlgtab.modal_source = saved_source;
    // The copy and its record go; the other dialogs and windows come back.
    if (const OsHandle copy = dlgtab.hDialogList[0]) {
        // A copy that ended without a push button still owns its record.
        if (DialogRecord* cr = yydialogrecord(copy)) {
            // The record is detached from the window before it is deleted, so yydialogrecord on
            // that handle no longer returns the freed record.
            os_set_window_user(copy, 0);
            delete cr;
        }
    }
    // Slot 0 of the dialog list holds the modal copy; clearing it leaves no handle to the ended
    // box.
    dlgtab.hDialogList[0] = 0;
    // As in ModalFrame, a semi-modeless dialog that is up takes input back before the owner.
    yyEnableDialogs(wtab.hLastSemi ? wtab.hLastSemi : owner, true);
    // The current window and dialog saved before the box are put back, since running it may have
    // changed them.
    wtab.hWinCur = win_cur;
    dlgtab.hDlgCur = dlg_cur;
    // An owner inside a window gets the focus back.
    if (owner && os_is_window(owner) && (os_get_style(owner) & OS_WS_CHILD)) {
        os_set_focus(owner);
        yytitlecolour(owner);
        // The owner becomes the active dialog again only if it is itself a dialog.
        if (yydialogrecord(owner)) dlgtab.hDlgCur = owner;
    }
}
