// The command field under an editor's text: its keys (the history, the
// text scrolled from the field, Enter handing the line to the program) and
// the routines a program drives it with (the prompt, the command, the
// history).
#include <algorithm>
#include <cstring>
#include <string>

#include "lib/grid/editor.h"
#include "lib/grid/editor_window_p.h"
#include "lib/grid/fixed_text.h"
#include "lib/window/messages.h"
#include "platform/controls/os_dialog.h"
#include "platform/controls/os_richedit.h"
#include "platform/drawing/os_dc.h"
#include "platform/drawing/os_gdi.h"
#include "platform/application/os_window.h"

namespace {

std::intptr_t send(OsHandle w, std::uint32_t m, std::uintptr_t wp = 0, std::intptr_t lp = 0) { return os_send_message(w, m, wp, lp); }
std::intptr_t ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// The current editor when it has a command field: status 1 without an
// editor, 2 without the field.
EditorWindowData* command_editor(std::int32_t& status) {
    EditorWindowData* r = yyeditcurrent();
    status = !r ? 1 : (!r->hCommand ? 2 : 0);
    return status == 0 ? r : nullptr;
}

}  // namespace

// ---- the field's keys ----------------------------------------------------------------

std::intptr_t yyEditSubCommand(OsHandle control, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(control));
    OsHandle frame = os_get_parent(control);
    // When the edit control sits inside a combo box (the form with a history), its parent is the
    // combo box, so one more step up reaches the frame whose record yyeditrecord looks up.
    if (frame && os_get_class_name(frame) == "COMBOBOX") frame = os_get_parent(frame);
    EditorWindowData* r = yyeditrecord(frame);
    // Other messages: the control's own procedure, put back for the call.
    auto pass = [&]() -> std::intptr_t {
        if (!old) return os_def_window_proc(control, msg, wp, lp);
        // The old procedure is installed while the message is sent again, so it reaches the
        // control's own code rather than coming back here. The subclass is put back only if the
        // window still exists and its procedure is still the one restored here.
        os_set_window_proc(control, old);
        const std::intptr_t res = os_send_message(control, msg, wp, lp);
        if (os_is_window(control) && os_get_window_proc(control) == old) os_set_window_proc(control, yyEditSubCommand);
        return res;
    };
    if (!r) return pass();
    // The two handles differ only when the field is a combo box with a history; otherwise both
    // name the same plain edit control.
    const bool history = r->hCommand != r->hCommandEdit;
    // While the list is dropped, the arrows and Escape are left to the combo box.
    const bool dropped = history && send(r->hCommand, CB_GETDROPPEDSTATE) != 0;
    if (msg == OSM_KEYDOWN) {
        switch (wp) {
        case OS_VK_UP:
        case OS_VK_DOWN:
            // Without a history, Up and Down scroll the editor's text one line each.
            if (!history) {
                send(r->hRichEdit, OS_EM_LINESCROLL, 0, wp == OS_VK_UP ? -1 : 1);
                return 0;
            }
            if (!dropped) {
                const auto count = static_cast<std::int32_t>(send(r->hCommand, CB_GETCOUNT));
                auto sel = static_cast<std::int32_t>(send(r->hCommand, CB_GETCURSEL));
                // With no entry selected, the first arrow press only picks an entry and does not
                // move.
                if (sel < 0) {
                    // From the entry that begins with the field's text (the first when none does).
                    const std::string t = os_get_window_text(control);
                    sel = 0;
                    for (std::int32_t i = 0; i < count; ++i) {
                        const auto n = send(r->hCommand, CB_GETLBTEXTLEN, static_cast<std::uintptr_t>(i));
                        std::string e(static_cast<std::size_t>(std::max<std::intptr_t>(0, n)) + 1, '\0');
                        send(r->hCommand, CB_GETLBTEXT, static_cast<std::uintptr_t>(i), ptr(e.data()));
                        e.resize(std::strlen(e.c_str()));
                        // An empty field matches nothing, so the first entry is picked. For
                        // example, with entries "run a" and "list b", the text "li" picks entry 1.
                        if (!t.empty() && e.compare(0, t.size(), t) == 0) {
                            sel = i;
                            break;
                        }
                    }
                    send(r->hCommand, CB_SETCURSEL, static_cast<std::uintptr_t>(sel));
                    return 0;
                }
                // Entry 0 is the newest. With 3 entries at entry 2, Down gives 3, which clears the
                // selection and empties the field. Up at entry 0 stays at 0.
                sel = wp == OS_VK_UP ? std::max(0, sel - 1) : std::min(count, sel + 1);
                send(r->hCommand, CB_SETCURSEL, static_cast<std::uintptr_t>(sel >= count ? -1 : sel));
                if (sel >= count) os_set_window_text(control, "");
                return 0;
            }
            return pass();
        case OS_VK_PRIOR:
        case OS_VK_NEXT: {
            OsRect rc;
            os_get_client_rect(r->hRichEdit, rc);
            // One page is the client height divided by the line height, at least one line: 300
            // pixels at 16 per line scroll 18 lines.
            const std::int32_t page = std::max(1, rc.height() / std::max(1, r->nLineHeight));
            send(r->hRichEdit, OS_EM_LINESCROLL, 0, wp == OS_VK_PRIOR ? -page : page);
            return 0;
        }
        case OS_VK_CAPITAL:
        case OS_VK_NUMLOCK:
            // The lock-key display is refreshed, and the key still reaches the control.
            editor_show_lock_keys(*r);
            return pass();
        default: return pass();
        }
    }
    if (msg == OSM_CHAR) {
        if (wp == 1) {  // Ctrl+A
            send(control, EM_SETSEL, 0, -1);
            return 0;
        }
        if (wp == 13) {
            // The program is told of Enter first, while the field still holds the line; the
            // history changes only afterwards.
            yyinterpretmessage(MsgEditReturn, 0, static_cast<std::uintptr_t>(-1), -1, frame);
            // With the list dropped, the combo box's own procedure also gets the Enter.
            if (dropped) pass();
            if (history) {
                const std::string t = os_get_window_text(control);
                // A line of spaces only, or an empty one, counts as blank.
                const bool blank = t.find_first_not_of(' ') == std::string::npos;
                const auto count = static_cast<std::int32_t>(send(r->hCommand, CB_GETCOUNT));
                bool differs = true;
                // The line is compared only with entry 0, the newest, so repeating the last
                // command adds nothing. An older equal entry does not stop the insert.
                if (count > 0) {
                    const auto n = send(r->hCommand, CB_GETLBTEXTLEN, 0);
                    std::string e(static_cast<std::size_t>(std::max<std::intptr_t>(0, n)) + 1, '\0');
                    send(r->hCommand, CB_GETLBTEXT, 0, ptr(e.data()));
                    e.resize(std::strlen(e.c_str()));
                    differs = e != t;
                }
                if (!blank && differs) {
                    // Entry 99 is removed before the insert, which keeps the history at 100
                    // entries at most.
                    if (count >= 100) send(r->hCommand, CB_DELETESTRING, 99);
                    send(r->hCommand, CB_INSERTSTRING, 0, ptr(t.c_str()));
                }
                // The newest entry is selected afterwards, so Down then moves to older lines from
                // there.
                send(r->hCommand, CB_SETCURSEL, 0);
            }
            return 0;
        }
        if (wp == 27 && !dropped) {
            os_set_window_text(control, "");
            return 0;
        }
    }
    return pass();
}

// ---- command field and history routines ----------------------------------------------------

void yyeditprompt(std::int32_t& status, const char* text, std::int32_t length) {
    EditorWindowData* r = command_editor(status);
    if (!r) return;
    // The text runs to length bytes or its first NUL, whichever comes first. A null text, or a
    // negative length, gives an empty prompt.
    const std::string t = text ? std::string(text, strnlen(text, static_cast<std::size_t>(std::max(0, length)))) : std::string();
    os_set_window_text(r->hPromptText, t);
    std::int32_t width = 0;
    // An empty prompt gets width 0, and the command field then starts at the prompt's left edge.
    if (!t.empty()) {
        // Measured in the font the prompt is drawn in: its own, or the
        // controls' default font once that has gone (yyeditfont deletes the
        // font the text had, which the prompt was made with).
        const OsDC dc = os_get_dc(r->hPromptText);
        // The object selected in the DC before measuring is put back afterwards.
        const OsObject before = os_current_object(dc, 3);
        const auto own = static_cast<OsObject>(send(r->hPromptText, OSM_GETFONT));
        os_select_object(dc, own);
        if (!own || os_current_object(dc, 3) != own) os_select_object(dc, os_get_stock_object(OS_DEFAULT_GUI_FONT));
        OsPoint ext{};
        os_get_text_extent(dc, t, ext);
        os_select_object(dc, before);
        os_release_dc(r->hPromptText, dc);
        // Only the width is kept. It grows by the prompt frame's borders and edges, as its styles
        // give them.
        OsRect fr{0, 0, ext.x, 10};
        os_adjust_window_rect(fr, os_get_style(r->hPromptFrame), false, os_get_ex_style(r->hPromptFrame));
        width = fr.width();
    }
    OsRect pr, cr;
    os_get_window_rect(r->hPromptFrame, pr);
    os_get_window_rect(r->hCommand, cr);
    const OsHandle frame = os_get_parent(r->hCommand);
    // Both points are moved into the parent's client coordinates, which os_move_window takes.
    OsPoint at{pr.left, pr.top}, cend{cr.right, cr.top};
    os_screen_to_client(frame, at);
    os_screen_to_client(frame, cend);
    os_move_window(r->hPromptFrame, at.x, at.y, width, r->nCommandHeight, true);
    // Within its frame, the prompt text starts nPromptOffset down and fills the rest of the row
    // height.
    os_move_window(r->hPromptText, 0, r->nPromptOffset, width, r->nCommandHeight - r->nPromptOffset, true);
    const std::int32_t x = at.x + width;
    // A combo box is given ten rows of height, room for its dropped list.
    const std::int32_t h = r->hCommand != r->hCommandEdit ? r->nCommandHeight * 10 : r->nCommandHeight;
    // The command field begins where the prompt ends and keeps its right edge. Its width is
    // clamped at 0 when the prompt reaches past it.
    os_move_window(r->hCommand, x, at.y, std::max(0, cend.x - x), h, true);
    os_invalidate_rect(r->hPromptFrame, nullptr, true);
    os_invalidate_rect(r->hCommand, nullptr, true);
    status = 0;
}

void yyeditputcommand(std::int32_t& status, const char* text, std::int32_t caret) {
    EditorWindowData* r = command_editor(status);
    if (!r) return;
    // The history selection is cleared so that no entry stands for the text set here.
    if (r->hCommand != r->hCommandEdit) send(r->hCommand, CB_SETCURSEL, static_cast<std::uintptr_t>(-1));
    // The subclass is taken off while the text and selection are set, so these messages go
    // straight to the control's own procedure. It is put back only if it had been installed.
    const auto old = reinterpret_cast<OsWndProc>(os_get_window_user(r->hCommandEdit));
    if (old) os_set_window_proc(r->hCommandEdit, old);
    os_set_window_text(r->hCommandEdit, text ? text : "");
    // The caret value is given as both ends of the selection, which places the caret there with
    // nothing selected.
    send(r->hCommandEdit, EM_SETSEL, static_cast<std::uintptr_t>(caret), caret);
    send(r->hCommandEdit, EM_SCROLLCARET);
    if (old) os_set_window_proc(r->hCommandEdit, yyEditSubCommand);
    os_invalidate_rect(r->hCommand, nullptr, true);
    status = 0;
}

void yyeditgetcommand(std::int32_t& status, char* text, std::int32_t length) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        status = 1;
        return;
    }
    if (!r->hCommand) {
        // Here a missing field gives status 3, where command_editor gives 2.
        status = 3;
        return;
    }
    const std::string t = os_get_window_text(r->hCommandEdit);
    // Without a buffer, the status only tells whether there is text: 0 when empty, 2 otherwise.
    if (!text || length <= 0) {
        status = t.empty() ? 0 : 2;
        return;
    }
    copy_to_buffer(text, static_cast<std::size_t>(length), t);
    // The status is 0 only when the text fits with a byte to spare: a length of 10 takes up to 9
    // characters, and 10 characters give 2.
    status = t.size() <= static_cast<std::size_t>(length - 1) ? 0 : 2;
}

void yyeditcheckhistory(std::int32_t& status) {
    EditorWindowData* r = yyeditcurrent();
    // Status 2 covers both a missing field and a field without a history.
    if (!r) status = 1;
    else status = (!r->hCommand || r->hCommand == r->hCommandEdit) ? 2 : 0;
}

void yyeditclearhistory(std::int32_t& status) {
    EditorWindowData* r = yyeditcurrent();
    if (!r) {
        status = 1;
        return;
    }
    if (!r->hCommand || r->hCommand == r->hCommandEdit) {
        status = 2;
        return;
    }
    send(r->hCommand, CB_RESETCONTENT);
    status = 0;
}

void yyeditputhistory(std::int32_t index, const char* text) {
    EditorWindowData* r = yyeditcurrent();
    // Without an editor or a history, nothing is inserted and nothing is reported.
    if (!r || !r->hCommand || r->hCommand == r->hCommandEdit) return;
    send(r->hCommand, CB_INSERTSTRING, static_cast<std::uintptr_t>(index), ptr(text ? text : ""));
}

void yyeditgethistory(std::int32_t index, char* text, std::int32_t length) {
    EditorWindowData* r = yyeditcurrent();
    if (!r || !text || length <= 0 || !r->hCommand || r->hCommand == r->hCommandEdit) return;
    const auto n = send(r->hCommand, CB_GETLBTEXTLEN, static_cast<std::uintptr_t>(index));
    // A negative length means the index has no entry; the caller's buffer is then left untouched.
    if (n < 0) return;
    std::string e(static_cast<std::size_t>(n) + 1, '\0');
    send(r->hCommand, CB_GETLBTEXT, static_cast<std::uintptr_t>(index), ptr(e.data()));
    e.resize(std::strlen(e.c_str()));
    copy_to_buffer(text, static_cast<std::size_t>(length), e);
}
