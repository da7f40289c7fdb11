/*
 * Works out where a frame sits among split windows and uses that to support converting a child
 * window in place. A pane's split window is found two parents up, and nested splits are climbed
 * one level at a time. note_clean_clients must run before the conversion draws and
 * revalidate_clean_clients after it, both for the same frame; both read the shared client table
 * wtab.hClient. give_up_toolbars keeps or destroys a slot's tool bars in wtab depending on the
 * dialog mode, and show_converted shows the result.
 */
#include "lib/grid/conversion.h"

#include "lib/dialog/dialog.h"
#include "lib/window/messages.h"
#include "lib/window/wininfo.h"
#include "platform/application/os_window.h"

namespace {

// A pane's split window is its grandparent, and it counts only when it is of the split kind;
// otherwise 0.
OsHandle enclosing_split(OsHandle frame) {
    const OsHandle outer = os_get_parent(os_get_parent(frame));
    return outer && yyspecialkind(outer) == WindowKindSplit ? outer : 0;
}

}  // namespace

bool frame_is_pane(OsHandle frame) { return enclosing_split(frame) != 0; }

OsHandle outermost_split(OsHandle frame) {
    OsHandle w = frame;
    // The guard caps the climb at MaxChildWindows + 1 steps, so a cycle of parents cannot loop
    // forever.
    for (int guard = 0; guard <= MaxChildWindows; ++guard) {
        const OsHandle outer = enclosing_split(w);
        if (!outer) break;
        w = outer;
    }
    return w;
}

bool inside_parent(OsHandle frame) { return (os_get_style(outermost_split(frame)) & OS_WS_CHILD) != 0; }

CleanClients note_clean_clients(OsHandle frame) {
    CleanClients before;
    before.pane = frame_is_pane(frame);
    if (!before.pane) return before;
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
        OsRect u;
        const OsHandle c = wtab.hClient[ix(s)];
        // Clean means the client exists and has no pending update region; an empty slot counts as
        // not clean.
        before.clean[ix(s)] = c && !os_get_update_rect(c, u, false);
    }
    return before;
}

void revalidate_clean_clients(OsHandle frame, const CleanClients& before) {
    if (!before.pane) return;
    const OsHandle outer = outermost_split(frame);
    for (std::int32_t s = 0; s <= MaxChildWindows; ++s) {
        const OsHandle c = wtab.hClient[ix(s)];
        // Only clients still inside the outermost split are validated, so a client that has left
        // it since the note was taken is not touched.
        if (before.clean[ix(s)] && c && os_is_child(outer, c)) os_validate_rect(c, nullptr);
    }
}

bool give_up_toolbars(std::int32_t slot, std::int32_t mode, std::array<OsHandle, 4>& kept) {
    // A slot outside the table has no tool bars to keep or give up.
    if (!valid_slot(slot)) {
        kept.fill(0);
        return false;
    }
    auto& bars = wtab.hToolbar[ix(slot)];
    // Non-modal windows keep their bars: the handles are copied into kept, stay in the table too,
    // and the result is false.
    if (mode != DialogModal) {
        for (std::size_t k = 0; k < kept.size(); ++k) kept[k] = bars[k];
        return false;
    }
    bool any = false;
    for (OsHandle& b : bars) {
        if (!b) continue;
        any = true;
        os_destroy_window(b);
        b = 0;
    }
    // Tool tips are forgotten only when at least one bar was destroyed.
    if (any) {
        wtab.pTooltip[ix(slot)].clear();
        wtab.nTooltip[ix(slot)] = 0;
    }
    return any;
}

void show_converted(OsHandle frame, OsHandle focus, std::int32_t mode) {
    if (mode == DialogSemiModeless) ++dlgtab.nSemi;
    if (!os_is_window_enabled(frame)) {
        os_enable_window(frame, true);
        os_set_focus(focus);
    }
    os_show_window(frame, OS_SW_SHOW);
    yytitlecolour(frame);
    if (mode == DialogModal || mode == DialogSemiModeless) yyDisableDialogs(frame, true);
}
