#pragma once
// Editor (kind 1) and grid (kind 4) windows take some of their frame's
// messages, keys, height and release themselves. The window layer calls
// these by kind; each forwards to the window's own procedure.
#include <cstdint>

#include "lib/window/quinda_state.h"

struct OsMsg;

// A frame message for an editor or grid window; 0 for any other window.
std::intptr_t yyspecialmessage(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp);
// Keyboard handling ahead of translation; true when the window took the message.
bool yyspecialkeyboard(OsHandle frame, const OsMsg& m);
// Height the window adds below its client (the editor's command line), 0 when none.
std::int32_t yyspecialextraheight(OsHandle frame);
// The word of a window's record that keeps its tool bar at a position (0 top,
// 1 left, 2 right, 3 bottom): editors, grid windows and bitmap viewers lay
// their bars out from these words. nullptr for any other window.
OsHandle* yyspecialtoolbar(OsHandle frame, std::int32_t position);
// An editor's own tool bar, which lies above the window's bars; 0 for any other window.
OsHandle yyspecialownbar(OsHandle frame);
// The status-bar word of an editor's or a grid window's record, where it
// shows its menu prompts; nullptr for any other window.
OsHandle* yyspecialstatusbar(OsHandle frame);

// ---- what each kind provides ----
std::intptr_t yyEditWndProc(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp);
bool yyeditkeyboard(OsHandle frame, const OsMsg& m);
std::int32_t yyeditextraheight(OsHandle frame);
// Releases menus, accelerators, windows, font and files an editor conversion made.
void yyeditrelease(OsHandle frame);

std::intptr_t yyGridWindowWndProc(OsHandle frame, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp);
bool yygridwinkeyboard(OsHandle frame, const OsMsg& m);
// Releases what a grid window conversion made.
void yygridwinrelease(OsHandle frame);
