#pragma once
// What the editor and grid conversions of a child window share: where the
// frame sits among split windows, the repaints of a pane's neighbours, the
// tool bars a modal window gives up, and the showing of the converted window.
#include <array>
#include <cstdint>

#include "lib/window/quinda_state.h"

// Whether a frame is a pane of a split window.
bool frame_is_pane(OsHandle frame);
// The outermost split window that holds a pane; the frame itself when it is no pane.
OsHandle outermost_split(OsHandle frame);
// Whether the frame, or the outermost split window that holds it as a pane,
// has the child style.
bool inside_parent(OsHandle frame);

// The client windows that had nothing to repaint when the conversion of a
// pane began: the conversion's own drawing leaves them nothing to repaint.
struct CleanClients {
    bool pane = false;
    std::array<bool, WindowSlots> clean{};
};
CleanClients note_clean_clients(OsHandle frame);
// Validates again those of them inside the outermost split window.
void revalidate_clean_clients(OsHandle frame, const CleanClients& before);

// The tool bars of a slot: a modal window destroys them and forgets their
// tool tips (true when there were any); any other window keeps them in
// `kept` (top, left, right, bottom). A slot outside the table has none.
bool give_up_toolbars(std::int32_t slot, std::int32_t mode, std::array<OsHandle, 4>& kept);

// Shows a converted window in its mode: a semi-modeless one is counted, a
// disabled frame is enabled and the focus given again, the title coloured,
// and the dialogs held while a modal or semi-modeless window is up.
void show_converted(OsHandle frame, OsHandle focus, std::int32_t mode);
