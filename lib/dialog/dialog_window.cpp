// The dialog manager's side of the window layer: combined dialogs, the
// dialog keyboard and the globals at shutdown.
#include "lib/dialog/dialog_window.h"

#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "platform/drawing/os_dc.h"
#include "platform/controls/os_dialog.h"

// Creates the dialog once with a record of its own so the dialog procedure runs its
// initialisation, reads the style and size off the live window, then destroys both; nothing is
// entered in the dialog table.
std::int32_t yydialogprobe(std::int32_t id, OsHandle owner, std::int32_t& width, std::int32_t& height,
                           bool& resizable) {
    OsDialogTemplate t;
    if (!os_resource_dialog(id, t)) return -1;
    // A dialog of its own, outside the table, learns its size and resizing.
    auto* record = new DialogRecord;
    record->item[DlgId] = id;
    // While creating is set, the dialog procedure ignores field notifications, grid cell changes
    // and notify messages sent during creation.
    dlgtab.creating = true;
    const OsHandle d = os_create_dialog(id, owner, yydialogproc, reinterpret_cast<std::intptr_t>(record));
    dlgtab.creating = false;
    if (!d) {
        delete record;
        return -4;
    }
    // Only a child control dialog without a title bar and system menu fills
    // a window's client area; any other would draw its own frame inside it.
    const std::uint32_t style = os_get_style(d);
    // The caption mask is compared whole, so a dialog that has only some of its bits, such as a
    // plain border, still passes.
    if (!(style & OS_WS_CHILD) || !(style & OS_DS_CONTROL) || (style & OS_WS_CAPTION) == OS_WS_CAPTION ||
        (style & OS_WS_SYSMENU)) {
        os_destroy_window(d);
        delete record;
        return -2;
    }
    yydialogqdx(d, id, -1);
    OsRect r;
    os_get_window_rect(d, r);
    width = r.width();
    height = r.height();
    resizable = record->item[DlgResizeField] != 0;
    // The window goes before the record: its destroy handling releases the field records but
    // leaves this dialog's record, which is deleted here.
    os_destroy_window(d);
    delete record;
    return 0;
}

OsHandle yydialogcombine(std::int32_t id, std::int32_t slot, bool show) {
    // Status carries the id in and comes back negative when the load fails.
    std::int32_t status = id;
    yydialogload2(status, id, slot, 1);
    if (status < 0) return 0;
    const OsHandle d = yycurrentdialog();
    if (show) {
        std::int32_t mode = DialogModeless;
        // The mode is passed by reference and asks for a modeless show at position 0, 0.
        yydialogshow(0, 0, 0, 0, mode, 0, 1);
    }
    return d;
}

void yydialogsetcombined(OsHandle dialog, OsHandle frame) {
    // A window without a dialog record is ignored.
    if (DialogRecord* r = yydialogrecord(dialog)) r->item[DlgCombined] = frame;
}

void yydialogmakecurrent(std::int32_t id) {
    // By the table index: the ids -1 and -2 are dialogs too.
    const std::int32_t i = yydialogfind(id);
    if (i < 0) return;
    dlgtab.iDlgCur = i;
    dialog_state.current_id = id;
}

void yydialogrepaint(OsHandle dialog) {
    // Invalidating everything with erase, then updating, paints the dialog at once instead of on
    // the next paint message.
    os_invalidate_rect(dialog, nullptr, true);
    os_update_window(dialog);
}

void yydialogunloadwindow(OsHandle dialog) {
    // Slots run from 1; slot 0 holds the modal copy, which this never unloads.
    for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
        if (dlgtab.hDialogList[static_cast<std::size_t>(s)] != dialog) continue;
        // The hide takes its slot by reference, so a copy keeps s intact for the unload.
        std::int32_t st = s;
        yydialoghide(st);
        yydialogunload(0, s);
        return;
    }
}

void yydialogshutdown() {
    // Every dialog detaches its tab pages before any dialog window is destroyed.
    for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s)
        yytabdialogend(dlgtab.hDialogList[static_cast<std::size_t>(s)]);
    // Runs down to slot 0, so the modal copy's slot is visited as well.
    for (std::int32_t s = dlgtab.nDialogs; s >= 0; --s) {
        const OsHandle d = dlgtab.hDialogList[static_cast<std::size_t>(s)];
        if (!d) continue;
        DialogRecord* r = yydialogrecord(d);
        os_destroy_window(d);
        delete r;
    }
    for (std::int32_t snap : dlgtab.snapshot)
        if (snap) os_snapshot_free(snap);
    // A default table replaces the old one, keeping only the class atoms, which the code reads to
    // recognise controls and dialogs.
    DialogTable fresh;
    fresh.atomDialog = dlgtab.atomDialog;
    fresh.atomList = dlgtab.atomList;
    fresh.atomCombo = dlgtab.atomCombo;
    fresh.atomProgress = dlgtab.atomProgress;
    fresh.atomUpDown = dlgtab.atomUpDown;
    fresh.atomHeader = dlgtab.atomHeader;
    fresh.atomScrollbar = dlgtab.atomScrollbar;
    fresh.atomButton = dlgtab.atomButton;
    fresh.atomStatic = dlgtab.atomStatic;
    fresh.atomEdit = dlgtab.atomEdit;
    fresh.atomTrackbar = dlgtab.atomTrackbar;
    fresh.atomTab = dlgtab.atomTab;
    fresh.atomTree = dlgtab.atomTree;
    fresh.atomNumeric = dlgtab.atomNumeric;
    // The last colour brush is deleted before its handle is lost with the old table.
    if (dlgtab.hBrushDlg) os_delete_object(dlgtab.hBrushDlg);
    dlgtab = fresh;
}

void yydialogclearstate() { dialog_state = DialogState{}; }

void yydialogclearcurrent() { dlgtab.hDlgCur = 0; }

void yydialogtofront(OsHandle dialog) {
    os_bring_window_to_top(dialog);
    os_set_focus(dialog);
}

// Codes: 0 no current dialog, 1 top-level, 4 combined with a window, 3 child of another dialog, 2
// child of any other window.
std::int32_t yydialogtypeof() {
    const OsHandle d = yycurrentdialog();
    if (!d) return 0;
    if (!(os_get_style(d) & OS_WS_CHILD)) return 1;
    const DialogRecord* r = yydialogrecord(d);
    if (r && r->item[DlgCombined]) return 4;
    return os_window_class_atom(os_get_parent(d)) == dlgtab.atomDialog ? 3 : 2;
}

OsHandle yydialogkeyboardwindow() {
    // Only the dialog that has the keyboard: a dialog merely loaded or left
    // for a window keeps its accelerators to itself.
    return dlgtab.hDlgCur && yydialogrecord(dlgtab.hDlgCur) ? dlgtab.hDlgCur : 0;
}

void yydialogtitles(OsHandle active) {
    for (std::int32_t s = 1; s <= dlgtab.nDialogs; ++s) {
        const OsHandle d = dlgtab.hDialogList[static_cast<std::size_t>(s)];
        // Sent to every loaded dialog, so exactly the given one shows an active title bar; a null
        // active turns all inactive.
        if (d) os_send_message(d, OSM_NCACTIVATE, d == active ? 1 : 0, 0);
    }
}

std::int32_t yydialogidof(OsHandle dialog) {
    const DialogRecord* r = yydialogrecord(dialog);
    return r ? r->item[DlgId] : 0;
}

OsHandle yydialogcombinedframe(OsHandle dialog) {
    const DialogRecord* r = yydialogrecord(dialog);
    return r ? r->item[DlgCombined] : 0;
}

bool yydialogrootaccelerators(OsHandle dialog) {
    const DialogRecord* r = yydialogrecord(dialog);
    return r && r->item[DlgFlag] != 0;
}

// True when the platform consumed the message as dialog keyboard navigation.
bool yydialogkeyboard(OsHandle dialog, const OsMsg& m) { return os_is_dialog_message(dialog, m); }

// Gives 0 both when no dialog is current and when its window has no record.
int yycurrentdialogid() {
    const DialogRecord* r = yydialogrecord(yycurrentdialog());
    return r ? r->item[DlgId] : 0;
}
