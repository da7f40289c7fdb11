#include "app/commands/apphooks.h"

#include "app/commands/logo.h"
#include "app/commands/mapview.h"
#include "app/commands/profilecmd.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "lib/dialog/commondlg.h"
#include "lib/dialog/dialog.h"
#include "lib/dialog/fields.h"
#include "lib/window/fetch.h"
#include "resources/zeltramo_ids.h"

namespace {

// What a message answers while a dialog waits: the id of a push button of
// the current dialog, -1 for any other message. A window resized meanwhile
// is drawn again at its new size, since the dialog may end without anything
// else drawing it.
int answer_of(std::int32_t type, const WindowMessage& m) {
    if (type == MsgResize && m.VALUE3 == SourceWindow) app_redraw_window();
    return type == MsgPushButton && m.WIN == dialog_state.current_id ? m.VALUE1 : -1;
}

}  // namespace

void app_redraw_window() {
    backcol(MapBackground, 1);
    redraw_view();
    profile_overlay();
}

void app_unload_dialog(int dialog) {
    if (yydialogfind(dialog) <= 0) return;
    WDialogSelect(dialog);
    WDialogUnload();
}

void app_radio_position(int field, int& position) {
    int p = 0;
    WDialogGetRadioButton(field, p);
    if (p >= 1) position = p;
}

bool app_typed_name(int field, std::string& name) {
    std::string typed;
    if (!typed_name(field, PathRoom - 1, typed)) return false;
    name = name_field(typed);
    return true;
}

int app_wait_message() {
    // Only a push button of the dialog on the screen answers: a click in the
    // map or a key that happens to carry the same number is passed over (a
    // resize is drawn, and passed over).
    for (;;) {
        // Without a dialog there is nothing that could answer: as Cancel.
        if (!yycurrentdialog()) return ButtonCancel;
        std::int32_t type = 0;
        WindowMessage m;
        wmessage(type, m);
        const int id = answer_of(type, m);
        if (id >= 0) return id;
    }
}

int app_peek_message() {
    if (!yycurrentdialog()) return ButtonOk;
    std::int32_t type = 0;
    WindowMessage m;
    wmessagepeek(type, m);
    return answer_of(type, m);
}

void TypedNumbers::read(int field, std::string_view label, std::string& text, float& value) {
    const std::string typed(bare_name(text));
    int ierr = 0;
    waarde(text, value, ierr);
    if (ierr == 0) return;
    if (refused_.empty()) first_ = field;
    several_ = !refused_.empty();
    if (several_) refused_ += " and ";
    refused_ += std::string(label) + " \"" + typed + "\"";
}

bool TypedNumbers::all_numbers(std::string_view kept) {
    if (refused_.empty()) return true;
    app_input_error(refused_ +
                    (several_ ? " are not numbers; correct the entries, " : " is not a number; correct the entry, ") +
                    std::string(kept));
    WDialogSetField(first_);
    refused_.clear();
    several_ = false;
    first_ = 0;
    return false;
}

void app_select_colour(int& colour) { WSelectColour(colour); }

