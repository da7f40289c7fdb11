#pragma once
// Internals shared by the standard controls and the dialog window: the
// control data of a window, the font a control draws with, notifications to
// the parent and the class registration each control file provides.
#include <QFont>
#include <QPainter>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls/os_dialog.h"
#include "platform/application/os_window_p.h"

namespace osw {

// The data of type T a window keeps, made on first use; nullptr for a bad window.
template <class T>
T* control_data(OsWindow w) {
    WinRec* r = rec(w);
    if (!r) return nullptr;
    if (!r->control) r->control = std::make_unique<T>();
    return dynamic_cast<T*>(r->control.get());
}

// The font a window draws its text with: the font object set on it, else the dialog font.
QFont control_font(const WinRec& r);
// Sends OSM_COMMAND with a notification code to the control's parent.
void notify_parent(OsWindow control, std::int32_t code);
// Registers a class that paints itself.
void register_control_class(const char* name, OsWndProc proc, PaintFn paint, std::uint32_t class_style = 0,
                            std::int64_t background = OS_NO_BRUSH);
// Library text to the toolkit's and back.
QString qtext(const std::string& s);
// Shared answers of every control: text, font, enabling repaint.
// Returns true when it answered (the result in out).
bool control_common(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& out);
// The shared answers, else the default window procedure.
std::intptr_t control_default(OsWindow w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp);
// Repaint of a control's widget.
void control_repaint(OsWindow w);
// The repaint of a control that tells of a long computation (a progress
// bar): on the screen at once, with the window it lies in, although the
// program is busy and fetches no message until it is done. The window
// system's pending events but input are handled for it, one round of them
// every RepaintNowIntervalMs at most; a window just shown is waited for until
// the window system shows it, once, RepaintNowShowLimitMs at most. Input
// waits for the program.
void control_repaint_now(OsWindow w);
// Its timings. A bar moves far more often than anybody can see: the least
// time between two rounds of the window system's events for one window.
constexpr int RepaintNowIntervalMs = 100;
// The longest one round may go on handling events.
constexpr int RepaintNowRoundMs = 20;
// The longest wait for a window just shown to be shown by the window system
// (a window manager places and maps it first).
constexpr int RepaintNowShowLimitMs = 1000;
// Colours of the parent's colour answer for this control (text, background)
// when the parent gives a brush; false when it leaves the system's colours.
bool control_colours(OsWindow w, std::uint32_t msg, std::uint32_t& text, std::uint32_t& back);

// The class registrations of the control files.
void register_button_class();
void register_static_class();
void register_edit_class();
void register_listbox_class();
void register_combobox_class();
void register_progress_class();
void register_trackbar_class();
void register_updown_class();
void register_scrollbar_class();
void register_tab_class();
void register_tree_class();
void register_header_class();
void register_dialog_class();

// A list's answer for the text of item i, for list boxes and combo boxes:
// its length, the text copied with a NUL to buffer when there is one;
// OS_LB_ERR when there is no such item.
std::intptr_t list_item_text(const std::vector<std::string>& items, std::int32_t i, std::intptr_t buffer);

// The edit control's own procedure; a combo box keeps one as its edit part.
std::intptr_t edit_proc(OsWindow, std::uint32_t, std::uintptr_t, std::intptr_t);

// ---- what the edit control and the rich-edit control share ----

// A text control's limits: the limit it starts with and the one a limit
// of 0 (or less) sets. The two controls differ here: the edit control
// starts at 30000 characters (65535 when multi-line) and takes "no limit"
// as the largest it can hold; the rich-edit control starts at 32767 and
// takes it as 64K.
struct EditLimits {
    std::int32_t initial = 0;
    std::int32_t when_zero = 0;
};

// The data both controls keep beside their text.
struct EditControlData : ControlData {
    explicit EditControlData(std::int32_t initial_limit) : limit(initial_limit) {}
    bool modified = false;
    std::int32_t limit;
};

// The limit a limit message asks for with v.
std::int32_t edit_limit(std::intptr_t v, const EditLimits& limits);
// A character position asked for: itself inside a text of length n, else
// the end of the text.
std::int32_t edit_position(std::int64_t p, std::int32_t n);
// The selection (anchor, caret) EM_SETSEL asks for with wp and lp in a text
// of length n: a negative start keeps the caret without a selection.
std::pair<std::int32_t, std::int32_t> edit_selection_asked(std::uintptr_t wp, std::int64_t lp, std::int32_t caret,
                                                           std::int32_t n);
// Answers the messages both controls answer alike (the selection, start to
// end, for EM_GETSEL; the modified flag; the limit; read-only; focus); false
// for any other message. The result is in out.
bool edit_common(OsWindow w, EditControlData& d, const EditLimits& limits, std::int32_t start, std::int32_t end,
                 std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& out);

}  // namespace osw
