#pragma once
// What the parts of the message layer share: the queue (os_message.cpp),
// the widget that turns the toolkit's input into queued messages
// (os_message_widget.cpp) and the names of keys both ways
// (os_message_keys.cpp).
#include <QKeyEvent>
#include <QString>
#include <Qt>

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

// The window a key message goes to when the program takes it, for one
// addressed to h.
OsWindow key_target(OsWindow h);

// Queues a key press or release of the toolkit, typed at window `at`.
void queue_key(const QKeyEvent& e, OsWindow at);

// The virtual key of a toolkit key; 0 none.
std::int32_t vk_from_qt(int key, Qt::KeyboardModifiers mods);
// The character a key produces, in the library's single-byte set; 0 none.
std::int32_t key_character(int key, std::int32_t vk, Qt::KeyboardModifiers mods, const QString& text);
// The toolkit's modifiers of OS_IN_* modifiers.
Qt::KeyboardModifiers qt_mods(std::uint32_t mods);

}  // namespace osw
