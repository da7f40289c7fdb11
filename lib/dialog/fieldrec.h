#pragma once
// The record every control of a dialog keeps (its window's user data), the
// small field services the dialog manager needs of it, and the table through
// which the dialog manager reaches the field routines built beside it.
#include <cstdint>
#include <string>
#include <vector>

#include "lib/window/quinda_state.h"
#include "platform/application/os_window.h"

struct FieldRecord {
    double value = 0.0;
    double range_min = 1000.0;   // a minimum above the maximum: no range
    double range_max = -1000.0;
    double spin_small = 0.0;
    double spin_large = 0.0;
    std::int32_t spin_offset = 0;
    std::int32_t defined = 0;
    OsHandle buddy = 0;
    OsWndProc previous_proc = nullptr;
    std::int32_t graphics_field = 0;
    std::int32_t text_colour = -1;
    std::int32_t background_colour = -1;
    std::int32_t tab_pressed = 0;
    std::int32_t text_limit = 0;
    std::int32_t state = 0;
    std::int32_t tab_count = 0;
    std::vector<std::int32_t> tabs;
    // Shared between a dialog and its modal copy, which never frees it.
    std::string* format = nullptr;
    std::int32_t report_changes = 0;
    std::int32_t right_distance = 0;
    std::int32_t bottom_distance = 0;
    std::int32_t anchors = 0;
    std::int32_t flags = 0;   // "[Flags]", bits by value (FieldFlagNoDoubleClickDefault)
    std::int32_t cursor = 0;
    // The library's number of that cursor.
    std::int32_t cursor_number = 0;
};

// A double click in the list or tree field does not press the default button.
constexpr std::int32_t FieldFlagNoDoubleClickDefault = 1;

// Whether a window is of the class with this atom (an atom of 0, a class
// not registered yet, matches no window).
bool atom_is(OsHandle window, std::int32_t atom);
// The text of a window, at most room characters.
std::string window_text(OsHandle window, std::size_t room);
// The text of item index of a list or combo box, by its get and length
// messages; empty when there is no such item.
std::string item_text(OsHandle control, std::uint32_t get, std::uint32_t len, std::intptr_t index);
// The record of a control, nullptr when it has none.
FieldRecord* yyfieldrecord(OsHandle control);
// Range limits of the record of a field of the given dialog (a minimum
// above the maximum: no range); status -1 when the dialog has no such field.
void yyfieldrange2(std::int32_t& field, double min, double max, OsHandle dialog);
// One colour of a field's record: which 1 text, 2 background; red -1 leaves
// it, red 256 restores the default, else the components modulo 256.
void yyFieldColour2(OsHandle control, std::int32_t which, std::int32_t red, std::int32_t green, std::int32_t blue);
// Records the control as the dialog's last active control, and upwards
// through dialogs that lie inside other dialogs.
void yyUpdateLast(OsHandle dialog, OsHandle control);
