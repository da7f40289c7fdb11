/*
 * Holds the library's shared state, quinda, and the window table, wtab. It also gives the
 * edit-buffer lookups, the free child-slot search and printer access, and rebuilds both objects
 * with their defaults.
 */
#include "lib/window/quinda_state.h"

#include "lib/hardcopy/hcstate.h"
#include "lib/window/text.h"

LibraryState quinda;
WindowTable wtab;

// Gives null when the table is not allocated or either number is out of range. Buffers count from
// 1, so window 2, buffer 1 is entry 2 × EditBuffersPerWindow.
EditBufEntry* EditBufTable::at(int window, int buffer) {
    if (!allocated() || window < 0 || window > MaxChildWindows || buffer < 1 ||
        buffer > EditBuffersPerWindow)
        return nullptr;
    return &entries[static_cast<std::size_t>(window * EditBuffersPerWindow + buffer - 1)];
}

void EditBufTable::release_window(int window) {
    for (int b = 1; b <= EditBuffersPerWindow; ++b)
        if (EditBufEntry* e = at(window, b)) e->release();
}

void EditBufTable::release_all() {
    for (auto& e : entries) e.release();
}

// Slot 0 is never handed out. A slot whose wWindow is 0 is free, and -1 means every child slot is
// taken.
int WindowTable::lowest_free_child() const {
    for (int s = 1; s <= MaxChildWindows; ++s)
        if (wWindow[static_cast<std::size_t>(s)] == 0) return s;
    return -1;
}

const WindowTable::PrinterChoice& WindowTable::printer() const {
    settle_printer_query();
    return printer_;
}

WindowTable::PrinterChoice& WindowTable::printer_to_change() {
    settle_printer_query();
    return printer_;
}

void quinda_state_defaults() {
    quinda.separator = DirectorySeparator;
    quinda.LFNGEN = DefaultLFNGEN;
    quinda.LFNPLOT = DefaultLFNPLOT;
    quinda.undefined = UndefinedValue{};
    quinda.window_text.tag = ' ';
    quinda.window_text.last_font = {-1, -1, -1, -1, -1};
    txt_set(quinda.CHARSET, "standard.chr");
    quinda.EDITBUF.allocate();
}

// Defaults are applied after both objects are replaced, so that the fresh LibraryState does not
// wipe them and EDITBUF is allocated again.
void reset_window_state() {
    quinda = LibraryState{};
    wtab = WindowTable{};
    quinda_state_defaults();
}
