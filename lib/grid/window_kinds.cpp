/*
 * Sends a frame's messages, keys and extra height to the editor or grid window code according to
 * the frame's kind, and gives every other kind a neutral answer of 0 or false. The tool-bar and
 * status-bar lookups go by which record the frame has rather than by its kind: an editor record is
 * tried first, then a grid-window record, then, for tool bars only, a bitmap-viewer record. They
 * return pointers into those records, so writing through one changes the window's own bar handle.
 */
#include "lib/grid/window_kinds.h"

#include "lib/graphics/bitmapview.h"
#include "lib/grid/editor.h"
#include "lib/grid/grid_window.h"
#include "lib/window/messages.h"

std::intptr_t yyspecialmessage(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    switch (yyspecialkind(frame)) {
    case WindowKindEditor: return yyEditWndProc(frame, msg, wp, lp);
    case WindowKindGrid: return yyGridWindowWndProc(frame, msg, wp, lp);
    default: return 0;
    }
}

bool yyspecialkeyboard(OsHandle frame, const OsMsg& m) {
    switch (yyspecialkind(frame)) {
    case WindowKindEditor: return yyeditkeyboard(frame, m);
    case WindowKindGrid: return yygridwinkeyboard(frame, m);
    default: return false;
    }
}

std::int32_t yyspecialextraheight(OsHandle frame) {
    return yyspecialkind(frame) == WindowKindEditor ? yyeditextraheight(frame) : 0;
}

OsHandle* yyspecialtoolbar(OsHandle frame, std::int32_t position) {
    // A position outside 0..3 would index past the four-entry bar tables.
    if (position < 0 || position > 3) return nullptr;
    if (EditorWindowData* e = yyeditrecord(frame)) {
        OsHandle* bars[4] = {&e->hToolbarTop, &e->hToolbarLeft, &e->hToolbarRight, &e->hToolbarBottom};
        return bars[position];
    }
    if (GridWindowData* g = yygridwindata(frame)) {
        OsHandle* bars[4] = {&g->hToolbarTop, &g->hToolbarLeft, &g->hToolbarRight, &g->hToolbarBottom};
        return bars[position];
    }
    if (BitmapViewerData* v = yybitmapviewerrecord(frame)) return &v->toolbar(position);
    return nullptr;
}

OsHandle yyspecialownbar(OsHandle frame) {
    const EditorWindowData* e = yyeditrecord(frame);
    return e ? e->hEditToolbar : 0;
}

OsHandle* yyspecialstatusbar(OsHandle frame) {
    if (EditorWindowData* e = yyeditrecord(frame)) return &e->hStatusBar;
    if (GridWindowData* g = yygridwindata(frame)) return &g->hStatusBar;
    return nullptr;
}
