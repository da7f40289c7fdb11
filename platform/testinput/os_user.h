#pragma once
// Input as a person gives it, for the tests of what a person does. Every
// action goes through the toolkit's window-system interface to a top-level
// window, as the window system delivers it: keys to whatever holds the
// keyboard focus, pointer events to whatever lies under the pointer, the
// close box to the top-level window, clicks on the menu bar, its menus, the
// tool bar and the toolkit's own message boxes and file dialogs. So the
// toolkit's routing, our focus and the platform's translation are all inside
// what a test of this kind checks. Built only into the test programs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application/os_window.h"

// Turns real input on for the offscreen platform: menus, message boxes and
// file dialogs are shown and wait for an answer (os_app_set_user_driven).
void os_user_begin();
void os_user_end();

// ---- the keyboard ------------------------------------------------------------
// A key press and release (OS_VK_* code, OS_IN_* modifiers) to the window
// that holds the keyboard focus.
void os_user_key(std::int32_t vk, std::uint32_t mods = 0);
// Types a text, character by character, to the window holding the focus.
void os_user_type(std::string_view text);
// The same for a text in the system's characters (UTF-8), with characters
// the library's text lacks: each is the key of a keyboard layout that has
// it (a Greek layout's key for a Greek letter).
void os_user_type_utf8(std::string_view utf8);

// ---- the pointer ---------------------------------------------------------------
// Positions are given where a person aims: client pixels of a visible window
// (w). The event goes to w's top-level window at that place; the toolkit
// finds what lies there.
void os_user_move(OsWindow w, std::int32_t x, std::int32_t y);
void os_user_press(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t button = 1);
void os_user_release(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t button = 1);
void os_user_click(OsWindow w, std::int32_t x, std::int32_t y, std::int32_t button = 1);
// Moves to the first point, presses there, moves in steps to the second and
// releases.
void os_user_drag(OsWindow w, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
// The centre of a window (a dialog field, say), in its own client pixels,
// clicked.
void os_user_click_window(OsWindow w);

// The close box of a top-level window, as the window manager reports it.
void os_user_close(OsWindow top);
// The window manager sizes a top-level window (a drag of its border) until
// its window rectangle has this size: the toolkit hears of it later, as it
// hears of the window system.
void os_user_resize(OsWindow top, std::int32_t width, std::int32_t height);
// The window manager makes a top-level window the active one (a click on
// its frame, a switch from the keyboard, a new window it gives the focus):
// the toolkit hears of it later, as it hears of the window system, so two
// calls in a row are two activations the program has not heard of yet.
void os_user_activate(OsWindow top);

// ---- menus, tool bars and the toolkit's dialogs ------------------------------------
// Clicks the item of a frame's menu bar whose text is path[0] (mnemonic
// marks ignored), then in each menu that opens the item named next. False
// when the bar has no such item. The menus are answered when they appear.
bool os_user_menu(OsWindow frame, const std::vector<std::string>& path);
// Clicks the index-th button of a tool bar (separators count).
bool os_user_toolbar(OsWindow toolbar, int index);
// The menu that os_user_menu opened is still waiting for its next item.
bool os_user_menu_pending();
// What the menus of a frame show: "bar N" while item N of its menu bar is
// highlighted and no pop-up is up, "popup TEXT" while a pop-up is up with
// the item TEXT highlighted (mnemonic marks left out; "popup " when none
// is), "" otherwise.
std::string os_user_menu_sight(OsWindow frame);
// Where the pop-up menu that is up lies on the screen; false when none is up.
bool os_user_menu_popup_rect(OsRect& r);

// What a shown message box says (and its size in pixels), and a click on
// its button with this text; false when no message box is up.
bool os_user_message_box_up(std::string* text = nullptr, std::string* caption = nullptr, OsPoint* size = nullptr);
bool os_user_answer_message_box(std::string_view button);
// The shown buttons of the message box that is up, each with the x of its
// left edge in the box as it is laid out; false when no message box is up.
struct OsUserButton {
    std::string text;
    std::int32_t x = 0;
};
bool os_user_message_box_buttons(std::vector<OsUserButton>& buttons);
// The file dialog that is up: its accept button's text; false when none is up.
bool os_user_file_dialog_up(std::string* accept_text = nullptr, std::string* title = nullptr);
// The file dialog that is up has listed the directory it shows: true once
// it has read that directory whole, with the names its view lists (as a
// person sees them) and that directory; false while it is still reading it
// or when no file dialog is up.
bool os_user_file_dialog_listed(std::vector<std::string>* names = nullptr, std::string* directory = nullptr);
// Types the name into the up file dialog's name field and presses Enter.
bool os_user_answer_file_dialog(std::string_view name);
// The same with a name in the system's characters (os_user_type_utf8).
bool os_user_answer_file_dialog_utf8(std::string_view utf8);
// Presses Escape in the up toolkit dialog (file dialog or message box).
bool os_user_cancel_dialog();
// Any modal dialog of the toolkit that is up (page set-up, colour, font…):
// its title; false when none is up.
bool os_user_modal_up(std::string* title = nullptr);
// Clicks the button with this text in the modal toolkit dialog that is up.
bool os_user_press_button(std::string_view text);
// In the modal toolkit dialog that is up, chooses the item of the list box
// labelled `label` (mnemonic marks and the colon ignored) whose text starts
// with `item`: a click opens the list, a click on the item takes it. False
// while there is no such list or item.
bool os_user_choose(std::string_view label, std::string_view item);
// What the modal toolkit dialog that is up shows: the text of the list box
// or number field labelled `label` (a number with its unit, as shown), and
// whether the button with this text is checked.
std::string os_user_choice(std::string_view label);
// Clicks the field labelled `label` in the modal toolkit dialog that is up,
// which then has the keyboard; false when there is no such field.
bool os_user_click_field(std::string_view label);
bool os_user_checked(std::string_view button);
// The captions of the shown buttons and of the labels that hand the focus
// to a field in the modal toolkit dialog that is up, "&" marks and all:
// what carries its keys. Empty when none is up.
std::vector<std::string> os_user_captions();

// The title the window manager shows for w's top-level window.
std::string os_user_window_title(OsWindow w);

// What a person sees: every shown top-level window (the toolkit's dialogs
// too) drawn at its place, as a PNG.
bool os_user_grab_screen(const std::string& utf8_file);

// ---- a long computation ------------------------------------------------------------
// Calls step with the bar and the position each time the program sets the
// position of a progress bar shown from now on, before the bar takes it: a
// test acts at chosen steps of a computation while the bar is painted. An
// empty function ends the watch.
void os_user_watch_progress(std::function<void(OsWindow bar, std::int32_t position)> step);

// ---- a session ---------------------------------------------------------------------
// A person's actions taken in turn. A step whose `idle` is set runs only when
// the program waits for input (os_waiting_for_input); the others (answers to
// the toolkit's modal menus and dialogs) whenever they are polled. A step's
// act returns false while what it needs is not there yet; it is tried again.
struct OsUserStep {
    std::string what;
    bool idle = true;
    std::function<bool()> act;
};
// Starts the session; the steps are polled every few milliseconds from the
// toolkit's loop, whichever loop runs. When no step has been taken for
// `patience_ms`, stuck is called with the step that waits (it must not return
// into the program: a test prints, grabs the screen and ends the process).
void os_user_session(std::vector<OsUserStep> steps, int patience_ms,
                     std::function<void(const std::string&)> stuck);
// Steps not taken yet.
std::size_t os_user_steps_left();
// Stops polling; the steps left are dropped.
void os_user_session_end();
