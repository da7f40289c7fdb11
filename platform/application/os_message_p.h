#pragma once
// What the parts of the message layer share:
//  - os_message.cpp: the queue. The stamp of every message the layer makes,
//    posting, and taking a message, which decides where a typed key and a
//    pointer message go; timers, capture, the pointer and cursors.
//  - os_message_widget.cpp: the widget that turns the toolkit's input into
//    queued messages (keys, the pointer, the close box, the window manager's
//    moves, sizes and activation), the hit test and move/size loop of
//    windows inside a parent, and the painting of a window's frame.
//  - os_message_keys.cpp: keys between the toolkit and the queue. The names
//    of keys both ways, the modifiers and buttons of a key state, the keys
//    typed ahead that go back to the toolkit when a menu takes the keyboard
//    and those the window system sends to a pop-up that has closed; and the
//    test input that reaches the widgets as the window system delivers it.
#include <QKeyEvent>
#include <QString>
#include <Qt>
#include <QWindow>

#include <cstdint>

#include "platform/application/os_window_p.h"

namespace osw {

// Held while a toolkit event handler runs.
struct HandlerScope {
    HandlerScope() { ++window_system().handler_depth; }
    ~HandlerScope() { --window_system().handler_depth; }
};

// One step of the toolkit's own loop, without waiting.
void pump();

// The stamp of every message the layer makes: the time, where the pointer
// is and the keys and buttons held, as the toolkit last told them. A timer
// gives the time it was found due at, pointer input the point it was made
// at (a procedure it was sent to meanwhile may have moved the pointer).
void stamp(OsMsg& m, std::uint32_t time = os_tick_count(), OsPoint at = window_system().cursor_pos);
// A message to w made now, stamped.
OsMsg message_now(OsWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp);

// Queues a key press or release of the toolkit, typed at window `at`; the
// window it goes to is decided when the program takes it.
void queue_key(const QKeyEvent& e, OsWindow at);

// The virtual key of a toolkit key; 0 none.
std::int32_t vk_from_qt(int key, Qt::KeyboardModifiers mods);
// The character a key produces, in the library's single-byte set; 0 none.
std::int32_t key_character(int key, std::int32_t vk, Qt::KeyboardModifiers mods, const QString& text);
// The character a key produces that the library's single-byte set lacks
// (a Greek letter of the layout), typed without Ctrl or Alt; 0 none.
char32_t unheld_character(Qt::KeyboardModifiers mods, const QString& text);
// The toolkit's modifiers of OS_IN_* modifiers.
Qt::KeyboardModifiers qt_mods(std::uint32_t mods);

// Keys typed ahead that are still queued as messages leave the queue and
// come again, in their order, as the toolkit's key events to the window of
// frame's top-level window, which hands them to an open pop-up first. The
// menu bar takes the keys typed behind the one that put it in use this way:
// the toolkit had made messages of them before the program took that one,
// and while the bar is in use it has the keyboard.
void replay_queued_keys(OsWindow frame);

// A pop-up menu's window opened, or closed over the window of the frame it
// opened from: keys typed behind the one that closed it were sent to the
// pop-up, which held the keyboard, and arrive once it has closed. Under X
// their events are readdressed to the frame's window before the toolkit
// reads them, until the pop-up's window lets the keyboard go.
void popup_window_opened(WId popup);
void popup_window_closed(WId popup, WId frame);

}  // namespace osw
